/*
 * Ranks the words found at each position around a set of lines and keeps the result as a grid
 * list, one column per position. Counting gives every distinct word a number and tallies it per
 * position; computing then filters and sorts each position's words and lays the columns side by
 * side as rows. Rows own their word texts as raw pointers, narrow or wide by a flag each row
 * carries, and the list supplies the text conversion. The registered step ties this to the holder:
 * create the list, perhaps count ahead, compute, then save or read.
 */
#include "core/zudedevance/zudedevance_patterns.h"

#include "core/zudedevance/open_hash_index.h"
#include "core/zudedevance/whole_tindral_holder.h"
#include "core/zudedevance/zudedevance_clusters.h"
#include "core/zudedevance/zudedevance_line_words.h"
#include "genpack1/LemmaStopMatchTypes.h"
#include "genpack1/Pointer_utils.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/my_FileStreamU.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_types_mini.h"
#include "genpack3/headingsU.h"
#include "genpack3/work_base_elements.h"
#include "lemmatiser/lemmatiser.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/codepages.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_colours.h"
#include "sharedbuf/sharedbuf_records.h"
#include "suite/Base_headingsu.h"

#include <algorithm>
#include <exception>
#include <map>
#include <string_view>
#include <vector>

namespace kn {

namespace {

constexpr float kMissing = kNotApplicableValue;
// The ranking sort calls MyYieldProcess once per this many comparisons, so a long sort still lets
// other work run without paying for a yield on every comparison.
constexpr std::int32_t kComparisonsPerYield = 4096;

} // namespace

// ===========================================================================
// The row

TPatternEntry::TPatternEntry(TPatternsList* AParent)
    : TKNBaseListObject(AParent, AParent ? AParent->Patroa : nullptr),
      texts_wide_(AParent && AParent->IsTextFormatUnicode()) {}

// Takes over the word pointers in rec: they are copied as they stand and freed with the row. They
// must be in the list's current text form, since the width flag is taken from the list and decides
// how they are freed.
TPatternEntry::TPatternEntry(TPatternsList* AParent, const TPatternEntryRec& rec)
    : TKNBaseListObject(AParent, AParent ? AParent->Patroa : nullptr), data(rec),
      texts_wide_(AParent && AParent->IsTextFormatUnicode()) {}

TPatternEntry::~TPatternEntry() {
    FreeWords();
}

TPatternsList* TPatternEntry::List() const {
    return static_cast<TPatternsList*>(Parent);
}

bool TPatternEntry::Wide() const {
    return texts_wide_;
}

// Each text has to be released by the function matching the width it was allocated in, so
// texts_wide_ must still describe the stored words when this runs. Pointers are nulled, which
// makes a second call harmless.
void TPatternEntry::FreeWords() {
    for (void*& w : data.words) {
        if (w)
            Global_DeleteFuncts[texts_wide_ ? 1 : 0](w);
        w = nullptr;
    }
}

void TPatternEntry::ZeroTheDataRec() {
    TKNBaseListObject::ZeroTheDataRec();
    // Must come before the record is overwritten, as data holds the only pointers to the texts and
    // they would leak.
    FreeWords();
    data = TPatternEntryRec{};
}

// Replaces each narrow text by a wide copy decoded with the given codepage. A row already wide
// returns at once, so repeated calls do not decode twice; null words stay null.
void TPatternEntry::ConvertEntryToUnicode(std::uint32_t codepage) {
    if (texts_wide_)
        return;
    for (void*& w : data.words) {
        if (!w)
            continue;
        const UnicodeString text = CodePageToUnicode(codepage, static_cast<const char*>(w));
        Global_DeleteFuncts[0](w);
        w = Global_NewFuncts[1](text.c_str());
    }
    // Set only after the loop, because the flag speaks for all words of the row together.
    texts_wide_ = true;
}

// The column is turned into a slot, and the slot less kPatternFirstSlot is the index into words. A
// column outside the slots, or a row without a list, gives an empty string.
UnicodeString TPatternEntry::GetAWordAsString(std::int32_t, std::int32_t TrueCol) {
    const std::int32_t slot = PatternSlotFromColumn(TrueCol);
    if (slot < kPatternFirstSlot || slot > kPatternLastSlot || !List())
        return {};
    // The row's own width is passed rather than the list's current format, as the two can differ
    // until the row is converted.
    return List()->TextOf(data.words[static_cast<std::size_t>(slot - kPatternFirstSlot)], texts_wide_);
}

void TPatternEntry::SetAWordAsString(std::int32_t, std::int32_t TrueCol, const UnicodeString& text) {
    const std::int32_t slot = PatternSlotFromColumn(TrueCol);
    if (slot < kPatternFirstSlot || slot > kPatternLastSlot || !List())
        return;
    void*& w = data.words[static_cast<std::size_t>(slot - kPatternFirstSlot)];
    if (w)
        Global_DeleteFuncts[texts_wide_ ? 1 : 0](w);
    // Nulled before the new text is made, so that if NewText raises, the row does not keep a freed
    // pointer and free it again later.
    w = nullptr;
    texts_wide_ = texts_wide_ || List()->IsTextFormatUnicode();
    w = List()->NewText(text);
}

// Reads the frequencies, then the words, then sw_number where the version has it; this order must
// match SaveToStream. A short read or an exception gives false, and the row may then be partly
// filled.
bool TPatternEntry::ReadFromStream(TStream& stream) {
    try {
        ZeroTheDataRec();
        // Refreshed only after ZeroTheDataRec, which needs the old width to free the old words.
        texts_wide_ = List() && List()->IsTextFormatUnicode();
        if (!stream.ReadWhole(data.freqs))
            return false;
        // Each word goes into its slot at once, so that a read raising later
        // frees it with the row.
        for (void*& w : data.words) {
            w = ReadUnknownLengthPointer(stream, texts_wide_);
            // An empty text is stored as a null pointer, the same form an unfilled cell has. The
            // first character is tested in the row's width, since a wide character may have a zero
            // first byte.
            if (w &&
                (texts_wide_ ? *static_cast<const char16_t*>(w) == 0 : *static_cast<const char*>(w) == 0)) {
                Global_DeleteFuncts[texts_wide_ ? 1 : 0](w);
                w = nullptr;
            }
        }
        // Widens the list's frequency range while loading, with the frequencies of every position
        // counted, zeros of unfilled cells included.
        if (TPatternsList* list = List()) {
            for (std::int32_t f : data.freqs) {
                list->cloudData.lowest_frequency = std::min(list->cloudData.lowest_frequency, f);
                list->cloudData.highest_frequency = std::max(list->cloudData.highest_frequency, f);
            }
        }
        // Data of an earlier version has no sw_number, and reading one would eat into the next
        // row. A row without a parent is read as having it.
        const std::int32_t version = Parent ? Parent->GetVersionNumber() : kPatternsListSWNumberVersion;
        if (version >= kPatternsListSWNumberVersion && !stream.ReadWhole(data.sw_number))
            return false;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// sw_number is written whatever the list's version, while ReadFromStream expects it only from
// kPatternsListSWNumberVersion on; the version stored with the list therefore has to be high
// enough.
bool TPatternEntry::SaveToStream(TStream& stream) {
    try {
        if (!stream.WriteWhole(data.freqs))
            return false;
        for (const void* w : data.words)
            WriteTextInListWidth(stream, w, texts_wide_, List());
        return stream.WriteWhole(data.sw_number);
    } catch (const std::exception&) {
        return false;
    }
}

// ===========================================================================
// The list

TPatternsList::TPatternsList(TKNBaseHolder* APatrao, TZudedevanceList* ALines, std::int32_t ASignature)
    : TKNYoungerSister(APatrao, ALines, grid_patterns, lt_zudedevance_pattern_list, ASignature) {
    OnNumericalData = TOnNumericalData::Of<&TPatternsList::NumericalData>(this);
    cloudData.is_patterns_data = true;
}

TPatternsList::~TPatternsList() {
    // Cleared here while the object is still a TPatternsList; virtual calls made from a base
    // destructor would no longer reach this class's overrides.
    Clear();
}

TKNBaseListObject* TPatternsList::CreateEntry() {
    return new TPatternEntry(this);
}

void TPatternsList::Remove(std::int32_t index) {
    RemoveAndFreeRow(*this, index);
}

// The caller owns the returned text and must free it by the width the list had at this moment. A
// row built from the same list straight afterwards carries the matching flag.
void* TPatternsList::NewText(const UnicodeString& text) const {
    return NewTextInForm(text, IsTextFormatUnicode(), CodePage());
}

UnicodeString TPatternsList::TextOf(const void* p, bool wide) const {
    return TextInForm(p, wide, CodePage());
}

// The returned record shares its word pointers with the row, which still owns them: do not free
// them, nor use them once the row is changed or removed. A bad index gives an empty record.
TPatternEntryRec TPatternsList::PatternData(std::int32_t ARow) const {
    if (ARow < 0 || ARow >= Count() || !Get(ARow))
        return {};
    return Entry(ARow)->data;
}

// Column 0 is the row number from 1, and columns 1 to kPatternPositions are frequencies, so column
// 3 reads freqs[2]. Columns from the standard header count on are parsed values, renumbered from
// 0; any other column keeps the base class's answer.
TNumberDisplayAndSinglesRec TPatternsList::NumericalData(std::int32_t TrueCol, std::int32_t ARow) {
    TNumberDisplayAndSinglesRec base = TKNYoungerSister::NumericalData(TrueCol, ARow);
    if (ARow < 0 || ARow >= Count() || !Get(ARow))
        return NumericalValue(kMissing);
    if (TrueCol == 0)
        return NumericalValue(static_cast<float>(ARow + 1));
    if (TrueCol >= 1 && TrueCol <= kPatternPositions)
        return NumericalValue(
            static_cast<float>(Entry(ARow)->data.freqs[static_cast<std::size_t>(TrueCol - 1)]));
    const std::int32_t standard = Base_headingsu::OfficialStandardNOfHeaders(lt_zudedevance_pattern_list);
    if (TrueCol >= standard)
        return GetParsedValue(TrueCol - standard, ARow, TrueCol);
    return base;
}

TGrid_data_rec TPatternsList::DrawgridDataRec(std::int32_t ACurrentCol, std::int32_t& ARow,
                                              TGrid_alternatives AGridKind) {
    TGrid_data_rec cell = TKNYoungerSister::DrawgridDataRec(ACurrentCol, ARow, AGridKind);
    // Tested after the base call because ARow is passed by reference and may come back changed.
    if (!cell.DataOK || cell.IsEdgeData || ARow < 0 || ARow >= Count() || !Get(ARow))
        return cell;
    const std::int32_t column = cell.TrueColumn;
    // A position's grid column shows both its word and its frequency. Grid columns start at 1 here
    // but GetAWordAsString counts from 0, hence column - 1. A zero frequency leaves the number
    // display as the base set it.
    if (column >= 1 && column <= kPatternPositions) {
        TPatternEntry* e = Entry(ARow);
        cell.word_details[dgso_main] = e->GetAWordAsString(ARow, column - 1);
        const std::int32_t f = e->data.freqs[static_cast<std::size_t>(column - 1)];
        if (f > 0)
            cell.n_and_disp = NumericalValue(static_cast<float>(f));
        return cell;
    }
    if (cell.GridHeading.numerical) {
        cell.n_and_disp = NumericalData(column, ARow);
        CheckForDontShowConstAndDecimals(cell);
        if (!cell.NonApplicable && cell.GridHeading.percent_data && GetShouldColourPercentages()) {
            cell.SpecialColourOrFontWanted = true;
            cell.GridHeading.show_as_percent_colour = static_cast<std::int32_t>(
                GetAPercentageColour(static_cast<std::int32_t>(Round(cell.n_and_disp.computed_value))));
        }
    }
    return cell;
}

TWordFreqAndSourceNum TPatternsList::GetOneCloudDatum(std::int32_t index) {
    TWordFreqAndSourceNum datum;
    if (index < 0 || index >= Count() || !Get(index))
        return datum;
    // word_column is numbered like the grid, from 1, so it gets the same shift as in
    // DrawgridDataRec. A column that is no position yields an empty datum.
    const std::int32_t slot = PatternSlotFromColumn(cloudData.word_column - 1);
    if (slot < kPatternFirstSlot || slot > kPatternLastSlot)
        return datum;
    TPatternEntry* e = Entry(index);
    datum.w = e->GetAWordAsString(index, cloudData.word_column - 1);
    datum.f = e->data.freqs[static_cast<std::size_t>(slot - kPatternFirstSlot)];
    return datum;
}

// Steps through the rows by the counter kept in cloudData, which moves on even past the last row.
// There the datum is empty and source_num is left unset; for a valid row it is the row number from
// 1.
TWordFreqAndSourceNum TPatternsList::GetNextCloudDatum() {
    const std::int32_t i = cloudData.nextWordCloudNum;
    TWordFreqAndSourceNum datum = GetOneCloudDatum(i);
    if (i >= 0 && i < Count())
        datum.source_num = i + 1;
    ++cloudData.nextWordCloudNum;
    return datum;
}

// ===========================================================================
// Computing

namespace {

struct TRankedWord {
    UnicodeString word;
    std::int32_t freq = 0;
};

// The words of all positions, numbered in the order first met and looked up
// by the word read without making a text of it.
struct TPatternWords {
    // The index stores hashes with places in this vector, so a word's place must not change once
    // it has been added.
    std::vector<UnicodeString> words;
    TOpenHashIndex index;
};

// Counts the word at a position by the number the table of all words gives
// it (a new word is added with no frequency of its own).
void CountWordAt(TPatternWords& all_words, std::vector<std::int32_t>& frequencies, std::u16string_view word) {
    const std::uint32_t hash = TextHash(word);
    // The hash only narrows the search; comparing the words themselves keeps two words with equal
    // hashes apart.
    std::uint32_t number =
        all_words.index.Find(hash, [&](std::uint32_t n) { return all_words.words[n] == word; });
    if (number == TOpenHashIndex::kNone) {
        number = static_cast<std::uint32_t>(all_words.words.size());
        all_words.index.Add(hash, number);
        all_words.words.emplace_back(word);
    }
    // Grows at least twofold to keep resizing rare: with 4 entries, number 4 gives 8, while number
    // 10 gives 11. The vector can thus be longer than the table of words, its extra entries being
    // zero.
    if (number >= frequencies.size())
        frequencies.resize(std::max<std::size_t>(number + 1, 2 * frequencies.size()), 0);
    ++frequencies[number];
}

bool InStopList(const UnicodeString& word) {
    return FoundInTheList(static_cast<std::int32_t>(current_tool_var), word.c_str(), true, as_stop) !=
           nullptr;
}

} // namespace

// The counter the holder's step hands from a count made ahead to the
// computation: the words of all positions and each position's frequency of
// each word by its number. A position's words become texts of their own
// only where they are ranked, which few of a long run's are.
struct TCountedPatterns {
    TPatternWords all_words;
    std::array<std::vector<std::int32_t>, kPatternPositions> frequencies;
};

// Reads the lines without touching the pattern list, so it can run ahead of the computation.
// Deleted lines are skipped, and a stop request or an exception ends the count early with what has
// been gathered so far.
std::shared_ptr<TCountedPatterns>
CountZudedevancePatterns(TZudedevanceList& lines, const TConcSettingsRec32& settings, bool yielding) {
    auto counted = std::make_shared<TCountedPatterns>();
    // Each word is looked up once in one table of the words of every
    // position, and counted at its position by its number: a million lines
    // then search one small table instead of a table per position, which
    // together outgrow the processor's caches.
    TPatternWords& all_words = counted->all_words;
    std::array<std::vector<std::int32_t>, kPatternPositions>& frequencies = counted->frequencies;
    try {
        TLineWords words(lines, settings.collocates_case_sensitive != 0,
                         lines.Patroa ? lines.Patroa->LCID() : 0);
        for (std::int32_t i = 0; i < lines.Count(); ++i) {
            if (global_panic_state >= panic_stop_asap)
                break;
            TZudedevanceEntry* e = lines.Entry(i);
            if (!e || e->IsDeleted())
                continue;
            // The span is taken once per line and its words are then picked out by position; a
            // length of 0 skips the line.
            const std::int32_t length =
                words.Take(e->fData, static_cast<TZudedevance_span>(kPatternFirstSlot),
                           static_cast<TZudedevance_span>(kPatternLastSlot));
            for (std::int32_t p = kPatternFirstSlot; p <= kPatternLastSlot && length > 0; ++p) {
                const TLineWords::TWord w = words.At(static_cast<TZudedevance_span>(p), length);
                if (!w.text.empty())
                    CountWordAt(all_words, frequencies[static_cast<std::size_t>(p - kPatternFirstSlot)],
                                w.text);
            }
            if (yielding)
                MyYieldProcess();
        }
    } catch (const std::exception&) {
        // The words counted so far are still ranked.
    }
    return counted;
}

// TCountedPatterns is defined only in this source, so code elsewhere starts with an empty one from
// here and fills it through KeepPatternWord.
std::shared_ptr<TCountedPatterns> NewCountedPatterns() {
    return std::make_shared<TCountedPatterns>();
}

// Stores a word counted elsewhere under the number given there. Frequencies are set, not added, so
// each call must bring a word's full totals. The hash index is not filled, so CountWordAt would
// not find these words. Numbers may arrive in any order; gaps hold empty words with no frequency.
void KeepPatternWord(TCountedPatterns& counted, std::uint32_t number, std::u16string_view word,
                     const TFixedSortSpanIntegers& frequencies) {
    std::vector<UnicodeString>& words = counted.all_words.words;
    if (number >= words.size())
        words.resize(number + 1);
    words[number] = UnicodeString(word);
    for (std::size_t k = 0; k < frequencies.size(); ++k) {
        if (frequencies[k] == 0)
            continue;
        std::vector<std::int32_t>& at = counted.frequencies[k];
        if (number >= at.size())
            at.resize(std::max<std::size_t>(number + 1, 2 * at.size()), 0);
        at[number] = frequencies[k];
    }
}

// Uses the count handed in, or makes one now if counted is null. Existing rows are dropped first
// in either case, and false means that no rows resulted.
bool ComputeZudedevancePatterns(TZudedevanceList& lines, TPatternsList& patterns,
                                const TConcSettingsRec32& settings,
                                std::shared_ptr<TCountedPatterns> counted) {
    patterns.ClearButNotGridHeadings();
    if (lines.Count() == 0)
        return false;
    patterns.ReportProgressShortMessage(u"patterns");
    if (!counted)
        counted = CountZudedevancePatterns(lines, settings, true);
    const std::vector<UnicodeString>& words = counted->all_words.words;

    std::array<std::vector<TRankedWord>, kPatternPositions> ranked;
    std::size_t rows = 0;
    std::int32_t since_yield = 0;
    for (std::size_t k = 0; k < ranked.size(); ++k) {
        // Each position's words in the order of their numbers; the ranking
        // orders them by word and frequency.
        const std::vector<std::int32_t>& frequencies = counted->frequencies[k];
        for (std::size_t n = 0; n < frequencies.size(); ++n) {
            // The test for a zero frequency has to stay ahead of words[n]: this vector may run
            // past the end of words, and only its zero padding lies there.
            const std::int32_t freq = frequencies[n];
            // A word of exactly the minimum length is dropped here, unlike
            // collocates, which count it.
            if (freq <= 0 || freq < settings.min_coll_freq ||
                static_cast<std::int32_t>(words[n].size()) <= settings.min_coll_len)
                continue;
            // Looked up last, so the stop list is searched only for words that passed the cheaper
            // tests.
            if (settings.collocates_use_stoplist && InStopList(words[n]))
                continue;
            ranked[k].push_back(TRankedWord{words[n], freq});
        }
        // In word order before the ranking; a position's words are distinct,
        // so only the words kept need ordering, most words of a long run
        // being too rare or too short to be kept.
        std::sort(ranked[k].begin(), ranked[k].end(),
                  [](const TRankedWord& a, const TRankedWord& b) { return a.word < b.word; });
        // Stability keeps words of equal frequency in the word order set just before: b 7, c 9, a
        // 7 becomes a, b, c and then c, a, b.
        std::stable_sort(ranked[k].begin(), ranked[k].end(), [&](const TRankedWord& a, const TRankedWord& b) {
            if (++since_yield >= kComparisonsPerYield) {
                since_yield = 0;
                MyYieldProcess();
            }
            return a.freq > b.freq;
        });
        rows = std::max(rows, ranked[k].size());
    }

    // The longest column sets the number of rows: with 3 words at one position and 1 at another
    // there are 3 rows, the last two blank at the second. Words sharing a row share only their
    // rank and need not occur together in a line.
    for (std::size_t i = 0; i < rows; ++i) {
        TPatternEntryRec rec;
        for (std::size_t k = 0; k < ranked.size(); ++k) {
            if (i >= ranked[k].size())
                continue;
            rec.freqs[k] = ranked[k][i].freq;
            rec.words[k] = patterns.NewText(ranked[k][i].word);
        }
        // From here the row owns the texts made for rec, and the list holds the row.
        patterns.Add(new TPatternEntry(&patterns, rec));
    }
    patterns.ReportProgressShortMessage(UnicodeString());
    return patterns.Count() > 0;
}

} // namespace kn

// ===========================================================================
// The holder's pattern step

namespace kn {

// The cast relies on the registered create_list making a TPatternsList for za_patterns.
TPatternsList* T_WholeTindralHolder::PatternsList() const {
    return static_cast<TPatternsList*>(AnalysisList(za_patterns));
}

bool ComputeHolderPatterns(T_WholeTindralHolder& holder) {
    TPatternsList* list = holder.PatternsList();
    if (!list)
        return false;
    // With no lines, rows of an earlier run are removed and Patterns_computed is left as it was.
    if (holder.ZudedevanceList().Count() == 0) {
        list->ClearButNotGridHeadings();
        return false;
    }
    // The cast from a void pointer is unchecked, so whatever is stored as counted ahead for
    // za_patterns must be a TCountedPatterns. If none was stored, the null pointer makes the
    // computation count for itself.
    const bool rows = ComputeZudedevancePatterns(
        holder.ZudedevanceList(), *list, holder.Settings(),
        std::static_pointer_cast<TCountedPatterns>(holder.TakeCountedAhead(za_patterns)));
    // Marked as done even when every word was filtered out; the return value alone tells whether
    // there are rows.
    holder.WorkDone().Patterns_computed = true;
    return rows;
}

void RegisterZudedevancePatterns() {
    TZudedevanceAnalysisStep step;
    step.analysis = za_patterns;
    step.timing_slot = 14;
    step.create_list = [](T_WholeTindralHolder& holder) -> std::unique_ptr<TKNBaseLemmaMatchCapableList> {
        auto list = CreateKNList<TPatternsList>(&holder, &holder.ZudedevanceList(),
                                                holder.ZudedevanceList().Signature());
        // Headings are given once, at creation; computing clears only the rows and relies on these
        // staying.
        list->SetGridHeadings(CopyOfBaseHeadings(lt_zudedevance_pattern_list));
        return list;
    };
    step.compute = [](T_WholeTindralHolder& holder) { return ComputeHolderPatterns(holder); };
    step.count_ahead = [](T_WholeTindralHolder& holder) -> TZudedevanceAnalysisStep::TCounting {
        // Beside clusters the words are counted as the clusters' count
        // reads them, and handed over from there.
        if (!holder.PatternsList() || holder.ZudedevanceList().Count() == 0 || holder.ClusterList())
            return {};
        TZudedevanceList* lines = &holder.ZudedevanceList();
        // Settings are copied into the returned function, so later changes do not affect a running
        // count. The lines are held by pointer and must outlive it.
        const TConcSettingsRec32 settings = holder.Settings();
        return [lines, settings](bool yielding) -> std::shared_ptr<void> {
            return CountZudedevancePatterns(*lines, settings, yielding);
        };
    };
    step.save_section = [](T_WholeTindralHolder& holder, TStream& stream) {
        TPatternsList* list = holder.PatternsList();
        if (!list)
            return false;
        // Raises an older list's version before saving, since rows are written in the current
        // layout whatever version they were read from; a higher version is kept.
        list->SetVersionNumber(std::max(list->GetVersionNumber(), kLeastSavedPatternListVersion));
        return list->SaveToStream(stream);
    };
    step.read_section = [](T_WholeTindralHolder& holder, TStream& stream) {
        TPatternsList* list = holder.PatternsList();
        return list && list->ReadFromStream(stream);
    };
    RegisterZudedevanceAnalysis(step);
}

} // namespace kn
