/*
 * Builds, links, merges, shows and stores a database of words that are key in many texts. A tree
 * gathers each word with its texts and frequencies; finishing turns the nodes into rows and
 * compares the rows in pairs to find associates, words sharing texts. Rows hold numbers, not
 * names: a word is an index into BaseWords, a text is its row in the statistics list plus one, so
 * these lists must stay in step. Building runs BeganTheDatabase, AddToDatabase for each text, then
 * FinishedTheDatabase. Clusters, follow-up words, centrality, timeline and export work from the
 * rows.
 */
#include "core/zuruvizo_stuff/kwdb.h"

#include "core/shell/kn_stats_list.h"
#include "core/shell/kvane_minimal_progress.h"
#include "core/zuruvizo_stuff/zuruvizo_base.h"
#include "genpack1/JulianDateRoutines.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/Pointer_utils.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/capped_sums.h"
#include "genpack1/logging_utilities.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_string_functions_numbers.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/safe_file.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/utf16_bytes.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_colours.h"
#include "sharedbuf/sharedbuf_records.h"
#include "sharedbuf/sharedbuf_tables.h"
#include "suite/Base_headingsu.h"
#include "suite/Maths_routines.h"
#include "suite/Maths_routines_texts.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <numeric>
#include <random>
#include <set>
#include <unordered_map>

namespace kn {
namespace {

// The seed words, inserted first so that the tree starts out balanced.
constexpr const char16_t* kSeedWords[] = {
    u"M_8z", u"F_8z", u"S_8z", u"C_8z", u"U_8z", u"\u00C0_8z", u"}_8z", u"P_8z", u"\u00E0_8z", u"J_8z",
    u"T_8z", u"m_8z", u"f_8z", u"s_8z", u"c_8z", u"u_8z",      u"p_8z", u"j_8z", u"t_8z"};
// A node's text-number array grows by this many at a time.
constexpr std::size_t kTextNumbersGrowth = 64;
// Rows 0, 256, 512 and so on report their progress: the overall bar while associates are computed,
// and the long message with the current word during the export.
constexpr std::int32_t kRowsPerProgress = 256;
// Texts whose centrality mean is above this are listed.
constexpr float kListedCentrality = 10.0f;
// Associates shown in column 6 of a row.
constexpr std::int32_t kAssociatesShownInRow = 8;

// The result can be null, so each caller here tests it before use.
TProgressClass* Progress() {
    return Global_ProgressClass();
}

// The product is formed in 64 bits, so a large count times 100 does not overflow. The division
// drops the remainder: 3 of 8 gives 37. A total of 0 is treated as 1, which avoids a division by
// zero.
void ThisTextPercent(std::int64_t done, std::int64_t total) {
    if (TProgressClass* p = Progress())
        p->ThisPercent(static_cast<std::int32_t>(done * 100 / std::max<std::int64_t>(1, total)));
}

// A number cell of either list: not-applicable values and the colour of a
// percentage band.
void FinishNumberCell(TGrid_data_rec& cell) {
    // This comes before the test below, which reads NonApplicable: a value that is not to be shown
    // must not receive a colour.
    CheckForDontShowConstAndDecimals(cell);
    if (cell.NonApplicable || !cell.GridHeading.percent_data || !GetShouldColourPercentages())
        return;
    // The band is chosen from the whole number nearest to the percentage, not from the decimals
    // shown in the cell.
    cell.GridHeading.show_as_percent_colour =
        GetAPercentageColour(static_cast<std::int32_t>(Round(cell.n_and_disp.computed_value)));
}

// The timeline's records are packed: their fields are taken by value.
std::uint32_t Larger(std::uint32_t a, std::uint32_t b) {
    // Taking both arguments by value avoids binding a reference to a field of a packed record,
    // which std::max would need.
    return a > b ? a : b;
}

// The panic states are ordered, so a stop asked for at one level also stops the loops that wait
// for a lower one. Loops poll this between rows or texts and leave what is finished so far in
// place.
bool Stopping(Tpanic_mode from) {
    return global_panic_state >= from;
}

// The letters A to Z compared without their case, other characters as
// they are.
char16_t FoldAsciiCase(char16_t c) {
    // Folding the 26 letters by arithmetic keeps the order independent of the system's locale. An
    // accented capital is left alone, so it differs from its small form here.
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// Gives -1, 0 or 1 by UTF-16 unit. "Zeta" comes after "alpha" because z and a are compared, not Z
// and a. When one text is the beginning of the other, the shorter comes first: "art" before
// "arts". Two empty texts are equal.
std::int32_t CompareIgnoringAsciiCase(const UnicodeString& a, const UnicodeString& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t x = FoldAsciiCase(a[i]);
        const char16_t y = FoldAsciiCase(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Serves as the key of the reverse sort, which brings words with the same ending together:
// "walking" and "talking" become "gniklaw" and "gniklat" and share their first six letters.
UnicodeString Reversed(const UnicodeString& text) {
    return UnicodeString(text.rbegin(), text.rend());
}

// Whether W occurs in V with the start or a space on its left and a space or
// the end on its right, V being longer than W.
bool ContainsAsWholeWord(const UnicodeString& V, const UnicodeString& W) {
    // An equal length is refused as well, so a word is never reported as containing itself. An
    // empty W would be found at each position, so it is turned away first.
    if (W.empty() || V.size() <= W.size())
        return false;
    // The search goes on one character after a failed hit, not after the whole word, so
    // overlapping places are tried too. With W "art" and V "cart art", the hit at 1 fails because
    // c is on its left; the hit at 5 has a space before it and the end after it, and succeeds.
    for (std::size_t p = V.find(W); p != UnicodeString::npos; p = V.find(W, p + 1)) {
        const bool left = p == 0 || V[p - 1] == u' ';
        const bool right = p + W.size() == V.size() || V[p + W.size()] == u' ';
        if (left && right)
            return true;
    }
    return false;
}

// Whether a count of int32 values fits in what the stream has left.
bool CountFitsStream(TStream& stream, std::int32_t count) {
    // The count comes from the stream and may be damaged, so it is held against the bytes left
    // before memory is reserved for it. The 64-bit product matters: a count of 1,000,000,000 means
    // 4,000,000,000 bytes, more than an int32 holds.
    return count >= 0 && std::int64_t{count} * 4 <= stream.Size() - stream.Position();
}

// A count that does not fit leaves the values untouched. A count of 0 empties them and succeeds
// without reading. After a failed read the values may be partly filled, so callers must drop the
// record on false.
bool ReadInts(TStream& stream, std::vector<std::int32_t>& values, std::int32_t count) {
    if (!CountFitsStream(stream, count))
        return false;
    values.assign(static_cast<std::size_t>(count), 0);
    return count == 0 || stream.ReadWhole(values.data(), std::int64_t{count} * 4);
}

// The vector must hold at least count values, since its memory is written directly; the row's
// SaveToStream resizes its arrays for this reason. A count of 0 or less writes nothing and counts
// as success.
bool WriteInts(TStream& stream, const std::vector<std::int32_t>& values, std::int32_t count) {
    return count <= 0 || stream.WriteWhole(values.data(), std::int64_t{count} * 4);
}

// The counts are of texts, not of tokens: nA and nB are the texts in which each word is key, k
// those in which both are, N the texts of the database. The A and B forms of a statistic differ in
// which word's count is used or comes first, so the order of nA and nB matters to the caller.
float Strength(TRelationshipStats statistic, std::int32_t nA, std::int32_t nB, std::int32_t k,
               std::int32_t N) {
    using namespace Maths_routines;
    switch (statistic) {
    case RelatStat_MI:
        return SpecificMutualInformation(nA, nB, k, N);
    case RelatStat_MI3:
        return MI3(nA, nB, k, N);
    case RelatStat_log_likelihood:
        return Log_likelihood_from_Java(nA, nB, k, N);
    case RelatStat_T_Score:
        return T_Score(nA, nB, k, N);
    case RelatStat_Log_Ratio:
        return Log_Ratio(nA, nB, k);
    case RelatStat_ConditionalProbA:
        return ConditionalProbability(nA, k);
    case RelatStat_ConditionalProbB:
        return ConditionalProbability(nB, k);
    case RelatStat_DeltaPA:
        return DeltaP(k, nA, nB, N);
    case RelatStat_DeltaPB:
        return DeltaP(k, nB, nA, N);
    default: // Dice and Z are not computed over texts
        return 0;
    }
}

// Mean and population standard deviation.
TMeanAndSD_Rec MeanAndSD(const std::vector<float>& values) {
    // The squares are divided by the number of values, not by one less. For 2 and 4 the mean is 3,
    // the squares sum to 2, and the deviation is the root of 2 / 2, which is 1. A single value
    // gives a deviation of 0, and an empty list gives 0 for both.
    TMeanAndSD_Rec r{0, 0};
    if (values.empty())
        return r;
    double sum = 0;
    for (float v : values)
        sum += v;
    const double mean = sum / static_cast<double>(values.size());
    double squares = 0;
    for (float v : values)
        squares += (v - mean) * (v - mean);
    r.mean = static_cast<float>(mean);
    r.sd = static_cast<float>(std::sqrt(squares / static_cast<double>(values.size())));
    return r;
}

// One text a word is key in, with its key-word frequency there.
struct TTextAndFreq {
    std::int32_t text;
    std::int32_t freq;
};

// Pairs the two parallel arrays of a row and trusts neither n_files nor their lengths: with
// n_files 3, numbers 1, 4, 9 and frequencies 5, 2 the result is (1, 5), (4, 2), (9, 0). A negative
// n_files, the mark for removal in a merge, gives no texts.
std::vector<TTextAndFreq> TextsOfRow(const TKWDB_entry_rec& d) {
    const std::size_t n =
        std::min(static_cast<std::size_t>(std::max(0, d.n_files)), d.KWDB_file_numbers_1Based.size());
    std::vector<TTextAndFreq> texts(n);
    for (std::size_t i = 0; i < n; ++i)
        texts[i] = {d.KWDB_file_numbers_1Based[i], i < d.KW_freqs_0Based.size() ? d.KW_freqs_0Based[i] : 0};
    return texts;
}

// The row's texts become these, in ascending order (the associates' search
// needs it) and each once: a text met again keeps its first frequency, and
// the row's overall frequency no longer counts the repeat.
void SetTextsOfRow(TKWDB_entry_rec& d, std::vector<TTextAndFreq> texts) {
    // The sort must be stable, because "first" means first in the order passed in: a merge puts
    // its own texts before the other database's, and so keeps its own frequency for a shared text.
    // The pairs (3, 10), (1, 4), (3, 6) become texts 1, 3 with frequencies 4, 10.
    std::stable_sort(texts.begin(), texts.end(),
                     [](const TTextAndFreq& a, const TTextAndFreq& b) { return a.text < b.text; });
    d.KWDB_file_numbers_1Based.clear();
    d.KW_freqs_0Based.clear();
    for (const TTextAndFreq& t : texts) {
        if (!d.KWDB_file_numbers_1Based.empty() && d.KWDB_file_numbers_1Based.back() == t.text) {
            // The caller has already counted this repeat in the overall frequency, so it is taken
            // off here. In the example above the overall frequency falls by 6.
            AddCapped(d.overall_tokenfreq, -static_cast<std::int64_t>(t.freq));
            continue;
        }
        d.KWDB_file_numbers_1Based.push_back(t.text);
        d.KW_freqs_0Based.push_back(t.freq);
    }
    // The number of texts is derived from the array just built, so the two agree again after
    // repeats were dropped.
    d.n_files = static_cast<std::int32_t>(d.KWDB_file_numbers_1Based.size());
}

// Leaves the reason where the caller of a merge can read it and in the log; the merge functions
// then return false.
void RefuseMerge(const UnicodeString& why) {
    Global_FailureMessage = why;
    AddToLogFile(Global_FailureMessage);
}

} // namespace

// The unsigned index catches both ends with one comparison: -1, which stands for no word, becomes
// the largest uint32 and is answered with an empty text like any number past the end.
UnicodeString KWDBWordOf(const TStringList& BaseWords, std::uint32_t n) {
    return n < static_cast<std::uint32_t>(BaseWords.Count()) ? BaseWords[static_cast<std::int32_t>(n)]
                                                             : UnicodeString();
}

// ===========================================================================
// Associates

TKWDBAssociateEntry::TKWDBAssociateEntry(TKWDBAssociateList* AParent, TKWDBAssociate_rec d)
    : TKNBaseListObject(AParent, AParent ? AParent->Patroa : nullptr), data(std::move(d)) {}

// An associate made without a parent list gives null, which the methods below test for before they
// look up words or settings.
TKWDBAssociateList* TKWDBAssociateEntry::List() const {
    return static_cast<TKWDBAssociateList*>(Parent);
}

UnicodeString TKWDBAssociateEntry::MainWordOnly() {
    return List() ? List()->WordOf(data.parent_base_word_entry_number) : UnicodeString();
}

// The text is kept in the row so that the pointer outlives this call. It is good until the next
// call on the same row or until the row is freed.
const void* TKWDBAssociateEntry::MainWordAsPointer() {
    word_ = MainWordOnly();
    return word_.c_str();
}

TNumberDisplayAndSinglesRec TKWDBAssociateEntry::GetAValueAsSingle(std::int32_t row, std::int32_t column) {
    return List() ? List()->NumericalData(column, row) : TNumberDisplayAndSinglesRec{};
}

// Column 1 is shown in capitals here, while MainWordOnly gives the word as stored. Columns other
// than the word and the category are left to the base class.
UnicodeString TKWDBAssociateEntry::GetAWordAsString(std::int32_t ARowNum, std::int32_t AColNum) {
    if (AColNum == 1)
        return Uppercase(MainWordOnly());
    if (AColNum == 5)
        return GetCategory(AColNum).s;
    return TKNBaseListObject::GetAWordAsString(ARowNum, AColNum);
}

// An associate has no text of its own: an edit in column 1 changes the entry in the database's
// BaseWords, so the database row and all other associates that refer to this word number show the
// new text too.
void TKWDBAssociateEntry::SetAWordAsString(std::int32_t, std::int32_t AColNum, const UnicodeString& text) {
    TKWDBAssociateList* list = List();
    if (AColNum == 1 && list && list->fpatraoList) {
        TLanguageStringlist& words = *list->fpatraoList->BaseWords;
        if (data.parent_base_word_entry_number < static_cast<std::uint32_t>(words.Count()))
            words.SetStrings(static_cast<std::int32_t>(data.parent_base_word_entry_number), text);
    } else if (AColNum == 5) {
        SetCategoryString(text, AColNum);
    }
}

// The two limits differ at the edge: the number of texts may equal its minimum, the strength must
// exceed its own. With minimums of 5 and 3.0, an associate with 5 texts and strength 3.0 is
// hidden, one with 3.1 is shown. The settings are read at each call, so a change takes effect
// without computing associates again.
bool TKWDBAssociateEntry::WorthyOfDisplay() const {
    const TKWDBAssociateList* list = const_cast<TKWDBAssociateEntry*>(this)->List();
    if (!list || !list->fpatraoList)
        return false;
    const TKeyWord_Database_settings& s = list->fpatraoList->fSettings;
    return data.n_text_files >= s.associate_min_texts &&
           data.association_strength > s.min_association_strength;
}

// The fields must be read in the order SaveToStream writes them. A false result can leave part of
// the record filled; an exception from the stream becomes false too.
bool TKWDBAssociateEntry::ReadFromStream(TStream& stream) {
    try {
        data = TKWDBAssociate_rec{};
        std::int32_t count = 0;
        if (!stream.ReadWhole(data.parent_base_word_entry_number) || !stream.ReadWhole(data.n_text_files) ||
            !stream.ReadWhole(data.association_strength) || !stream.ReadWhole(count))
            return false;
        // A negative count is an error, 0 is a valid associate without text numbers, and anything
        // above 0 must be read in full.
        return count <= 0 ? count == 0 : ReadInts(stream, data.linked_file_numbers, count);
    } catch (const std::exception&) {
        return false;
    }
}

// The count written is the length of the array itself, not n_text_files, so the reader takes
// exactly the numbers that follow.
bool TKWDBAssociateEntry::SaveToStream(TStream& stream) {
    try {
        const auto count = static_cast<std::int32_t>(data.linked_file_numbers.size());
        return stream.WriteWhole(data.parent_base_word_entry_number) &&
               stream.WriteWhole(data.n_text_files) && stream.WriteWhole(data.association_strength) &&
               stream.WriteWhole(count) && WriteInts(stream, data.linked_file_numbers, count);
    } catch (const std::exception&) {
        return false;
    }
}

TKWDBAssociateList::TKWDBAssociateList(TKNBaseHolder* APatrao, TKWDBList* patraoList)
    : TKNYoungerSister(APatrao, patraoList, grid_kwdb_associates, lt_associate_list,
                       static_cast<std::int32_t>(current_tool_var)),
      fpatraoList(patraoList) {
    // These callbacks are bound to this object, so they are valid as long as the list lives at
    // this address.
    OnNumericalData = TOnNumericalData::Of<&TKWDBAssociateList::NumericalData>(this);
    CompareWordsFunct = TKNBaseListSortCompare::Of<&TKWDBAssociateList::CompareWords>(this);
    // Until the list is filled for a prompt word its base word is this number, for which WordOf
    // returns an empty text.
    Base_KWDB_entry_rec.base_word_entry_number = static_cast<std::uint32_t>(-1);
}

TKWDBAssociateList::~TKWDBAssociateList() {
    Clear();
}

TKNBaseListObject* TKWDBAssociateList::CreateEntry() {
    return new TKWDBAssociateEntry(this);
}

void TKWDBAssociateList::Remove(std::int32_t index) {
    RemoveAndFreeRow(*this, index);
}

// The record is copied into the new row, so the caller may reuse or change its own afterwards. No
// check for a word already present is made; the pairwise loop of the database meets each pair
// once.
void TKWDBAssociateList::AddAssociate(const TKWDBAssociate_rec& d) {
    Add(new TKWDBAssociateEntry(this, d));
}

// Rows go from the end, so the indexes of those that stay do not change. A negative n empties the
// list, as 0 does.
void TKWDBAssociateList::CutTo(std::int32_t n) {
    while (Count() > std::max(0, n))
        Remove(Count() - 1);
}

void TKWDBAssociateList::KeepStrongest(std::int32_t n) {
    // Of equal strengths the one that came first stays first, so cutting
    // early keeps the same associates as cutting once at the end.
    std::vector<TKWDBAssociateEntry*> rows;
    // The row pointers are gathered, sorted and put back into the same slots, so each row still
    // appears exactly once afterwards.
    for (std::int32_t a = 0; a < Count(); ++a)
        rows.push_back(Entry(a));
    std::stable_sort(rows.begin(), rows.end(), [](TKWDBAssociateEntry* x, TKWDBAssociateEntry* y) {
        return x->data.association_strength > y->data.association_strength;
    });
    for (std::int32_t a = 0; a < Count(); ++a)
        Put(a, rows[static_cast<std::size_t>(a)]);
    // The weakest rows now stand at the end, which is where CutTo removes them. Strengths 4, 9, 4
    // cut to 2 leave 9 and the first of the two 4s.
    CutTo(n);
}

// A row outside the list gives an empty record instead of failing, so RelevantFilenumbers returns
// an empty array in that case.
TKWDBAssociate_rec TKWDBAssociateList::AssociateData(std::int32_t ARow) const {
    if (ARow < 0 || ARow >= Count() || !Get(ARow))
        return TKWDBAssociate_rec{};
    return Entry(ARow)->data;
}

std::vector<std::int32_t> TKWDBAssociateList::RelevantFilenumbers(std::int32_t ARow) const {
    return AssociateData(ARow).linked_file_numbers;
}

UnicodeString TKWDBAssociateList::WordOf(std::uint32_t base_word) const {
    return fpatraoList && fpatraoList->BaseWords ? KWDBWordOf(*fpatraoList->BaseWords, base_word)
                                                 : UnicodeString();
}

UnicodeString TKWDBAssociateList::GetParentPromptWD() const {
    return WordOf(Base_KWDB_entry_rec.base_word_entry_number);
}

// Searches row by row, so it works in whatever order the list is sorted. The index found is good
// until the next sort or removal.
std::int32_t TKWDBAssociateList::RowOf(std::uint32_t base_word) const {
    for (std::int32_t i = 0; i < Count(); ++i)
        if (Entry(i)->data.parent_base_word_entry_number == base_word)
            return i;
    return -1;
}

// The -1 for a missing word can also be a real strength, since statistics such as mutual
// information go below zero. Test RowOf when the difference matters.
float TKWDBAssociateList::StrengthOf(std::uint32_t base_word) const {
    const std::int32_t row = RowOf(base_word);
    return row < 0 ? -1.0f : Entry(row)->data.association_strength;
}

// Type 4 goes with column 4 of NumericalData, whose values follow the same display setting. Both
// must use WordsPerMillionDisplay, or the heading would name another unit than the numbers.
UnicodeString TKWDBAssociateList::CheckedPPMFormatHeading(std::int32_t type, const TGrid_data_rec& cell) {
    const TNumberDisplay display = WordsPerMillionDisplay();
    if (type == 4 && display != gdd_per_cent)
        return ConvertedHeading(cell.GridHeading.heading, display);
    return cell.GridHeading.heading;
}

TGrid_data_rec TKWDBAssociateList::DrawgridDataRec(std::int32_t column, std::int32_t& row,
                                                   TGrid_alternatives grid_kind) {
    // The base class may change the row, which is passed by reference, and it fills in TrueColumn.
    // The checks below therefore come after this call and use TrueColumn, not the column asked
    // for.
    TGrid_data_rec cell = TKNYoungerSister::DrawgridDataRec(column, row, grid_kind);
    if (!cell.DataOK || cell.IsEdgeData || row < 0 || row >= Count() || cell.TrueColumn <= 0)
        return cell;
    const std::int32_t c = cell.TrueColumn;
    // Text columns leave here with their word. Whatever is left is a number, taken from
    // NumericalData and finished with its decimals and colour.
    if (c == 1 || c == PredefinedSetColumnNumber() || IsASetColumnColumn(c)) {
        cell.data_type = ddt_string;
        cell.word_details[dgso_main] = Entry(row)->GetAWordAsString(row, c);
        return cell;
    }
    cell.data_type = ddt_number;
    cell.n_and_disp = NumericalData(c, row);
    FinishNumberCell(cell);
    return cell;
}

TWordFreqAndSourceNum TKWDBAssociateList::GetNextCloudDatum() {
    // The cursor moves on at each call, also past the end, where an empty datum is returned. The
    // caller has to set it back before a new cloud. The weight of a word is its number of shared
    // texts, and its source number counts from 1.
    const std::int32_t n = cloudData.nextWordCloudNum++;
    if (n < 0 || n >= Count())
        return {};
    return {WordOf(Entry(n)->data.parent_base_word_entry_number), Entry(n)->data.n_text_files, n + 1};
}

// Translates a clicked column into the kind of sort that Set1Sort understands. Column 1 has two
// kinds, chosen by AlphabeticalSubSort: by the start of the word or by its end.
std::int32_t TKWDBAssociateList::HeaderColumnToSortNeeded(TSortLevel index, std::int32_t ATrueCol) {
    if (IsASetColumnColumn(ATrueCol))
        return kwdba_category;
    switch (ATrueCol) {
    case 1:
        return AlphabeticalSubSort == sort_reverse_word ? kwdba_reverse : kwdba_alphabetical;
    case 2:
        return kwdba_strength;
    case 3:
        return kwdba_texts;
    case 4:
        return kwdba_texts_share;
    default:
        return TKNYoungerSister::HeaderColumnToSortNeeded(index, ATrueCol);
    }
}

// The numbers shown in the grid come from here by true column. Column 0 is the row's number
// counted from 1, and a row outside the list gives the no-value constant.
TNumberDisplayAndSinglesRec TKWDBAssociateList::NumericalData(std::int32_t ACol, std::int32_t ARow) {
    if (ARow < 0 || ARow >= Count())
        return NumericalValue(kKWDBNoValue);
    const TKWDBAssociate_rec& d = Entry(ARow)->data;
    switch (ACol) {
    case 0:
        return NumericalValue(static_cast<float>(ARow + 1));
    case 2:
        return NumericalValue(d.association_strength, gdd_only_as_float);
    case 3:
        return NumericalValue(static_cast<float>(d.n_text_files));
    case 4: {
        // The share is of the prompt word's texts, not of the whole database: 6 shared texts of a
        // prompt word that is key in 24 give 25 per cent. The divisor is at least 1, which covers
        // a list not yet filled.
        const TNumberDisplay display = WordsPerMillionDisplay();
        TNumberDisplayAndSinglesRec r =
            NumericalValue(Maths_routines::AsPercentOrPPMOfTotal(
                               d.n_text_files, std::max(1, Base_KWDB_entry_rec.n_files), display),
                           display);
        // The plain count is kept beside the scaled value, so the share can still be traced to the
        // number of texts behind it.
        r.source_value = static_cast<float>(d.n_text_files);
        return r;
    }
    default:
        return NumericalValue(1);
    }
}

// A Value of 0 or more chooses the kind of sort; a negative one takes the kind already in the
// settings for this level. The base class runs first, and the comparison bound here must match the
// value that SetBase prepares for the same kind.
T3Boolean TKWDBAssociateList::Set1Sort(TSortLevel index, std::int32_t Value) {
    TKNYoungerSister::Set1Sort(index, Value);
    const std::int32_t kind = Value >= 0 ? Value : KNSortSettings.sort_ints[index];
    using C = TKNBaseListSortCompare;
    C compare;
    switch (kind) {
    case kwdba_alphabetical:
        compare = C::Of<&TKWDBAssociateList::CompareWords>(this);
        break;
    case kwdba_strength:
        compare = C::Of<&TKWDBAssociateList::CompareStrengths>(this);
        break;
    // Both kinds share one comparison: the share is the number of texts over a total that is the
    // same for the whole list, so it gives the same order.
    case kwdba_texts:
    case kwdba_texts_share:
        compare = C::Of<&TKWDBAssociateList::CompareTexts>(this);
        break;
    case kwdba_category:
        compare = C::Of<&TKWDBAssociateList::CompareCategories>(this);
        break;
    case kwdba_reverse:
        compare = C::Of<&TKWDBAssociateList::CompareReversed>(this);
        break;
    default:
        // A kind not known here binds nothing, and the return value does not tell this from
        // success: both paths give t3b_unknown.
        return t3b_unknown;
    }
    KNSortComparisons.mainsorts[index] = compare;
    return t3b_unknown;
}

// Stores the values of one row as the base against which the Compare methods then measure other
// rows. Which field is set depends on the kind of sort at this stage, so a new kind needs a case
// here as well as in Set1Sort and a comparison that reads the same field.
void TKWDBAssociateList::SetBase(TKNBaseListObject* P, TSortLevel SortStage) {
    auto* row = static_cast<TKWDBAssociateEntry*>(P);
    base_compare_string = row->MainWordOnly();
    switch (KNSortSettings.sort_ints[SortStage]) {
    case kwdba_strength:
        base_compare_float = row->data.association_strength;
        break;
    case kwdba_texts:
    case kwdba_texts_share:
        base_compare_int = row->data.n_text_files;
        break;
    case kwdba_category: {
        const TStringTrueColumnAndColourRec category = row->GetCategory(true_current_sort_column);
        // The colour number is joined to the category's name, so the key holds both: equal names
        // with different colours give different keys.
        base_compare_string = category.s + IntToStr(category.background_colour);
        break;
    }
    case kwdba_reverse:
        base_compare_string = Reversed(base_compare_string);
        break;
    default:
        break;
    }
}

// The base class sets its own defaults first, so the two calls after it have the last word:
// strongest associates at the top.
void TKWDBAssociateList::SetSortSettingsToDefault(bool clearing) {
    TKNYoungerSister::SetSortSettingsToDefault(clearing);
    Set1Sort(main_sort, kwdba_strength);
    SetSortAscending(main_sort, false);
}

// Gives the files in which the associate and the prompt word are both key. A negative row means
// the whole list; otherwise the one row is used. The second part of the result tells whether a
// file was added here or by the base class.
std::pair<std::unique_ptr<TStringList>, bool> TKWDBAssociateList::SelectedStatsFilenames(std::int32_t row) {
    auto ret = TKNYoungerSister::SelectedStatsFilenames(row);
    if (!fpatraoList || row >= Count())
        return ret;
    std::set<UnicodeString> named;
    const TKNStatsList& stats = fpatraoList->StatsFileList();
    // Row 4 runs from 4 to 4. Row -1 runs from 0 to the last row, since the start is raised to 0
    // and the end becomes Count.
    for (std::int32_t r = std::max(0, row); r < (row >= 0 ? row + 1 : Count()); ++r) {
        const std::vector<std::int32_t>& texts = Entry(r)->data.linked_file_numbers;
        for (std::size_t p = 0; p < texts.size(); ++p) {
            const std::int32_t t = texts[p];
            const UnicodeString name =
                t >= 1 && t <= stats.Count() ? stats.FullFilenameOf(t - 1).fullname : UnicodeString();
            // A text number without a name is passed over. The insertion fails for a name already
            // taken, so a file shared by several associates is listed once, under the first of
            // them.
            if (name.empty() || !named.insert(name).second)
                continue;
            ret.second = true;
            // The leading number is the text's place within this associate's own list, counted
            // from 1, and the number in brackets is its number in the database. Skipped files
            // leave gaps in the first.
            ret.first->Add(Format(u"%d (%.0n) %s",
                                  {static_cast<std::int32_t>(p + 1), static_cast<double>(t), name},
                                  FormatSettings));
        }
    }
    return ret;
}

// Here and in the other Compare methods, Item is measured against the base that SetBase stored;
// the base must have been set for the same kind of sort.
std::int32_t TKWDBAssociateList::CompareWords(void* Item) {
    return CompareIgnoringAsciiCase(static_cast<TKWDBAssociateEntry*>(Item)->MainWordOnly(),
                                    base_compare_string);
}

std::int32_t TKWDBAssociateList::CompareStrengths(void* Item) {
    return FloatComparison(static_cast<TKWDBAssociateEntry*>(Item)->data.association_strength);
}

std::int32_t TKWDBAssociateList::CompareTexts(void* Item) {
    return IntegerComparison(static_cast<TKWDBAssociateEntry*>(Item)->data.n_text_files);
}

std::int32_t TKWDBAssociateList::CompareReversed(void* Item) {
    return CompareIgnoringAsciiCase(Reversed(static_cast<TKWDBAssociateEntry*>(Item)->MainWordOnly()),
                                    base_compare_string);
}

TKWDBClumpsList::TKWDBClumpsList(TKNBaseHolder* APatrao, TKWDBList* patraoList)
    : TKNYoungerSister(APatrao, patraoList, grid_kw_Clumps, lt_clump_list,
                       static_cast<std::int32_t>(current_tool_var)),
      fpatraoList(patraoList) {}

TKWDBClumpsList::~TKWDBClumpsList() {
    // Clearing happens while the object is still of this class. Once its destructor has ended, a
    // virtual call from a base destructor no longer reaches the overrides of this class.
    Clear();
}

void TKWDBClumpsList::Remove(std::int32_t index) {
    RemoveAndFreeRow(*this, index);
}

TKNBaseListObject* TKWDBClumpsList::CreateEntry() {
    return new TKWDBClumpEntry(this);
}

TKWDBTimelineList::TKWDBTimelineList(TKNBaseHolder* APatrao, TKNEldestSister* AMainList)
    : TTimelineList(APatrao, AMainList, static_cast<std::int32_t>(current_tool_var), lt_KWDB_timeline_list,
                    grid_KWDB_Timeline) {}

// ===========================================================================
// Follow-up words

std::int32_t TWord_string_numsList::CopiedToStringlist(const UnicodeString& PromptWd, TStringList* aList,
                                                       const TStringList* BaseWords) const {
    // Without a target or the words nothing is written and 0 is returned. Otherwise the result is
    // the length of the whole target list, including lines that stood there before the call.
    if (aList == nullptr || BaseWords == nullptr)
        return 0;
    const UnicodeString lead = u"\t//\t";
    aList->Add(lead + TitleCasedString(Format(u"Associates of %s", {Uppercase(PromptWd)})));
    const UnicodeString database = u" (KWDB)";
    aList->Add(lead + TitleCasedString(u"row") + database + u"\t" + TitleCasedString(u"strength") + u"\t" +
               TitleCasedString(u"frequency") + database + u"\t" + TitleCasedString(u"texts") + database);
    for (std::int32_t i = 0; i < Count(); ++i) {
        // The record is the one GenerateAssocFollowupWords fills: long0 the strength times 1000,
        // long1 the word's number, long2 its overall frequency, long3 its texts, long4 its
        // database row. A word number outside BaseWords is skipped with both of its lines.
        const T5_longint_rec r = GetAValue(i);
        if (r.long1 < 0 || r.long1 >= BaseWords->Count())
            continue;
        aList->Add((*BaseWords)[r.long1] + u"=");
        // The word stands on a line of its own ending in "=", and this second line carries its
        // numbers in the order of the headings above. Dividing by 1000.0 restores the strength:
        // 7256 is printed as 7.26.
        aList->Add(u"\t\t//\t" + Format(u"%d\t%4.2n\t%d\t%d", {r.long4, r.long0 / 1000.0, r.long2, r.long3},
                                        FormatSettings));
    }
    return aList->Count();
}

// ===========================================================================
// The building tree

TKWDBTree::TKWDBTree(TKWDBList* owner) : KWDBlist(owner) {
    SetTreeCompareFunction(TCompare2FunctOfObject::Of<&TKWDBTree::CompareWords>(this));
}

TKWDBTree::~TKWDBTree() {
    // The nodes are freed here because Do_Deleting, which knows the type of the records, belongs
    // to this class and is out of reach once the base destructor runs.
    FreeAllNodes();
}

// Decides which spellings count as one word, since equal words share a node. It also fixes the
// order in which finished rows receive their word numbers.
std::int32_t TKWDBTree::CompareWords(void* a, void* b) {
    const auto* x = static_cast<const TKWDB_tree_rec*>(a);
    const auto* y = static_cast<const TKWDB_tree_rec*>(b);
    return Global_CompareFuncts[1](x->w.c_str(), y->w.c_str());
}

// Seeds start with no texts and AddWord starts a word with 1, so the count alone tells them apart.
// A seed whose word turns up in a text gets a count through Do_Found_Match and is an ordinary word
// from then on.
bool TKWDBTree::IsASeed(void* item) {
    return item && static_cast<TKWDB_tree_rec*>(item)->n_text_files == 0;
}

void TKWDBTree::Seed_Tree() {
    for (const char16_t* word : kSeedWords) {
        // The arrays get one slot like those of a real word, so a match on the seed can write its
        // first text into slot 0.
        auto rec = std::make_unique<TKWDB_tree_rec>();
        rec->KW_freqs_0Based = {0};
        rec->zipfile_nums_1Based = {0};
        rec->w = word;
        anything node{};
        node.this_ = rec.get();
        // Add_One returns true when the record became a node, which then owns it. When it was not
        // taken the pointer keeps it and frees it at the end of the turn.
        if (Add_One(node))
            rec.release();
    }
}

// Returns true for a new node and false when the word was there already, in which case
// Do_Found_Match has added the text to it. With frequency 5 in text 1 and 2 in text 3, the node
// ends with overall 7, texts 1, 3 and frequencies 5, 2. current_KWDB_filenum must be set before
// the call.
bool TKWDBTree::AddWord(const UnicodeString& w, std::int32_t freq) {
    auto rec = std::make_unique<TKWDB_tree_rec>();
    rec->n_text_files = 1;
    rec->overall_freq = static_cast<std::uint32_t>(freq);
    rec->KW_freqs_0Based = {freq};
    rec->zipfile_nums_1Based = {current_KWDB_filenum};
    rec->w = w;
    // Has to be set before Add_One, because Do_Found_Match gets the node found but not the new
    // record and reads the frequency from here.
    current_KW_freq = freq;
    anything node{};
    node.this_ = rec.get();
    if (!Add_One(node))
        return false; // the node found took the text; the new record goes
    rec.release();
    return true;
}

void TKWDBTree::Do_Found_Match(anything_ptr& item) {
    // A match adds no node, so the tree's counter stays the same. This flag is how AddToDatabase
    // learns that the text contributed all the same.
    SetTreeModified(true);
    auto* rec = static_cast<TKWDB_tree_rec*>(item->this_);
    rec->overall_freq += static_cast<std::uint32_t>(current_KW_freq);
    ++rec->n_text_files;
    const auto n = static_cast<std::size_t>(rec->n_text_files);
    // The frequencies are kept at exactly one per text, while the text numbers grow in steps: the
    // second text makes room for 66, and the 67th for 131. TakeNode cuts the spare slots off.
    rec->KW_freqs_0Based.resize(n);
    if (rec->zipfile_nums_1Based.size() < n)
        rec->zipfile_nums_1Based.resize(n + kTextNumbersGrowth);
    rec->zipfile_nums_1Based[n - 1] = current_KWDB_filenum;
    rec->KW_freqs_0Based[n - 1] = current_KW_freq;
}

// The pointer is cleared after the record is freed, so a later visit to the node finds null, and
// deleting null does nothing. TakeNode leaves its nodes in the same state.
void TKWDBTree::Do_Deleting(anything_ptr& item) {
    if (item) {
        delete static_cast<TKWDB_tree_rec*>(item->this_);
        item->this_ = nullptr;
    }
}

// ===========================================================================
// Database rows

TKWDBEntry::TKWDBEntry(TKWDBList* AParent)
    : TKNBaseListObject(AParent, AParent ? AParent->Patroa : nullptr) {}

TKWDBEntry::~TKWDBEntry() {
    FreeLists();
}

TKWDBList* TKWDBEntry::List() const {
    return static_cast<TKWDBList*>(Parent);
}

// The row owns both lists through plain pointers. They are set to null here because NewLists and
// the destructor may follow and would otherwise delete them a second time.
void TKWDBEntry::FreeLists() {
    delete data.related_clusters;
    delete data.associates;
    data.related_clusters = nullptr;
    data.associates = nullptr;
}

// Replaces both lists even when just one was missing, so what they held is lost. The associates
// get this row's database as their parent list, through which they find words, settings and
// statistics.
void TKWDBEntry::NewLists() {
    FreeLists();
    data.related_clusters = new TMySaveStringList(false);
    TKWDBList* list = List();
    data.associates = new TKWDBAssociateList(list ? list->Patroa : nullptr, list);
    data.associates->InitialiseList();
}

// The lists are freed before the record is overwritten, or the pointers to them would be lost with
// it.
void TKWDBEntry::ZeroTheDataRec() {
    FreeLists();
    data = TKWDB_entry_rec{};
}

// The row stores a number only; the text is looked up in the database's BaseWords at each call. A
// row without a list, or with a number outside the words, has an empty word.
UnicodeString TKWDBEntry::MainWordOnly() {
    TKWDBList* list = List();
    return list && list->BaseWords ? KWDBWordOf(*list->BaseWords, data.base_word_entry_number)
                                   : UnicodeString();
}

const void* TKWDBEntry::MainWordAsPointer() {
    word_ = MainWordOnly();
    return word_.c_str();
}

TNumberDisplayAndSinglesRec TKWDBEntry::GetAValueAsSingle(std::int32_t row, std::int32_t column) {
    return List() ? List()->NumericalData(column, row) : TNumberDisplayAndSinglesRec{};
}

UnicodeString TKWDBEntry::GetAWordAsString(std::int32_t ARowNum, std::int32_t AColNum) {
    if (AColNum == 1)
        return MainWordOnly();
    if (AColNum == 7)
        return GetCategory(AColNum).s;
    return TKNBaseListObject::GetAWordAsString(ARowNum, AColNum);
}

// Column 1 writes into the shared BaseWords, so the associates of other rows that name this word
// change with it. A word number out of range is ignored. Column 7 is the row's own category.
void TKWDBEntry::SetAWordAsString(std::int32_t, std::int32_t AColNum, const UnicodeString& text) {
    TKWDBList* list = List();
    if (AColNum == 1 && list && list->BaseWords &&
        data.base_word_entry_number < static_cast<std::uint32_t>(list->BaseWords->Count()))
        list->BaseWords->SetStrings(static_cast<std::int32_t>(data.base_word_entry_number), text);
    else if (AColNum == 7)
        SetCategoryString(text, AColNum);
}

// The order is word number, texts, overall frequency, text numbers, clusters, frequencies by text,
// associates. ReadFromStream depends on this order and on the same version tests.
bool TKWDBEntry::SaveToStream(TStream& stream) {
    try {
        TKWDBList* list = List();
        const std::int32_t version = list ? list->GetVersionNumber() : kKWDBListVersion;
        const std::int32_t n = std::max(0, data.n_files);
        // The arrays hold exactly n_files values in a row; never less here.
        data.KWDB_file_numbers_1Based.resize(static_cast<std::size_t>(n));
        // WriteInts takes n values straight from memory, so an array shorter than n_files is first
        // filled up with zeros and a longer one is cut.
        data.KW_freqs_0Based.resize(static_cast<std::size_t>(n));
        if (!stream.WriteWhole(data.base_word_entry_number) || !stream.WriteWhole(data.n_files) ||
            !stream.WriteWhole(data.overall_tokenfreq) ||
            !WriteInts(stream, data.KWDB_file_numbers_1Based, n))
            return false;
        // Written under the version of the list, which TKWDBList::SaveToStream raises before its
        // rows are saved; the reader applies the same test to know whether the part is there.
        if (version > kKWDBClustersAfterVersion) {
            if (!data.related_clusters)
                data.related_clusters = new TMySaveStringList(false);
            data.related_clusters->SaveToStream(stream);
        }
        if (version > kKWDBFreqsAfterVersion && !WriteInts(stream, data.KW_freqs_0Based, n))
            return false;
        if (!data.associates)
            NewLists();
        return data.associates->SaveToStream(stream);
    } catch (const std::exception&) {
        return false;
    }
}

bool TKWDBEntry::ReadFromStream(TStream& stream) {
    try {
        // Empties the row first and then makes new lists, so the clusters and associates below
        // have something to load into and nothing of an earlier row remains.
        ZeroTheDataRec();
        NewLists();
        TKWDBList* list = List();
        const std::int32_t version = list ? list->GetVersionNumber() : kKWDBListVersion;
        if (!stream.ReadWhole(data.base_word_entry_number) || !stream.ReadWhole(data.n_files) ||
            !stream.ReadWhole(data.overall_tokenfreq) || data.n_files < 0)
            return false;
        // The text numbers are checked against the database's total of texts, which must therefore
        // be known before the rows are read; TKWDBList::ReadFromStream sets it from the settings.
        // In a database of 10 texts a row naming text 0 or 11 is refused.
        const std::int32_t n = data.n_files;
        if (!ReadInts(stream, data.KWDB_file_numbers_1Based, n))
            return false;
        // A row names its texts by their number in the database, from 1.
        if (list)
            for (const std::int32_t t : data.KWDB_file_numbers_1Based)
                if (t < 1 || t > list->database_total_text_files)
                    return false;
        if (version > kKWDBClustersAfterVersion)
            data.related_clusters->LoadFromStream(stream);
        if (version > kKWDBFreqsAfterVersion) {
            if (!ReadInts(stream, data.KW_freqs_0Based, n))
                return false;
        } else {
            // Databases from before the frequencies were stored get 0 for each text, so the two
            // arrays still have the same length.
            data.KW_freqs_0Based.assign(static_cast<std::size_t>(n), 0);
        }
        // The list's reader sets this sum to 0 before the rows. Each row adds its clusters, and
        // the total decides afterwards what column 6 shows.
        if (list)
            list->fSettings.related_clusters += data.related_clusters->Count();
        return data.associates->ReadFromStream(stream);
    } catch (const std::exception&) {
        return false;
    }
}

// Finds the texts two rows share and enters each as an associate of the other. Both text arrays
// must be in ascending order, each number once. Texts 1, 3, 7 and 3, 7, 9 have 3 and 7 in common,
// so k is 2. Each pair of rows must be passed in once, or the associates would be entered again.
void TKWDBEntry::ComputeAssociateMatchesIn(TKWDBEntry& Another) {
    TKWDB_entry_rec& a = data;
    TKWDB_entry_rec& b = Another.data;
    if (a.n_files <= 0 || b.n_files <= 0 || b.KWDB_file_numbers_1Based.empty())
        return;
    const auto b_begin = b.KWDB_file_numbers_1Based.begin();
    // The end is the smaller of n_files and the array's length, so spare slots or a short array
    // are not searched.
    const auto b_end = b_begin + std::min<std::ptrdiff_t>(b.n_files, std::ssize(b.KWDB_file_numbers_1Based));
    const std::int32_t b_first = *b_begin;
    std::vector<std::int32_t> common;
    for (std::int32_t i = 0; i < a.n_files && i < std::ssize(a.KWDB_file_numbers_1Based); ++i) {
        const std::int32_t t = a.KWDB_file_numbers_1Based[static_cast<std::size_t>(i)];
        // Numbers below the other row's first text cannot be in it, so the comparison spares a
        // search. The texts of this row come in ascending order, and so do the common ones.
        if (t >= b_first && std::binary_search(b_begin, b_end, t))
            common.push_back(t);
    }
    if (common.empty())
        return;
    TKWDBList* list = List();
    if (!list || !a.associates || !b.associates)
        return;
    const auto k = static_cast<std::int32_t>(common.size());
    // One strength is computed with this row in the role of A and is entered on both sides, as are
    // the common texts.
    const float s = Strength(static_cast<TRelationshipStats>(list->fSettings.association_statistic),
                             a.n_files, b.n_files, k, list->database_total_text_files);
    a.associates->AddAssociate({b.base_word_entry_number, k, s, common});
    b.associates->AddAssociate({a.base_word_entry_number, k, s, common});
    // A row keeps only its strongest associates: the others are let go as
    // soon as there are many, not only when the row's turn has come.
    const std::int32_t keep = list->fSettings.max_associate_entries;
    // Sorting waits until a list holds twice the number to keep plus the spare capacity, so it is
    // not repeated for each new associate. With 50 to keep and a capacity c, it happens at 100 +
    // c. With 0 nothing is cut at this point.
    if (keep > 0)
        for (TKWDBAssociateList* associates : {a.associates, b.associates})
            if (associates->Count() >= 2 * keep + kKWDBAssociateCapacity)
                associates->KeepStrongest(keep);
}

// ===========================================================================
// The database

TKWDBList::TKWDBList(TKNBaseHolder* APatrao, TKNStatsList* stats)
    : TKNEldestSister(APatrao, grid_KWDbase, lt_KW_database_list,
                      static_cast<std::int32_t>(current_tool_var)),
      fStatsFileList(stats) {
    fComputeKWDBFiles = std::make_unique<TStringList>();
    BaseWords = std::make_unique<TLanguageStringlist>(APatrao ? APatrao->LCID() : 0);
    OnNumericalData = TOnNumericalData::Of<&TKWDBList::NumericalData>(this);
    CompareWordsFunct = TKNBaseListSortCompare::Of<&TKWDBList::CompareWords>(this);
    // The three sister lists are made with this database as their parent. The associates list
    // serves as the display and is refilled for one word at a time; it is separate from the list
    // each row owns.
    fClumpsList = CreateKNList<TKWDBClumpsList>(APatrao, this);
    fKWDBTimelineList = CreateKNList<TKWDBTimelineList>(APatrao, this);
    fShowingAssociatesList = CreateKNList<TKWDBAssociateList>(APatrao, this);
    GetSettingsFromTEXTBUF();
    TreeList = std::make_unique<TKWDBTree>(this);
    // The database's words are UTF-16 whatever the key-word lists were.
    SetUnicode(true);
}

TKWDBList::~TKWDBList() {
    // The tree and the sister lists point back to this database, so they go first, while it is
    // still whole. The rows follow before the base class is destroyed.
    TreeList.reset();
    fShowingAssociatesList.reset();
    fKWDBTimelineList.reset();
    fClumpsList.reset();
    Clear();
}

TKNBaseListObject* TKWDBList::CreateEntry() {
    return new TKWDBEntry(this);
}

// The row leaves its slot before the base class removes the slot, so the base never sees a row
// that is about to be freed, and the row is deleted once. An index out of range leaves the row
// null, and deleting null does nothing.
void TKWDBList::Remove(std::int32_t index) {
    TKNBaseListObject* row = index >= 0 && index < Count() ? Get(index) : nullptr;
    if (row)
        Put(index, nullptr);
    TKNEldestSister::Remove(index);
    delete row;
}

// Loading the settings overwrites the whole record. The two values about clusters are results of a
// computation and not settings, so they are put aside and restored.
void TKWDBList::GetSettingsFromTEXTBUF() {
    const std::int32_t clusters = fSettings.related_clusters;
    const std::uint8_t show = fSettings.show_related_clusters;
    GetZuruvizoDatabaseSettings(fSettings);
    fSettings.related_clusters = clusters;
    fSettings.show_related_clusters = show;
}

// --- building

bool TKWDBList::BeganTheDatabase() {
    if (!TreeList)
        TreeList = std::make_unique<TKWDBTree>(this);
    // The old nodes must go before the seeds come in, since the seeds have to be the first words
    // of the tree. The count of texts starts again at 0, so the next text added is number 1.
    TreeList->Clear();
    TreeList->Seed_Tree();
    database_total_text_files = 0;
    GetSettingsFromTEXTBUF();
    return true;
}

// Renews the tree as BeganTheDatabase does, but leaves the number of texts and the settings as
// they are.
void TKWDBList::CheckSeed(bool in_unicode) {
    if (!TreeList)
        TreeList = std::make_unique<TKWDBTree>(this);
    TreeList->Clear();
    // The tree holds UTF-16 words in any case (see the header).
    (void)in_unicode;
    TreeList->Seed_Tree();
}

// False means that the text could not be used at all: it has no statistics or there is no tree. A
// text that adds no word still gives true, but it is noted in fComputeKWDBFiles and receives no
// number.
bool TKWDBList::AddToDatabase(TKeyDevoDore& aList, const UnicodeString& aFullFilename) {
    if (!aList.fKWStats || aList.fKWStats->Count() == 0 || !TreeList)
        return false;
    const TOne_text_stats_rec text_stats = aList.fKWStats->Entry(0)->DataFormatted();
    TreeList->SetTreeModified(false);
    // The node count and the modified flag are both needed: new words raise the count, known words
    // set the flag. Either one shows that the text left something in the tree.
    const std::int32_t nodes_before = TreeList->counter;
    // Provisional: the number becomes the text's own once the total is raised below. If the text
    // adds no word, the next one uses the same number, so numbers have no gaps.
    TreeList->current_KWDB_filenum = database_total_text_files + 1;
    std::vector<std::int32_t> taken;
    taken.reserve(static_cast<std::size_t>(aList.Count()));
    for (std::int32_t i = 0; i < aList.Count(); ++i) {
        TKeyWordEntry* row = aList.Entry(i);
        // Joined rows and negative key words stay out, so a word's frequency here counts the texts
        // where it was positively key.
        if (row && !row->JoinedElsewhere() && row->data.negative_score == 0)
            taken.push_back(i);
    }
    // The tree does not balance itself: a list in alphabetical order would
    // make one long chain. Each text adds its words in a scrambled order,
    // which leaves every node as the list's order would.
    std::mt19937 scramble(static_cast<std::mt19937::result_type>(database_total_text_files + 1));
    // The generator starts from the text's number, so repeating the same batch adds the words in
    // the same order.
    std::shuffle(taken.begin(), taken.end(), scramble);
    for (const std::int32_t i : taken) {
        TKeyWordEntry* row = aList.Entry(i);
        const UnicodeString w = row->MainWordOnly();
        if (!w.empty())
            TreeList->AddWord(w, row->data.f[little_text]);
    }
    if (TreeList->TreeModified() || TreeList->counter != nodes_before) {
        // The statistics list and the total grow together. This keeps text number n on row n - 1
        // of the statistics, which the look-ups of names, dates and token counts rely on.
        fStatsFileList->Add(new TKNBaseStatsEntry(text_stats, fStatsFileList, false));
        ++database_total_text_files;
    } else {
        // The -1 stored with the file name marks a text that gave the database nothing.
        fComputeKWDBFiles->AddObject(aFullFilename, reinterpret_cast<void*>(static_cast<std::intptr_t>(-1)));
    }
    return true;
}

// Called for each node of the walk. It moves the arrays of a word that is in enough texts into a
// new row and frees the record in either case. With a minimum of 5, a word key in 4 texts is
// dropped here for good.
void TKWDBList::TakeNode(anything_ptr& item) {
    auto* rec = item ? static_cast<TKWDB_tree_rec*>(item->this_) : nullptr;
    if (!rec)
        return;
    // The second test keeps out the seeds, whose count is 0, even if the minimum is set to 0.
    if (rec->n_text_files >= min_texts_taken_ && rec->n_text_files > 0) {
        auto* row = new TKWDBEntry(this);
        row->NewLists();
        row->data.n_files = rec->n_text_files;
        row->data.overall_tokenfreq = static_cast<std::int32_t>(rec->overall_freq);
        // The row remembers the position that Add returns, not the text; all later look-ups go
        // through it.
        row->data.base_word_entry_number = static_cast<std::uint32_t>(BaseWords->Add(rec->w));
        row->data.KWDB_file_numbers_1Based = std::move(rec->zipfile_nums_1Based);
        // Cuts off the spare slots the tree added in steps, so the array again has one number for
        // each text.
        row->data.KWDB_file_numbers_1Based.resize(static_cast<std::size_t>(rec->n_text_files));
        row->data.KW_freqs_0Based = std::move(rec->KW_freqs_0Based);
        row->data.KW_freqs_0Based.resize(static_cast<std::size_t>(rec->n_text_files));
        Add(row);
    }
    delete rec;
    // The record is gone, so the node must not keep its address: the tree is released after the
    // walk and would free it again.
    item->this_ = nullptr;
}

// The walk uses up the tree, so texts can be added again only after BeganTheDatabase or CheckSeed.
// Returns true when there are rows and texts; the associates are computed only then.
bool TKWDBList::FinishedTheDatabase(std::int32_t total_texts) {
    if (TreeList) {
        // The walk's callback receives the node and nothing else, so the minimum is handed over in
        // a member.
        min_texts_taken_ = fSettings.min_texts_for_database;
        TreeList->Traverse(TDo_Something::Of<&TKWDBList::TakeNode>(this));
        TreeList.reset();
    }
    const bool result = Count() > 0 && total_texts > 0;
    if (result)
        ComputeAllAssociates(total_texts);
    // Replaces the whole set, and does so after the associates: their computation sorts the rows
    // and would leave a mark for sorting in it.
    ListModified = TListModificationsSet{mod_computation};
    ShowProgressLongMessage(Format(u"%d KWs in database", {Count()}));
    return result;
}

// --- sorting

void TKWDBList::SortOn(std::int32_t kind, bool ascending) {
    // Reorders the rows themselves, not just the settings. The sort is stable, so sorting by word
    // and then by number of texts leaves words with equal numbers in alphabetical order;
    // ComputeAllAssociates uses this.
    std::vector<TKWDBEntry*> rows;
    rows.reserve(static_cast<std::size_t>(Count()));
    for (std::int32_t i = 0; i < Count(); ++i)
        rows.push_back(Entry(i));
    const auto key_before = [this, kind](TKWDBEntry* a, TKWDBEntry* b) {
        switch (kind) {
        case kwdb_n_files:
            return a->data.n_files < b->data.n_files;
        // Kinds other than the number of texts are ordered by word here.
        default:
            return CompareIgnoringAsciiCase(WordOfRow(*a), WordOfRow(*b)) < 0;
        }
    };
    // The descending order swaps the two arguments instead of reversing the finished list, which
    // would also turn round rows with equal keys.
    if (ascending)
        std::stable_sort(rows.begin(), rows.end(), key_before);
    else
        std::stable_sort(rows.begin(), rows.end(),
                         [&](TKWDBEntry* a, TKWDBEntry* b) { return key_before(b, a); });
    for (std::int32_t i = 0; i < Count(); ++i)
        Put(i, rows[static_cast<std::size_t>(i)]);
    // The positions have changed, so values remembered by row are dropped. The default settings
    // are restored next and then replaced by the kind and direction just used; in the other order
    // the defaults would win.
    ForgetIntermediateValues();
    ListModified.Include(mod_sorting);
    SetSortSettingsToDefault(false);
    Set1Sort(main_sort, kind);
    SetSortAscending(main_sort, ascending);
}

UnicodeString TKWDBList::WordOfRow(const TKWDBEntry& row) const {
    return KWDBWordOf(*BaseWords, row.data.base_word_entry_number);
}

// --- associates and clusters

void TKWDBList::ComputeAllAssociates(std::int32_t total_texts) {
    // The settings are read again, so associates follow the values in force now and not those from
    // when the database began. Column 6 is switched back to associates.
    GetSettingsFromTEXTBUF();
    fSettings.show_related_clusters = 0;
    if (TProgressClass* p = Progress())
        p->ClearBarsOnly();
    for (std::int32_t i = 0; i < Count(); ++i) {
        TKWDBEntry* row = Entry(i);
        if (!row->data.associates)
            row->NewLists();
        // Associates from an earlier run are removed, since the loop below adds to the lists
        // without looking for repeats. After a merge this also ties the lists to this database.
        row->data.associates->Clear();
        row->data.associates->SetCapacity(kKWDBAssociateCapacity);
        row->data.associates->fpatraoList = this;
    }
    SortOn(kwdb_alphabetical, true);
    // Words in more than one text in 200, and in at least 3 texts, are named in the progress
    // message. For 3000 texts the threshold is 15, so a word in 16 texts is shown; for 100 texts
    // it is 2.
    const std::int32_t threshold =
        std::max(static_cast<std::int32_t>(Round(static_cast<double>(total_texts) / 200.0)), 2);
    const std::int32_t keep = std::max(0, fSettings.max_associate_entries);
    // The inner loop starts after the current row, so each pair is met once and fills both lists:
    // 4 words make 6 comparisons. The rows must not be moved while this runs. A stop leaves the
    // later rows with the associates found up to then.
    for (std::int32_t i = 0; i < Count(); ++i) {
        if (Stopping(panic_stop_asap))
            break;
        MyYieldProcess();
        if (i % kRowsPerProgress == 0)
            ShowProgressOverallPercent(i, Count());
        TKWDBEntry* row = Entry(i);
        if (row->data.n_files > threshold)
            ShowProgressLongMessage(WordOfRow(*row));
        for (std::int32_t j = i + 1; j < Count(); ++j)
            row->ComputeAssociateMatchesIn(*Entry(j));
        // This row has now been compared with all rows before it, when they were the outer row,
        // and with all after it. Its list gets nothing more and can be shrunk, ordered by strength
        // and cut.
        TKWDBAssociateList& associates = *row->data.associates;
        associates.Pack();
        associates.SetCapacity(associates.Count());
        if (associates.Count() > 1) {
            associates.KeepStrongest(keep);
            associates.SetSortSettingsToDefault(false);
        }
    }
    // The final order is by number of texts, highest first. Moving the rows does no harm to the
    // associates, which name words by their BaseWords number and not by row.
    SortOn(kwdb_n_files, false);
    if (TProgressClass* p = Progress())
        p->ClearBarsOnly();
}

// Lists for each word the longer phrases that hold it as a whole word: "art" gets "modern art" but
// not "modern artist". The words are copied once, because the inner loop looks at them many times.
void TKWDBList::ComputeRelatedClusters() {
    fSettings.related_clusters = 0;
    std::vector<UnicodeString> words;
    words.reserve(static_cast<std::size_t>(Count()));
    for (std::int32_t i = 0; i < Count(); ++i)
        words.push_back(WordOfRow(*Entry(i)));
    // Only words of two or more words can hold another as a whole word.
    std::vector<std::int32_t> with_space;
    // The positions are collected in ascending order, which the binary search below requires.
    for (std::int32_t i = 0; i < Count(); ++i)
        if (words[static_cast<std::size_t>(i)].find(u' ') != UnicodeString::npos)
            with_space.push_back(i);
    for (std::int32_t b = 0; b < Count(); ++b) {
        ShowProgressOverallPercent(b, Count());
        TKWDBEntry* row = Entry(b);
        if (!row->data.related_clusters)
            row->NewLists();
        row->data.related_clusters->Clear();
        const UnicodeString& W = words[static_cast<std::size_t>(b)];
        // Starts with the first phrase on a row after b: for b = 4 and phrases on rows 2, 4 and 9
        // it starts with 9. A phrase is therefore entered for words on rows above its own, and the
        // result depends on the order of the rows at this moment.
        for (auto it = std::upper_bound(with_space.begin(), with_space.end(), b); it != with_space.end();
             ++it) {
            const std::int32_t d = *it;
            ThisTextPercent(d, Count());
            MyYieldProcess();
            const UnicodeString& V = words[static_cast<std::size_t>(d)];
            if (ContainsAsWholeWord(V, W)) {
                row->data.related_clusters->Add(V);
                ++fSettings.related_clusters;
            }
        }
    }
    // Column 6 shows clusters as soon as one was found, and associates otherwise. The sort on that
    // column follows the same switch.
    fSettings.show_related_clusters = fSettings.related_clusters > 0 ? 1 : 0;
}

// --- merging

bool TKWDBList::MergeWith(TKNSister& another) {
    // Another kind of list goes to the base class; two databases need their text and word numbers
    // brought together first.
    auto* other = dynamic_cast<TKWDBList*>(&another);
    if (!other)
        return TKNEldestSister::MergeWith(another);
    return MergeDatabase(*other);
}

// Checked on both databases before either is changed. MergeDatabase uses the numbers as positions
// in a table, so one below 1 or above the number of texts would reach outside it.
bool TKWDBList::TextNumbersAreItsOwn() const {
    const std::int32_t texts = fStatsFileList ? fStatsFileList->Count() : 0;
    for (std::int32_t r = 0; r < Count(); ++r)
        for (const TTextAndFreq& t : TextsOfRow(Entry(r)->data))
            if (t.text < 1 || t.text > texts) {
                RefuseMerge(Format(u"Text %d of a database to merge is not one of its %d texts: not merged.",
                                   {t.text, texts}));
                return false;
            }
    return true;
}

// Takes the other database's words into this one and uses the other up in doing so. The statistics
// lists must have been merged before, as the texts are looked up there. Associates are left empty
// afterwards and need ComputeAllAssociates. Merging a database with itself is refused.
bool TKWDBList::MergeDatabase(TKWDBList& Another) {
    if (&Another == this || !TextNumbersAreItsOwn() || !Another.TextNumbersAreItsOwn())
        return false;
    // A text both databases hold is one text of the merged statistics: each
    // of theirs is numbered by the row of its name there, found as the
    // statistics merge found it. Nothing changes unless all are there.
    std::vector<std::int32_t> rows;
    // For each text of the other database this gives its row in this one's statistics, or -1 if it
    // is not there. A single -1 refuses the merge as long as the other has rows to bring.
    if (Another.fStatsFileList && fStatsFileList)
        rows = fStatsFileList->RowsOfTextsOf(*Another.fStatsFileList);
    if (Another.Count() > 0 && (!fStatsFileList || std::ranges::find(rows, -1) != rows.end())) {
        RefuseMerge(u"The texts of the database to merge are not among this database's texts: not merged.");
        return false;
    }
    // The other rows are renumbered in place. If the rows found are 4 and 0, its text 1 becomes 5
    // and its text 2 becomes 1. Such a change can break the ascending order or join two texts, so
    // SetTextsOfRow sorts again and drops repeats.
    for (std::int32_t r = 0; r < Another.Count(); ++r) {
        TKWDB_entry_rec& d = Another.Entry(r)->data;
        std::vector<TTextAndFreq> texts = TextsOfRow(d);
        for (TTextAndFreq& t : texts)
            t.text = rows[static_cast<std::size_t>(t.text - 1)] + 1;
        SetTextsOfRow(d, std::move(texts));
    }
    // This database's words by their text, ignoring case, for the lookups.
    std::unordered_map<UnicodeString, std::int32_t> here;
    // Runs from the end so that, of words differing in case alone, the one with the lowest number
    // is written last and is the one found.
    for (std::int32_t w = BaseWords->Count() - 1; w >= 0; --w)
        here[Uppercase((*BaseWords)[w])] = w;
    std::unordered_map<std::uint32_t, std::vector<TKWDBEntry*>> rows_of_word;
    // Several rows may refer to one word number, so each number leads to a list of rows.
    for (std::int32_t i = 0; i < Count(); ++i)
        rows_of_word[Entry(i)->data.base_word_entry_number].push_back(Entry(i));
    for (std::int32_t r = 0; r < Another.Count(); ++r) {
        if (Stopping(panic_stop_at_EOF))
            continue;
        MyYieldProcess();
        ThisTextPercent(r, Another.Count());
        TKWDBEntry* row = Another.Entry(r);
        if (row->data.associates)
            row->data.associates->fpatraoList = this;
        const auto found = here.find(Uppercase(Another.WordOfRow(*row)));
        // A word that is new here keeps its row, which is moved over below.
        if (found == here.end())
            continue;
        for (TKWDBEntry* mine : rows_of_word[static_cast<std::uint32_t>(found->second)]) {
            TKWDB_entry_rec& d = mine->data;
            std::vector<TTextAndFreq> texts = TextsOfRow(d);
            const std::vector<TTextAndFreq> theirs = TextsOfRow(row->data);
            // The other database's texts are placed after this one's, so for a shared text the
            // frequency already here is kept.
            texts.insert(texts.end(), theirs.begin(), theirs.end());
            // Both totals are added first, and SetTextsOfRow then takes off the repeats. Texts 1
            // and 2 with 5 and 3 make 8; the other's texts 2 and 6 with 4 and 1 make 5. The sum of
            // 13 loses the repeated 4 and gives 9, which is 5 + 3 + 1.
            AddCapped(d.overall_tokenfreq, row->data.overall_tokenfreq);
            SetTextsOfRow(d, std::move(texts));
        }
        // Marks the row as merged. Removing it at once would shift the rows this loop has still to
        // visit.
        row->data.n_files = -1;
    }
    // Goes backwards, so a removal moves only rows that were already looked at.
    for (std::int32_t r = Another.Count() - 1; r >= 0; --r)
        if (Another.Entry(r)->data.n_files < 0)
            Another.Remove(r);
    Another.Pack();
    for (std::int32_t r = 0; r < Another.Count(); ++r) {
        TKWDBEntry* row = Another.Entry(r);
        const UnicodeString word = Another.WordOfRow(*row);
        const UnicodeString key = Uppercase(word);
        auto found = here.find(key);
        // The word is entered in the map as it is added, so a second row with the same word, in
        // whatever case, finds this number instead of adding the word again.
        if (found == here.end())
            found = here.emplace(key, BaseWords->Add(word)).first;
        row->data.base_word_entry_number = static_cast<std::uint32_t>(found->second);
    }
    // The rows move here and answer to this database from now on; their
    // associates and clusters, which are found again after a merge, start
    // afresh in lists of this database, not of the other one.
    for (std::int32_t r = 0; r < Another.Count(); ++r) {
        Another.Entry(r)->SetParentAs(this);
        Another.Entry(r)->NewLists();
    }
    const bool merged = TKNEldestSister::MergeWith(Another);
    // The total follows the merged statistics, in which a text held by both databases counts once.
    // Adding the two totals would count it twice.
    if (fStatsFileList)
        database_total_text_files = fStatsFileList->Count();
    return merged;
}

// --- access

TKWDB_entry_rec TKWDBList::KWDBData(std::int32_t ARow) const {
    if (ARow < 0 || ARow >= Count() || !Get(ARow))
        return TKWDB_entry_rec{};
    return Entry(ARow)->data;
}

// Joins the row's text numbers with its frequencies, giving 0 where a frequency is missing. A row
// outside the list gives an empty result; callers pass -1 for a word without a row and rely on
// that.
std::vector<TKWDBFileAndFreqRec> TKWDBList::FileNumbersAndFreqOfARow(std::int32_t aDataRow) const {
    std::vector<TKWDBFileAndFreqRec> result;
    if (aDataRow < 0 || aDataRow >= Count())
        return result;
    const TKWDB_entry_rec& d = Entry(aDataRow)->data;
    for (std::int32_t i = 0; i < d.n_files && i < std::ssize(d.KWDB_file_numbers_1Based); ++i)
        result.push_back({static_cast<std::uint32_t>(d.KWDB_file_numbers_1Based[static_cast<std::size_t>(i)]),
                          0,
                          i < std::ssize(d.KW_freqs_0Based)
                              ? static_cast<std::uint32_t>(d.KW_freqs_0Based[static_cast<std::size_t>(i)])
                              : 0u});
    return result;
}

// Searches all rows, as their order changes with each sort. The row returned is good until the
// next one.
std::int32_t TKWDBList::RowOfBaseWord(std::uint32_t base_word) const {
    for (std::int32_t i = 0; i < Count(); ++i)
        if (Entry(i)->data.base_word_entry_number == base_word)
            return i;
    return -1;
}

// Returns -1 and leaves the list alone for a row that does not exist; otherwise the list is
// refilled and its length returned. That length can be below the number of associates in the row,
// since those failing WorthyOfDisplay are left out.
std::int32_t TKWDBList::FillAListOfAssociatesOf_KKWDnumber(TKWDBAssociateList& aList, std::int32_t n) {
    if (n < 0 || n >= Count())
        return -1;
    aList.ClearButNotGridHeadings();
    aList.order_in_ParentList = n;
    const TKWDB_entry_rec& d = Entry(n)->data;
    // The fields are copied one by one and the pointers to the clusters and associates are left
    // out: those lists belong to the row.
    aList.Base_KWDB_entry_rec.base_word_entry_number = d.base_word_entry_number;
    aList.Base_KWDB_entry_rec.n_files = d.n_files;
    aList.Base_KWDB_entry_rec.overall_tokenfreq = d.overall_tokenfreq;
    aList.Base_KWDB_entry_rec.KWDB_file_numbers_1Based = d.KWDB_file_numbers_1Based;
    aList.Base_KWDB_entry_rec.KW_freqs_0Based = d.KW_freqs_0Based;
    if (d.associates)
        for (std::int32_t i = 0; i < d.associates->Count(); ++i) {
            MyYieldProcess();
            if (d.associates->Entry(i)->WorthyOfDisplay())
                aList.AddAssociate(d.associates->Entry(i)->data);
        }
    return aList.Count();
}

std::int32_t TKWDBList::FillAListOfAssociatesOf_KKWDnumber(std::int32_t n) {
    return FillAListOfAssociatesOf_KKWDnumber(*fShowingAssociatesList, n);
}

// Gives one line for each text of the row, with the frequency in brackets. A text number without
// statistics still gets its line, with an empty name, so the lines match the row's texts one to
// one.
std::unique_ptr<TStringList> TKWDBList::FillAListOfTextsOf_KKWDnumber(std::int32_t n) const {
    auto list = std::make_unique<TStringList>();
    for (const TKWDBFileAndFreqRec& t : FileNumbersAndFreqOfARow(n)) {
        const std::int32_t row = static_cast<std::int32_t>(t.file_number_1Based) - 1;
        const UnicodeString name = row >= 0 && row < fStatsFileList->Count()
                                       ? fStatsFileList->Entry(row)->DataFormatted().filename
                                       : UnicodeString();
        list->Add(name + u"\t" + Format(u"(%d)", {static_cast<std::int32_t>(t.token_freq)}));
    }
    return list;
}

std::unique_ptr<TStringList>
TKWDBList::WordNumbersToStringList(const std::vector<std::int32_t>& numbers) const {
    auto list = std::make_unique<TStringList>();
    for (std::int32_t n : numbers)
        list->Add(KWDBWordOf(*BaseWords, static_cast<std::uint32_t>(n)));
    return list;
}

// --- follow-up words

void TKWDBList::GenerateAssocFollowupWords(TWord_string_numsList& wd_string_nums, UnicodeString& prompt) {
    // Emptied before the early return, so the caller gets an empty prompt when no associates are
    // showing. The associates list must have been filled for a word first.
    prompt.clear();
    TKWDBAssociateList& showing = *fShowingAssociatesList;
    if (showing.Count() == 0 || showing.order_in_ParentList < 0)
        return;
    struct Item {
        std::uint32_t word;
        float strength;
    };
    Global_Busy_Dont_Show_Data = true;
    try {
        prompt = showing.GetParentPromptWD();
        const float minimum = fSettings.min_association_strength;
        // L1 takes the strong associates now on show. L2 will take words that come in through
        // them. Both hold word numbers, not rows.
        std::vector<Item> L1;
        for (std::int32_t i = 0; i < showing.Count() && !Stopping(panic_stop_at_EOF); ++i) {
            const TKWDBAssociate_rec& a = showing.Entry(i)->data;
            if (a.association_strength >= minimum)
                L1.push_back({a.parent_base_word_entry_number, a.association_strength});
        }
        const auto in = [](const std::vector<Item>& items, std::uint32_t w) {
            return std::any_of(items.begin(), items.end(), [w](const Item& x) { return x.word == w; });
        };
        std::vector<Item> L2;
        // A list of its own is used for the associates of each word, because the one on show is
        // read throughout the loop and must not be refilled.
        auto T = CreateKNList<TKWDBAssociateList>(Patroa, this);
        for (std::size_t x = 0; x < L1.size(); ++x) {
            if (Stopping(panic_stop_at_EOF))
                continue;
            MyYieldProcess();
            ThisTextPercent(static_cast<std::int64_t>(x), static_cast<std::int64_t>(L1.size()));
            const std::int32_t row = RowOfBaseWord(L1[x].word);
            const std::int32_t m = row < 0 ? -1 : FillAListOfAssociatesOf_KKWDnumber(*T, row);
            // Leaves out words without a row or without associates to show, and so also guards the
            // division by m below.
            if (m <= 0)
                continue;
            std::int32_t shared = 0;
            for (std::int32_t y = 0; y < T->Count(); ++y)
                if (in(L1, T->Entry(y)->data.parent_base_word_entry_number))
                    ++shared;
            // Tells whether the word's own associates overlap enough with L1. The division drops
            // the remainder: 3 shared of 8 is 37, which passes a limit of 37 and fails one of 38.
            if (shared * 100 / m < fSettings.clump_match_percent)
                continue;
            for (std::int32_t y = 0; y < T->Count(); ++y) {
                const TKWDBAssociate_rec& a = T->Entry(y)->data;
                const std::uint32_t w = a.parent_base_word_entry_number;
                // RowOf is asked before StrengthOf, because the -1 for a missing word would pass
                // when the minimum is low enough: with -4, half of it is -2. The tests on L1 and
                // L2 keep a word from being entered twice.
                if (a.association_strength >= minimum && !in(L1, w) && showing.RowOf(w) >= 0 &&
                    showing.StrengthOf(w) >= minimum / 2 && !in(L2, w))
                    L2.push_back({w, a.association_strength});
            }
        }
        std::vector<T5_longint_rec> entries;
        // The strength is stored as a whole number of thousandths, 7.256 as 7256, since the record
        // holds integers. L1 goes in first, and the stable sort keeps it ahead of L2 where
        // strengths are equal.
        for (const std::vector<Item>* items : {&L1, &L2})
            for (const Item& item : *items)
                entries.push_back({static_cast<std::int32_t>(Round(item.strength * 1000.0)),
                                   static_cast<std::int32_t>(item.word), 0, 0, 0});
        std::stable_sort(entries.begin(), entries.end(),
                         [](const T5_longint_rec& a, const T5_longint_rec& b) { return a.long0 > b.long0; });
        // Cut after sorting, so the strongest remain. A negative maximum counts as 0 and leaves
        // nothing.
        entries.resize(
            std::min(entries.size(), static_cast<std::size_t>(std::max(0, fSettings.max_followups))));
        for (T5_longint_rec& e : entries) {
            // The row is looked up now and stored with the entry. It is valid only while the
            // database keeps its order, so the list should be used before the next sort.
            const std::int32_t r = RowOfBaseWord(static_cast<std::uint32_t>(e.long1));
            if (r < 0) {
                e.long2 = kKWDBNoValue;
            } else {
                e.long2 = Entry(r)->data.overall_tokenfreq;
                e.long3 = Entry(r)->data.n_files;
            }
            e.long4 = r;
            wd_string_nums.AddOne(e);
        }
    } catch (...) {
        // The flag must fall when something fails too, or the grids would go on hiding their data;
        // the exception then continues to the caller.
        Global_Busy_Dont_Show_Data = false;
        throw;
    }
    Global_Busy_Dont_Show_Data = false;
}

// Adds one record for each text, behind any already in the list. In it long0 is the text number,
// long1 the sum of weights or -999 if none of the words is key there, and long2 the tokens of
// those words.
void TKWDBList::ComputeFilenumbersOfAssocClump(const TWord_string_numsList& wd_string_nums,
                                               T3LongintAndSingleList& file_info_1Based) {
    const std::int32_t texts = fStatsFileList->Count();
    const std::int32_t first = file_info_1Based.Count();
    for (std::int32_t n = 1; n <= texts && !Stopping(panic_stop_at_EOF); ++n) {
        MyYieldProcess();
        ThisTextPercent(n, texts);
        file_info_1Based.AddOne({{n, -999, 0}, 0.0f});
    }
    for (std::int32_t e = 0; e < wd_string_nums.Count(); ++e) {
        MyYieldProcess();
        const T5_longint_rec word = wd_string_nums.GetAValue(e);
        // A word without a row has -1 in long4. That gives no texts, so the Entry call inside the
        // loop is not reached with it.
        for (const TKWDBFileAndFreqRec& t : FileNumbersAndFreqOfARow(word.long4)) {
            // Text 3 in a list that already held 10 records is at 10 + 3 - 1 = 12. The test after
            // it also covers texts left out by a stop in the loop above.
            const std::int32_t at = first + static_cast<std::int32_t>(t.file_number_1Based) - 1;
            if (at < first || at >= file_info_1Based.Count())
                continue;
            T3LongintAndSingleRec r = file_info_1Based.GetOne(at);
            // The first word found in a text replaces the -999 by 0, so the sum does not start
            // from the mark.
            if (r.t3.long1 < 0)
                r.t3.long1 = 0;
            // Adds the number of texts the word is key in, not 1, so a widespread word weighs more
            // than a rare one. Words key in 20 and 5 texts give a text that has both 25.
            r.t3.long1 += Entry(word.long4)->data.n_files;
            r.t3.long2 += static_cast<std::int32_t>(t.token_freq);
            file_info_1Based.SetOne(at, r);
        }
    }
    for (std::int32_t i = file_info_1Based.Count() - 1; i >= first; --i) {
        MyYieldProcess();
        ThisTextPercent(file_info_1Based.Count() - 1 - i, file_info_1Based.Count() - first);
        T3LongintAndSingleRec r = file_info_1Based.GetOne(i);
        const std::int32_t text = r.t3.long0 - 1;
        const std::int32_t running_words =
            text >= 0 && text < fStatsFileList->Count()
                ? fStatsFileList->Entry(text)->BaseData().base.overall_token_count
                : 0;
        // The tokens are set against the running words of the text, which makes long and short
        // texts comparable. A text outside the statistics has 0 running words.
        r.s = Maths_routines::IntegerAsPercent(false, r.t3.long2, running_words, u"tokens").computed_value;
        file_info_1Based.SetOne(i, r);
    }
}

// --- centrality

void TKWDBList::GenerateTextCentralityScores(std::vector<TTextFileCentralityRec>& centrality) {
    // Old scores are removed first, since texts without a qualifying word are skipped below and
    // would otherwise keep theirs.
    fStatsFileList->ClearCentralityScores();
    centrality.assign(static_cast<std::size_t>(fStatsFileList->Count()), TTextFileCentralityRec{});
    for (std::size_t i = 0; i < centrality.size(); ++i)
        centrality[i].text_index = static_cast<std::int32_t>(i);
    for (std::int32_t r = 0; r < Count(); ++r) {
        MyYieldProcess();
        const TKWDB_entry_rec& d = Entry(r)->data;
        // The limit itself is not enough here: with 5 a word must be key in 6 texts or more.
        if (d.n_files <= fSettings.associate_min_texts)
            continue;
        for (std::int32_t i = 0; i < d.n_files && i < std::ssize(d.KWDB_file_numbers_1Based); ++i) {
            const std::int32_t t = d.KWDB_file_numbers_1Based[static_cast<std::size_t>(i)];
            if (t < 1 || t > std::ssize(centrality))
                continue;
            TTextFileCentralityRec& c = centrality[static_cast<std::size_t>(t - 1)];
            c.KW_Numbers.push_back(static_cast<std::int32_t>(d.base_word_entry_number));
            // The value is the word's frequency over the whole database, not in this text. A text
            // with words of overall frequency 30 and 10 gets mean 20 and deviation 10, so a high
            // mean marks a text whose key words are prominent in the others as well.
            c.KW_freqs.push_back(static_cast<float>(d.overall_tokenfreq));
        }
    }
    for (TTextFileCentralityRec& c : centrality) {
        MyYieldProcess();
        if (c.KW_freqs.empty())
            continue;
        const TMeanAndSD_Rec msd = MeanAndSD(c.KW_freqs);
        c.mean = msd.mean;
        c.sd = msd.sd;
        fStatsFileList->SetCentralityScore(c.text_index, msd);
    }
}

std::unique_ptr<TStringListWithStringAndMeanAndSD_rec>
TKWDBList::TextCentralityScoresAsStringlist(const std::vector<TTextFileCentralityRec>& centrality) const {
    auto list = std::make_unique<TStringListWithStringAndMeanAndSD_rec>();
    for (std::int32_t i = 0; i < fStatsFileList->Count(); ++i) {
        const TMeanAndSD_Rec score = fStatsFileList->GetCentralityScore(i);
        // A mean of exactly the limit is left out, and so is one that is not a number, for which
        // each comparison is false.
        if (!(score.mean > kListedCentrality))
            continue;
        UnicodeString words;
        // The records are matched to the texts by position. If fewer are passed in than there are
        // texts, the others are listed without words.
        if (i < std::ssize(centrality))
            for (std::int32_t n : centrality[static_cast<std::size_t>(i)].KW_Numbers) {
                if (!words.empty())
                    words += u",";
                words += KWDBWordOf(*BaseWords, static_cast<std::uint32_t>(n));
            }
        list->AddOne(fStatsFileList->FullFilenameOf(i).fullname, TStringAndMeanAndSD_rec{score, words});
    }
    list->SortOnMeans();
    return list;
}

// --- timeline

bool TKWDBList::ComputedTimeLine() {
    // False also means that the time-lines are switched off, in which case the old ones stay. An
    // empty database clears them and returns true.
    if (!GetCarryoutProcedureTagBoolean(kTimelineProcedureTag))
        return false;
    TKWDBTimelineList& timeline = *fKWDBTimelineList;
    timeline.ClearButNotGridHeadings();
    timeline.ClearOverallData();
    if (Count() == 0)
        return true;
    ShowProgressShortMessage(u"time-lines");
    const std::uint8_t basis = GetTimeLinePlotBase();
    using namespace JulianDateRoutines;
    // Texts without a date are counted in no period.
    const TYearMonthDay today = JulianDateToYearMonthDayRemovingConst(DateTimeToJulianAddingConst(Now()));
    // The search starts with the range turned round, today as the earliest and the year -4000 as
    // the latest, so the first dated text moves the limits inwards. When all texts are dated in
    // the future, today remains the earliest.
    TYearMonthDay earliest = today;
    TYearMonthDay latest{-4000, 1, 1};
    double earliest_julian = YearMonthDayToJulianAddingConst(earliest);
    double latest_julian = YearMonthDayToJulianAddingConst(latest);
    std::uint32_t overall_words = 0;
    const std::int32_t texts = fStatsFileList->Count();
    for (std::int32_t i = 0; i < texts && !Stopping(panic_stop_asap); ++i) {
        TKNBaseStatsEntry* text = fStatsFileList->Entry(i);
        if (!text || text->IsDeleted())
            continue;
        // Counted before the test for a date, so the overall number of words includes undated
        // texts, though these fall in no period.
        overall_words += static_cast<std::uint32_t>(std::max(0, text->BaseData().base.overall_token_count));
        const double date = text->TextualDate();
        if (date == 0)
            continue;
        if (date < earliest_julian) {
            earliest_julian = date;
            earliest = JulianDateToYearMonthDayRemovingConst(date);
        }
        if (date > latest_julian) {
            latest_julian = date;
            latest = JulianDateToYearMonthDayRemovingConst(date);
        }
    }
    // The range is widened to whole periods at both ends, so each dated text of the loop above has
    // a period to fall in.
    const TYearMonthDay start = StartOfPeriod(earliest, basis);
    const TYearMonthDay finish = EndOfPeriod(latest, basis);
    // With no dated text the finish lies before the start; the lower limit of 0 then gives empty
    // arrays instead of a negative size.
    const std::int32_t periods = std::max(0, PeriodsBetween(start, finish, basis));
    TTimeLineDataRec overall;
    overall.plotbasis = basis;
    overall.start_date = YearMonthDayToJulianAddingConst(start);
    overall.finish_date = YearMonthDayToJulianAddingConst(finish);
    overall.periods = static_cast<std::uint32_t>(periods);
    overall.hitsandWCounts.assign(static_cast<std::size_t>(periods), THitAndWordCountRec{0, 0});
    overall.searchword = u"Overall";
    // Each text's period (-1 outside) and running words.
    std::vector<std::int32_t> period_of(static_cast<std::size_t>(texts), -1);
    // Stays 0 for a text outside every period, so such a text adds nothing to a word's total of
    // running words. Working this out once per text spares the date arithmetic in the loop over
    // the words.
    std::vector<std::uint32_t> words_of(static_cast<std::size_t>(texts), 0);
    std::vector<std::uint32_t> period_words(static_cast<std::size_t>(periods), 0);
    for (std::int32_t i = 0; i < texts; ++i) {
        TKNBaseStatsEntry* text = fStatsFileList->Entry(i);
        const double date = text ? text->TextualDate() : 0;
        if (date == 0 || periods == 0)
            continue;
        const std::int32_t p = PeriodNumberFor(start, JulianDateToYearMonthDayRemovingConst(date), basis);
        if (p < 0 || p >= periods)
            continue;
        period_of[static_cast<std::size_t>(i)] = p;
        words_of[static_cast<std::size_t>(i)] =
            static_cast<std::uint32_t>(std::max(0, text->BaseData().base.overall_token_count));
        period_words[static_cast<std::size_t>(p)] += words_of[static_cast<std::size_t>(i)];
    }
    for (std::int32_t p = 0; p < periods; ++p)
        overall.hitsandWCounts[static_cast<std::size_t>(p)].wordcount =
            period_words[static_cast<std::size_t>(p)];
    std::uint64_t overall_hits = 0;
    for (std::int32_t a = 0; a < Count(); ++a) {
        const TKWDB_entry_rec& d = Entry(a)->data;
        TTimeLineDataRec rec;
        rec.plotbasis = basis;
        rec.start_date = overall.start_date;
        rec.finish_date = overall.finish_date;
        rec.periods = overall.periods;
        rec.hitsandWCounts.assign(static_cast<std::size_t>(periods), THitAndWordCountRec{0, 0});
        rec.searchword = WordOfRow(*Entry(a));
        overall_hits += static_cast<std::uint32_t>(std::max(0, d.overall_tokenfreq));
        for (std::int32_t i = 0; i < d.n_files && i < std::ssize(d.KWDB_file_numbers_1Based); ++i) {
            MyYieldProcess();
            const std::int32_t t = d.KWDB_file_numbers_1Based[static_cast<std::size_t>(i)] - 1;
            const std::int32_t f =
                i < std::ssize(d.KW_freqs_0Based) ? d.KW_freqs_0Based[static_cast<std::size_t>(i)] : 0;
            // Added before the text's number and period are checked, so the total covers all the
            // texts listed in the row.
            rec.hits_total += static_cast<std::uint32_t>(f);
            if (t < 0 || t >= texts)
                continue;
            rec.wordcount_total += words_of[static_cast<std::size_t>(t)];
            const std::int32_t p = period_of[static_cast<std::size_t>(t)];
            if (p < 0)
                continue;
            overall.hitsandWCounts[static_cast<std::size_t>(p)].hits += static_cast<std::uint32_t>(f);
            THitAndWordCountRec& pair = rec.hitsandWCounts[static_cast<std::size_t>(p)];
            // Set, not added: the period's words are already the sum over its texts, and a second
            // text of the same period must not count them again. The hits on the next line are
            // added up.
            pair.wordcount = period_words[static_cast<std::size_t>(p)];
            pair.hits += static_cast<std::uint32_t>(f);
            rec.max_hits = Larger(rec.max_hits, pair.hits);
            rec.max_wordcount = Larger(rec.max_wordcount, pair.wordcount);
        }
        // The -1 tells a word without dated running words from one with no hits. Otherwise 6 hits
        // in 12,000 words give 0.5. The factor 1000.0 makes the product a double, so large totals
        // do not overflow.
        rec.hitsper1000 = rec.wordcount_total == 0
                              ? -1.0f
                              : static_cast<float>(rec.hits_total * 1000.0 / rec.wordcount_total);
        timeline.Add(new TKWDBTimelineEntry(&timeline, rec));
    }
    overall.hits_total = static_cast<std::uint32_t>(overall_hits);
    overall.wordcount_total = overall_words;
    for (const THitAndWordCountRec& pair : overall.hitsandWCounts) {
        overall.max_hits = Larger(overall.max_hits, pair.hits);
        overall.max_wordcount = Larger(overall.max_wordcount, pair.wordcount);
    }
    overall.hitsper1000 = overall.wordcount_total == 0
                              ? -1.0f
                              : static_cast<float>(overall.hits_total * 1000.0 / overall.wordcount_total);
    timeline.SetOverallData(overall);
    timeline.ComputeDispersion();
    return timeline.Count() > 0;
}

// --- export

bool TKWDBList::ExportAsText(const UnicodeString& fname) {
    GetSettingsFromTEXTBUF();
    if (TProgressClass* p = Progress())
        p->ClearBarsOnly();
    // The database itself is put in alphabetical order and stays so after the export.
    SortOn(kwdb_alphabetical, true);
    UnicodeString text;
    // Pieces appended one by one: no temporary joined texts.
    const auto line = [&text](std::u16string_view first, std::u16string_view second = {}) {
        text += first;
        text += second;
        text += u"\r\n";
    };
    const auto words_count = Format(u"%.0n words", {static_cast<double>(Count())}, FormatSettings);
    line(u"texts");
    // Texts are numbered from 1 as in the rows, so the numbers printed with each word in the last
    // part can be looked up in this list.
    for (std::int32_t i = 0; i < fStatsFileList->Count(); ++i)
        line(u"\t",
             Format(u"text %s", {Format(u" (%d) %s", {i + 1, fStatsFileList->FullFilenameOf(i).fullname})}));
    line(u"");
    line(u"Zuruvizo Database");
    line(words_count);
    for (std::int32_t r = 0; r < Count(); ++r)
        line(u"\t",
             Format(u"word %.0n = %s", {static_cast<double>(r + 1), WordOfRow(*Entry(r))}, FormatSettings));
    line(u"");
    line(Format(u"%s: %s (%s)", {words_count, UnicodeString(u"text file"), UnicodeString(u"frequency")}));
    // A stop ends this part early; what was gathered up to then is still written to the file.
    for (std::int32_t r = 0; r < Count() && !Stopping(panic_stop_asap); ++r) {
        MyYieldProcess();
        ShowProgressOverallPercent(r, Count());
        const UnicodeString word = WordOfRow(*Entry(r));
        if (r % kRowsPerProgress == 0)
            ShowProgressLongMessage(word);
        line(word);
        UnicodeString texts = u"\t";
        for (const TKWDBFileAndFreqRec& t : FileNumbersAndFreqOfARow(r)) {
            texts += u'\t';
            texts += Format(u"%d (%d)", {static_cast<std::int32_t>(t.file_number_1Based),
                                         static_cast<std::int32_t>(t.token_freq)});
        }
        line(texts);
    }
    // The whole text is built in memory and encoded as UTF-16 with a byte order mark, then handed
    // over at once, so nothing is written before the text is ready.
    const std::string bytes = Utf16LeWithMark(text);
    // A failed write raises an exception with the file's name; the function itself returns true or
    // not at all.
    if (!SafeReplaceFile(fname, bytes))
        throw Exception(u"Failed to write " + fname);
    return true;
}

// --- list overrides

void TKWDBList::EnsureAlphabeticalAscendingSort() {
    // The defaults leave the sort descending, so the kind is set after them and the direction is
    // then turned until it ascends.
    SetSortSettingsToDefault(false);
    Set1Sort(main_sort, kwdb_alphabetical);
    ToggleMainSortAscendsUntilAscending();
}

void TKWDBList::SetSortSettingsToDefault(bool clearing) {
    TKNEldestSister::SetSortSettingsToDefault(clearing);
    // Comes after the base class, whose own defaults it replaces: the words in the most texts go
    // to the top.
    Set1Sort(main_sort, kwdb_n_files);
    SetSortAscending(main_sort, false);
}

UnicodeString TKWDBList::CheckedPPMFormatHeading(std::int32_t type, const TGrid_data_rec& cell) {
    const TNumberDisplay display = WordsPerMillionDisplay();
    // Type 3 goes with column 3 of NumericalData, which uses the same display setting.
    if (type == 3 && display != gdd_per_cent)
        return ConvertedHeading(cell.GridHeading.heading, display);
    return cell.GridHeading.heading;
}

TGrid_data_rec TKWDBList::DrawgridDataRec(std::int32_t column, std::int32_t& row,
                                          TGrid_alternatives grid_kind) {
    // As in the associates list, the row and TrueColumn are read after this call, since it may
    // change the one and fills in the other.
    TGrid_data_rec cell = TKNEldestSister::DrawgridDataRec(column, row, grid_kind);
    if (!cell.DataOK || cell.IsEdgeData || row < 0 || row >= Count() || cell.TrueColumn <= 0)
        return cell;
    const std::int32_t c = cell.TrueColumn;
    TKWDBEntry& entry = *Entry(row);
    if (c == 1 || c == PredefinedSetColumnNumber() || IsASetColumnColumn(c)) {
        cell.data_type = ddt_string;
        cell.word_details[dgso_main] = entry.GetAWordAsString(row, c);
        return cell;
    }
    if (c == 6) {
        cell.data_type = ddt_string;
        UnicodeString text;
        const auto put_in_front = [&text](const UnicodeString& item) {
            // Each new item goes in front of the earlier ones: x, y and z are shown as z·y·x. With
            // associates in order of strength, the strongest is at the right end.
            text = text.empty() ? item : item + u"\u00B7" + text;
        };
        const TKWDB_entry_rec& d = entry.data;
        // One column serves two contents. The sort on it makes the same choice in SetBase and
        // CompareClustersOrAssociates, so all three must change together.
        if (fSettings.show_related_clusters) {
            if (d.related_clusters)
                for (std::int32_t i = 0; i < d.related_clusters->Count(); ++i)
                    put_in_front(Lowercase((*d.related_clusters)[i]));
        } else if (d.associates) {
            std::int32_t shown = 0;
            // Counts the associates shown, not those looked at, so hidden ones do not use up the
            // eight places.
            for (std::int32_t i = 0; i < d.associates->Count() && shown < kAssociatesShownInRow; ++i)
                if (d.associates->Entry(i)->WorthyOfDisplay()) {
                    put_in_front(Lowercase(d.associates->Entry(i)->MainWordOnly()));
                    ++shown;
                }
        }
        cell.word_details[dgso_main] = text;
        return cell;
    }
    cell.data_type = ddt_number;
    cell.n_and_disp = NumericalData(c, row);
    FinishNumberCell(cell);
    return cell;
}

TWordFreqAndSourceNum TKWDBList::GetNextCloudDatum() {
    // The cursor moves at each call, also beyond the last row. The weight in this cloud is the
    // word's overall frequency, whereas the associates' cloud uses the number of texts.
    const std::int32_t n = cloudData.nextWordCloudNum++;
    if (n < 0 || n >= Count())
        return {};
    return {WordOfRow(*Entry(n)), Entry(n)->data.overall_tokenfreq, n + 1};
}

std::int32_t TKWDBList::HeaderColumnToSortNeeded(TSortLevel index, std::int32_t ATrueCol) {
    if (IsASetColumnColumn(ATrueCol))
        return kwdb_category;
    switch (ATrueCol) {
    case 1:
        return AlphabeticalSubSort == sort_reverse_word ? kwdb_reverse : kwdb_alphabetical;
    // Columns 2 and 3 share one sort: the percentage is the number of texts over the same total
    // for all rows.
    case 2:
    case 3:
        return kwdb_n_files;
    case 4:
        return kwdb_overall_freq;
    case 5:
        return kwdb_associates;
    case 6:
        return kwdb_clusters_or_associates;
    default:
        return TKNEldestSister::HeaderColumnToSortNeeded(index, ATrueCol);
    }
}

TNumberDisplayAndSinglesRec TKWDBList::NumericalData(std::int32_t ACol, std::int32_t ARow) {
    if (ARow < 0 || ARow >= Count())
        return NumericalValue(kKWDBNoValue);
    const TKWDB_entry_rec& d = Entry(ARow)->data;
    switch (ACol) {
    case 0:
        return NumericalValue(static_cast<float>(ARow + 1));
    case 2:
        return NumericalValue(static_cast<float>(d.n_files));
    case 3: {
        // The share is of all the texts in the statistics: 12 of 48 give 25 per cent. The divisor
        // is at least 1, so an empty statistics list causes no division by zero.
        const TNumberDisplay display = WordsPerMillionDisplay();
        TNumberDisplayAndSinglesRec r = NumericalValue(
            Maths_routines::AsPercentOrPPMOfTotal(d.n_files, std::max(1, fStatsFileList->Count()), display),
            display);
        r.source_value = static_cast<float>(d.n_files);
        return r;
    }
    case 4:
        return NumericalValue(static_cast<float>(d.overall_tokenfreq));
    case 5:
        // Counts the associates kept in the row, including those that WorthyOfDisplay hides.
        return NumericalValue(static_cast<float>(d.associates ? d.associates->Count() : 0));
    default:
        if (ACol >= 8) {
            const std::int32_t standard = Base_headingsu::OfficialStandardNOfHeaders(lt_KW_database_list);
            return GetParsedValue(ACol - standard, ARow, ACol);
        }
        return NumericalValue(1);
    }
}

T3Boolean TKWDBList::Set1Sort(TSortLevel index, std::int32_t Value) {
    TKNEldestSister::Set1Sort(index, Value);
    // A negative Value asks for the comparison of the kind already set at this level, which
    // rebinds it without choosing a new one.
    const std::int32_t kind = Value >= 0 ? Value : KNSortSettings.sort_ints[index];
    using C = TKNBaseListSortCompare;
    C compare;
    switch (kind) {
    case kwdb_alphabetical:
        compare = C::Of<&TKWDBList::CompareWords>(this);
        // Records that the alphabetical direction is known; if this is the main level, the main
        // sort is also marked as alphabetical.
        KNSortSettings.knows_whether_alph_ascending = 1;
        if (index == main_sort)
            KNSortSettings.main_sort_is_alphabetical = 1;
        break;
    case kwdb_n_files:
        compare = C::Of<&TKWDBList::CompareNFiles>(this);
        break;
    case kwdb_overall_freq:
        compare = C::Of<&TKWDBList::CompareFreqs>(this);
        break;
    case kwdb_associates:
        compare = C::Of<&TKWDBList::CompareAssociates>(this);
        break;
    case kwdb_clusters_or_associates:
        compare = C::Of<&TKWDBList::CompareClustersOrAssociates>(this);
        break;
    case kwdb_category:
        compare = C::Of<&TKWDBList::CompareCategories>(this);
        break;
    case kwdb_reverse:
        compare = C::Of<&TKWDBList::CompareReversed>(this);
        break;
    default: // kind 2 has no comparison
        return t3b_unknown;
    }
    KNSortComparisons.mainsorts[index] = compare;
    return t3b_unknown;
}

void TKWDBList::SetBase(TKNBaseListObject* P, TSortLevel SortStage) {
    auto* row = static_cast<TKWDBEntry*>(P);
    const TKWDB_entry_rec& d = row->data;
    // The word is stored for each kind of sort, and the category and reverse kinds then replace it
    // by their own key. The field set here must be the one the comparison bound in Set1Sort reads.
    base_compare_string = WordOfRow(*row);
    switch (KNSortSettings.sort_ints[SortStage]) {
    case kwdb_n_files:
        base_compare_int = d.n_files;
        break;
    case kwdb_overall_freq:
        base_compare_int = d.overall_tokenfreq;
        break;
    case kwdb_associates:
        base_compare_int = d.associates ? d.associates->Count() : 0;
        break;
    case kwdb_clusters_or_associates:
        // Chooses the list with the same switch as CompareClustersOrAssociates. If the two
        // differed, a count of clusters would be compared with a count of associates.
        base_compare_int = fSettings.show_related_clusters
                               ? (d.related_clusters ? d.related_clusters->Count() : 0)
                               : (d.associates ? d.associates->Count() : 0);
        break;
    case kwdb_category: {
        const TStringTrueColumnAndColourRec category = row->GetCategory(true_current_sort_column);
        base_compare_string = category.s + IntToStr(category.background_colour);
        break;
    }
    case kwdb_reverse:
        base_compare_string = Reversed(base_compare_string);
        break;
    default:
        break;
    }
}

std::int32_t TKWDBList::CompareWords(void* Item) {
    const std::int32_t r =
        CompareIgnoringAsciiCase(WordOfRow(*static_cast<TKWDBEntry*>(Item)), base_compare_string);
    // During a typed search the answer follows the direction of the sort.
    return typed_search && !GetSortAscending(main_sort) ? -r : r;
}

std::int32_t TKWDBList::CompareNFiles(void* Item) {
    return IntegerComparison(static_cast<TKWDBEntry*>(Item)->data.n_files);
}

std::int32_t TKWDBList::CompareFreqs(void* Item) {
    return IntegerComparison(static_cast<TKWDBEntry*>(Item)->data.overall_tokenfreq);
}

std::int32_t TKWDBList::CompareAssociates(void* Item) {
    const TKWDB_entry_rec& d = static_cast<TKWDBEntry*>(Item)->data;
    return IntegerComparison(d.associates ? d.associates->Count() : 0);
}

std::int32_t TKWDBList::CompareClustersOrAssociates(void* Item) {
    const TKWDB_entry_rec& d = static_cast<TKWDBEntry*>(Item)->data;
    if (fSettings.show_related_clusters)
        return IntegerComparison(d.related_clusters ? d.related_clusters->Count() : 0);
    return IntegerComparison(d.associates ? d.associates->Count() : 0);
}

std::int32_t TKWDBList::CompareReversed(void* Item) {
    return CompareIgnoringAsciiCase(Reversed(WordOfRow(*static_cast<TKWDBEntry*>(Item))),
                                    base_compare_string);
}

std::int32_t TKWDBList::Find_Word(const void* w) {
    // The text must end with a zero character. The search ignores the case of A to Z and goes
    // through all the rows, so it works in any order of sorting and finds the first match from the
    // top.
    if (w == nullptr)
        return -1;
    const UnicodeString word(static_cast<const char16_t*>(w));
    for (std::int32_t i = 0; i < Count(); ++i)
        if (CompareIgnoringAsciiCase(WordOfRow(*Entry(i)), word) == 0)
            return i;
    return -1;
}

std::pair<std::unique_ptr<TStringList>, bool> TKWDBList::SelectedStatsFilenames(std::int32_t row) {
    auto ret = TKNEldestSister::SelectedStatsFilenames(row);
    if (row >= Count())
        return ret;
    // A negative row takes the whole database, any other just that row. Files are added after
    // those of the base class, and a name already in the list is not repeated.
    for (std::int32_t r = std::max(0, row); r < (row >= 0 ? row + 1 : Count()); ++r)
        for (const TKWDBFileAndFreqRec& t : FileNumbersAndFreqOfARow(r)) {
            const auto n = static_cast<std::int32_t>(t.file_number_1Based);
            const UnicodeString name = n >= 1 && n <= fStatsFileList->Count()
                                           ? fStatsFileList->FullFilenameOf(n - 1).fullname
                                           : UnicodeString();
            if (name.empty() || ret.first->IndexOf(name) >= 0)
                continue;
            ret.first->Add(name);
            ret.second = true;
        }
    return ret;
}

std::unique_ptr<TStringList> TKWDBList::DetailsOfCurrentSettings() {
    auto lines = TKNEldestSister::DetailsOfCurrentSettings();
    const TKeyWord_Database_settings& s = fSettings;
    const auto minimum = [](const UnicodeString& what, std::int32_t n) {
        return Format(u"minimum %s = %d", {what, n});
    };
    // The lines report the settings held by this database, which were read when it was built,
    // computed or loaded, and not necessarily those chosen since.
    lines->Add(Format(u"database total files = %.0n", {static_cast<double>(database_total_text_files)},
                      FormatSettings));
    lines->Add(Format(u"negative KWs excluded = %s", {UnicodeString(u"True")}));
    lines->Add(minimum(u"texts for database", s.min_texts_for_database));
    lines->Add(minimum(u"KWs per text", s.min_KWs_per_text));
    lines->Add(Format(u"associate procedure = %s",
                      {RelationshipAsString(static_cast<TRelationshipStats>(s.association_statistic))}));
    lines->Add(minimum(u"associate texts", s.associate_min_texts));
    lines->Add(Format(u"maximum %s = %d", {UnicodeString(u"associates"), s.max_associate_entries}));
    lines->Add(Format(u"minimum %s = %.2n",
                      {UnicodeString(u"associate strength"), static_cast<double>(s.min_association_strength)},
                      FormatSettings));
    return lines;
}

// --- stream

bool TKWDBList::SaveToStream(TStream& stream) {
    try {
        // Raised before anything is written, because each row asks for the version to decide which
        // of its parts to save. An older database is thus saved in the current form.
        SetVersionNumber(std::max(GetVersionNumber(), kKWDBListVersion));
        // The total travels inside the settings, so that it is known on reading before the rows,
        // which check their text numbers against it.
        fSettings.temp_total_text_files = database_total_text_files;
        const std::uint8_t spare = 0;
        // The order is the spare byte, the settings, the rows, the statistics, the time-lines and
        // then the words. The settings go out as one block of memory, so a change to the fields of
        // that record changes the file format.
        if (!stream.WriteWhole(spare) || !stream.WriteWhole(fSettings) ||
            !TKNEldestSister::SaveToStream(stream) || !fStatsFileList->SaveToStream(stream) ||
            !fKWDBTimelineList->SaveToStream(stream))
            return false;
        BaseWords->SaveToStream(stream, teUnicode);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TKWDBList::ReadFromStream(TStream& stream) {
    try {
        // A loaded database has no tree, so AddToDatabase refuses texts until BeganTheDatabase or
        // CheckSeed makes one. A false result from here on can leave the list partly filled.
        TreeList.reset();
        std::uint8_t spare = 0;
        if (!stream.ReadWhole(spare) || !stream.ReadWhole(fSettings))
            return false;
        // Both lines must come before the rows are read: each row checks its text numbers against
        // this total and adds its clusters to the sum that starts at 0.
        database_total_text_files = fSettings.temp_total_text_files;
        fSettings.related_clusters = 0;
        if (!TKNEldestSister::ReadFromStream(stream) || !fStatsFileList->ReadFromStream(stream))
            return false;
        // Older databases have no timeline: none is kept from before.
        fKWDBTimelineList->ClearButNotGridHeadings();
        fKWDBTimelineList->ClearOverallData();
        if (GetVersionNumber() >= kKWDBListVersion && !fKWDBTimelineList->ReadFromStream(stream))
            return false;
        SetUnicode(true);
        // The sum is complete now that the rows are in; the value stored in the file is not used.
        fSettings.show_related_clusters = fSettings.related_clusters > 0 ? 1 : 0;
        BaseWords->Clear();
        // The words come last, so while the rows are being read their word numbers have no
        // matching texts yet and must not be looked up.
        BaseWords->LoadFromStream(stream, teUnicode);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace kn
