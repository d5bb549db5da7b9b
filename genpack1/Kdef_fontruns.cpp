/*
 * Keeps three kinds of small list, font runs, section starts and strings, and moves them to and
 * from binary streams. The first two hold heap-allocated holders that Notify deletes when an item
 * leaves the list. Each reader compares the stored count with the bytes left in the stream before
 * it adds items one by one. For font runs the holder version decides whether a layout version is
 * stored at all, and that layout version decides the run size and where the typefaces are found. A
 * bad count raises for font runs and sections, while the string list returns false.
 */
#include "genpack1/Kdef_fontruns.h"

#include "genpack1/Useful_classes_base.h"
#include "genpack1/my_FileStreamU.h"
#include "genpack1/my_ruZadav.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/safe_file.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

namespace kn {

namespace {

constexpr std::int32_t kFirstHolderVersionWithRunVersion = 20;
// Below this version a run's only typeface set is spare_typefaces; from it on, default_typeface
// and highlight_typeface are read as stored.
constexpr std::int32_t kCurrentRunVersion = 3;
// The sort variables of SortOnStartpoints.
constexpr std::int32_t kSortOnStart = 0;
constexpr std::int32_t kSortOnAppliesTo = 1;

// Refuses a count before anything is allocated for it: negative, or more
// items of at least `min_item_bytes` each than the stream has bytes left.
void CheckCount(TStream& stream, std::int64_t count, std::int64_t min_item_bytes, const char16_t* what) {
    // The product is taken in 64 bits, so a huge 32-bit count cannot wrap round and pass. Ten runs
    // of 72 bytes, for example, need 720 bytes left.
    if (count < 0 || count * min_item_bytes > stream.BytesLeft())
        throw EReadError(Format(u"file read error (%d) : %s", {count, UnicodeString(what)}));
}

std::int32_t ReadInt32(TStream& stream) {
    std::int32_t v = 0;
    stream.ReadBuffer(&v, sizeof v);
    return v;
}

void WriteInt32(TStream& stream, std::int32_t v) {
    stream.WriteBuffer(&v, sizeof v);
}

} // namespace

// ---------------------------------------------------------------------------
// Font runs

TExtraFontList::~TExtraFontList() {
    // Must happen here and not be left to the base destructor: by then the Notify override is no
    // longer reached and the holders would leak.
    Clear();
}

void TExtraFontList::Notify(void* item, TListNotification action) {
    // The cast fixes a rule for callers: whatever is put in this list must be a TExtraFontHolder
    // made with new.
    if (action == lnDeleted)
        delete static_cast<TExtraFontHolder*>(item);
}

void TExtraFontList::Clear() {
    TList::Clear();
    sorted = false;
}

const TExtraFontRec* TExtraFontList::Run(int index) const {
    if (index < 0 || index >= Count() || Items(index) == nullptr)
        return nullptr;
    return &static_cast<const TExtraFontHolder*>(Items(index))->data;
}

void TExtraFontList::NoteTypefaces(const TExtraFontRec& run) {
    // Only ever raises the flag; XReadFromStream lowers it before it adds the runs it reads.
    if (!run.default_typeface.Empty() || !run.highlight_typeface.Empty())
        insert_space_between_words = true;
}

void TExtraFontList::AddOne(const TExtraFontRec& run) {
    Add(new TExtraFontHolder(run));
    NoteTypefaces(run);
}

void TExtraFontList::GetAFontFrec(int index, TExtraFontRec& run) const {
    if (const TExtraFontRec* found = Run(index))
        run = *found;
    else
        std::memset(static_cast<void*>(&run), 0, sizeof run);
}

void TExtraFontList::SetAFontFrec(int index, const TExtraFontRec& run) {
    if (Run(index) == nullptr)
        return;
    static_cast<TExtraFontHolder*>(Items(index))->data = run;
    NoteTypefaces(run);
}

int TExtraFontList::IndexOfStart(std::int32_t start) const {
    for (int i = 0; i < Count(); ++i) {
        const TExtraFontRec* run = Run(i);
        if (run == nullptr)
            continue;
        if (run->switch_on_at_char == start)
            return i;
        // In a list sorted by start no later run can match. With starts 3, 8 and 12, a search for
        // 5 stops at 8.
        if (sorted && run->switch_on_at_char > start)
            break;
    }
    return -1;
}

int TExtraFontList::IndexOfStartAndEnd(std::int32_t start, std::int32_t end) const {
    for (int i = 0; i < Count(); ++i) {
        const TExtraFontRec* run = Run(i);
        // For 10..20, a run 12..25 is passed over because it ends outside, while 15..-1 is
        // accepted as open-ended.
        if (run == nullptr || run->switch_on_at_char < start || run->switch_on_at_char > end)
            continue;
        if (run->switch_off_at_char < 0 || run->switch_off_at_char <= end)
            return i;
    }
    return -1;
}

void TExtraFontList::SetBase(void* P, std::int32_t) {
    const TExtraFontRec& run = static_cast<TExtraFontHolder*>(P)->data;
    // The pass in progress, not the sortvar argument, picks the key: applies_to in the second
    // sort, the start otherwise. CompareWithBase must choose in the same way, or base_int would be
    // compared with a different field.
    base_int =
        current_sort_rec.current_sort_doing == sort_second_sort ? run.applies_to : run.switch_on_at_char;
}

std::int32_t TExtraFontList::CompareWithBase(void* P) {
    const TExtraFontRec& run = static_cast<TExtraFontHolder*>(P)->data;
    const std::int32_t key =
        current_sort_rec.current_sort_doing == sort_second_sort ? run.applies_to : run.switch_on_at_char;
    return CompareLongints(base_int, key);
}

void TExtraFontList::SortOnStartpoints() {
    DoADoubleSort(T3SortCompareProc::Of<&TExtraFontList::CompareWithBase>(this), kSortOnStart,
                  kSortOnAppliesTo);
}

bool TExtraFontList::XReadFromStream(TStream& stream, std::int32_t holder_version) {
    std::int32_t count = ReadInt32(stream);
    std::int32_t run_bytes = kExtraFontRecOldSize;
    if (holder_version >= kFirstHolderVersionWithRunVersion) {
        // INT32_MIN has no positive counterpart, so negating it below would overflow; passing -1
        // makes CheckCount raise instead.
        if (count == INT32_MIN)
            CheckCount(stream, -1, 1, u"XReadFromStream");
        // From holder version 20 on, the sign of the count is ignored: -5 and 5 both mean five
        // runs.
        count = count < 0 ? -count : count;
        fEFVersion = ReadInt32(stream);
        if (fEFVersion != 0)
            run_bytes = sizeof(TExtraFontRec);
    } else {
        fEFVersion = 0;
    }
    // A negative count can get here only from an older holder; it is checked as 0 and the loop
    // then reads nothing.
    CheckCount(stream, count < 0 ? 0 : count, run_bytes, u"XReadFromStream");
    insert_space_between_words = false;
    for (std::int32_t i = 0; i < count; ++i) {
        TExtraFontRec run;
        // A 28-byte read fills only the front of the 72-byte record. Zeroing first gives the rest
        // defined values, so applies_to becomes efc_tag.
        std::memset(static_cast<void*>(&run), 0, sizeof run);
        stream.ReadBuffer(&run, run_bytes);
        // Moves the single older typeface set into both newer fields, so other code need not know
        // which layout the run came from.
        if (fEFVersion < kCurrentRunVersion) {
            run.default_typeface = run.spare_typefaces;
            run.highlight_typeface = run.spare_typefaces;
        }
        AddOne(run);
    }
    return true;
}

// Holders before version 20 read runs of the first generation without a
// layout version, so they are written that way for them, with the run's
// typefaces where the first generation keeps them.
bool TExtraFontList::XSaveToStream(TStream& stream, std::int32_t holder_version) {
    // Runs in memory already have their typefaces in the newer fields. Were an older number
    // written, the next read would overwrite both fields with spare_typefaces. A number above 3 is
    // kept.
    if (fEFVersion < kCurrentRunVersion)
        fEFVersion = kCurrentRunVersion;
    WriteInt32(stream, Count());
    const bool current_form = holder_version >= kFirstHolderVersionWithRunVersion;
    if (current_form)
        WriteInt32(stream, fEFVersion);
    for (int i = 0; i < Count(); ++i) {
        TExtraFontRec run;
        GetAFontFrec(i, run);
        if (current_form) {
            stream.WriteBuffer(&run, sizeof run);
        } else {
            // The short form has room for one set only, so highlight_typeface is not saved and
            // comes back equal to default_typeface. The change is made to a copy, leaving the
            // list's own run as it was.
            run.spare_typefaces = run.default_typeface;
            stream.WriteBuffer(&run, kExtraFontRecOldSize);
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// Section lists

TSectionStartsList::~TSectionStartsList() {
    Clear();
}

void TSectionStartsList::Notify(void* item, TListNotification action) {
    if (action == lnDeleted)
        delete static_cast<TSectionStartHolder*>(item);
}

void TSectionStartsList::Clear() {
    TList::Clear();
}

void TSectionStartsList::GetASection(int index, TSectionTagRec& rec) const {
    // A null entry is treated like an index out of range, so callers always get a defined record.
    if (index < 0 || index >= Count() || Items(index) == nullptr) {
        rec.start_byte_position = -1;
        rec.w.clear();
        return;
    }
    rec = static_cast<const TSectionStartHolder*>(Items(index))->data;
}

bool TSectionStartsList::ReadFromStream(TStream& stream) {
    const std::int32_t count = ReadInt32(stream);
    // Each section takes at least its start and the count of its name.
    CheckCount(stream, count, 8, u"TSectionStartsList.ReadFromStream");
    for (std::int32_t i = 0; i < count; ++i) {
        TSectionTagRec rec;
        rec.start_byte_position = ReadInt32(stream);
        rec.w = ReadAStringFittingStream(stream);
        Add(new TSectionStartHolder(std::move(rec)));
    }
    return true;
}

bool TSectionStartsList::SaveToStream(TStream& stream) const {
    WriteInt32(stream, Count());
    for (int i = 0; i < Count(); ++i) {
        TSectionTagRec rec;
        GetASection(i, rec);
        WriteInt32(stream, rec.start_byte_position);
        WriteAString(stream, rec.w);
    }
    return true;
}

bool TSectionStartsList::ReadFromFile(const UnicodeString& file_name) {
    std::unique_ptr<TFileStream> stream;
    try {
        stream = std::make_unique<TFileStream>(file_name, fmOpenRead | fmShareDenyNone);
    } catch (const EFOpenError&) {
        return false;
    }
    TCheckSignature sig;
    std::memset(&sig, 0, sizeof sig);
    // The signature stands before the sections, so this call has to come first to leave the stream
    // at the section count. Only a failed open is caught above; errors while reading the sections
    // pass to the caller.
    if (!DiskSignatureISOKForToolAndList(sig, current_tool_var, lt_sections_list, *stream, reading))
        return false;
    return ReadFromStream(*stream);
}

bool TSectionStartsList::SaveToFile(const UnicodeString& file_name) const {
    std::unique_ptr<TSafeFileStream> stream;
    try {
        stream = std::make_unique<TSafeFileStream>(file_name);
    } catch (const EFCreateError&) {
        return false;
    }
    TCheckSignature sig;
    std::memset(&sig, 0, sizeof sig);
    if (!DiskSignatureISOKForToolAndList(sig, current_tool_var, lt_sections_list, *stream, writing))
        return false;
    // Commit is reached only after the signature and all sections have been written.
    return SaveToStream(*stream) && stream->Commit();
}

// With starts 0, 100 and 250, positions 100 and 120 both give section 1. A position before the
// first start examined gives an empty name and number -1, so first_index must not lie beyond the
// section sought.
TSectionStartInfo TSectionStartsList::SectionFromBytePosition(int first_index,
                                                              std::int32_t byte_position) const {
    TSectionStartInfo info;
    for (int i = first_index < 0 ? 0 : first_index; i < Count(); ++i) {
        TSectionTagRec rec;
        GetASection(i, rec);
        if (rec.start_byte_position > byte_position)
            break;
        info.section = rec.w;
        info.section_number = i;
    }
    return info;
}

// Gives the ascending order that SectionFromBytePosition relies on when it stops at the first
// later start.
int SortSectionTags(const TSectionStartHolder* a, const TSectionStartHolder* b) {
    return CompareLongints(a->data.start_byte_position, b->data.start_byte_position);
}

// ---------------------------------------------------------------------------
// Streamable string lists

bool TMyStreamableStringlist::ReadFromStream(TStream& stream) {
    Clear();
    try {
        const std::int32_t count = ReadInt32(stream);
        if (count < 0) {
            // INT32_MIN is refused before the negation, which would overflow. Each string takes at
            // least its 4-byte count, so -3 needs 12 bytes left.
            if (count == INT32_MIN || std::int64_t{-count} * 4 > stream.BytesLeft())
                return false;
            for (std::int32_t i = 0; i < -count; ++i) {
                MyYieldProcess();
                Add(ReadAStringFittingStream(stream));
            }
        } else {
            // A short string takes at least its length byte, hence one byte per item here.
            if (count > stream.BytesLeft())
                return false;
            for (std::int32_t i = 0; i < count; ++i) {
                MyYieldProcess();
                std::string bytes;
                ReadShortString(stream, bytes);
                Add(AnsiBytesToUnicode(bytes));
            }
        }
    } catch (const std::exception&) {
        // Strings added before the failure stay in the list, so a caller that gets false should
        // not take it to be empty.
        return false;
    }
    return true;
}

bool TMyStreamableStringlist::SaveToStream(TStream& stream) const {
    try {
        // The minus sign marks the newer form. An empty list writes 0, which the reader takes as
        // the older form, with the same empty result.
        WriteInt32(stream, -Count());
        for (int i = 0; i < Count(); ++i) {
            MyYieldProcess();
            WriteAString(stream, Strings(i));
        }
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

} // namespace kn
