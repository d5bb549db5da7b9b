/*
 * Lists the files of folders, and the members of zip archives in them, by masks, and keeps a
 * folder's listing for sorting, searching, renaming and saving. TPeruseDir does the walking:
 * ProcessAllSubDirectories reports folders through OnFoundDir, and HandleAllFilesIn fills a list
 * for one folder, going into archives when told to. TFolderful owns such a list together with its
 * folder name and hands it to a walker in FillList. The walk checks global_panic_state between
 * entries, and handlers and MyYieldProcess run in the middle of it, so the state can change from
 * one entry to the next.
 */
#include "genpack1/PeruseDir.h"

#include "genpack1/Useful_classes_base.h"
#include "genpack1/WideMasks.h"
#include "genpack1/logging_utilities.h"
#include "genpack1/my_ruZadav.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/safe_file.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/file_services.h"
#include "platform/zip/zip_archive.h"

#include <algorithm>
#include <limits>

namespace kn {

namespace {

const TMySearchRec& RecOf(const void* holder) {
    return static_cast<const TMySearchRecHolder*>(holder)->data;
}

// panic_stop_at_EOF still counts as walking here; the places that must stop for it too compare
// with panic_no_panic directly.
bool Walking() {
    return global_panic_state == panic_no_panic || global_panic_state == panic_stop_at_EOF;
}

void Log(const UnicodeString& text) {
    if (global_keeping_log)
        AddToLogFile(text);
}

int CompareUpper(const UnicodeString& a, const UnicodeString& b) {
    return Compare2Strings(AnsiUpperCase(a), AnsiUpperCase(b));
}

// The key comparison of an order; dates newest first.
int CompareByOrder(TMySearchRecSort order, const TMySearchRec& a, const TMySearchRec& b) {
    switch (order) {
    case sr_sort_by_name:
        return CompareUpper(a.ShortName, b.ShortName);
    case sr_sort_by_date:
        return CompareDates(b.DateTime, a.DateTime);
    case sr_sort_by_size:
        return CompareLongints(a.Size, b.Size);
    case sr_sort_by_attr:
        return CompareLongints(a.Attr, b.Attr);
    case sr_sort_by_extension:
        return CompareUpper(ExtractFileExt(a.ShortName), ExtractFileExt(b.ShortName));
    default:
        return 0;
    }
}

// Builds the order into the function itself, so that Sort can be given a comparison that takes
// just the two items.
template <TMySearchRecSort Order> int SortBy(void* a, void* b) {
    return CompareByOrder(Order, RecOf(a), RecOf(b));
}

// Names are compared exactly here, whereas the sort keys ignore case: "A.txt" and "a.txt" tie when
// sorted by name but are different entries.
bool SameEntry(const TMySearchRec& a, const TMySearchRec& b) {
    return a.Size == b.Size && a.DateTime == b.DateTime && a.ShortName == b.ShortName;
}

// A member name that would lead outside a folder once it becomes a path.
bool UnsafeMemberName(const UnicodeString& name) {
    if (name.empty() || name[0] == u'/' || name[0] == u'\\' || (name.size() > 1 && name[1] == u':'))
        return true;
    // Looks at each part between separators; running up to i == size also covers a last part with
    // no separator after it. In "a\..\b" the part from 2 to 4 is "..", so the name is refused,
    // while "a..b" is a single part of four units and passes.
    size_t start = 0;
    for (size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || name[i] == u'/' || name[i] == u'\\') {
            if (i - start == 2 && name[start] == u'.' && name[start + 1] == u'.')
                return true;
            start = i + 1;
        }
    }
    return false;
}

} // namespace

// ===========================================================================
// TMySearchRecList

TMySearchRecList::~TMySearchRecList() {
    // Has to happen in this destructor: once the base class's destructor runs, virtual calls no
    // longer reach the Notify below, which frees the holders.
    Clear();
}

// The list owns the holders that Add creates, and they are freed here as they leave the list.
void TMySearchRecList::Notify(void* item, TListNotification action) {
    if (action == lnDeleted)
        delete static_cast<TMySearchRecHolder*>(item);
}

int TMySearchRecList::Add(const TMySearchRec& rec) {
    return TList::Add(new TMySearchRecHolder(rec));
}

TMySearchRec TMySearchRecList::GetAMySearchRec(int32_t i) const {
    if (i < 0 || i >= Count())
        return TMySearchRec{};
    return RecOf(Items(i));
}

// Sorts only on a change of order. sr_sort_none is merely recorded: the entries stay as they lie
// and Find goes back to searching one by one.
void TMySearchRecList::SetSort(TMySearchRecSort order) {
    if (order == fSort)
        return;
    fSort = order;
    switch (order) {
    case sr_sort_by_name:
        Sort(SortBy<sr_sort_by_name>);
        break;
    case sr_sort_by_date:
        Sort(SortBy<sr_sort_by_date>);
        break;
    case sr_sort_by_size:
        Sort(SortBy<sr_sort_by_size>);
        break;
    case sr_sort_by_attr:
        Sort(SortBy<sr_sort_by_attr>);
        break;
    case sr_sort_by_extension:
        Sort(SortBy<sr_sort_by_extension>);
        break;
    default:
        break;
    }
}

// The binary search relies on the entries lying in the order fSort names. Take sizes 10, 20, 20
// sorted by size and a search for the last entry: the middle is 1, its key ties but it is another
// entry, so the linear search runs and gives 2.
int32_t TMySearchRecList::Find(const TMySearchRec& R) {
    auto linear = [&]() -> int32_t {
        for (int32_t i = 0; i < Count(); ++i)
            if (SameEntry(RecOf(Items(i)), R))
                return i;
        return -1;
    };
    // CompareByOrder answers 0 for these orders, which would make any two entries look equal.
    if (fSort == sr_sort_none || fSort > sr_sort_by_extension)
        return linear();
    int32_t low = 0, high = Count() - 1;
    while (low <= high) {
        MyYieldProcess();
        const int32_t middle = low + (high - low) / 2;
        const TMySearchRec& m = RecOf(Items(middle));
        const int c = CompareByOrder(fSort, m, R);
        if (c == 0)
            // Several entries may share the key: the first match wins.
            return SameEntry(m, R) ? middle : linear();
        if (c < 0)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return -1;
}

// Writes the count, then for each entry 20 bytes of fixed fields followed by the name.
// ReadFromStream reads the same fields in the same order, so the two must change together.
bool TMySearchRecList::SaveToStream(TStream& stream) {
    const int32_t n = Count();
    stream.WriteBuffer(&n, 4);
    for (int32_t i = 0; i < n; ++i) {
        const TMySearchRec& r = RecOf(Items(i));
        const uint16_t unused = 0;
        stream.WriteBuffer(&r.DateTime, 8);
        stream.WriteBuffer(&r.Size, 4);
        stream.WriteBuffer(&r.Attr, 4);
        stream.WriteBuffer(&r.Number_Within_Zip, 2);
        stream.WriteBuffer(&unused, 2);
        WriteAString(stream, r.ShortName);
    }
    return true;
}

// Appends to whatever the list holds and leaves fSort alone; TFolderful::ReadFromStream supplies a
// new list and sets the order afterwards.
bool TMySearchRecList::ReadFromStream(TStream& stream) {
    int32_t n = 0;
    stream.ReadBuffer(&n, 4);
    // Each entry takes at least 24 bytes: a count the stream cannot hold is
    // refused before anything is made.
    if (n < 0 || int64_t(n) * 24 > stream.Size() - stream.Position())
        throw EReadError(u"file read error: folder listing of " + IntToStr(n) + u" entries");
    for (int32_t i = 0; i < n; ++i) {
        TMySearchRec r;
        uint16_t unused = 0;
        stream.ReadBuffer(&r.DateTime, 8);
        stream.ReadBuffer(&r.Size, 4);
        stream.ReadBuffer(&r.Attr, 4);
        stream.ReadBuffer(&r.Number_Within_Zip, 2);
        stream.ReadBuffer(&unused, 2);
        r.ShortName = ReadAString(stream);
        Add(r);
    }
    return true;
}

// ===========================================================================
// TPeruseDir

TPeruseDir::TPeruseDir(const UnicodeString& filemask, const UnicodeString& dirmask,
                       const UnicodeString& zipmask, const UnicodeString& excluded_dirs_mask,
                       const UnicodeString& excluded_exts, bool ACheckingMACOS_files, bool zips_too,
                       bool aTreatZipsLikeAnyOtherFile, bool AAcceptSystemFiles, bool AAcceptHiddenFiles,
                       bool AAcceptHiddenFolders)
    : fFilemaskStr(filemask), fCheckingMACOS_files(ACheckingMACOS_files), fExamineZips(zips_too),
      fTreatZipsLikeAnyOtherFile(aTreatZipsLikeAnyOtherFile), fAcceptSystemFiles(AAcceptSystemFiles),
      fAcceptHiddenFiles(AAcceptHiddenFiles), fAcceptHiddenFolders(AAcceptHiddenFolders) {
    BuildAMask(fFilemasks, filemask);
    BuildAMask(fDirmasks, dirmask);
    BuildAMask(fZipMasks, zipmask);
    BuildAMask(fDirExcludeMasks, excluded_dirs_mask);
    for (UnicodeString& m : fDirExcludeMasks)
        if (!m.empty() && m.rfind(u"*/", 0) != 0)
            m = u"*/" + m;
    BuildAMask(fExtExcludeMasks, excluded_exts);
}

bool TPeruseDir::IsExcludedFolder(const UnicodeString& path) const {
    return WhereInAMask(ExcludeTrailingPathDelimiter(path), fDirExcludeMasks) >= 0;
}

// Tries the extension alone and then the whole name, so a mask may be written either as ".bak" or
// as "*.bak". A name without an extension gets only the second test.
bool TPeruseDir::HasExcludedExtension(const UnicodeString& name) const {
    const UnicodeString ext = ExtractFileExt(name);
    return (!ext.empty() && WhereInAMask(ext, fExtExcludeMasks) >= 0) ||
           WhereInAMask(name, fExtExcludeMasks) >= 0;
}

// macOS gives this prefix to the companion files in which it keeps a file's metadata on foreign
// file systems.
bool TPeruseDir::IsDot_UnderscoreFile(const UnicodeString& name) {
    return name.rfind(u"._", 0) == 0;
}

bool TPeruseDir::PassesHiddenFileFolderTest(uint32_t attributes, bool is_folder) const {
    if ((attributes & faHidden) == 0)
        return true;
    return is_folder ? fAcceptHiddenFolders : fAcceptHiddenFiles;
}

// The length test comes first because a shorter name would make the start of substr wrap round and
// throw.
bool TPeruseDir::fIsAZipfile(const UnicodeString& name) {
    return name.size() >= 4 && AnsiLowerCase(name.substr(name.size() - 4)) == u".zip";
}

void TPeruseDir::ZipSkipped() {
    if (OnZipProblem)
        OnZipProblem(this);
}

bool TPeruseDir::Accepted(const TMySearchRec& rec, bool in_zip) const {
    return !OnCheckFileAcceptable || OnCheckFileAcceptable(rec, in_zip);
}

// The answer is true when at least one file lying directly in the folder was accepted; zip members
// are listed but do not count towards it. The list may be null when only the answer matters. An
// exception is logged and gives false, while entries added before it stay in the list.
bool TPeruseDir::HandleAllFilesIn(const UnicodeString& dir, TMySearchRecList* ASearchRecList) {
    const UnicodeString folder = IncludeTrailingPathDelimiter(dir);
    bool result = false;
    try {
        Log(Format(u"searching %s for %s", {dir, fFilemaskStr}));
        if (fExamineZips) {
            // The part of the file mask before its first dot also limits which archives are
            // opened: "rep*.txt" looks for "rep*" plus fZipExtension, and a mask without a dot
            // looks for "*" plus it.
            const size_t dot = fFilemaskStr.find(u'.');
            const UnicodeString head = dot == UnicodeString::npos ? u"*" : fFilemaskStr.substr(0, dot);
            for (const TFolderEntry& e : ListFolder(folder, head + fZipExtension)) {
                if ((e.Attr & faDirectory) != 0)
                    continue;
                if (global_panic_state != panic_no_panic)
                    break;
                AddAZip(ASearchRecList, folder, e.Name);
                MyYieldProcess();
            }
        }
        for (const UnicodeString& mask : fFilemasks) {
            if (mask.empty())
                continue;
            const std::vector<TFolderEntry> entries = ListFolder(folder, mask);
            if (global_panic_state == panic_stop_asap || global_panic_state == panic_stop) {
                Log(u"processing stopped");
                continue;
            }
            for (const TFolderEntry& e : entries) {
                if (!Walking())
                    break;
                if ((e.Attr & faDirectory) != 0) {
                    MyYieldProcess();
                    continue;
                }
                const bool refused = (!fAcceptSystemFiles && (e.Attr & faSysFile) != 0) ||
                                     !PassesHiddenFileFolderTest(e.Attr, false) ||
                                     (fCheckingMACOS_files && IsDot_UnderscoreFile(e.Name));
                // Refused files go on to the end of the loop, where they are logged with their
                // attributes. Files dropped for their extension leave here, without that second
                // log line.
                if (!refused) {
                    Log(u"\tfound " + e.Name);
                    if (HasExcludedExtension(e.Name) || (!fTreatZipsLikeAnyOtherFile && fIsAZipfile(e.Name)))
                        continue;
                }
                TMySearchRec rec;
                TDateTime last_write = 0, last_access = 0;
                // A file whose times cannot be read is still listed, dated 1 January 1970, which
                // puts it behind all later dates in the newest-first order.
                rec.DateTime = GetFileTimes(folder + e.Name, last_write, last_access)
                                   ? last_write
                                   : EncodeDate(1970, 1, 1);
                // Size is a signed 32-bit field that takes the low 32 bits, so 3 GiB is held as
                // -1073741824.
                rec.Size = static_cast<int32_t>(static_cast<uint32_t>(e.Size & 0xFFFFFFFF));
                rec.Attr = static_cast<int32_t>(e.Attr);
                rec.ShortName = e.Name;
                // OnCheckFileAcceptable is not asked about refused files, because the test stops
                // at the first operand.
                if (!refused && Accepted(rec, false)) {
                    result = true;
                    if (ASearchRecList != nullptr)
                        ASearchRecList->Add(rec);
                } else {
                    Log(Format(u"ignoring %s (%d)", {e.Name, rec.Attr}));
                }
            }
        }
    } catch (const std::exception& e) {
        Log(u"error walking " + dir + u": " + Utf8ToUtf16(e.what()));
        return false;
    }
    return result;
}

// Lists one archive's members, chosen by fZipMasks and not by the file masks. Unlike the loop over
// plain files, it stops for every panic state, panic_stop_at_EOF included.
void TPeruseDir::AddAZip(TMySearchRecList* list, const UnicodeString& folder, const UnicodeString& zip) {
    TZipArchive archive;
    archive.Open(folder + zip);
    if (OnZipStartReading)
        OnZipStartReading(zip);
    ++fzips_examined;
    const int64_t count = archive.EntryCount();
    for (int64_t i = 0; i < count && global_panic_state == panic_no_panic; ++i) {
        MyYieldProcess();
        if (OnZipReading)
            OnZipReading(static_cast<int32_t>(i), static_cast<int32_t>(count));
        // Numbers start at 1, so index 32766 gets 32767, the largest the field can hold, and index
        // 32767 ends the loop.
        if (i >= std::numeric_limits<int16_t>::max()) {
            // The number within the archive is a 16-bit field.
            Log(Format(u"ignoring the members of %s after number %d", {zip, int32_t(i)}));
            break;
        }
        TZipEntryDetails details;
        if (!archive.EntryDetails(i, details)) {
            ZipSkipped();
            continue;
        }
        const UnicodeString stored = archive.EntryName(i);
        if (stored.empty() || (details.Attr & faDirectory) != 0 || WhereInAMask(stored, fZipMasks) < 0 ||
            HasExcludedExtension(stored))
            continue;
        // Comes after the mask tests, so that only members that were otherwise wanted are reported
        // in the log.
        if (UnsafeMemberName(stored)) {
            Log(Format(u"ignoring %s in %s: its name leads outside the archive", {stored, zip}));
            continue;
        }
        // Counted before Accepted is asked, so members that the handler turns down are included.
        ++ftotal_files_in_zips;
        TMySearchRec rec;
        // A member's ShortName holds the whole path through the archive, as in
        // "C:\docs\a.zip\x.txt", whereas a plain file's holds the bare name.
        rec.ShortName = folder + zip + u"\\" + stored;
        rec.DateTime = details.DateTime;
        rec.Size = static_cast<int32_t>(static_cast<uint32_t>(details.Size & 0xFFFFFFFF));
        rec.Attr = static_cast<int32_t>(details.Attr);
        // fGetIsZipfile takes a number above 0 as the mark of a zip member, so the first member
        // must not be 0.
        rec.Number_Within_Zip = static_cast<int16_t>(i + 1);
        if (Accepted(rec, true) && list != nullptr)
            list->Add(rec);
    }
    if (OnDoneZipReading)
        OnDoneZipReading(fzips_examined);
    archive.Close();
}

// Goes depth first and reports a folder before the folders inside it. The mask applies at every
// level, so a folder that does not match it is not entered either.
void TPeruseDir::WalkFolder(const UnicodeString& folder, const UnicodeString& mask) {
    for (const TFolderEntry& e : ListFolder(folder, mask)) {
        if (global_panic_state != panic_no_panic && !Walking())
            return;
        // Skipping names that start with a dot leaves out "." and "..", which would make the
        // recursion endless, and other dot folders with them.
        if ((e.Attr & faDirectory) == 0 || e.Name.rfind(u".", 0) == 0 ||
            !PassesHiddenFileFolderTest(e.Attr, true))
            continue;
        const UnicodeString full = IncludeTrailingPathDelimiter(folder) + e.Name;
        // Leaving before the recursion excludes everything below the folder as well.
        if (IsExcludedFolder(full))
            continue;
        ++fsubdir_counter;
        if (OnFoundDir)
            OnFoundDir(full);
        MyYieldProcess();
        // Asked again because OnFoundDir or MyYieldProcess may have changed the state since the
        // top of the loop.
        if (Walking())
            WalkFolder(full, mask);
        // Under panic_stop_at_EOF the folder in hand is still reported and entered, but the ones
        // after it in this listing are not.
        if (global_panic_state != panic_no_panic)
            return;
    }
}

// Walks the tree once for each mask. The starting folder s is not itself reported, only folders
// below it.
void TPeruseDir::ProcessAllSubDirectories(const UnicodeString& s) {
    for (const UnicodeString& mask : fDirmasks)
        if (!mask.empty())
            WalkFolder(s, mask);
}

// ===========================================================================
// TFolderful

TFolderful::TFolderful(const UnicodeString& ADirname)
    : fThisList(std::make_unique<TMySearchRecList>()), fDirname(IncludeTrailingPathDelimiter(ADirname)) {}

// Drops the list itself, not just its entries. The getters then answer as for an empty listing and
// FillList does nothing until ReadFromStream makes a new list.
void TFolderful::Clear() {
    fThisList.reset();
}

void TFolderful::FillList(TPeruseDir& walker) {
    if (fThisList)
        walker.HandleAllFilesIn(fDirname, fThisList.get());
}

// Guards every access by index: for a bad index or after Clear the getters give an empty name, a
// default record or a size of -1.
bool TFolderful::Valid(int32_t index) const {
    return fThisList && index >= 0 && index < fThisList->Count();
}

UnicodeString TFolderful::fGetAShortName(int32_t index) const {
    return Valid(index) ? RecOf(fThisList->Items(index)).ShortName : UnicodeString();
}

UnicodeString TFolderful::fGetAFullname(int32_t index) const {
    return Valid(index) ? fDirname + RecOf(fThisList->Items(index)).ShortName : UnicodeString();
}

// Renames on disk first and touches the entry only if that worked. Just the file name of new_name
// is kept, and fGetAFullname puts fDirname in front of it again, so new_name has to be a full path
// in the same folder.
void TFolderful::fSetAFullName(int32_t index, const UnicodeString& new_name) {
    if (!Valid(index))
        return;
    const UnicodeString old_name = fGetAFullname(index);
    if (!RenameFile(old_name, new_name))
        throw Exception(Format(u"cannot rename %s", {old_name}));
    static_cast<TMySearchRecHolder*>(fThisList->Items(index))->data.ShortName = ExtractFileName(new_name);
}

TMySearchRec TFolderful::fGetASearchRec(int32_t index) const {
    return Valid(index) ? RecOf(fThisList->Items(index)) : TMySearchRec{};
}

TMySimpleSearchRec TFolderful::fGetASimpleSearchRec(int32_t index) const {
    TMySimpleSearchRec r;
    if (!Valid(index))
        return r;
    const TMySearchRec& s = RecOf(fThisList->Items(index));
    r.DateTime = s.DateTime;
    r.Size = s.Size;
    r.ShortName = s.ShortName;
    return r;
}

int32_t TFolderful::GetAFileSize(int32_t index) const {
    return Valid(index) ? RecOf(fThisList->Items(index)).Size : -1;
}

bool TFolderful::fGetIsZipfile(int32_t index) const {
    return Valid(index) && RecOf(fThisList->Items(index)).Number_Within_Zip > 0;
}

int32_t TFolderful::fGetTotalFiles() const {
    return fThisList ? fThisList->Count() : 0;
}

void TFolderful::fSetSort(TMySearchRecSort order) {
    if (fThisList)
        fThisList->SetSort(order);
    // Kept even when there is no list, since SaveToStream writes the order from here.
    fSort = order;
}

// Writes 13 bytes of order and numbers, the folder name and then the entries. After Clear an empty
// list stands in, so that a count of 0 is written and the reader finds the layout it expects.
bool TFolderful::SaveToStream(TStream& stream) {
    const auto order = static_cast<uint8_t>(fSort);
    stream.WriteBuffer(&order, 1);
    stream.WriteBuffer(&fstarts, 4);
    stream.WriteBuffer(&fends, 4);
    stream.WriteBuffer(&fdirnum, 4);
    WriteAString(stream, fDirname);
    TMySearchRecList empty;
    return (fThisList ? *fThisList : empty).SaveToStream(stream);
}

bool TFolderful::ReadFromStream(TStream& stream) {
    // A new list replaces the old one before anything is read, so a read that throws does not
    // bring the earlier entries back.
    fThisList = std::make_unique<TMySearchRecList>();
    uint8_t order = 0;
    stream.ReadBuffer(&order, 1);
    // The byte is checked before it is turned into the enumeration, so fSort only receives an
    // order that SetSort and Find know.
    if (order > sr_sort_by_extension)
        throw EReadError(u"file read error: folder listing order " + IntToStr(order));
    stream.ReadBuffer(&fstarts, 4);
    stream.ReadBuffer(&fends, 4);
    stream.ReadBuffer(&fdirnum, 4);
    fDirname = ReadAString(stream);
    fThisList->ReadFromStream(stream);
    fSort = static_cast<TMySearchRecSort>(order);
    // The entries come in the saved order.
    fThisList->fSort = fSort;
    return true;
}

bool TFolderful::SaveToFile(const UnicodeString& name) {
    TSafeFileStream stream(name);
    // Commit is reached only when everything was written; a false answer or an exception from
    // SaveToStream leaves the stream uncommitted.
    return SaveToStream(stream) && stream.Commit();
}

bool TFolderful::ReadFromFile(const UnicodeString& name) {
    TFileStream stream(name, fmOpenRead);
    return ReadFromStream(stream);
}

} // namespace kn
