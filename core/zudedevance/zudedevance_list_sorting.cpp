// Sorting a zudedevance: the keys the list plugs into the list base's
// three-level sort engine, the column a click sorts on, and the count of a
// highlighted collocate in each line.
#include "core/shell/kvane_minimal_progress.h"
#include "core/shell/tindral_filename_list.h"
#include "core/zudedevance/zudedevance_entry.h"
#include "core/zudedevance/zudedevance_list.h"
#include "genpack1/Pointer_utils.h"
#include "genpack1/Useful_classes_base.h"
#include "platform/win/codepages.h"
#include "platform/win/collation.h"
#include "suite/Maths_routines.h"

#include <string>
#include <string_view>

namespace kn {

namespace {

// Turns the key number chosen for a sort level into values that rows can be compared by. Set1Sort
// gives the engine a comparison per level; in a sort, SetBase loads the base row's value into the
// base_compare members and CompareRowWithBase holds another row against it. The three levels share
// those members, so a comparison holds good while the last SetBase was for the same level. Both
// sides must read a key in the same way, so a new key needs a branch in both. Word ranks and
// collocate counts are kept for reuse during a sort, and DoASort drops the old ones before it
// starts.
constexpr std::int32_t kLastKey = cs_byte_position;

// Relies on the word keys being consecutive. SetBase and CompareRowWithBase add such a key to
// span_L05 to get the span, so key 0 reads the word at span_L05 and key 1 the one after it.
bool IsWordKey(std::int32_t key) {
    return key >= cs_left5 && key <= cs_right5;
}

// The text statistic behind the number and position keys 19 .. 26.
Ttext_stats TextStatOfKey(std::int32_t key) {
    // Number and position keys of one unit share a statistic, since both are read from the same
    // record. The section keys have no case of their own and fall to the default, so a key from
    // outside this group would silently be read as a section key.
    switch (key) {
    case cs_sentence_number:
    case cs_sentence_position:
        return sentence_stats;
    case cs_paragraph_number:
    case cs_paragraph_position:
        return paragraph_stats;
    case cs_heading_number:
    case cs_heading_position:
        return heading_stats;
    default:
        return section_stats;
    }
}

// Characters in place in a stored line, in the line's width.
struct TLineSpan {
    // Borrowed, not owned: it points into the stored line, a scratch buffer or a collocate text,
    // and goes stale when that changes. Null means there is no word.
    const void* start = nullptr;
    std::int32_t length = 0;
};

// The word of a line at a span position; empty when the line has none there
// or when the stored position lies outside the line (a damaged file). A
// word that reaches into the blanks a shared line ends with, which it does
// not hold, is read from a whole copy of the line made in `scratch`.
TLineSpan WordAtSpan(const TTindralEntryRec& rec, std::int32_t span, bool wide, std::vector<char>& scratch) {
    if (!rec.conc_line)
        return {};
    const TSortInfoRec pos = GetSortPosition(rec, span);
    // Start positions count from the midpoint, so words to the left have negative ones: midpoint
    // 40 and start -6 give character 34.
    const std::int32_t from = rec.midpoint + pos.start_position;
    const TLineChars chars = LineCharsOf(rec, wide);
    // Length() takes in the blanks at the line's end, while held, used below, counts the
    // characters really stored. With 50 held of 60, a word at 48 of length 4 ends at 52: it passes
    // this test but has to be read from the copy.
    if (pos.coll_length <= 0 || from < 0 || from + pos.coll_length > chars.Length())
        return {};
    const void* line =
        from + pos.coll_length <= chars.held ? rec.conc_line : LineAsTerminated(rec, wide, scratch);
    // When the copy was used, the result points into scratch, so the next call with the same
    // buffer may overwrite it. Two words that are needed together need two buffers.
    return {PointerAtCharIndex(line, wide, from), pos.coll_length};
}

// The locale comparison of two spans less 2: -1, 0 or 1 (and -2 when the
// comparison cannot be made, as the system call gives it).
std::int32_t CompareSpans(std::uint32_t lcid, std::uint32_t flags, const TLineSpan& a, const TLineSpan& b,
                          bool wide) {
    // A span without a start counts as length 0 whatever its length field says, so a null pointer
    // is not read.
    const auto length = [](const TLineSpan& s) { return static_cast<std::size_t>(s.start ? s.length : 0); };
    if (wide)
        return CompareStringW(lcid, flags, {static_cast<const char16_t*>(a.start), length(a)},
                              {static_cast<const char16_t*>(b.start), length(b)}) -
               2;
    return CompareStringA(lcid, flags, {static_cast<const char*>(a.start), length(a)},
                          {static_cast<const char*>(b.start), length(b)}) -
           2;
}

// The first of the row's other context words; empty when it has none.
UnicodeString FirstContextWord(const TZudedevanceEntry& row) {
    const TTindralEntryRec& rec = row.fData;
    const TSortInfoRecList* words = rec.lists.OtherWords();
    if (!words || words->Count() == 0 || !rec.conc_line)
        return {};
    const TSortInfoRec word = words->Item(0);
    const UnicodeString line = row.LineAsString();
    const std::int32_t from = rec.midpoint + word.start_position;
    // A start at or past the end is refused here, because substr throws when the start lies beyond
    // the text. A word that begins inside but runs over the end is cut instead: from 47 with
    // length 6 in a line of 50 gives 3 characters.
    if (word.coll_length <= 0 || from < 0 || from >= static_cast<std::int32_t>(line.size()))
        return {};
    return line.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(word.coll_length));
}

// The tag-file tag context of the hit from its sort position on; an empty
// text when the row has none.
const void* TagContextFromSortPosition(const TTindralEntryRec& rec, bool wide) {
    const void* context = TagContextOf(rec);
    if (!context)
        return PointerAtCharIndex(nullptr, wide, 0);
    const std::int32_t length = Global_LengthFuncts[wide ? 1 : 0](context);
    // A sort position beyond the context is pulled back to its terminator, so it compares as an
    // empty text: position 20 in a context of 12 characters becomes 12.
    const std::int32_t from = std::min<std::int32_t>(TagContextSortPtrposOf(rec), length);
    return PointerAtCharIndex(context, wide, from);
}

// The comparison functions used for whole lines take no length, so they need a text that ends in a
// 0. The result may lie in scratch, which is why the base row and the compared row pass different
// buffers.
const void* LineOrEmpty(const TTindralEntryRec& rec, bool wide, std::vector<char>& scratch) {
    return rec.conc_line ? LineAsTerminated(rec, wide, scratch) : PointerAtCharIndex(nullptr, wide, 0);
}

} // namespace

// ---------------------------------------------------------------------------
// Keys and levels

std::int32_t TZudedevanceList::HeaderColumnToSortNeeded(TSortLevel index, std::int32_t ATrueCol) {
    if (index > third_sort)
        return TKNEldestSister::HeaderColumnToSortNeeded(index, ATrueCol);
    // Asked before the table, so a set column sorts by set at all three levels even if its number
    // is between 1 and 15.
    if (IsASetColumnColumn(ATrueCol))
        return cs_set;
    // By true column 1 .. 15: the main level's key, then the lower levels'.
    static constexpr std::uint8_t keys[15][2] = {
        {cs_left5, cs_left5},
        {cs_set, cs_set},
        {cs_by_tag, cs_file_percent},
        {cs_word_number, cs_word_number},
        {cs_sentence_number, cs_sentence_position},
        {cs_sentence_position, cs_sentence_number},
        {cs_paragraph_number, cs_paragraph_position},
        {cs_paragraph_position, cs_paragraph_number},
        {cs_heading_number, cs_heading_position},
        {cs_heading_position, cs_heading_number},
        {cs_section_number, cs_section_position},
        {cs_section_position, cs_section_number},
        {cs_filename, cs_word_number},
        {cs_textdate, cs_left5},
        {cs_file_percent, cs_file_percent},
    };
    if (ATrueCol < 1 || ATrueCol > 15)
        return TKNEldestSister::HeaderColumnToSortNeeded(index, ATrueCol);
    // True columns count from 1 and the table from 0. Column 5 gives cs_sentence_number for the
    // main level and cs_sentence_position for the second and third, so ties within a sentence
    // number are settled by position.
    return keys[ATrueCol - 1][index == main_sort ? 0 : 1];
}

// Sets the key of one level without sorting; the rows move at the next DoASort. A level beyond the
// third is refused before anything is changed.
T3Boolean TZudedevanceList::Set1Sort(TSortLevel index, std::int32_t Value) {
    if (index > third_sort)
        return t3b_unknown;
    const T3Boolean result = TKNEldestSister::Set1Sort(index, Value);
    // The holder's settings get the key as well, narrowed to a byte and before the range check
    // below, so -1 is stored as 255. The comparisons here do not read this copy; they use
    // SortKeyOf.
    if (TZudedevanceHolderAccess* holder = Holder())
        holder->ConcSettings().TrebleSort[index] = static_cast<std::uint8_t>(Value);
    TKNBaseListSortCompare& compare = KNSortComparisons.mainsorts[index];
    // A level without a key must not keep the comparison of the key it had:
    // the engine would sort it on stale base values.
    compare = {};
    // Keys outside 0 to kLastKey leave the level with the empty comparison just set. A key added
    // after cs_byte_position is ignored until kLastKey is raised.
    if (Value < 0 || Value > kLastKey)
        return result;
    // The level is a template argument of CompareOnLevel and must be known at compile time, so a
    // running index has to be spelled out case by case.
    switch (index) {
    case main_sort:
        compare = TKNBaseListSortCompare::Of<&TZudedevanceList::CompareOnLevel<main_sort>>(this);
        break;
    case second_sort:
        compare = TKNBaseListSortCompare::Of<&TZudedevanceList::CompareOnLevel<second_sort>>(this);
        break;
    case third_sort:
        compare = TKNBaseListSortCompare::Of<&TZudedevanceList::CompareOnLevel<third_sort>>(this);
        break;
    }
    // Word keys and the collocate count compare with fSpecialCmpFlags, so the flags of this level
    // are brought up to date together with its key.
    if (IsWordKey(Value) || Value == cs_set || Value == cs_highlighted_collocate)
        TryToSetCaseSensitivity(index);
    if (IsWordKey(Value) && index == main_sort)
        KNSortSettings.main_sort_is_alphabetical = 1;
    return result;
}

void TZudedevanceList::TryToSetCaseSensitivity(TSortLevel index) {
    if (index > third_sort)
        return;
    // Built afresh from the default each time, so a level switched back to case-sensitive loses
    // NORM_IGNORECASE. The result is a snapshot: a later change of the setting has no effect on
    // the comparison until this is called again.
    std::uint32_t flags = my_default_sort;
    if (!Settings().sort_features.case_sensitive[index])
        flags |= NORM_IGNORECASE;
    fSpecialCmpFlags[index] = flags;
}

// Replaces two keys and makes the second level ascend. The direction of the main level and the key
// of the third are not set here.
void TZudedevanceList::Set2Sorts(std::int32_t one, std::int32_t two) {
    Set1Sort(main_sort, one);
    Set1Sort(second_sort, two);
    SetSortAscending(second_sort, true);
}

// As with Set2Sorts, just the second level is made to ascend; callers who need a direction for the
// main or third level must set it themselves.
void TZudedevanceList::SetThreeSorts(std::int32_t one, std::int32_t two, std::int32_t three) {
    Set1Sort(main_sort, one);
    Set1Sort(second_sort, two);
    Set1Sort(third_sort, three);
    SetSortAscending(second_sort, true);
}

void TZudedevanceList::SetSecondSortAsWordSort() {
    Set1Sort(second_sort, cs_left1);
}

// The base's defaults come first so that the file name key set afterwards wins. The keys of the
// second and third levels are left as the base's call leaves them.
void TZudedevanceList::SetSortSettingsToDefault(bool clearing) {
    TKNEldestSister::SetSortSettingsToDefault(clearing);
    Set1Sort(main_sort, cs_filename);
    for (const TSortLevel level : {main_sort, second_sort, third_sort})
        SetSortAscending(level, true);
}

// Chooses file name, then word number, as keys. No rows are moved, and the direction of the main
// level is not touched.
void TZudedevanceList::EnsureAlphabeticalAscendingSort() {
    Set2Sorts(cs_filename, cs_word_number);
}

void TZudedevanceList::SortAlphabeticallyAscending() {
    TKNEldestSister::SortAlphabeticallyAscending();
    // The keys go in after the base's own call and before the resort, which compares by whatever
    // keys are set at that moment. Rows with the same centre word are ordered by the word to its
    // left.
    Set2Sorts(cs_centre, cs_left1);
    // Needed because Set2Sorts leaves the main level's direction as it was.
    ToggleMainSortAscendsUntilAscending();
    CompleteResort(MainWordColumn());
}

// ---------------------------------------------------------------------------
// Sorting

void TZudedevanceList::CompleteResort(std::int32_t TrueCol) {
    ClearHighlightCollocFreqs();
    // The range takes in both ends, so an empty list is passed on as 0 to -1.
    DoASort(TrueCol, 0, Count() - 1);
    if (TProgressClass* progress = Global_ProgressClass())
        progress->ClearBarsOnly();
}

// The locale is changed before the sort because CompareRowWithBase asks Patroa for it at each
// comparison. Without a Patroa the new locale is dropped and the list is still sorted.
void TZudedevanceList::CompleteResort(std::uint32_t newLCID, std::int32_t TrueCol) {
    if (Patroa)
        Patroa->SetLCID(newLCID);
    CompleteResort(TrueCol);
}

void TZudedevanceList::DoASort(std::int32_t TrueCol, std::int32_t start, std::int32_t finish) {
    // Old counts may belong to another collocate, horizon or case setting. With them gone,
    // HighlightedCollocateCount works out a row again when its key is next needed.
    ClearHighlightCollocFreqs();
    // The mean word ranks are kept for the length of this sort only: the
    // reference list may change between sorts.
    struct TRarityForOneSort {
        // fSorting is what makes WordRarityOf use the map, so the map is emptied before the flag
        // goes up.
        explicit TRarityForOneSort(TZudedevanceList& list) : list_(list) {
            list_.fRarityDuringSort.clear();
            list_.fSorting = true;
        }
        // Runs also when the sort is left by an exception. The map is keyed by row address, so an
        // entry left behind could later answer for a different row at the same address.
        ~TRarityForOneSort() {
            list_.fSorting = false;
            list_.fRarityDuringSort.clear();
        }
        TZudedevanceList& list_;
    } rarity(*this);
    TKNEldestSister::DoASort(TrueCol, start, finish);
    if (TProgressClass* progress = Global_ProgressClass())
        progress->ClearBarsOnly();
}

// The one place where the key of a level is read during a sort, so the base row and the compared
// row go by the same key.
std::int32_t TZudedevanceList::SortKeyOf(TSortLevel level) const {
    return KNSortSettings.sort_ints[level];
}

// Loads the value that later rows are compared with. Each key fills the members that its branch of
// CompareRowWithBase reads; members of other keys may hold stale values.
void TZudedevanceList::SetBase(TKNBaseListObject* P, TSortLevel SortStage) {
    auto* row = dynamic_cast<TZudedevanceEntry*>(P);
    if (!row || SortStage > third_sort)
        return;
    const TTindralEntryRec& rec = row->fData;
    const bool wide = row->TextsWide();
    // Where the line starts; the keys that compare whole lines set a
    // zero-terminated copy below, as a shared line has no 0 of its own.
    base_compare_pointer = rec.conc_line;
    const std::int32_t key = SortKeyOf(SortStage);
    switch (key) {
    case cs_context_word_position:
        base_compare_string = FirstContextWord(*row);
        base_compare_wordlength = 0;
        base_compare_int = 0;
        break;
    case cs_set: {
        // The row itself, not compare_ID_base: the engine bases on rows
        // anywhere in the range.
        const TStringTrueColumnAndColourRec category = row->GetCategory(true_current_sort_column);
        // Text and colour form one string, so rows of the same category text but different colours
        // are kept apart: text A with colour 255 becomes A255. CompareRowWithBase must build its
        // string in the same way.
        base_compare_string = category.s + IntToStr(category.background_colour);
        break;
    }
    case cs_filename: {
        TTindralFilenamelist* files = Holder() ? Holder()->SourceFiles() : nullptr;
        base_compare_string = files ? files->GetFullFilename(rec.filenum_1_based_original - 1, true) : u"";
        // Kept beside the name so that CompareRowWithBase can recognise a row of the same text by
        // its number and skip fetching the name.
        base_compare_int = rec.filenum_1_based_original;
        break;
    }
    case cs_textdate:
        base_compare_double = rec.textfile_date;
        break;
    case cs_by_tag:
        base_compare_pointer = TagContextFromSortPosition(rec, wide);
        base_compare_wordlength = 0;
        base_compare_int = 0;
        break;
    case cs_file_percent:
    case cs_sentence_position:
    case cs_paragraph_position:
    case cs_heading_position:
    case cs_section_position:
        base_compare_float = FloatKeyOf(*row, key);
        break;
    case cs_highlighted_collocate:
        // A highlighted position outside the five words on either side falls back to the centre.
        // That includes span_R51, which HighlightedCollocateCount takes to mean the whole horizon.
        fcurrentsort_span = HighlightRec.span_pos >= span_L05 && HighlightRec.span_pos <= span_R05
                                ? HighlightRec.span_pos
                                : span_Centre;
        base_compare_int = IntegerKeyOf(*row, key, SortStage);
        break;
    case cs_whole_line:
        // The base row is copied into fBaseLine and compared rows into fRowLine. With one buffer,
        // the first comparison could overwrite the line the base points to.
        base_compare_pointer = LineOrEmpty(rec, wide, fBaseLine);
        break;
    default:
        if (IsWordKey(key)) {
            // The same sum as in CompareRowWithBase, so both rows give the word at the same place.
            fcurrentsort_span = static_cast<TZudedevance_span>(span_L05 + key);
            const TLineSpan word = WordAtSpan(rec, fcurrentsort_span, wide, fBaseLine);
            base_compare_pointer = word.start;
            base_compare_wordlength = word.length;
        } else {
            base_compare_int = IntegerKeyOf(*row, key, SortStage);
        }
        break;
    }
}

template <TSortLevel Level> std::int32_t TZudedevanceList::CompareOnLevel(void* row) {
    auto* entry = dynamic_cast<TZudedevanceEntry*>(static_cast<TKNBaseListObject*>(row));
    // A row of another type answers -1, as if it came before the base. The void pointer must have
    // started as a TKNBaseListObject pointer for the casts to be valid.
    return entry ? CompareRowWithBase(*entry, Level) : -1;
}

// Gives a negative, zero or positive answer as the row sorts before, with or after the base. The
// base pointer carries no width of its own and is read in this row's width, so rows compared with
// each other must have the same width.
std::int32_t TZudedevanceList::CompareRowWithBase(TZudedevanceEntry& row, TSortLevel level) {
    const TTindralEntryRec& rec = row.fData;
    const bool wide = row.TextsWide();
    const std::uint32_t lcid = Patroa ? Patroa->LCID() : 0;
    const std::int32_t key = SortKeyOf(level);
    if (IsWordKey(key))
        return CompareSpans(lcid, fSpecialCmpFlags[level], WordAtSpan(rec, span_L05 + key, wide, fRowLine),
                            {base_compare_pointer, base_compare_wordlength}, wide);
    switch (key) {
    case cs_context_word_position:
        return BaseStringComparison(FirstContextWord(row));
    case cs_set: {
        const TStringTrueColumnAndColourRec category = row.GetCategory(true_current_sort_column);
        return CategoriesStringComparison(category.s + IntToStr(category.background_colour));
    }
    case cs_filename: {
        // Rows of one text need no name.
        if (rec.filenum_1_based_original == base_compare_int)
            return 0;
        TTindralFilenamelist* files = Holder() ? Holder()->SourceFiles() : nullptr;
        return BaseStringComparison(files ? files->GetFullFilename(rec.filenum_1_based_original - 1, true)
                                          : UnicodeString());
    }
    case cs_textdate:
        return CompareJulianDates(rec.textfile_date, base_compare_double);
    case cs_by_tag:
        return Global_CompareLCIDFuncts[wide ? 1 : 0](lcid, TagContextFromSortPosition(rec, wide),
                                                      base_compare_pointer);
    case cs_whole_line:
        return Global_CompareLCIDFuncts[wide ? 1 : 0](lcid, LineOrEmpty(rec, wide, fRowLine),
                                                      base_compare_pointer);
    case cs_file_percent:
    case cs_sentence_position:
    case cs_paragraph_position:
    case cs_heading_position:
    case cs_section_position:
        return FloatComparison(FloatKeyOf(row, key));
    default:
        return IntegerComparison(IntegerKeyOf(row, key, level));
    }
}

// Serves the base row and the compared row alike, so both go through the same rule. An unlisted
// key gives 0 for both, which puts no order between them.
std::int32_t TZudedevanceList::IntegerKeyOf(TZudedevanceEntry& row, std::int32_t key, TSortLevel level) {
    const TTindralEntryRec& rec = row.fData;
    switch (key) {
    case cs_by_tag_distance:
        return TagContextDistanceOf(rec);
    case cs_word_number:
        return rec.word_num;
    case cs_sentence_number:
    case cs_paragraph_number:
    case cs_heading_number:
    case cs_section_number:
        return rec.extras.Number(TextStatOfKey(key));
    case cs_word_rarity:
        return WordRarityOf(row);
    case cs_highlighted_collocate:
        return HighlightedCollocateCount(row, level);
    case cs_byte_position:
        return rec.byte_position;
    default:
        return 0;
    }
}

float TZudedevanceList::FloatKeyOf(const TZudedevanceEntry& row, std::int32_t key) const {
    const TTindralEntryRec& rec = row.fData;
    // This percentage is stored in the row; the position keys below are worked out from a place
    // and a total.
    if (key == cs_file_percent)
        return rec.percent_of_file;
    const Ttext_stats unit = TextStatOfKey(key);
    // The unit's name is only the label of the record; the value does not
    // depend on it, so none is made for every comparison.
    return Maths_routines::IntegerAsPercent(!ShowNormalisedNumbers, rec.extras.Position(unit),
                                            rec.extras.OutOf(unit), UnicodeString())
        .computed_value;
}

// The mean is cut to a whole number, so rows with means of 120.2 and 120.9 tie and the next level
// decides. Outside a sort it is worked out at each call, as the map is valid for one sort.
std::int32_t TZudedevanceList::WordRarityOf(TZudedevanceEntry& row) {
    if (!fSorting)
        return static_cast<std::int32_t>(MeanWordRankOfLine(row));
    const auto found = fRarityDuringSort.find(&row);
    if (found != fRarityDuringSort.end())
        return found->second;
    const auto rank = static_cast<std::int32_t>(MeanWordRankOfLine(row));
    fRarityDuringSort.emplace(&row, rank);
    return rank;
}

// ---------------------------------------------------------------------------
// The highlighted collocate

std::int32_t TZudedevanceList::ZudedevanceEntryHighlightNumber(std::int32_t n) const {
    // Reads the count kept on the row and does no counting. A bad index or an empty slot gives 0,
    // the same answer as a row without matches.
    if (n < 0 || n >= Count() || !Get(n))
        return 0;
    return Entry(n)->Highlight().Highlight_number;
}

std::int32_t TZudedevanceList::CompareWordsReverseRow(void* row) {
    auto* entry = dynamic_cast<TZudedevanceEntry*>(static_cast<TKNBaseListObject*>(row));
    return TKNEldestSister::CompareWordsReverse(
        entry ? LineAsTerminated(entry->fData, entry->TextsWide(), fRowLine) : nullptr);
}

// Resets what is being looked for, not what was found; the counts on the rows go with
// ClearHighlightCollocFreqs.
void TZudedevanceList::ClearHighlightRec() {
    HighlightRec = TZudedevanceHighlightRec{};
}

void TZudedevanceList::ClearHighlightCollocFreqs() {
    // The counts on the rows and the kept matches describe the same search, so they are dropped
    // together.
    for (std::int32_t i = 0; i < Count(); ++i)
        if (TZudedevanceEntry* e = Entry(i))
            e->ClearHighlight();
    fHighlightMatches.clear();
}

// Null covers both a row that was not counted and one counted without a match. The pointer leads
// into the map, so it must not be held across a clearing or a new KeepHighlightMatches for the
// row.
const THighlightNumAndPos* TZudedevanceList::HighlightMatchesOf(const TZudedevanceEntry& row) const {
    const auto kept = fHighlightMatches.find(&row);
    return kept == fHighlightMatches.end() ? nullptr : &kept->second;
}

void TZudedevanceList::KeepHighlightMatches(const TZudedevanceEntry& row,
                                            const THighlightNumAndPos& counted) {
    // Rows without matches take no place in the map, and a recount that finds nothing removes what
    // an earlier one had kept.
    if (counted.Highlight_number > 0)
        fHighlightMatches[&row] = counted;
    else
        fHighlightMatches.erase(&row);
}

// Counts how often the collocate stands in the line, either at one chosen position or over the
// whole horizon.
std::int32_t TZudedevanceList::HighlightedCollocateCount(TZudedevanceEntry& row, TSortLevel level) {
    if (row.fData.highlight_counted)
        return row.Highlight().Highlight_number;
    const TTindralEntryRec& rec = row.fData;
    const TConcSettingsRec32& settings = Settings();
    const Tdouble_colloc_span horizons = CollocSpan(settings.colloc_horizons);
    // The horizon is shortened where the collocates_stop_at setting puts a barrier, so it can
    // differ from row to row.
    const std::int32_t leftmost =
        WalkSpanUntilBarrier(false, horizons.leftmost, settings.collocates_stop_at, rec);
    const std::int32_t rightmost =
        WalkSpanUntilBarrier(true, horizons.rightmost, settings.collocates_stop_at, rec);
    const std::int32_t wanted = HighlightRec.span_pos;
    // A single position beyond this row's own limits cannot match: with the right side cut at R2,
    // a wanted R3 gives 0. This answer is not stored on the row.
    if (wanted != span_R51 && (wanted < leftmost || wanted > rightmost))
        return 0;

    const bool wide = row.TextsWide();
    const std::uint32_t lcid = Patroa ? Patroa->LCID() : 0;
    const std::uint32_t flags = fSpecialCmpFlags[level > third_sort ? main_sort : level];
    // An 8-bit line is compared with the collocate in the line's code page.
    const std::string colloc_bytes =
        wide ? std::string() : UnicodeToCodePage(CodePage(), HighlightRec.colloc_w);
    // Points into HighlightRec or colloc_bytes, so both must stay unchanged while the lambda below
    // is in use.
    const TLineSpan colloc =
        wide ? TLineSpan{HighlightRec.colloc_w.c_str(),
                         static_cast<std::int32_t>(HighlightRec.colloc_w.size())}
             : TLineSpan{colloc_bytes.c_str(), static_cast<std::int32_t>(colloc_bytes.size())};
    const auto matches = [&](std::int32_t span) {
        const TLineSpan word = WordAtSpan(rec, span, wide, fRowLine);
        // Positions without a word are ruled out first, so they cannot equal an empty collocate. A
        // failed comparison gives -2 and also counts as no match.
        return word.length > 0 && CompareSpans(lcid, flags, word, colloc, wide) == 0;
    };

    std::int32_t count = 0;
    TZudedevance_span_Set found{};
    const auto test = [&](std::int32_t span) {
        if (matches(span)) {
            ++count;
            found.Include(static_cast<TZudedevance_span>(span));
        }
    };
    // The centre is tested even when one side is switched off. With limits L3 and R4 and matches
    // at L1 and R2 the count is 2, or 1 with only_right set.
    if (wanted == span_R51) {
        test(span_Centre);
        if (!HighlightRec.only_right)
            for (std::int32_t s = span_Centre - 1; s >= leftmost; --s)
                test(s);
        if (!HighlightRec.only_left)
            for (std::int32_t s = span_Centre + 1; s <= rightmost; ++s)
                test(s);
    } else {
        test(wanted);
    }
    row.SetHighlight(THighlightNumAndPos{static_cast<std::int16_t>(count), found});
    return count;
}

} // namespace kn
