/*
 * Keeps the table of source texts behind a zudedevance: it saves the rows to a stream and reads
 * them back, checks their files on disk, fills and sorts the grid and searches the names. An entry
 * holds one record and streams itself, asking its parent list for the stream version and the
 * program's folder. The list finds entries by row or by original number, the latter through
 * OriginalFilenumbers and an inverse table built from it on demand. After rows move or their
 * numbers change, EnsureOrderTableAllocated has to run before a lookup by number; DoASort does
 * this itself.
 */
#include "core/shell/tindral_filename_list.h"

#include "genpack1/JulianDateRoutines.h"
#include "genpack1/Pointer_utils.h"
#include "genpack1/Useful_classes.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/file_utils_folders.h"
#include "genpack1/my_FileStreamU.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_types_mini.h"
#include "genpack1/zip_utils.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/codepages.h"
#include "platform/win/locale.h"
#include "platform/win/programs.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_tables.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <string>

namespace kn {

namespace {

// The list raises its stored version to this before saving.
constexpr std::int32_t kSavedVersion = 22;
// Names are stream strings from this version; before, short strings.
constexpr std::int32_t kFirstVersionWithStreamName = 11;
// The additional record follows the name from this version.
constexpr std::int32_t kFirstVersionWithAdditional = 12;

// DrawgridDataRec switches on these numbers to fill a cell and Set1Sort to choose a comparison.
// HeaderColumnToSortNeeded returns a header column unchanged, so drawing and sorting must keep the
// same numbering.
constexpr std::int32_t kColumnFilename = 1;
constexpr std::int32_t kColumnWords = 2;
constexpr std::int32_t kColumnDate = 3;

// The folder of a full name without its trailing delimiter, as chosen-file
// records keep it.
UnicodeString FolderOf(const UnicodeString& full_name) {
    return ExcludeTrailingPathDelimiter(ExtractFilePath(full_name));
}

} // namespace

// ---------------------------------------------------------------------------
// TTindralFilenameEntry

TTindralFilenameEntry::TTindralFilenameEntry(TKNBaseLemmaMatchCapableList* AParent, std::int64_t ASize,
                                             const UnicodeString& AFullFilname, double ATextualDateAndTime,
                                             std::int32_t aVersion, TKNFileFormat aKindOfFile,
                                             std::int32_t filenum)
    : TKNBaseListObject(AParent, AParent ? AParent->Patroa : nullptr) {
    fData.zero_based_filename_num = filenum;
    fData.file_size = ASize;
    fData.full_filename = AFullFilname;
    fData.TextualDateAndTime = ATextualDateAndTime;
    fData.version = aVersion;
    fData.KindOfFile = aKindOfFile;
    fData.filestatus = fs_exists;
    // -1 keeps a text whose words are not counted yet apart from one that has 0 words.
    fData.words_in_source_file = -1;
}

TTindralFilenameEntry::TTindralFilenameEntry(TKNBaseLemmaMatchCapableList* AParent,
                                             const TTindralFilenameEntryRecPlus& e)
    : TKNBaseListObject(AParent, AParent ? AParent->Patroa : nullptr), fData(e) {}

TTindralFilenameEntry::TTindralFilenameEntry(TKNBaseLemmaMatchCapableList* AParent)
    : TKNBaseListObject(AParent, AParent ? AParent->Patroa : nullptr) {}

// ReadFromStream starts with this, so fields that an older stream does not hold stay zero instead
// of keeping values from an earlier read.
void TTindralFilenameEntry::ZeroTheDataRec() {
    TKNBaseListObject::ZeroTheDataRec();
    fData = TTindralFilenameEntryRecPlus{};
}

TNumberDisplayAndSinglesRec TTindralFilenameEntry::GetAValueAsSingle(std::int32_t row, std::int32_t column) {
    return Parent ? Parent->NumericalData(column, row) : TNumberDisplayAndSinglesRec{};
}

void TTindralFilenameEntry::SetAWordAsString(std::int32_t, std::int32_t, const UnicodeString& text) {
    fData.full_filename = text;
}

// Gives null when there is no parent or when the parent is another kind of list. Both callers test
// for that, so an entry can also be streamed outside a TTindralFilenamelist.
TTindralFilenamelist* TTindralFilenameEntry::OwnerList() const {
    return dynamic_cast<TTindralFilenamelist*>(Parent);
}

bool TTindralFilenameEntry::SaveToStream(TStream& stream) {
    try {
        // The two references bind to the base parts of fData, so the raw bytes before and after
        // the name are written straight from the record without a copy.
        const TTindralFilenameEntryHead& head = fData;
        const TTindralFilenameEntryAdditionalRec& additional = fData;
        const TTindralFilenamelist* list = OwnerList();
        // While the owning list saves, its folder, looked up once, is used for the macro; a row
        // saved in another way takes the variant that is given no folder. ReadFromStream makes the
        // reverse conversion with false.
        const UnicodeString stored =
            list != nullptr && !list->ProgramFolderWhileSaving().empty()
                ? ConvertedUserFolderInFilename(list->ProgramFolderWhileSaving(), fData.full_filename, true)
                : ConvertedAppFolderInFilename(fData.full_filename, true);
        // The order is the stream layout: head, name, additional record. The chain stops at the
        // first write that fails, so nothing is written after a failed part.
        return stream.WriteWhole(head) && WriteAString(stream, stored) && stream.WriteWhole(additional);
    } catch (const std::exception&) {
        return false;
    }
}

bool TTindralFilenameEntry::ReadFromStream(TStream& stream) {
    ZeroTheDataRec();
    try {
        // A row without a parent is read in the newest layout, the same one SaveToStream writes.
        const std::int32_t version = Parent ? Parent->GetVersionNumber() : kSavedVersion;
        TTindralFilenameEntryHead& head = fData;
        // A head cut short is a damaged row, not a row of zeros.
        if (!stream.ReadWhole(head))
            return false;
        // A row of version 10 is the 8-byte head and a short string, and returns here. Version 11
        // has the head and a stream string; from version 12 the 112 raw bytes follow as well.
        // Reading a part that the version lacks would take bytes belonging to the next row.
        if (version < kFirstVersionWithStreamName) {
            std::string bytes;
            ReadShortString(stream, bytes);
            fData.full_filename = AnsiBytesToUnicode(bytes);
            return true;
        }
        // The count is checked against what is left before anything is
        // allocated for it.
        const UnicodeString stored = ReadAStringFittingStream(stream);
        fData.full_filename = ConvertedAppFolderInFilename(stored, false);
        if (version < kFirstVersionWithAdditional)
            return true;
        TTindralFilenameEntryAdditionalRec& additional = fData;
        if (!stream.ReadWhole(additional))
            return false;
        // A number above 0 proves that numbers were stored, while 0 may be either the first text
        // or a blank field. A list whose rows all hold 0 therefore leaves the flag false. The list
        // clears the flag before its rows are read, so what is set here lasts.
        if (fData.zero_based_filename_num > 0)
            if (TTindralFilenamelist* list = OwnerList())
                list->OriginalFilenumbersKnown = true;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Splits the full name in two: ShortFileName gets the part after the last delimiter and Path the
// folder without its trailing one. The result is a copy, so changing it does not touch the row.
TChosenFileDetailsFullRec TTindralFilenameEntry::DataAsChosenFileRec() const {
    TChosenFileDetailsFullRec rec;
    rec.ShortFileName = ExtractFileName(fData.full_filename);
    rec.basics.Size = fData.file_size;
    rec.basics.TextualDateAndTime = fData.TextualDateAndTime;
    rec.basics.Wanted = cf_wanted;
    // The adding routines give a record without a jump-to list an empty one
    // and own it; a list made here would have no owner.
    rec.jump_to = nullptr;
    rec.basics.FolderIndex = -1;
    rec.Path = FolderOf(fData.full_filename);
    return rec;
}

// ---------------------------------------------------------------------------
// TTindralFilenamelist: creation and rows

TTindralFilenamelist::TTindralFilenamelist(TKNBaseHolder* APatrao, std::int32_t signature,
                                           TKorvaneList AlistType)
    : TKNEldestSister(APatrao, grid_filenames, AlistType, signature) {
    OriginalFilenumbersKnown = false;
    // The members are bound to this object, so the base code can call the comparisons without
    // knowing this class. Both position searches share one function, since a row has a single name
    // to look in.
    CompareWordsFunct = TKNBaseListSortCompare::Of<&TTindralFilenamelist::CompareFilenames>(this);
    FindWordPosFunct[0] = TFindWordPosFunct::Of<&TTindralFilenamelist::ComparePosInFilename>(this);
    FindWordPosFunct[1] = FindWordPosFunct[0];
    // A virtual call made in a constructor runs this class's own version, so the list starts
    // sorted by file name, ascending.
    SetSortSettingsToDefault(true);
    // Stays undecided until FilesStillExisting has looked at the disk.
    fTextFilesStillInPlace = quem_sabe;
    SetUnicode(true);
}

TTindralFilenamelist::~TTindralFilenamelist() {
    // Done here because, once this destructor has finished, virtual calls no longer reach this
    // class's overrides, Remove among them.
    Clear();
}

std::int32_t TTindralFilenamelist::Add(TKNBaseListObject* AObject, void*) {
    return TKNEldestSister::Add(AObject);
}

void TTindralFilenamelist::Remove(std::int32_t index) {
    // The pointer is fetched before the base drops the index, because afterwards the same index
    // may name another row. The list owns its rows, so the row is deleted here; for an index out
    // of range the pointer is null and the delete does nothing.
    TKNBaseListObject* row = index >= 0 && index < Count() ? Get(index) : nullptr;
    TKNEldestSister::Remove(index);
    delete row;
}

// With OriginalFilenumbers {2, 0, 1} the number 2 gives row 0 and the number 0 gives row 1. A
// number of 3 lies outside the table and is taken as row 3, which a list of three rows turns into
// -1. A number inside the table that no row holds gives -1 as well.
std::int32_t TTindralFilenamelist::RowOf(std::int32_t n, bool based_on_filename_num_original) const {
    std::int32_t row = n;
    if (based_on_filename_num_original && n >= 0 && n < static_cast<std::int32_t>(OriginalFilenumbers.size()))
        row = FirstRowOfNumbers()[static_cast<std::size_t>(n)];
    return row >= 0 && row < Count() ? row : -1;
}

const std::vector<std::int32_t>& TTindralFilenamelist::FirstRowOfNumbers() const {
    // The zudedevance asks once per line: a scan of the table per call
    // would make its walk quadratic. The table is public, so a change made
    // without EnsureOrderTableAllocated is caught by its size.
    if (first_row_of_number_stale_ || first_row_of_number_.size() != OriginalFilenumbers.size()) {
        const std::size_t size = OriginalFilenumbers.size();
        first_row_of_number_.assign(size, -1);
        // Walks from the last row to the first so that, for a number held twice, the lowest row is
        // written last and wins. {1, 0, 1} gives {1, 0, -1}: number 0 is in row 1, number 1 first
        // in row 0, and number 2 nowhere. The test row-- > 0 lets the unsigned counter end after
        // row 0.
        for (std::size_t row = size; row-- > 0;) {
            const std::int32_t number = OriginalFilenumbers[row];
            // Numbers are read from files and may be negative or too large, so they are checked
            // before they serve as an index.
            if (number >= 0 && static_cast<std::size_t>(number) < size)
                first_row_of_number_[static_cast<std::size_t>(number)] = static_cast<std::int32_t>(row);
        }
        first_row_of_number_stale_ = false;
    }
    return first_row_of_number_;
}

TTindralFilenameEntry* TTindralFilenamelist::EntryAt(std::int32_t n,
                                                     bool based_on_filename_num_original) const {
    // The getters and setters below pass through here, so the rule for a missing row lives in one
    // place. The cast is unchecked: rows added to this list must be TTindralFilenameEntry objects,
    // as CreateEntry makes them.
    const std::int32_t row = RowOf(n, based_on_filename_num_original);
    return row < 0 ? nullptr : static_cast<TTindralFilenameEntry*>(Get(row));
}

TKNFilestatus TTindralFilenamelist::GetAFileStatus(std::int32_t n,
                                                   bool based_on_filename_num_original) const {
    const TTindralFilenameEntry* e = EntryAt(n, based_on_filename_num_original);
    return e ? e->filestatus() : fs_unknown;
}

void TTindralFilenamelist::SetAFileStatus(std::int32_t n, bool based_on_filename_num_original,
                                          TKNFilestatus Value) {
    if (TTindralFilenameEntry* e = EntryAt(n, based_on_filename_num_original))
        e->Setfilestatus(Value);
}

bool TTindralFilenamelist::GetStillInZudedevance(std::int32_t n, bool based_on_filename_num_original) const {
    const TTindralFilenameEntry* e = EntryAt(n, based_on_filename_num_original);
    return e && e->fData.StillInZudedevance != 0;
}

void TTindralFilenamelist::SetStillInZudedevance(std::int32_t n, bool based_on_filename_num_original,
                                                 bool Value) {
    if (TTindralFilenameEntry* e = EntryAt(n, based_on_filename_num_original))
        e->SetStillInZudedevance(Value);
}

void TTindralFilenamelist::SetWordsInSourceFile(std::int32_t n, bool based_on_filename_num_original,
                                                std::int32_t Value) {
    if (TTindralFilenameEntry* e = EntryAt(n, based_on_filename_num_original))
        e->fData.words_in_source_file = Value;
}

void TTindralFilenamelist::SetHits(std::int32_t n, bool based_on_filename_num_original, std::int32_t Value) {
    if (TTindralFilenameEntry* e = EntryAt(n, based_on_filename_num_original))
        e->SetHits(Value);
}

UnicodeString TTindralFilenamelist::GetFullFilename(std::int32_t n,
                                                    bool based_on_filename_num_original) const {
    const TTindralFilenameEntry* e = EntryAt(n, based_on_filename_num_original);
    return e ? e->FullFilename() : UnicodeString();
}

TTindralFilenameEntryRecPlus TTindralFilenamelist::GetEntryRec(std::int32_t n,
                                                               bool based_on_filename_num_original) const {
    const TTindralFilenameEntry* e = EntryAt(n, based_on_filename_num_original);
    return e ? e->EntryRec() : TTindralFilenameEntryRecPlus{};
}

// With based_on_filename_num_original the loop counts through original numbers and the result is
// such a number, not a row. With the table {2, 0, 1}, a name that stands in row 0 alone is
// reported as 2.
std::int32_t TTindralFilenamelist::IndexOfAFilename(const UnicodeString& fname,
                                                    bool based_on_filename_num_original) const {
    // File names on this system are case-sensitive: two names that differ
    // only in case are two files.
    for (std::int32_t i = 0; i < Count(); ++i)
        if (GetFullFilename(i, based_on_filename_num_original) == fname)
            return i;
    return -1;
}

void TTindralFilenamelist::EnsureOrderTableAllocated() {
    // The table is a copy of the numbers held by the rows, so it goes out of date when rows are
    // added, removed or moved. The flag makes the next lookup rebuild the inverse table even if
    // the size has not changed.
    first_row_of_number_stale_ = true;
    OriginalFilenumbers.resize(static_cast<std::size_t>(Count()));
    for (std::int32_t i = 0; i < Count(); ++i)
        OriginalFilenumbers[static_cast<std::size_t>(i)] =
            static_cast<TTindralFilenameEntry*>(Get(i))->fData.zero_based_filename_num;
}

// Changes the row alone; OriginalFilenumbers still shows the old number until
// EnsureOrderTableAllocated is called.
void TTindralFilenamelist::SetOriginalFilenumber(std::int32_t n) {
    if (n >= 0 && n < Count())
        static_cast<TTindralFilenameEntry*>(Get(n))->fData.zero_based_filename_num = n;
}

// ---------------------------------------------------------------------------
// Files on disk

std::int32_t TTindralFilenamelist::FilesStillExisting(bool checkUNC_files) {
    // Starts as falso and one file found is enough to make it verdadeiro. An empty list, or one
    // whose files are all on unchecked network folders, ends as falso with a result of 0.
    fTextFilesStillInPlace = falso;
    std::vector<UnicodeString> missing_folders;
    std::int32_t found = 0;
    std::int32_t shown = -1;
    for (std::int32_t i = 0; i < Count(); ++i) {
        // The product is taken in 64 bits because i * 100 would overflow 32 bits from row
        // 21,474,837 on. In a list of 250 rows, row 5 gives 2 percent. Starting shown at -1 makes
        // row 0 report its 0, and after that a report is made when the whole percentage changes.
        const auto percent = static_cast<std::int32_t>(std::int64_t{i} * 100 / Count());
        if (percent != shown)
            ReportProgressPercent(shown = percent);
        MyYieldProcess();
        auto* e = static_cast<TTindralFilenameEntry*>(Get(i));
        // A zip member is in place while its archive is.
        const UnicodeString& name = e->FullFilename();
        const UnicodeString on_disk = IsWithinAZipFile(name, global_current_zip_ext_slash)
                                          ? ZipFileFullFileName(name, global_current_zip_ext_slash)
                                          : name;
        const UnicodeString folder = ExtractFilePath(on_disk);
        // The tests run from cheap to costly. For three texts in one missing folder the disk is
        // asked about the folder once; the other two are found in missing_folders. The network
        // test has to come before the folder test, or an unchecked network folder would be
        // accessed after all.
        if (std::find(missing_folders.begin(), missing_folders.end(), folder) != missing_folders.end()) {
            e->Setfilestatus(fs_moved);
        } else if (IsNetworkPath(folder) && !checkUNC_files) {
            // Replaces whatever status the row had, including one read from the stream, since
            // without a check the old answer may no longer hold.
            e->Setfilestatus(fs_unknown);
        } else if (!DriveAndFolderExist(folder)) {
            e->Setfilestatus(fs_moved);
            // Remembers missing folders only; an existing folder is asked about again for its next
            // file.
            missing_folders.push_back(folder);
        } else if (DriveAndFileExist(on_disk)) {
            e->Setfilestatus(fs_exists);
            fTextFilesStillInPlace = verdadeiro;
            ++found;
        } else {
            e->Setfilestatus(fs_moved);
        }
    }
    ReportProgressPercent(0);
    return found;
}

// ---------------------------------------------------------------------------
// Grid cells

TGrid_data_rec TTindralFilenamelist::DrawgridDataRec(std::int32_t column, std::int32_t& row,
                                                     TGrid_alternatives grid_kind) {
    // The row goes to the base by reference, so the range check below tests the value as the base
    // leaves it.
    TGrid_data_rec cell = TKNEldestSister::DrawgridDataRec(column, row, grid_kind);
    if (!cell.DataOK || cell.IsEdgeData || row < 0 || row >= Count())
        return cell;
    const auto* e = static_cast<const TTindralFilenameEntry*>(Get(row));
    // The other columns report fs_exists; the file name column replaces it with a fresh status for
    // the name, not the one stored in the row.
    cell.FileStatus = fs_exists;
    switch (cell.TrueColumn) {
    case kColumnFilename:
        cell.data_type = ddt_string;
        cell.word_details[dgso_main] = e->FullFilename();
        cell.FileStatus = GetFileStatusOfAFile(e->FullFilename(), GetUNCNetworkFilesChecking());
        break;
    case kColumnWords:
        cell.data_type = ddt_number;
        // A text not counted yet arrives as -1. A float holds whole numbers exactly up to
        // 16,777,216; a larger count may be rounded for display.
        cell.n_and_disp.computed_value = static_cast<float>(e->fData.words_in_source_file);
        break;
    case kColumnDate:
        cell.data_type = ddt_string;
        cell.textual_date = e->fData.TextualDateAndTime;
        // The row keeps a Julian date, while FormatDateTime wants a date-time value, hence the
        // conversion. Year, month, day order makes the texts sort like the dates.
        cell.word_details[dgso_main] = FormatDateTime(
            u"yyyy.mm.dd",
            JulianDateRoutines::JulianDateToDateTimeRemovingConst(e->fData.TextualDateAndTime));
        break;
    default:
        cell.data_type = ddt_string;
        // Any other column shows the row's number counted from 1, so row 0 reads "1".
        cell.word_details[dgso_main] = IntToStr(row + 1);
        break;
    }
    return cell;
}

std::int32_t TTindralFilenamelist::DoAFilenameSearchAndReplace(const UnicodeString& search,
                                                               const UnicodeString& replace,
                                                               bool within_path_only) {
    const std::uint32_t lcid = Patroa ? Patroa->LCID() : 0;
    // The sought text is upper-cased once here instead of once per row.
    const UnicodeString upper_search = LinguisticUpperCase(lcid, search);
    std::int32_t changed = 0;
    for (std::int32_t i = 0; i < Count(); ++i) {
        MyYieldProcess();
        auto* e = static_cast<TTindralFilenameEntry*>(Get(i));
        UnicodeString folder = FolderOf(e->FullFilename());
        UnicodeString name = ExtractFileName(e->FullFilename());
        // The reference picks the half to edit and leaves the other as it was. Replacing "old" by
        // "new" in old/old.txt gives new/old.txt within the path and old/new.txt within the name.
        UnicodeString& part = within_path_only ? folder : name;
        if (!ReplaceFirstIgnoringCase(lcid, part, upper_search, replace))
            continue;
        // FolderOf removed the trailing delimiter, so it is put back between the halves. This
        // edits the list alone: the file on disk keeps its name and the row its stored status.
        e->SetFullFilename(folder + PathDelim + name);
        ++changed;
    }
    return changed;
}

// ---------------------------------------------------------------------------
// Sorting

void TTindralFilenamelist::SetSortSettingsToDefault(bool clearing) {
    // The base sets its own defaults first; in the other order it could overwrite the file name
    // choices made below.
    TKNEldestSister::SetSortSettingsToDefault(clearing);
    CompareWordsFunct = TKNBaseListSortCompare::Of<&TTindralFilenamelist::CompareFilenames>(this);
    KNSortComparisons.mainsorts[main_sort] = CompareWordsFunct;
    KNSortSettings.sort_ints[main_sort] = kColumnFilename;
    KNSortSettings.main_sort_is_alphabetical = 1;
    KNSortSettings.ascending_orders[main_sort] = 1;
}

// Stores the pivot's value for each of the three comparisons, so it need not know which column the
// level sorts by.
void TTindralFilenamelist::SetBase(TKNBaseListObject* P, TSortLevel) {
    const auto* e = static_cast<const TTindralFilenameEntry*>(P);
    base_compare_double = e->fData.TextualDateAndTime;
    base_compare_string = e->FullFilename();
    // The name comparison reads the pointer, which Find_Word sets too; the
    // row outlives the sort step that uses it.
    base_compare_pointer = e->FullFilename().c_str();
    base_compare_int = e->fData.words_in_source_file;
}

// The base records the setting first, then the comparison for the level is replaced. Value 0
// counts as the file name column, and an unknown value keeps the comparison the base left. The
// alphabetical flag belongs to the main sort, so a lower level does not touch it.
T3Boolean TTindralFilenamelist::Set1Sort(TSortLevel level, std::int32_t Value) {
    const T3Boolean result = TKNEldestSister::Set1Sort(level, Value);
    TKNBaseListSortCompare& compare = KNSortComparisons.mainsorts[level];
    switch (Value) {
    case 0:
    case kColumnFilename:
        compare = TKNBaseListSortCompare::Of<&TTindralFilenamelist::CompareFilenames>(this);
        if (level == main_sort)
            KNSortSettings.main_sort_is_alphabetical = 1;
        break;
    case kColumnWords:
        compare = TKNBaseListSortCompare::Of<&TTindralFilenamelist::CompareWords>(this);
        break;
    case kColumnDate:
        compare = TKNBaseListSortCompare::Of<&TTindralFilenamelist::CompareDates>(this);
        break;
    default:
        break;
    }
    return result;
}

void TTindralFilenamelist::DoASort(std::int32_t ATrueCol, std::int32_t start, std::int32_t finish) {
    TKNEldestSister::DoASort(ATrueCol, start, finish);
    // Sorting moves rows but keeps their count, so the size check in FirstRowOfNumbers would not
    // notice. Without this call, a number would lead to the row where its text stood before the
    // sort.
    EnsureOrderTableAllocated();
}

std::int32_t TTindralFilenamelist::CompareFilenames(void* row) {
    // The base is the pivot row's name while sorting, the sought text when
    // Find_Word asks.
    const auto* base = static_cast<const char16_t*>(base_compare_pointer);
    // A string view must not be made from a null pointer, so a missing base is compared as an
    // empty name.
    const std::u16string_view other = base ? std::u16string_view(base) : std::u16string_view();
    const UnicodeString& name = static_cast<TTindralFilenameEntry*>(row)->FullFilename();
    const std::int32_t c = Compare2StringsCaseInsensitively(name, other);
    // For "A.txt" and "a.txt" the first comparison gives 0 and the exact one decides. Equal is
    // returned for identical names only, which keeps the order of such pairs fixed.
    return c != 0 ? c : Compare2Strings(name, other);
}

std::int32_t TTindralFilenamelist::CompareWords(void* row) {
    return IntegerComparison(static_cast<TTindralFilenameEntry*>(row)->fData.words_in_source_file);
}

std::int32_t TTindralFilenamelist::CompareDates(void* row) {
    // The row comes first and the pivot second, as in CompareFilenames; swapping them would
    // reverse the order of the dates.
    return kn::CompareDoubles(static_cast<TTindralFilenameEntry*>(row)->fData.TextualDateAndTime,
                              base_compare_double);
}

std::int32_t TTindralFilenamelist::ComparePosInFilename(TKNBaseListObject* row, bool at_start, bool at_end,
                                                        bool is_number) {
    const std::uint32_t lcid = Patroa ? Patroa->LCID() : 0;
    const UnicodeString& name = static_cast<TTindralFilenameEntry*>(row)->FullFilename();
    // Only the row's name is upper-cased. Neither this method nor Find_PosWord changes the case of
    // the sought word, so a caller searching without regard to case should pass it in upper case.
    const UnicodeString seen =
        comparing_case_sensitivity == cs_sensitive ? name : LinguisticUpperCase(lcid, name);
    return ComparePosPchar(lcid, seen.c_str(), static_cast<const char16_t*>(base_compare_pointer), at_start,
                           at_end, is_number);
}

std::int32_t TTindralFilenamelist::Find_PosWord(const void* w, TCaseSensitivity case_sensitivity,
                                                bool at_start, bool at_end, bool is_number,
                                                std::int32_t from_row) {
    // Names are UTF-16 whatever the list's text format; an 8-bit word is
    // converted from the list's code page first.
    UnicodeString wide;
    const void* word = w;
    // The pointer is read as char16_t later, so an 8-bit word has to be widened before the loop.
    // wide is declared outside the block because word points into it until the search ends.
    if (!IsTextFormatUnicode() && w) {
        wide = CodePageToUnicode(CodePage(), static_cast<const char*>(w));
        word = wide.c_str();
    }
    base_compare_pointer = word;
    comparing_case_sensitivity = case_sensitivity;
    std::int32_t found = -1;
    // A negative from_row starts at row 0 and one past the end gives -1. To find the next match,
    // pass the last result plus 1: with matches in rows 2 and 5, from_row 0 gives 2 and from_row 3
    // gives 5.
    for (std::int32_t i = std::max(0, from_row); i < Count() && found < 0; ++i) {
        MyYieldProcess();
        if (ComparePosInFilename(Get(i), at_start, at_end, is_number) == 0)
            found = i;
    }
    // Drops the pointer into wide, whose text is freed on return.
    base_compare_pointer = w;
    return found;
}

// ---------------------------------------------------------------------------
// Stream

bool TTindralFilenamelist::SaveToStream(TStream& stream) {
    // Rows are written with a stream name and the additional record, so the version must be raised
    // first or a reader would expect the older layout. A list of version 11 becomes 22; one of a
    // higher version keeps its own.
    SetVersionNumber(std::max(GetVersionNumber(), kSavedVersion));
    // Looked up once for the rows (a system call each): a zudedevance of a
    // frequent word names every text of its run.
    fProgramFolderWhileSaving = ProgramFolder();
    // The destructor clears the folder on every way out, an exception included. A folder left
    // behind would be used by a row saved later on its own.
    struct TForgetFolder {
        UnicodeString& folder;
        ~TForgetFolder() { folder.clear(); }
    } forget{fProgramFolderWhileSaving};
    return TKNEldestSister::SaveToStream(stream);
}

bool TTindralFilenamelist::ReadFromStream(TStream& stream) {
    // A table of an earlier content would map numbers to the wrong rows.
    OriginalFilenumbers.clear();
    first_row_of_number_stale_ = true;
    // Must come before the rows are read, because a row with a number above 0 sets the flag to
    // true.
    OriginalFilenumbersKnown = false;
    // The result is kept while the steps below run, so they also happen after a failed read, on
    // whatever rows the list then holds.
    const bool result = TKNEldestSister::ReadFromStream(stream);
    // Replaces the statuses read from the stream with what the disk shows now. Passing false
    // leaves network folders alone, so loading does not wait for them.
    FilesStillExisting(false);
    SetNewChoiceOfTextFiles(tt_tindral, true);
    return result;
}

} // namespace kn
