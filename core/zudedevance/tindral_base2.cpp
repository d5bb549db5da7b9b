/*
 * Keeps three small lists whose entries are heap holders, each made from a copy of the caller's
 * record. The two lists built directly on TList free their holders through their own Notify, so
 * emptying one is enough to release its memory. Only the unused-file list is stored in a stream:
 * its count field also tells the reader which layout follows, and its version number decides
 * whether file names are present. Lookups walk the list from the front and pass over null slots.
 */
#include "core/zudedevance/tindral_base2.h"

#include <algorithm>
#include <limits>

namespace kn {

namespace {

// An empty list needs its own mark because minus zero is still 0, which the reader would take as
// the earliest layout, without a version field.
constexpr std::int32_t kEmptyListCount = std::numeric_limits<std::int32_t>::max();

} // namespace

// ---------------------------------------------------------------------------
// TUnusedFileList

TUnusedFileList::~TUnusedFileList() {
    // The list is emptied here, while Notify still resolves to this class; once the base
    // destructor runs, a virtual call no longer reaches this override and the holders would leak.
    TList::Clear();
}

void TUnusedFileList::Notify(void* item, TListNotification action) {
    if (action == lnDeleted)
        delete static_cast<TUnusedFileFrecHolder*>(item);
}

void TUnusedFileList::Clear() {
    // Reading an empty or earliest-layout list leaves version 0; clearing raises it to 1, while a
    // higher version is kept.
    fversion_num = std::max(fversion_num, 1);
    TList::Clear();
}

std::int32_t TUnusedFileList::AddOne(const TUnusedFileRec& e) {
    return Add(new TUnusedFileFrecHolder(e));
}

TUnusedFileRec TUnusedFileList::GetEntry(std::int32_t n) const {
    if (n < 0 || n >= Count() || Items(n) == nullptr)
        return {};
    return Holder(n)->data;
}

std::int32_t TUnusedFileList::IndexOfAFilename(const UnicodeString& fname) const {
    for (std::int32_t i = 0; i < Count(); ++i)
        if (Items(i) != nullptr && Holder(i)->data.filename == fname)
            return i;
    return -1;
}

void TUnusedFileList::SortAlphabetically() {
    Sort([](void* a, void* b) {
        return static_cast<int>(Compare2Strings(static_cast<TUnusedFileFrecHolder*>(a)->data.filename,
                                                static_cast<TUnusedFileFrecHolder*>(b)->data.filename));
    });
}

bool TUnusedFileList::SaveToStream(TStream& Stream, bool /*use_Unicode*/) {
    try {
        // Three entries are written as -3, no entries as 2,147,483,647.
        const std::int32_t count_field = Count() == 0 ? kEmptyListCount : -Count();
        // The reader expects names only when the version is above 0, and names are written below
        // for each entry, so version 0 must not go out.
        fversion_num = std::max(fversion_num, 1);
        if (!Stream.WriteWhole(count_field) || !Stream.WriteWhole(fversion_num))
            return false;
        for (std::int32_t i = 0; i < Count(); ++i) {
            const TUnusedFileRec e = GetEntry(i);
            if (!Stream.WriteWhole(e.old))
                return false;
            WriteAString(Stream, e.filename);
        }
        return true;
    } catch (...) {
        return false;
    }
}

bool TUnusedFileList::ReadFromStream(TStream& Stream, bool /*use_Unicode*/) {
    try {
        std::int32_t count_field = 0;
        if (!Stream.ReadWhole(count_field))
            return false;
        std::int32_t version = 0;
        if (count_field == kEmptyListCount) {
            const bool whole = Stream.ReadWhole(version);
            fversion_num = 0;
            return whole;
        }
        // Only a negative count is followed by a version: -3 means three entries after a version,
        // 3 means three nameless entries straight away.
        if (count_field < 0 && !Stream.ReadWhole(version))
            return false;
        fversion_num = count_field < 0 ? version : 0;
        // A count the bytes left cannot hold is a damaged file: refuse it
        // before a single holder is made.
        const std::int64_t entries = count_field < 0 ? -std::int64_t{count_field} : count_field;
        // With names an entry takes at least 60 bytes, 56 for the record and 4 for the name's
        // length, so 600 bytes left admit at most 10 entries. The count is widened to 64 bits
        // before it is negated, as the lowest int32 has no positive counterpart.
        const std::int64_t least_entry_bytes = std::int64_t{sizeof(TUnusedFileRecOLd)} +
                                               (fversion_num > 0 ? std::int64_t{sizeof(std::int32_t)} : 0);
        if (entries > Stream.BytesLeft() / least_entry_bytes)
            return false;
        for (std::int64_t i = 0; i < entries; ++i) {
            TUnusedFileRec e;
            if (!Stream.ReadWhole(e.old))
                return false;
            if (fversion_num > 0)
                e.filename = ReadAStringFittingStream(Stream);
            // Each entry joins the list as soon as it is whole, so those read before a failure
            // stay.
            AddOne(e);
        }
        return true;
    } catch (...) {
        return false;
    }
}

// ---------------------------------------------------------------------------
// TOtherFileDetailsList

TOtherFileDetailsList::TOtherFileDetailsList()
    : TUsefulBaseList(ListObjectClassOf<TOtherFileDetailsHolder>(-1)) {}

std::int32_t TOtherFileDetailsList::AddOne(const TOtherFilename_Details_Rec& e) {
    return Add(new TOtherFileDetailsHolder(e));
}

void TOtherFileDetailsList::GetDetails(std::int32_t n, TOtherFilename_Details_Rec& e) const {
    if (IndexAssignedOK(n))
        e = static_cast<TOtherFileDetailsHolder*>(Items(n))->data;
}

// ---------------------------------------------------------------------------
// TConcEntryMergeRecList

TConcEntryMergeRecList::~TConcEntryMergeRecList() {
    // Emptied here for the same reason as the unused-file list: the override of Notify must still
    // be in force.
    TList::Clear();
}

void TConcEntryMergeRecList::Notify(void* item, TListNotification action) {
    if (action == lnDeleted)
        delete static_cast<TConcEntryMergeRecHolder*>(item);
}

void TConcEntryMergeRecList::Clear() {
    TList::Clear();
}

std::int32_t TConcEntryMergeRecList::AddOne(const TConcEntryMergeRec& e) {
    return Add(new TConcEntryMergeRecHolder(e));
}

std::int32_t TConcEntryMergeRecList::IndexOfN(std::int32_t n) const {
    for (std::int32_t i = 0; i < Count(); ++i)
        if (Items(i) != nullptr && Holder(i)->data.merge_num == n)
            return i;
    return -1;
}

} // namespace kn
