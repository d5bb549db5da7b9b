/*
 * Merges the words of several word lists into one table of frequencies per file, and counts how
 * many words each pair of files shares. AddAWordList feeds rows into a tree that holds one record
 * per distinct word; WalkIntoList turns the qualifying records into list rows and adds to the pair
 * counts. FinalUpdate has to follow, because a row whose total is still zero shows blank figures.
 * For sorting, SetBase stores the value of one row and the Compare methods measure others against
 * it. When streaming, the list puts the file count in global_DetailedConsistency_files before its
 * rows are written or read.
 */
#include "core/devodore_stuff/detailed_consistency.h"

#include "core/shell/kvane_minimal_progress.h"
#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/Pointer_utils.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/locale_utilities.h"
#include "genpack1/my_FileStreamU.h"
#include "genpack1/my_string_functions_numbers.h"
#include "genpack3/work_base_elements.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/codepages.h"
#include "platform/win/locale.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_colours.h"
#include "sharedbuf/sharedbuf_records.h"
#include "suite/Maths_routines.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <string>

namespace kn {

using namespace GeneralRuntime1Const;
using namespace GeneralRuntime2Const;

// FieldAt and PutField copy the machine's own byte order straight into the stored heads, so a
// big-endian build would write a different file format; this stops such a build at compile time.
static_assert(std::endian::native == std::endian::little, "stored records are copied as little-endian bytes");

namespace {

constexpr float kMissing = kNotApplicableValue;
// CompleteResort announces a sort only above this count: a list of exactly 2048 rows sorts without
// a message, one of 2049 rows reports first.
constexpr std::int32_t kManyRowsForSortMessage = 2048;

// The seed words: spread over the alphabet so that a tree fed in order
// still branches.
const char16_t* const kSeedsW[] = {u"M_8z", u"F_8z",      u"S_8z", u"C_8z", u"U_8z", u"\u00C0_8z", u"}_8z",
                                   u"P_8z", u"\u00E0_8z", u"J_8z", u"T_8z", u"m_8z", u"f_8z",      u"s_8z",
                                   u"c_8z", u"u_8z",      u"p_8z", u"j_8z", u"t_8z"};
// The single-byte forms of the same words. AddSeeds runs one index over both arrays and takes its
// limit from kSeedsW, so the two must keep the same length and order.
const char* const kSeedsA[] = {"M_8z", "F_8z",    "S_8z", "C_8z", "U_8z", "\xC0_8z", "}_8z",
                               "P_8z", "\xE0_8z", "J_8z", "T_8z", "m_8z", "f_8z",    "s_8z",
                               "c_8z", "u_8z",    "p_8z", "j_8z", "t_8z"};

// Reduces a comparison result to -1, 0 or 1. Callers can then negate it without overflow, which a
// raw result of the lowest int32 would not allow, and the 64-bit parameter keeps wide results from
// being cut.
std::int32_t Sign(std::int64_t r) {
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// Builds a cell that shows a share but still remembers what it came from: the raw count goes into
// source_value and the divisor into basis. The divisor is held to the int32 maximum there, while
// the share itself is worked out from the full 64-bit total.
TNumberDisplayAndSinglesRec ShareOf(std::int32_t value, std::int64_t total, TNumberDisplay display,
                                    const UnicodeString& basis) {
    TNumberDisplayAndSinglesRec r = NumericalValue(
        Maths_routines::AsPercentOrPPMOfTotal(value, static_cast<double>(total), display), display);
    r.source_value = static_cast<float>(value);
    r.basis =
        static_cast<std::int32_t>(std::min<std::int64_t>(total, std::numeric_limits<std::int32_t>::max()));
    r.basis_str = basis;
    return r;
}

// Saturates instead of wrapping: a row total of 3,000,000,000 becomes 2,147,483,647, where a plain
// cast would give a negative number and upset the sort order.
std::int32_t ClampedToInt(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// As ClampedToInt, but negative sums become 0 and the ceiling is 4,294,967,295.
std::uint32_t ClampedToUint(std::int64_t v) {
    return static_cast<std::uint32_t>(
        std::clamp<std::int64_t>(v, 0, std::numeric_limits<std::uint32_t>::max()));
}

// Reads a frequency without trusting the index: a column below zero or beyond the row's own vector
// counts as 0. Rows may therefore hold fewer frequencies than the list has files.
std::int32_t FreqAt(const TDetailedConsistency_rec_Jan2020& d, std::int32_t j) {
    return j >= 0 && static_cast<std::size_t>(j) < d.freqs.size() ? d.freqs[static_cast<std::size_t>(j)] : 0;
}

// Little-endian fields of a stored head.
template <class T> T FieldAt(const std::uint8_t* bytes, std::size_t offset) {
    // memcpy is used because the offset need not be aligned for T, and reading through a cast
    // pointer would break the aliasing rules. The caller must make sure that offset plus the size
    // of T stays within the head.
    T value;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}
template <class T> void PutField(std::uint8_t* bytes, std::size_t offset, T value) {
    std::memcpy(bytes + offset, &value, sizeof value);
}

// Whether n int32 values fit in what the stream still holds.
bool IntsFit(TStream& stream, std::int64_t n) {
    // The product is formed in 64 bits, so a large count from a damaged stream cannot wrap round
    // and pass. Five values need 20 bytes left; a negative n is refused.
    return n >= 0 && n * 4 <= stream.BytesLeft();
}

} // namespace

// ===========================================================================
// Rows

TDetailedConsistencyEntry::TDetailedConsistencyEntry(TDetailedConsistencyList* AParent)
    : TKNBaseListObject(AParent, AParent ? AParent->Patroa : nullptr),
      word_wide_(AParent && AParent->IsTextFormatUnicode()) {}

// The record holds its word as a raw pointer, so the row has to release it by hand.
TDetailedConsistencyEntry::~TDetailedConsistencyEntry() {
    FreeWord();
}

TDetailedConsistencyList* TDetailedConsistencyEntry::List() const {
    return static_cast<TDetailedConsistencyList*>(Parent);
}

// word_wide_ selects the matching delete function, so it must still describe the buffer held at
// this moment. Code that changes the width has to free the old word first and alter the flag
// afterwards.
void TDetailedConsistencyEntry::FreeWord() {
    Global_DeleteFuncts[word_wide_](data.w);
    data.w = nullptr;
}

// Takes ownership of the buffer. The old word is freed under the old width before the flag
// changes, and for that reason w must not be the buffer the row already holds.
void TDetailedConsistencyEntry::AdoptWord(void* w, bool wide) {
    FreeWord();
    data.w = w;
    word_wide_ = wide;
}

// Resets the record but keeps the number of frequencies: the vector is moved out, filled with
// zeros and put back after the reset. A row with {4, 0, 7} ends as {0, 0, 0}, not as an empty
// vector.
void TDetailedConsistencyEntry::ZeroTheDataRec() {
    FreeWord();
    std::vector<std::int32_t> freqs = std::move(data.freqs);
    std::fill(freqs.begin(), freqs.end(), 0);
    data = TDetailedConsistency_rec_Jan2020{};
    data.freqs = std::move(freqs);
}

UnicodeString TDetailedConsistencyEntry::MainWordOnly() {
    if (!data.w)
        return {};
    // A wide word is copied as it stands; a narrow one is decoded with the parent's code page, or
    // the system's ANSI page when the row has no parent.
    if (word_wide_)
        return UnicodeString(static_cast<const char16_t*>(data.w));
    return CodePageToUnicode(Parent ? Parent->CodePage() : CP_ACP, static_cast<const char*>(data.w));
}

void TDetailedConsistencyEntry::ConvertEntryToUnicode(std::uint32_t codepage) {
    if (word_wide_)
        return;
    // The wide copy is made before the narrow buffer is freed, because it is decoded from that
    // buffer. A row without a word skips this, yet its flag still turns wide, so a second call
    // returns at once.
    if (data.w) {
        const UnicodeString text = CodePageToUnicode(codepage, static_cast<const char*>(data.w));
        char16_t* wide = MyNewPChar(text.c_str());
        DeletePAnsichar(static_cast<char*>(data.w));
        data.w = wide;
    }
    word_wide_ = true;
}

TNumberDisplayAndSinglesRec TDetailedConsistencyEntry::GetAValueAsSingle(std::int32_t row,
                                                                         std::int32_t column) {
    // The arguments change places here: this method takes the row first, NumericalData the column
    // first.
    return Parent ? Parent->NumericalData(column, row) : TNumberDisplayAndSinglesRec{};
}

UnicodeString TDetailedConsistencyEntry::GetAWordAsString(std::int32_t row, std::int32_t column) {
    switch (column) {
    case 1:
        return MainWordOnly();
    case 5:
        return GetCategory(column).s;
    default:
        return TKNBaseListObject::GetAWordAsString(row, column);
    }
}

// Accepts text for two columns, the category (5) and the word itself (1); for other columns the
// call does nothing.
void TDetailedConsistencyEntry::SetAWordAsString(std::int32_t, std::int32_t column,
                                                 const UnicodeString& text) {
    if (column == 5) {
        SetCategoryString(text, column);
        return;
    }
    if (column != 1)
        return;
    // The list's format decides the width of the new buffer, since the list's comparisons read the
    // words of its rows in that one width. A row without a list keeps the width it has.
    const bool wide = List() ? List()->IsTextFormatUnicode() : word_wide_;
    void* made = wide ? static_cast<void*>(MyNewPChar(text.c_str()))
                      : static_cast<void*>(MyNewPAnsichar(UnicodeToCodePage(CP_ACP, text).c_str()));
    AdoptWord(made, wide);
}

// Reads a fixed head, then one frequency per file, then the word. The row does not store how many
// frequencies follow, so global_DetailedConsistency_files must already hold the count the rows
// were written with. Short data and exceptions both come back as false.
bool TDetailedConsistencyEntry::ReadFromStream(TStream& stream) {
    try {
        // The old word goes before word_wide_ is set from the list, as FreeWord picks its delete
        // function by that flag.
        FreeWord();
        if (List())
            word_wide_ = List()->IsTextFormatUnicode();
        const std::int32_t version = Parent ? Parent->GetVersionNumber() : kDetailedConsistencyVersion;
        std::uint8_t head[kDCRowStoredBytes];
        if (!stream.ReadWhole(head, kDCRowStoredBytes))
            return false;
        data.most_frequent_column = FieldAt<std::int16_t>(head, 0);
        // Older lists left these two bytes as padding.
        const bool has_mark = version >= kDetailedConsistencyVersion;
        data.is_current_grid_row = has_mark ? head[2] : 0;
        data.spares = has_mark ? head[3] : 0;
        data.lemma_count = FieldAt<std::uint32_t>(head, 4);
        data.n_wlist_files = FieldAt<std::uint32_t>(head, 8);
        data.row_total = FieldAt<std::uint32_t>(head, 12);
        const std::int32_t n = global_DetailedConsistency_files;
        // Checked before the vector is sized, so that a damaged count does not lead to a huge
        // allocation.
        if (!IntsFit(stream, n))
            return false;
        data.freqs.assign(static_cast<std::size_t>(n), 0);
        if (n > 0 && !stream.ReadWhole(data.freqs.data(), std::int64_t{n} * 4))
            return false;
        data.w = ReadUnknownLengthPointer(stream, word_wide_);
        if (TDetailedConsistencyList* list = List()) {
            // Loading widens the word cloud's frequency range just as building from the tree does.
            // Zeros take part, so a word missing from one file brings the lowest frequency down to
            // 0.
            for (std::int32_t f : data.freqs) {
                list->cloudData.lowest_frequency = std::min(list->cloudData.lowest_frequency, f);
                list->cloudData.highest_frequency = std::max(list->cloudData.highest_frequency, f);
            }
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Writes the layout ReadFromStream expects, with the same offsets in the head. A field that is
// moved or added here has to change there too, under a new version number.
bool TDetailedConsistencyEntry::SaveToStream(TStream& stream) {
    try {
        std::uint8_t head[kDCRowStoredBytes] = {};
        PutField(head, 0, data.most_frequent_column);
        head[2] = data.is_current_grid_row;
        head[3] = data.spares;
        PutField(head, 4, data.lemma_count);
        PutField(head, 8, data.n_wlist_files);
        PutField(head, 12, data.row_total);
        if (!stream.WriteWhole(head, kDCRowStoredBytes))
            return false;
        // Every row carries the list's number of word lists, whatever it
        // holds itself, so that the list reads back row by row.
        const std::int32_t n = std::max(global_DetailedConsistency_files, 0);
        std::vector<std::int32_t> freqs(static_cast<std::size_t>(n), 0);
        // Fits the row to the list's file count: with three files, a row holding {5, 2} is written
        // as {5, 2, 0}, and a fourth frequency would be dropped.
        std::copy_n(data.freqs.begin(), std::min(data.freqs.size(), freqs.size()), freqs.begin());
        if (n > 0 && !stream.WriteWhole(freqs.data(), std::int64_t{n} * 4))
            return false;
        const bool list_wide = List() ? List()->IsTextFormatUnicode() : word_wide_;
        // Where the widths agree the buffer goes out directly; otherwise it passes through
        // UnicodeString and is encoded anew, because the reader takes every word in the list's
        // width.
        if (list_wide == word_wide_)
            return WriteUnknownLengthPointer(stream, data.w, list_wide);
        // A word of another width than the list's is written in the list's.
        const UnicodeString text = MainWordOnly();
        if (list_wide)
            return WriteUnknownLengthPointer(stream, text.c_str(), true);
        const std::string bytes = UnicodeToCodePage(Parent ? Parent->CodePage() : CP_ACP, text);
        return WriteUnknownLengthPointer(stream, bytes.c_str(), false);
    } catch (const std::exception&) {
        return false;
    }
}

// ===========================================================================
// The list

TDetailedConsistencyList::TDetailedConsistencyList(TKNBaseHolder* APatrao, std::int32_t ASignature)
    : TKNEldestSister(APatrao, grid_detailed_consist, lt_detailed_consistency_list, ASignature) {
    // The callbacks are bound to this very object, so the inherited code that calls them reaches
    // the methods of this class.
    OnNumericalData = TOnNumericalData::Of<&TDetailedConsistencyList::NumericalData>(this);
    CompareWordsFunct = TKNBaseListSortCompare::Of<&TDetailedConsistencyList::CompareWords>(this);
    // The relations list starts with a square size of 0 and receives this list as its main list.
    // MakeEmptyRelations or ReadFromStream gives it its real size later.
    fDetailedConsistencyRelationsList =
        CreateKNList<TDetailedConsistencyRelationsList>(APatrao, 0u, ASignature, this);
}

TDetailedConsistencyList::~TDetailedConsistencyList() {
    // The relations list was given a pointer to this list, so it goes first. Clear is called here
    // and not left to a base destructor, because by then virtual calls would no longer reach this
    // class.
    fDetailedConsistencyRelationsList.reset();
    Clear();
}

// The sort defaults are set once the object is fully constructed, and LastKNSortSettings is copied
// after them, so the current and the last settings start out equal.
std::unique_ptr<TDetailedConsistencyList> CreateDetailedConsistencyList(TKNBaseHolder* APatrao,
                                                                        std::int32_t ASignature) {
    auto list = CreateKNList<TDetailedConsistencyList>(APatrao, ASignature);
    list->SetSortSettingsToDefault(true);
    list->LastKNSortSettings = list->KNSortSettings;
    return list;
}

TKNBaseListObject* TDetailedConsistencyList::CreateEntry() {
    return new TDetailedConsistencyEntry(this);
}

// The list owns its rows. The slot is emptied before the inherited Remove runs, so that call no
// longer sees the row, and the row is deleted last. An index out of range leaves row null, for
// which delete does nothing.
void TDetailedConsistencyList::Remove(std::int32_t index) {
    TKNBaseListObject* row = index >= 0 && index < Count() ? Get(index) : nullptr;
    if (row)
        Put(index, nullptr);
    TKNEldestSister::Remove(index);
    delete row;
}

// Returns a copy, so changes to it do not reach the list. A row number out of range, or an empty
// slot, gives a default record.
TDetailedConsistency_rec_Jan2020 TDetailedConsistencyList::DetailedConsistencyData(std::int32_t ARow) const {
    if (ARow < 0 || ARow >= Count() || !Get(ARow))
        return {};
    return Entry(ARow)->data;
}

// Works out each row's total and its most frequent column again, from the frequencies and the
// current column totals. It has to run after the rows or the column totals change. Columns are
// compared by share where their total is known: 30 in a column of 1000 is 3.0, 10 in a column of
// 200 is 5.0, so the second column wins despite its smaller count.
void TDetailedConsistencyList::FinalUpdate(std::int32_t files) {
    for (std::int32_t i = 0; i < Count(); ++i) {
        TDetailedConsistency_rec_Jan2020& d = Entry(i)->data;
        // Bounds the loop by the row's own vector, so a files argument that is too large or
        // negative does no harm.
        const std::int32_t n = std::clamp<std::int32_t>(files, 0, static_cast<std::int32_t>(d.freqs.size()));
        std::int64_t total = 0;
        std::int32_t best = 0;
        double best_value = 0;
        for (std::int32_t j = 0; j < n; ++j) {
            const std::int32_t f = d.freqs[static_cast<std::size_t>(j)];
            if (f > 0)
                total += f;
            const std::int32_t column_total = static_cast<std::size_t>(j) < Column_totals.size()
                                                  ? Column_totals[static_cast<std::size_t>(j)]
                                                  : 0;
            // Multiplying by 100.0 moves the sum into double before a large frequency could
            // overflow an int. Without a column total the bare frequency is compared.
            const double relative = column_total > 0 ? f * 100.0 / column_total : static_cast<double>(f);
            // Strictly greater: of equal values the first column wins.
            if (relative > best_value) {
                best_value = relative;
                best = j;
            }
        }
        d.row_total = ClampedToUint(total);
        // The column is stored in 16 bits, hence the ceiling of 32,767. A row with no positive
        // frequency keeps column 0.
        d.most_frequent_column = static_cast<std::int16_t>(std::min<std::int32_t>(best, INT16_MAX));
    }
}

// ---------------------------------------------------------------------------
// Values

TNumberDisplayAndSinglesRec TDetailedConsistencyList::FileCell(const TDetailedConsistency_rec_Jan2020& d,
                                                               std::int32_t file) {
    // The value is chosen in three steps, each replacing the one before: the raw count, then a
    // normalised figure if that is switched on, then a share of the column once column totals
    // exist. So column totals override the normalised display.
    const std::int32_t f = FreqAt(d, file);
    most_frequent = file == d.most_frequent_column;
    TNumberDisplayAndSinglesRec value = NumericalValue(static_cast<float>(f));
    const auto j = static_cast<std::size_t>(file);
    // Normalising divides by the file's running words: 12 occurrences in 60,000 words are 200 per
    // million. If that number is not known, the row total serves as the divisor.
    if (ShowNormalisedNumbers) {
        const TNumberDisplay display = WordsPerMillionDisplay();
        const std::vector<std::int32_t>& tokens = DetConsistSettings.file_token_counts;
        const std::int32_t running_words = j < tokens.size() ? tokens[j] : 0;
        if (running_words > 0)
            value = ShareOf(f, running_words, display, KNTokens());
        else
            value = ShareOf(f, d.row_total, display, {});
    }
    const std::int32_t column_total = j < Column_totals.size() ? Column_totals[j] : 0;
    // A count of 5 in a column total of 200 gives 2.5 per cent. has_col_totals tells
    // DrawgridDataRec that the figure is a percentage.
    if (column_total > 0) {
        // Once the column totals are known every cell is a share of its
        // column, which is what makes the columns comparable.
        value = ShareOf(f, column_total, gdd_per_cent, {});
        has_col_totals = true;
    }
    return value;
}

TNumberDisplayAndSinglesRec TDetailedConsistencyList::NumericalData(std::int32_t ACol, std::int32_t ARow) {
    // These two members are a second result of the call. They are cleared first so that nothing
    // remains from the cell asked for before, and a caller has to read them before it asks for
    // another cell.
    has_col_totals = false;
    most_frequent = false;
    if (ARow < 0 || ARow >= Count() || !Get(ARow))
        return NumericalValue(kMissing);
    if (ACol == 0)
        return NumericalValue(static_cast<float>(ARow + 1));
    TDetailedConsistencyEntry* row = Entry(ARow);
    const TDetailedConsistency_rec_Jan2020& d = row->data;
    // A zero total blanks the whole row apart from its number. Rows fresh from the tree have that
    // zero until FinalUpdate has run.
    if (d.row_total == 0)
        return NumericalValue(kBlankCellValue);
    const std::int32_t n = std::max(NFiles(), 0);
    switch (ACol) {
    case 2:
        return NumericalValue(static_cast<float>(d.row_total));
    case 3:
        // The number of files is shown just when the stored list information allows it; otherwise
        // the cell counts as not applicable.
        if (!StoredListInfo().NotLemmatisedOrNTextsChecked())
            return NumericalValue(kMissing);
        return NumericalValue(static_cast<float>(d.n_wlist_files));
    // Adds the rows joined to this one to the lemma count it brought from the word lists. The sum
    // is made in 64 bits because lemma_count is unsigned.
    case 4:
        return NumericalValue(
            static_cast<float>(static_cast<std::int64_t>(row->JoinCount()) + d.lemma_count));
    case 1:
    case 5:
        return NumericalValue(kMissing);
    default:
        break;
    }
    // The file columns start at kDCFirstFileColumn and the computed columns follow straight after.
    // With three files, offsets 0 to 2 are files and offset 3 is computed column 0, so computed
    // columns shift when the number of files changes.
    if (ACol >= kDCFirstFileColumn && ACol < kDCFirstFileColumn + n)
        return FileCell(d, ACol - kDCFirstFileColumn);
    if (ACol >= kDCFirstFileColumn + n)
        return GetParsedValue(ACol - kDCFirstFileColumn - n, ARow, ACol);
    return NumericalValue(kMissing);
}

void TDetailedConsistencyList::ComputeColumnTotals(std::int32_t divisions) {
    // The inherited method runs first because the totals it may leave in Column_totals are
    // replaced below.
    TKNEldestSister::ComputeColumnTotals(divisions);
    // The totals are those of the frequencies themselves: the cells may show
    // shares already (normalised, or of earlier totals), and a total of
    // shares would make every column total about 100.
    const std::int32_t n = std::max(NFiles(), 0);
    // Summed in 64 bits and clamped at the end, so a column with more than 2,147,483,647
    // occurrences saturates and does not turn negative.
    std::vector<std::int64_t> sums(static_cast<std::size_t>(n), 0);
    for (std::int32_t i = 0; i < Count(); ++i) {
        const TDetailedConsistency_rec_Jan2020& d = Entry(i)->data;
        // Leaves out the rows that NumericalData shows as blank, so a total covers the same rows
        // as the visible cells.
        if (d.row_total == 0)
            continue;
        for (std::int32_t j = 0; j < n; ++j)
            sums[static_cast<std::size_t>(j)] += FreqAt(d, j);
    }
    Column_totals.assign(static_cast<std::size_t>(n), 0);
    for (std::int32_t j = 0; j < n; ++j)
        Column_totals[static_cast<std::size_t>(j)] = ClampedToInt(sums[static_cast<std::size_t>(j)]);
    // The most frequent column of a row depends on the column totals, so it has to be decided
    // again now that they have changed.
    FinalUpdate(n);
}

// ---------------------------------------------------------------------------
// Grid cells

UnicodeString TDetailedConsistencyList::CheckedPPMFormatHeading(std::int32_t type,
                                                                const TGrid_data_rec& cell) {
    // File columns keep the upper and lower case of their heading and get a unit when the display
    // is per thousand or per million. The headings of other columns are put in title case.
    if (type >= kDCFirstFileColumn && type < kDCFirstFileColumn + NFiles()) {
        const TNumberDisplay display = WordsPerMillionDisplay();
        if (display == gdd_per_thousand || display == gdd_per_million)
            return ConvertedHeading(cell.GridHeading.heading + u" %", display);
        return cell.GridHeading.heading;
    }
    return TitleCasedString(cell.GridHeading.heading);
}

// Takes the cell the inherited method prepares and fills in its text or number. The row is passed
// by reference and may be changed by that call, so the range test comes after it.
TGrid_data_rec TDetailedConsistencyList::DrawgridDataRec(std::int32_t column, std::int32_t& row,
                                                         TGrid_alternatives grid_kind) {
    TGrid_data_rec cell = TKNEldestSister::DrawgridDataRec(column, row, grid_kind);
    if (!cell.DataOK || cell.IsEdgeData || row < 0 || row >= Count() || cell.TrueColumn <= 0)
        return cell;
    const std::int32_t c = cell.TrueColumn;
    if (c == 1) {
        cell.data_type = ddt_string;
        cell.word_details[dgso_main] = Entry(row)->MainWordOnly();
        return cell;
    }
    // The category test has to come before the numeric part, since a set column would otherwise be
    // sent to NumericalData as if it held a figure.
    if (c == PredefinedSetColumnNumber() || IsASetColumnColumn(c)) {
        cell.data_type = ddt_string;
        cell.word_details[dgso_main] = Get(row)->GetCategory(c).s;
        return cell;
    }
    cell.data_type = ddt_number;
    cell.n_and_disp = NumericalData(c, row);
    // Read directly after NumericalData, which sets has_col_totals and most_frequent for the cell
    // it has just worked out.
    if (has_col_totals) {
        cell.n_and_disp.number_display = gdd_per_cent;
        cell.GridHeading.percent_data = 1;
    }
    cell.BiggestInTheRow = most_frequent;
    CheckForDontShowConstAndDecimals(cell);
    // The colour is looked up for percentages alone and by whole number: lround takes halves away
    // from zero, so 2.5 per cent uses the colour for 3.
    if (cell.NonApplicable || !cell.GridHeading.percent_data || !GetShouldColourPercentages())
        return cell;
    cell.GridHeading.show_as_percent_colour =
        GetAPercentageColour(static_cast<std::int32_t>(std::lround(cell.n_and_disp.computed_value)));
    return cell;
}

TWordFreqAndSourceNum TDetailedConsistencyList::GetNextCloudDatum() {
    TWordFreqAndSourceNum datum;
    // cloudData.nextWordCloudNum is the position of a walk through the rows, so successive calls
    // give successive words. Sources are numbered from 1: position 0 gives source_num 1.
    const std::int32_t i = cloudData.nextWordCloudNum;
    if (i >= 0 && i < Count() && Get(i)) {
        datum.source_num = i + 1;
        datum.w = Entry(i)->MainWordOnly();
        datum.f = ClampedToInt(Entry(i)->data.row_total);
    }
    // Moves on even when there was no row to give, so an empty slot yields one blank datum and
    // does not hold up the walk.
    ++cloudData.nextWordCloudNum;
    return datum;
}

// ---------------------------------------------------------------------------
// Sorting

std::int32_t TDetailedConsistencyList::IntegerToDCSort(std::int32_t ATrueColumn, TSortLevel stage) {
    // Turns a grid column into a kind of sort and, for a file column, also notes which file this
    // stage compares. A click on kDCFirstFileColumn + 2 stores 2 in current_dc_freqnum for the
    // stage and returns dc_freq; SetBase picks the number up from there.
    switch (ATrueColumn) {
    case 0:
    case 1:
        return dc_alphabetical;
    case 2:
        return dc_total;
    case 3:
        return dc_n_files;
    case 4:
        return dc_lemmas;
    case 5:
        return dc_category;
    default:
        break;
    }
    if (ATrueColumn < kDCFirstFileColumn)
        return dc_alphabetical;
    // A computed column keeps the word list the stage compared before.
    if (ATrueColumn < kDCFirstFileColumn + NFiles() && stage <= third_sort)
        current_dc_freqnum[stage] = ATrueColumn - kDCFirstFileColumn;
    return dc_freq;
}

// The choices here have to agree with the sub-sorts that SetBase resolves, because each comparison
// reads the base value prepared for its own kind.
TKNBaseListSortCompare TDetailedConsistencyList::AlphabeticalCompare(Talphabetical_sort alph_type) {
    using C = TKNBaseListSortCompare;
    switch (alph_type) {
    case sort_reverse_word:
        return C::Of<&TDetailedConsistencyList::CompareReversed>(this);
    case sort_word_length:
        return C::Of<&TDetailedConsistencyList::CompareWordsByLength>(this);
    case sort_case_sensitively:
        return C::Of<&TDetailedConsistencyList::CompareCaps>(this);
    default:
        return C::Of<&TDetailedConsistencyList::CompareWords>(this);
    }
}

// Installs the comparison for one sort stage. A negative Value means the kind already held in the
// sort settings. A kind not listed here leaves the stage's comparison as the inherited call left
// it.
T3Boolean TDetailedConsistencyList::Set1Sort(TSortLevel index, std::int32_t Value) {
    TKNEldestSister::Set1Sort(index, Value);
    const std::int32_t kind = Value >= 0 ? Value : KNSortSettings.sort_ints[index];
    // Each call sets the sub-sort back to plain alphabetical, so a caller that wants another has
    // to set it afterwards, as SetThreeSorts does.
    fAlphSubSort[index] = sort_alphabetically;
    using C = TKNBaseListSortCompare;
    C compare;
    switch (kind) {
    case dc_alphabetical:
        compare = C::Of<&TDetailedConsistencyList::CompareWords>(this);
        KNSortSettings.knows_whether_alph_ascending = 1;
        if (index == main_sort)
            KNSortSettings.main_sort_is_alphabetical = 1;
        break;
    case dc_case_sensitive:
        compare = C::Of<&TDetailedConsistencyList::CompareCaps>(this);
        break;
    case dc_reverse_alphabetical:
        compare = C::Of<&TDetailedConsistencyList::CompareReversed>(this);
        break;
    case dc_word_length:
        compare = C::Of<&TDetailedConsistencyList::CompareWordsByLength>(this);
        break;
    case dc_n_files:
        compare = C::Of<&TDetailedConsistencyList::CompareNFiles>(this);
        break;
    case dc_total:
        compare = C::Of<&TDetailedConsistencyList::CompareTotal>(this);
        break;
    case dc_freq:
        compare = C::Of<&TDetailedConsistencyList::CompareFreq>(this);
        break;
    case dc_category:
        compare = C::Of<&TDetailedConsistencyList::CompareCategories>(this);
        break;
    case dc_lemmas:
        compare = C::Of<&TDetailedConsistencyList::CompareLemmas>(this);
        break;
    default:
        return t3b_unknown;
    }
    KNSortComparisons.mainsorts[index] = compare;
    return t3b_unknown;
}

// Sets the three stages in turn. The alphabetical sub-sort applies to the stages whose kind is
// dc_alphabetical; the others keep what Set1Sort gave them.
void TDetailedConsistencyList::SetThreeSorts(Talphabetical_sort alph_type, std::int32_t main,
                                             std::int32_t second, std::int32_t third) {
    const std::int32_t kinds[3] = {main, second, third};
    for (int l = main_sort; l <= third_sort; ++l) {
        const auto stage = static_cast<TSortLevel>(l);
        Set1Sort(stage, kinds[l]);
        if (kinds[l] != dc_alphabetical)
            continue;
        // Must follow Set1Sort, which has just reset the sub-sort and installed CompareWords. Both
        // assignments belong together: SetBase goes by fAlphSubSort, the sort itself by the
        // comparison.
        fAlphSubSort[stage] = alph_type;
        KNSortComparisons.mainsorts[stage] = AlphabeticalCompare(alph_type);
    }
}

// Prepares the row the others are compared with. Each kind fills the base field that its Compare
// method reads, so a new kind needs a case here as well as in Set1Sort.
void TDetailedConsistencyList::SetBase(TKNBaseListObject* P, TSortLevel SortStage) {
    auto* row = static_cast<TDetailedConsistencyEntry*>(P);
    const TDetailedConsistency_rec_Jan2020& d = row->data;
    const bool wide = IsTextFormatUnicode();
    // The pointer is borrowed from the row and not copied, so the row must keep its word for as
    // long as comparisons with this base go on.
    base_compare_pointer = d.w;
    std::int32_t kind = KNSortSettings.sort_ints[SortStage];
    // An alphabetical stage may really sort by reversed word, by length or by capitals. The
    // sub-sort is turned into the matching kind here so that the switch below prepares the right
    // field.
    if (kind == dc_alphabetical) {
        switch (fAlphSubSort[SortStage]) {
        case sort_reverse_word:
            kind = dc_reverse_alphabetical;
            break;
        case sort_word_length:
            kind = dc_word_length;
            break;
        case sort_case_sensitively:
            kind = dc_case_sensitive;
            break;
        default:
            break;
        }
    }
    switch (kind) {
    case dc_case_sensitive:
        base_compare_int = FirstLetterIsCaps(row->MainWordOnly()) ? 1 : 0;
        break;
    case dc_reverse_alphabetical:
        ComputeReversedBaseWord(TextOrEmpty(d.w, wide));
        break;
    case dc_word_length:
        base_compare_int = row->MainWordLength();
        break;
    case dc_n_files:
        base_compare_int = ClampedToInt(d.n_wlist_files);
        break;
    case dc_total:
        base_compare_int = ClampedToInt(d.row_total);
        break;
    case dc_freq:
        // The compare reads the same word list as its base, whichever stage
        // the sort is on when it runs.
        base_compare_wordlength = current_dc_freqnum[SortStage];
        base_compare_int = FreqAt(d, base_compare_wordlength);
        break;
    case dc_category: {
        // The colour number is appended to the category's text, so that rows with the same text
        // but different colours still fall into separate groups.
        const TStringTrueColumnAndColourRec category = row->GetCategory(true_current_sort_column);
        base_compare_string = category.s + IntToStr(category.background_colour);
        break;
    }
    case dc_lemmas:
        base_compare_int = row->JoinCount();
        break;
    default:
        break;
    }
}

// The inherited defaults come first; this list's own, alphabetical and ascending, are then laid
// over them.
void TDetailedConsistencyList::SetSortSettingsToDefault(bool clearing) {
    TKNEldestSister::SetSortSettingsToDefault(clearing);
    Set1Sort(main_sort, dc_alphabetical);
    SetSortAscending(main_sort, true);
}

void TDetailedConsistencyList::EnsureAlphabeticalAscendingSort() {
    SetSortSettingsToDefault(false);
    Set1Sort(main_sort, dc_alphabetical);
    ToggleMainSortAscendsUntilAscending();
}

void TDetailedConsistencyList::CompleteResort(std::uint32_t newLCID, std::int32_t TrueCol) {
    // The locale has to be in place before the sort starts, because CompareWords asks the holder
    // for it at each comparison.
    if (Patroa)
        Patroa->SetLCID(newLCID);
    if (Count() > kManyRowsForSortMessage) {
        TTextsett_rec32 settings{};
        GetTextSettings(settings);
        ReportProgressShortMessage(KNSort() + u" (" + LocalLanguageNameFromLCID(settings.language_info.lcid) +
                                   u")");
    }
    // Sorts the whole range of rows; for an empty list the upper bound passed is -1.
    DoASort(TrueCol, 0, Count() - 1);
    if (TProgressClass* progress = Global_ProgressClass())
        progress->ClearBarsOnly();
}

// Compares the row's word with the base word by the rules of the holder's locale, or with locale 0
// if there is no holder. Both buffers are read in the list's width, so a row whose word has
// another width must be converted before it takes part.
std::int32_t TDetailedConsistencyList::CompareWords(void* Item) {
    const auto& d = static_cast<TDetailedConsistencyEntry*>(Item)->data;
    const bool wide = IsTextFormatUnicode();
    const std::uint32_t lcid = Patroa ? Patroa->LCID() : 0;
    std::int32_t r = Sign(Global_CompareLCIDFuncts[wide](lcid, TextOrEmpty(d.w, wide),
                                                         TextOrEmpty(base_compare_pointer, wide)));
    // A typed search walks a list sorted downwards as it is shown.
    if (typed_search && !GetSortAscending(main_sort))
        r = -r;
    return r;
}

// Brings the inherited result down to -1, 0 or 1, like the other word comparisons here.
std::int32_t TDetailedConsistencyList::CompareWordsReverse(const void* word) {
    return Sign(TKNEldestSister::CompareWordsReverse(word));
}

// Sorts by capitals alone: a word counts as 1 if its first letter is a capital and as 0 if not,
// and is held against the base value from SetBase. Words within one group compare as equal.
std::int32_t TDetailedConsistencyList::CompareCaps(void* Item) {
    return IntegerComparison(
        FirstLetterIsCaps(static_cast<TDetailedConsistencyEntry*>(Item)->MainWordOnly()) ? 1 : 0);
}

// Relies on the reversed base word that SetBase has computed, so it has a meaning only after
// SetBase has run for a reversed-word stage.
std::int32_t TDetailedConsistencyList::CompareReversed(void* Item) {
    return CompareWordsReverse(
        TextOrEmpty(static_cast<TDetailedConsistencyEntry*>(Item)->data.w, IsTextFormatUnicode()));
}

std::int32_t TDetailedConsistencyList::CompareNFiles(void* Item) {
    return IntegerComparison(ClampedToInt(static_cast<TDetailedConsistencyEntry*>(Item)->data.n_wlist_files));
}

std::int32_t TDetailedConsistencyList::CompareTotal(void* Item) {
    return IntegerComparison(ClampedToInt(static_cast<TDetailedConsistencyEntry*>(Item)->data.row_total));
}

// In this sort base_compare_wordlength holds the number of a file, not a length. SetBase stored
// it, and reading the same number here keeps both sides on one column.
std::int32_t TDetailedConsistencyList::CompareFreq(void* Item) {
    return IntegerComparison(
        FreqAt(static_cast<TDetailedConsistencyEntry*>(Item)->data, base_compare_wordlength));
}

// Searching goes by plain word order, so the comparison is set back to CompareWords in case
// something else was installed before.
std::int32_t TDetailedConsistencyList::Find_Word(const void* w) {
    CompareWordsFunct = TKNBaseListSortCompare::Of<&TDetailedConsistencyList::CompareWords>(this);
    return TKNEldestSister::Find_Word(w);
}

// ---------------------------------------------------------------------------
// The list stream

bool TDetailedConsistencyList::SaveSettingsAndCounts(TStream& stream) {
    // Writes a fixed block, then one running-word count per file. In the block the file count is
    // at byte 0, the two display flags are at 4 and 5, and the user settings start at 12.
    const std::int32_t n = std::max(NFiles(), 0);
    std::uint8_t head[kDCSettingsStoredBytes] = {};
    PutField(head, 0, n);
    head[4] = DetConsistSettings.spare_ShowAsRowPercent ? 1 : 0;
    head[5] = DetConsistSettings.spare_ShowAsNormalised ? 1 : 0;
    // Bytes 6 to 11 are spare.
    static_assert(sizeof(TDetConsistUserSettings) == kDCSettingsStoredBytes - 12);
    // The structure is copied byte for byte, which makes its layout part of the file format. The
    // assertion above notices a change of size but not two fields of equal size changing places.
    std::memcpy(head + 12, &DetConsistSettings.User_settings, sizeof(TDetConsistUserSettings));
    if (!stream.WriteWhole(head, kDCSettingsStoredBytes))
        return false;
    std::vector<std::int32_t> counts(static_cast<std::size_t>(n), 0);
    const std::vector<std::int32_t>& own = DetConsistSettings.file_token_counts;
    // Missing counts are written as 0 and surplus ones left out, so that n values follow the block
    // whatever the settings hold.
    std::copy_n(own.begin(), std::min(own.size(), counts.size()), counts.begin());
    return n == 0 || stream.WriteWhole(counts.data(), std::int64_t{n} * 4);
}

// The order of the stream is the file count, the rows, the settings with their counts, then the
// relations. ReadFromStream depends on it, and the chain stops at the first part that fails.
bool TDetailedConsistencyList::SaveToStream(TStream& stream) {
    try {
        // Raises the version to the current one, since the rows and settings are written in the
        // current layout, but leaves a higher number alone.
        SetVersionNumber(std::max(GetVersionNumber(), kDetailedConsistencyVersion));
        const std::int32_t n = std::max(NFiles(), 0);
        DetConsistSettings.BasedOnNFiles = n;
        // The rows take their number of frequencies from this global, so it has to be set before
        // the inherited SaveToStream writes them.
        global_DetailedConsistency_files = n;
        return stream.WriteWhole(n) && TKNEldestSister::SaveToStream(stream) &&
               SaveSettingsAndCounts(stream) && fDetailedConsistencyRelationsList->SaveToStream(stream);
    } catch (const std::exception&) {
        return false;
    }
}

bool TDetailedConsistencyList::ReadSettingsAndCounts(TStream& stream, std::int32_t n, std::int32_t version) {
    // Each part is read just for versions that contain it. With an older file the settings keep
    // the values they had before the call.
    if (version >= kDCFirstVersionWithSettings) {
        std::uint8_t head[kDCSettingsStoredBytes];
        if (!stream.ReadWhole(head, kDCSettingsStoredBytes))
            return false;
        DetConsistSettings.spare_ShowAsRowPercent = head[4] != 0;
        DetConsistSettings.spare_ShowAsNormalised = head[5] != 0;
        std::memcpy(&DetConsistSettings.User_settings, head + 12, sizeof(TDetConsistUserSettings));
    }
    // The count ahead of the rows is the one the rows were read with.
    DetConsistSettings.BasedOnNFiles = n;
    std::vector<std::int32_t>& counts = DetConsistSettings.file_token_counts;
    // A file without running-word counts gets zeros. FileCell takes 0 as unknown and divides by
    // the row total instead.
    if (version < kDCFirstVersionWithTokenCounts) {
        counts.assign(static_cast<std::size_t>(n), 0);
        return true;
    }
    // Guards the allocation below, as the stream may end early even though the count looked
    // plausible at its start.
    if (!IntsFit(stream, n))
        return false;
    counts.assign(static_cast<std::size_t>(n), 0);
    return n == 0 || stream.ReadWhole(counts.data(), std::int64_t{n} * 4);
}

bool TDetailedConsistencyList::ReadFromStream(TStream& stream) {
    bool result = false;
    try {
        std::int32_t n = 0;
        // Every row holds n frequencies and the list n running-word counts:
        // a count the rest of the stream cannot hold is damage.
        if (!stream.ReadWhole(n) || !IntsFit(stream, n))
            return false;
        // Both counts must be set before the inherited read, because every row reads
        // global_DetailedConsistency_files to know its own length.
        DetConsistSettings.BasedOnNFiles = n;
        global_DetailedConsistency_files = n;
        // Totals from whatever the list held before would otherwise turn the new cells into shares
        // of the wrong columns.
        Column_totals.clear();
        result = TKNEldestSister::ReadFromStream(stream);
        // The frame has set the format before the rows; setting it again
        // completes the list's Unicode state.
        if (result && TextFormat() == fc_UTF16)
            SetUnicode(true);
        const std::int32_t version = GetVersionNumber();
        result = result && ReadSettingsAndCounts(stream, n, version);
        if (result) {
            // Zeros stand for totals not yet computed. FinalUpdate then compares bare frequencies,
            // and FileCell shows no column percentages.
            Column_totals.assign(static_cast<std::size_t>(n), 0);
            FinalUpdate(n);
        }
        // Emptied even if the read above returned false, so pairs of an earlier list are not left
        // beside the new rows. square_n goes with it, since PairEntry works out its positions from
        // that number.
        fDetailedConsistencyRelationsList->Clear();
        fDetailedConsistencyRelationsList->square_n = static_cast<std::uint32_t>(n);
        // A file from before relations were stored leaves this list empty and still counts as read
        // successfully.
        if (result && version >= kDCFirstVersionWithRelations)
            result = fDetailedConsistencyRelationsList->ReadFromStream(stream);
    } catch (const std::exception&) {
        result = false;
    }
    return result;
}

// ===========================================================================
// Relations

TDetailedConsistencyRelationsEntry::TDetailedConsistencyRelationsEntry(
    TDetailedConsistencyRelationsList* AParent)
    : TKNBaseListObject(AParent, AParent ? AParent->Patroa : nullptr) {}

TNumberDisplayAndSinglesRec TDetailedConsistencyRelationsEntry::GetAValueAsSingle(std::int32_t row,
                                                                                  std::int32_t column) {
    return Parent ? Parent->NumericalData(column, row) : TNumberDisplayAndSinglesRec{};
}

UnicodeString TDetailedConsistencyRelationsEntry::GetAWordAsString(std::int32_t, std::int32_t column) {
    if (column == 1)
        return dcr_data.file1_name;
    if (column == 3)
        return dcr_data.file2_name;
    return {};
}

// Reads a head of four numbers, then the two file names. Fields are filled as they arrive, so
// after a false result the record may be partly new and should not be used.
bool TDetailedConsistencyRelationsEntry::ReadFromStream(TStream& stream) {
    try {
        std::uint8_t head[kDCRelationStoredBytes];
        if (!stream.ReadWhole(head, kDCRelationStoredBytes))
            return false;
        dcr_data.relation = FieldAt<float>(head, 0);
        dcr_data.word_type_matches = FieldAt<std::int32_t>(head, 4);
        dcr_data.file1_Total = FieldAt<std::int32_t>(head, 8);
        dcr_data.file2_total = FieldAt<std::int32_t>(head, 12);
        dcr_data.file1_name = ReadAStringFittingStream(stream);
        dcr_data.file2_name = ReadAStringFittingStream(stream);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Uses the same offsets and the same order of names as ReadFromStream; the two have to change
// together.
bool TDetailedConsistencyRelationsEntry::SaveToStream(TStream& stream) {
    try {
        std::uint8_t head[kDCRelationStoredBytes];
        PutField(head, 0, dcr_data.relation);
        PutField(head, 4, dcr_data.word_type_matches);
        PutField(head, 8, dcr_data.file1_Total);
        PutField(head, 12, dcr_data.file2_total);
        return stream.WriteWhole(head, kDCRelationStoredBytes) && WriteAString(stream, dcr_data.file1_name) &&
               WriteAString(stream, dcr_data.file2_name);
    } catch (const std::exception&) {
        return false;
    }
}

TDetailedConsistencyRelationsList::TDetailedConsistencyRelationsList(TKNBaseHolder* APatrao,
                                                                     std::uint32_t a_square_n,
                                                                     std::int32_t ASignature,
                                                                     TKNEldestSister* AMainList)
    : TKNYoungerSister(APatrao, AMainList, grid_detailed_consist_relations,
                       lt_detailed_consistency_relations_list, ASignature),
      square_n(a_square_n) {
    OnNumericalData = TOnNumericalData::Of<&TDetailedConsistencyRelationsList::NumericalData>(this);
}

TDetailedConsistencyRelationsList::~TDetailedConsistencyRelationsList() {
    // Called in this destructor, while virtual calls still reach this class, and not left to the
    // base.
    Clear();
}

TKNBaseListObject* TDetailedConsistencyRelationsList::CreateEntry() {
    return new TDetailedConsistencyRelationsEntry(this);
}

// Works as the main list's Remove does: empty the slot, let the base close the gap, then delete
// the row this list owns.
void TDetailedConsistencyRelationsList::Remove(std::int32_t index) {
    TKNBaseListObject* row = index >= 0 && index < Count() ? Get(index) : nullptr;
    if (row)
        Put(index, nullptr);
    TKNYoungerSister::Remove(index);
    delete row;
}

// Creates one blank entry for each pair of files. It has to run before the tree is walked, because
// CountRelations adds to entries that exist and passes over pairs without one.
void TDetailedConsistencyRelationsList::MakeEmptyRelations(std::uint32_t n_files) {
    Clear();
    square_n = n_files;
    // The file count is widened before 1 is taken away: no files at all gives -1, where unsigned
    // arithmetic would wrap round to over four thousand million.
    const std::int64_t pairs =
        Maths_routines::SingleArrayLengthForXInterRelationships(std::int64_t{n_files} - 1);
    // Tested while the number still has 64 bits, because SetCapacity below receives it as an
    // int32. The figure in the message is capped for the same reason.
    if (pairs > kMaxListCapacity)
        throw EListError(
            Format(u"NewCapacity %d", {static_cast<std::int32_t>(std::min<std::int64_t>(pairs, INT32_MAX))}));
    SetCapacity(static_cast<std::int32_t>(pairs));
    for (std::int64_t k = 0; k < pairs; ++k)
        Add(CreateEntry());
}

// Finds the entry of a pair by arithmetic, not by searching, so it holds as long as the entries
// stand in the order they were made in; after a sort the position belongs to some other pair. A
// position outside the list gives null.
TDetailedConsistencyRelationsEntry* TDetailedConsistencyRelationsList::PairEntry(std::int32_t i,
                                                                                 std::int32_t j) const {
    const std::int64_t pos = Maths_routines::SingleArrayPosForXYValue(i, j, square_n);
    if (pos < 0 || pos >= Count() || !Get(static_cast<std::int32_t>(pos)))
        return nullptr;
    return Entry(static_cast<std::int32_t>(pos));
}

TNumberDisplayAndSinglesRec TDetailedConsistencyRelationsList::NumericalData(std::int32_t ACol,
                                                                             std::int32_t ARow) {
    if (ARow < 0 || ARow >= Count() || !Get(ARow))
        return NumericalValue(kMissing);
    const TInterFileRelation& r = Entry(ARow)->dcr_data;
    switch (ACol) {
    case 0:
        return NumericalValue(static_cast<float>(ARow + 1));
    case 2:
        return NumericalValue(static_cast<float>(r.file1_Total));
    case 4:
        return NumericalValue(static_cast<float>(r.file2_total));
    case 5:
        return NumericalValue(static_cast<float>(r.word_type_matches));
    case 6:
        return NumericalValue(r.relation, gdd_only_as_float);
    default:
        break;
    }
    // Computed columns start at 8, so column 8 is computed column 0. Column 7 has no number and
    // falls through to not applicable.
    constexpr std::int32_t kFirstComputedColumn = 8;
    if (ACol >= kFirstComputedColumn)
        return GetParsedValue(ACol - kFirstComputedColumn, ARow, ACol);
    return NumericalValue(kMissing);
}

// Follows the main list's method, with two text columns, 1 and 3, for the names of the pair. The
// range test again comes after the inherited call, which may change row.
TGrid_data_rec TDetailedConsistencyRelationsList::DrawgridDataRec(std::int32_t column, std::int32_t& row,
                                                                  TGrid_alternatives grid_kind) {
    TGrid_data_rec cell = TKNYoungerSister::DrawgridDataRec(column, row, grid_kind);
    if (!cell.DataOK || cell.IsEdgeData || row < 0 || row >= Count() || cell.TrueColumn <= 0)
        return cell;
    const std::int32_t c = cell.TrueColumn;
    if (c == 1 || c == 3) {
        cell.data_type = ddt_string;
        cell.word_details[dgso_main] = Get(row)->GetAWordAsString(row, c);
        return cell;
    }
    if (c == PredefinedSetColumnNumber() || IsASetColumnColumn(c)) {
        cell.data_type = ddt_string;
        cell.word_details[dgso_main] = Get(row)->GetCategory(c).s;
        return cell;
    }
    cell.data_type = ddt_number;
    cell.n_and_disp = NumericalData(c, row);
    CheckForDontShowConstAndDecimals(cell);
    return cell;
}

std::int32_t TDetailedConsistencyRelationsList::HeaderColumnToSortNeeded(TSortLevel, std::int32_t ATrueCol) {
    // Set columns are tested first because their numbers can vary. A column without a case of its
    // own, column 6 among them, sorts by relation.
    if (ATrueCol == PredefinedSetColumnNumber() || IsASetColumnColumn(ATrueCol))
        return dcr_category;
    switch (ATrueCol) {
    case 1:
        return dcr_file1_name;
    case 2:
        return dcr_file1_total;
    case 3:
        return dcr_file2_name;
    case 4:
        return dcr_file2_total;
    case 5:
        return dcr_word_type_matches;
    default:
        return dcr_relation;
    }
}

// Same scheme as in the main list: a negative Value keeps the kind in the settings, and an
// unlisted kind leaves the comparison untouched.
T3Boolean TDetailedConsistencyRelationsList::Set1Sort(TSortLevel index, std::int32_t Value) {
    TKNYoungerSister::Set1Sort(index, Value);
    const std::int32_t kind = Value >= 0 ? Value : KNSortSettings.sort_ints[index];
    using C = TKNBaseListSortCompare;
    C compare;
    switch (kind) {
    case dcr_relation:
        compare = C::Of<&TDetailedConsistencyRelationsList::CompareRelation>(this);
        break;
    case dcr_word_type_matches:
        compare = C::Of<&TDetailedConsistencyRelationsList::CompareMatches>(this);
        break;
    case dcr_file1_total:
        compare = C::Of<&TDetailedConsistencyRelationsList::CompareTotal1>(this);
        break;
    case dcr_file2_total:
        compare = C::Of<&TDetailedConsistencyRelationsList::CompareTotal2>(this);
        break;
    case dcr_file1_name:
        compare = C::Of<&TDetailedConsistencyRelationsList::CompareName1>(this);
        break;
    case dcr_file2_name:
        compare = C::Of<&TDetailedConsistencyRelationsList::CompareName2>(this);
        break;
    case dcr_category:
        compare = C::Of<&TDetailedConsistencyRelationsList::CompareCategories>(this);
        break;
    default:
        return t3b_unknown;
    }
    KNSortComparisons.mainsorts[index] = compare;
    return t3b_unknown;
}

// Each kind must fill the field its comparison reads: the relation is a float and goes with
// FloatComparison, counts and totals go into base_compare_int, names and categories into
// base_compare_string.
void TDetailedConsistencyRelationsList::SetBase(TKNBaseListObject* P, TSortLevel SortStage) {
    auto* row = static_cast<TDetailedConsistencyRelationsEntry*>(P);
    const TInterFileRelation& r = row->dcr_data;
    switch (KNSortSettings.sort_ints[SortStage]) {
    case dcr_relation:
        base_compare_float = r.relation;
        break;
    case dcr_word_type_matches:
        base_compare_int = r.word_type_matches;
        break;
    case dcr_file1_total:
        base_compare_int = r.file1_Total;
        break;
    case dcr_file2_total:
        base_compare_int = r.file2_total;
        break;
    case dcr_file1_name:
        base_compare_string = r.file1_name;
        break;
    case dcr_file2_name:
        base_compare_string = r.file2_name;
        break;
    case dcr_category: {
        const TStringTrueColumnAndColourRec category = row->GetCategory(true_current_sort_column);
        base_compare_string = category.s + IntToStr(category.background_colour);
        break;
    }
    default:
        break;
    }
}

// Pairs are shown by relation in descending order at first, so those with the highest values stand
// at the top.
void TDetailedConsistencyRelationsList::SetSortSettingsToDefault(bool clearing) {
    TKNYoungerSister::SetSortSettingsToDefault(clearing);
    Set1Sort(main_sort, dcr_relation);
    SetSortAscending(main_sort, false);
}

std::int32_t TDetailedConsistencyRelationsList::CompareRelation(void* Item) {
    return FloatComparison(static_cast<TDetailedConsistencyRelationsEntry*>(Item)->dcr_data.relation);
}

std::int32_t TDetailedConsistencyRelationsList::CompareMatches(void* Item) {
    return IntegerComparison(
        static_cast<TDetailedConsistencyRelationsEntry*>(Item)->dcr_data.word_type_matches);
}

std::int32_t TDetailedConsistencyRelationsList::CompareTotal1(void* Item) {
    return IntegerComparison(static_cast<TDetailedConsistencyRelationsEntry*>(Item)->dcr_data.file1_Total);
}

std::int32_t TDetailedConsistencyRelationsList::CompareTotal2(void* Item) {
    return IntegerComparison(static_cast<TDetailedConsistencyRelationsEntry*>(Item)->dcr_data.file2_total);
}

std::int32_t TDetailedConsistencyRelationsList::CompareName1(void* Item) {
    return Sign(
        BaseStringComparison(static_cast<TDetailedConsistencyRelationsEntry*>(Item)->dcr_data.file1_name));
}

std::int32_t TDetailedConsistencyRelationsList::CompareName2(void* Item) {
    return Sign(
        BaseStringComparison(static_cast<TDetailedConsistencyRelationsEntry*>(Item)->dcr_data.file2_name));
}

bool TDetailedConsistencyRelationsList::SaveToStream(TStream& stream) {
    try {
        // The relations carry a version number of their own, separate from the main list's, and it
        // too is raised but not lowered.
        SetVersionNumber(std::max(GetVersionNumber(), kDCRelationsVersion));
        return TKNYoungerSister::SaveToStream(stream);
    } catch (const std::exception&) {
        return false;
    }
}

bool TDetailedConsistencyRelationsList::ReadFromStream(TStream& stream) {
    try {
        bool result = TKNYoungerSister::ReadFromStream(stream);
        if (result && TextFormat() == fc_UTF16)
            SetUnicode(true);
        return result;
    } catch (const std::exception&) {
        return false;
    }
}

// ===========================================================================
// The tree

TDetailedConsistencyTree::TDetailedConsistencyTree(TDetailedConsistencyList* AList,
                                                   TDetailedConsistencyRelationsList* ADices,
                                                   std::uint32_t aTotal_WL_Files)
    : dices(ADices), fList(AList), total_wlist_files(aTotal_WL_Files) {
    // The order matters: the comparison and the text width must be settled before Seed_Tree adds
    // the first nodes, as those nodes are created in that width and placed by that comparison.
    SetTreeCompareFunction(TCompare2FunctOfObject::Of<&TDetailedConsistencyTree::CompareNodes>(this));
    temp_wlist_num = 0;
    // A tree without a list works in Unicode.
    SetTreeUnicode(AList ? AList->IsTextFormatUnicode() : true);
    Seed_Tree();
}

TDetailedConsistencyTree::~TDetailedConsistencyTree() {
    // Freed in this destructor because virtual calls made from a base destructor would no longer
    // arrive at this class's Do_Deleting.
    FreeAllNodes();
}

// Switches the flag, the comparison and the seeding method together. It belongs before the first
// node: words already in the tree would afterwards be compared and freed in the wrong width.
void TDetailedConsistencyTree::SetTreeUnicode(bool is_Unicode) {
    using_Unicode = is_Unicode;
    comparefunct = Global_CompareFuncts[is_Unicode];
    general_seedfunct = is_Unicode ? TProcedureOfObject::Of<&TDetailedConsistencyTree::Seed_TreeW>(this)
                                   : TProcedureOfObject::Of<&TDetailedConsistencyTree::Seed_TreeA>(this);
}

std::int32_t TDetailedConsistencyTree::CompareNodes(void* a, void* b) {
    const auto* x = static_cast<const TDetailedCRec*>(a);
    const auto* y = static_cast<const TDetailedCRec*>(b);
    // A null word is compared as empty text. Words that compare as equal here share one record, so
    // this function decides what counts as the same word.
    return Sign(comparefunct(TextOrEmpty(x->w, using_Unicode), TextOrEmpty(y->w, using_Unicode)));
}

void TDetailedConsistencyTree::AddSeeds(bool wide) {
    for (std::size_t k = 0; k < std::size(kSeedsW); ++k) {
        auto seed = std::make_unique<TDetailedCRec>();
        seed->w = wide ? static_cast<void*>(MyNewPChar(kSeedsW[k]))
                       : static_cast<void*>(MyNewPAnsichar(kSeedsA[k]));
        // The zeros are what keeps seeds out of the result: Do_In_Order finds no file that holds
        // the word and makes no row of it.
        seed->freqs.assign(total_wlist_files, 0);
        current = anything{};
        current.this_ = seed.get();
        // The unique_ptr guards the record but not its word, which is a raw buffer. If the tree
        // refuses the seed, the word has to be freed by hand.
        if (Add_One(current))
            seed.release(); // the tree holds it now
        else
            Global_DeleteFuncts[wide](seed->w);
    }
}

void TDetailedConsistencyTree::Seed_TreeA() {
    AddSeeds(false);
}

void TDetailedConsistencyTree::Seed_TreeW() {
    AddSeeds(true);
}

void TDetailedConsistencyTree::Seed_Tree() {
    if (general_seedfunct)
        general_seedfunct();
}

// A seed is known by two signs together: no frequency other than 0, and the seed marker in its
// text. A real word that happens to contain the marker has a frequency and so is not taken for
// one.
bool TDetailedConsistencyTree::IsASeed(void* item) {
    const auto* rec = static_cast<const TDetailedCRec*>(item);
    if (!rec || !rec->w)
        return false;
    for (std::int32_t f : rec->freqs)
        if (f != 0)
            return false;
    if (using_Unicode)
        return std::u16string_view(static_cast<const char16_t*>(rec->w)).find(u"_8z") !=
               std::u16string_view::npos;
    return std::string_view(static_cast<const char*>(rec->w)).find("_8z") != std::string_view::npos;
}

// Adds one occurrence record for the file in temp_wlist_num. The frequency and lemma count come
// from temp_one_wd_freq and temp_lemma_count, which the caller sets beforehand, and the text must
// be in the tree's width.
void TDetailedConsistencyTree::AddAWord(const void* w) {
    // The sign is tested before the cast, which would turn a negative number into a large one.
    // Past this check the index below is within the vector.
    if (temp_wlist_num < 0 || static_cast<std::uint32_t>(temp_wlist_num) >= total_wlist_files)
        throw EListError(
            Format(u"Word list %d of %d", {temp_wlist_num, static_cast<std::int32_t>(total_wlist_files)}));
    // The word is looked up as it is and copied only for a new node.
    TDetailedCRec key;
    // The const is cast away only to fit the record's type; key borrows the caller's text for the
    // search and does not keep it.
    key.w = const_cast<void*>(w);
    current = anything{};
    current.this_ = &key;
    anything_ptr found = Root() ? WhereIs(current) : nullptr;
    if (found) {
        Do_Found_Match(found);
        return;
    }
    auto rec = std::make_unique<TDetailedCRec>();
    // A new node needs a copy of its own, because the caller's buffer may be gone once this call
    // returns.
    rec->w = Global_NewFuncts[using_Unicode](TextOrEmpty(w, using_Unicode));
    rec->lemma_count = ClampedToUint(temp_lemma_count);
    // One slot per file, zero to begin with. With three files, a word first met in file 1 with
    // frequency 9 starts as {0, 9, 0}, and later files fill in theirs through Do_Found_Match.
    rec->freqs.assign(total_wlist_files, 0);
    rec->freqs[static_cast<std::size_t>(temp_wlist_num)] = ClampedToInt(temp_one_wd_freq);
    current = anything{};
    current.this_ = rec.get();
    // With a root present, the insertion relies on the unsuccessful WhereIs just before it, so no
    // other search or insertion should come between the two.
    const bool added = Root() ? Add_One_To_Nearest(current) : Add_One(current);
    if (added) {
        rec.release(); // the tree holds it now
    } else {
        Global_DeleteFuncts[using_Unicode](rec->w);
    }
}

void TDetailedConsistencyTree::AddAWordList(std::int32_t wlist_num, std::int32_t row_count,
                                            const TDetailedConsistencyRowSource& row_at, bool capitalising,
                                            std::uint32_t lcid) {
    temp_wlist_num = wlist_num;
    // Word lists usually arrive sorted, and sorted input would stretch a plain binary tree into
    // one long chain. Taking the rows in shuffled order keeps searches short.
    Maths_routines::TShuffledNumbers order;
    order.Create(row_count);
    const std::uint32_t codepage = fList ? fList->CodePage() : CP_ACP;
    for (std::int32_t k = 0; k < order.Count(); ++k) {
        TDetailedConsistencyWord word = row_at(order.GetANumber(k));
        // Done before the lookup, so that forms differing only in case arrive at the same record.
        if (capitalising)
            word.w = LinguisticUpperCase(lcid, word.w);
        temp_one_wd_freq = word.freq;
        temp_lemma_count = word.lemma_count;
        if (using_Unicode) {
            AddAWord(word.w.c_str());
        } else {
            // The encoded bytes live for this one pass of the loop, which is enough because
            // AddAWord copies what it keeps.
            const std::string bytes = UnicodeToCodePage(codepage, word.w);
            AddAWord(bytes.c_str());
        }
    }
}

// The traversal hands the words and frequencies over to the list, so the nodes may be cleared only
// after it. The seeds go with them.
void TDetailedConsistencyTree::WalkIntoList() {
    Traverse();
    Clear();
    // The nodes this pointer could refer to have just been freed.
    nearest_find = nullptr;
}

void TDetailedConsistencyTree::Do_Found_Match(anything_ptr& item) {
    auto* rec = static_cast<TDetailedCRec*>(item->this_);
    if (!rec || temp_wlist_num < 0 || static_cast<std::size_t>(temp_wlist_num) >= rec->freqs.size())
        return;
    // Two rows of one word list can meet as one word (when capitalising,
    // "The" and "the"): their frequencies add up, as their lemma counts do.
    std::int32_t& f = rec->freqs[static_cast<std::size_t>(temp_wlist_num)];
    // Added in 64 bits, then clamped: 2,000,000,000 and 500,000,000 give 2,147,483,647 and not a
    // negative number. In an ordinary case "The" with 40 and "the" with 900 make 940.
    f = ClampedToInt(std::int64_t{f} + temp_one_wd_freq);
    rec->lemma_count = ClampedToUint(std::int64_t{rec->lemma_count} + temp_lemma_count);
}

// Adds one shared word to each pair of the files that hold it: {0, 2, 5} counts for 0 and 2, 0 and
// 5, and 2 and 5. The work grows with the square of the number of files, 4950 pairs for a word
// found in 100.
void TDetailedConsistencyTree::CountRelations(const std::vector<std::int32_t>& holding) {
    if (!dices)
        return;
    for (std::size_t a = 0; a < holding.size(); ++a)
        for (std::size_t b = a + 1; b < holding.size(); ++b)
            if (TDetailedConsistencyRelationsEntry* pair = dices->PairEntry(holding[a], holding[b]))
                ++pair->dcr_data.word_type_matches;
}

// Turns one record of the tree into a row of the list, if it qualifies. For frequencies {0, 7, 7,
// 2} the files holding the word are 1, 2 and 3, the total is 16, the lowest value 0, and column 1
// is the most frequent, as the first of equals.
void TDetailedConsistencyTree::Do_In_Order(anything_ptr& item) {
    auto* rec = static_cast<TDetailedCRec*>(item->this_);
    if (!rec)
        return;
    fHolding.clear();
    std::int64_t total = 0;
    std::int32_t lowest = std::numeric_limits<std::int32_t>::max();
    std::int32_t highest = 0;
    std::int32_t most_frequent_column = -1;
    for (std::size_t i = 0; i < rec->freqs.size(); ++i) {
        const std::int32_t f = rec->freqs[i];
        // Taken before zeros are skipped, so a word missing from one file has 0 as its lowest
        // frequency.
        lowest = std::min(lowest, f);
        if (f <= 0)
            continue;
        fHolding.push_back(static_cast<std::int32_t>(i));
        total += f;
        // Goes by bare frequency, as column totals play no part here; FinalUpdate decides it
        // again, by share where totals are known.
        if (most_frequent_column < 0 || f > highest) {
            highest = f;
            most_frequent_column = static_cast<std::int32_t>(i);
        }
    }
    // Shared word types count whether or not the word becomes a row.
    CountRelations(fHolding);
    // Seeds leave here, having no positive frequency, and so does every word if the tree was built
    // for its relations alone.
    if (!fList || most_frequent_column < 0)
        return;
    const TDetConsistUserSettings& wanted = fList->DetConsistSettings.User_settings;
    // Both limits must be met. With limits of 3 files and 20 occurrences, a word in 3 files with a
    // total of 16 gets no row, though its pairs have been counted.
    if (static_cast<std::int64_t>(fHolding.size()) < wanted.min_devodores || total < wanted.min_freq)
        return;
    auto row = std::make_unique<TDetailedConsistencyEntry>(fList);
    TDetailedConsistency_rec_Jan2020& d = row->data;
    d.most_frequent_column =
        static_cast<std::int16_t>(std::min<std::int32_t>(most_frequent_column, INT16_MAX));
    d.lemma_count = rec->lemma_count;
    d.n_wlist_files = static_cast<std::uint32_t>(fHolding.size());
    d.row_total = 0; // FinalUpdate's
    // The vector is moved, not copied, so the record is left without frequencies. Whatever needs
    // them has to be worked out before this line.
    d.freqs = std::move(rec->freqs);
    row->AdoptWord(rec->w, using_Unicode);
    // The row owns the word now. Without this, Do_Deleting would free the same buffer a second
    // time when the tree is cleared.
    rec->w = nullptr;
    // Widened just for words that become rows, so the cloud's range reflects the list and not
    // those filtered out.
    fList->cloudData.lowest_frequency = std::min(fList->cloudData.lowest_frequency, lowest);
    fList->cloudData.highest_frequency = std::max(fList->cloudData.highest_frequency, highest);
    fList->Add(row.release());
}

// Frees the word and then the record, and clears the node's pointer so that it does not refer to
// freed memory. Records that became rows arrive here with a null word, as the row has taken it.
void TDetailedConsistencyTree::Do_Deleting(anything_ptr& item) {
    auto* rec = static_cast<TDetailedCRec*>(item->this_);
    if (!rec)
        return;
    Global_DeleteFuncts[using_Unicode](rec->w);
    delete rec;
    item->this_ = nullptr;
}

} // namespace kn
