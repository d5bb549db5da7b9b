// The zudedevance list: one row per zudedevance line, shown in the result
// grid, which asks it cell by cell for a record and for numbers. It keeps its
// holder's settings, source texts and search words at arm's length through
// TZudedevanceHolderAccess, which the zudedevance holder implements.
//
// The list's section of a saved zudedevance: the list frame of the
// lemma-capable list (version at least 25, the rows through
// TZudedevanceEntry::SaveToStream), then the 192-byte colour block, which is
// not read back from a list whose rows were in the oldest layout.
#pragma once

#include "core/shell/work_derived.h"
#include "core/zudedevance/zudedevance_entry.h"
#include "core/zudedevance/zudedevance_line_store.h"
#include "core/zudedevance/zudedevance_line_texts.h"
#include "genpack1/Kdef.h"
#include "genpack1/basic_types.h"
#include "genpack3/modify_source_texts_basics.h"
#include "genpack3/work_KN_base_runs.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace kn {

class TSearchWordItems;
class TTindralFilenamelist;
class TTindralTextTagHandler;
struct TStoredTagRec;

// What the zudedevance list needs of its holder. The holder that owns the
// list implements it beside TKNBaseHolder; the list finds it through its
// Patroa, and a list without such a holder answers as one without settings.
class TZudedevanceHolderAccess {
public:
    virtual ~TZudedevanceHolderAccess() = default;

    virtual TConcSettingsRec32& ConcSettings() = 0;
    // The source texts; nullptr while there are none.
    virtual TTindralFilenamelist* SourceFiles() = 0;
    // The search words (fSWs); nullptr while there are none.
    virtual TSearchWordItems* SearchWords() = 0;
    virtual TTindralTextTagHandler* TagHandler() = 0;
    // The saved tags, by 1-based tag number - 1.
    virtual const std::vector<TStoredTagRec>& SavedTags() = 0;
    // Whether the zudedevance tool's lemma list is in use.
    virtual bool UsesLemmaList() = 0;
    // The reference word list used for word rarity.
    virtual bool ReferenceListLoaded() = 0;
    // The rank of a word in the reference list, 0 when it is not there.
    virtual std::int32_t RankOfReferenceWord(const UnicodeString& word) = 0;
    virtual std::int32_t ReferenceListEntryCount() = 0;
    // Set while rows of the oldest layout are read.
    virtual bool ReadingOldEntries() = 0;
    virtual void SetReadingOldEntries(bool value) = 0;
    // Whether the file read stores which search words hold tags, and the
    // holder's table of them (for lines read from a file that does not).
    virtual bool SearchWordTagsStored() = 0;
    virtual bool SearchWordContainsTag(std::int32_t sw_number) = 0;
};

// The collocate to highlight in the lines.
struct TZudedevanceHighlightRec {
    bool active = false;
    bool all = false;
    bool only_left = false;
    bool only_right = false;
    std::int32_t sw_number = 0;
    std::int32_t instances = 0;
    UnicodeString colloc_w;
    TZudedevance_span span_pos = span_Centre; // span_R51: every position within the horizons
};

// How the characters of a list's lines read: UTF-16 as it stands, 8-bit
// text through the list's code page, as the lines show it.
struct TLineReading {
    bool wide = false;
    std::uint32_t code_page = 0;
    // The units of a single-byte page's bytes; null for a wide list or a
    // page of several bytes a character.
    const char16_t* units = nullptr;
};

// The word of a row at a span position; the texts are new zero-terminated
// texts of the list's width, freed by the caller with that width's delete.
struct TCollocateWordAtSpanRec {
    std::int32_t tag_number = 0;
    void* word = nullptr;
    void* tag_text = nullptr;
};

class TZudedevanceList : public TKNEldestSister {
public:
    // Made through CreateKNList<TZudedevanceList>(holder, signature, grid kind).
    TZudedevanceList(TKNBaseHolder* APatrao, std::int32_t ASignature,
                     TGrid_alternatives AbaseGridKind = grid_zudedevance);
    ~TZudedevanceList() override;

    // --- rows
    std::int32_t Add(TKNBaseListObject* row) override;
    void Remove(std::int32_t index) override;
    TZudedevanceEntry* Entry(std::int32_t n) const { return static_cast<TZudedevanceEntry*>(Get(n)); }
    // Moves the record's line (in the given width) and its outer positions
    // into the list's line store, at their own lengths, the line sharing
    // what it has in common with the line kept before it; what the store
    // cannot take stays where it is. Only the thread that fills the list may
    // call it.
    void KeepLineInStore(TTindralEntryRec& rec, bool wide);
    // The store of the list's lines, where the thread that fills the list
    // may make its rows too (new (list.LineStore()) TZudedevanceEntry).
    TZudedevanceLineStore& LineStore() { return fLineStore; }
    // A copy of the row's record, kept as the last row read. Re-reading the
    // line from its source text waits for the search processor: the row is
    // left as it is.
    TTindralEntryRec TindralData(std::int32_t ARow, bool re_reading_from_source);

    // --- grid
    TGrid_data_rec DrawgridDataRec(std::int32_t ACurrentCol, std::int32_t& ARow,
                                   TGrid_alternatives AGridKind) override;
    TNumberDisplayAndSinglesRec NumericalData(std::int32_t TrueCol, std::int32_t ARow) override;
    std::int32_t PredefinedSetColumnNumber() override { return 2; }
    std::int32_t Cumulative_distinguisher() override { return -1; }
    bool CanDeleteRandomly(std::int32_t) override { return true; }
    UnicodeString ALineAsTextOnly(const UnicodeString& aline) override;
    std::unique_ptr<TStringList> DetailsOfCurrentSettings() override;
    std::unique_ptr<TStringList> SearchWordsAsStringlist() override;

    // --- operations
    // True as soon as a row has no list of other context words.
    bool AnyUnknownAverageWordFrequency();
    void ChangeTagColours(const std::vector<TStoredTagRec>& tags);
    void CopySearchWordHitsToSetColumn();
    void HandleStop(const TMatchEntryRec& t, TCaseSensitivity case_sensitivity, bool in_unicode,
                    bool consider_affixes, std::int32_t this_, std::int32_t out_of) override;
    std::int32_t Find_PosWord(const void* w, TCaseSensitivity case_sensitivity, bool at_start, bool at_end,
                              bool is_number, std::int32_t from_row) override;
    std::int32_t Find_Word(const void* w) override;
    using TKNEldestSister::Find_Word;
    bool MergeWith(TKNSister& Another) override;
    bool EntriesLimitReached(std::int32_t n) const;
    // The word at a span, for collocates and patterns; empty (all fields 0)
    // when the span holds no word inside the line. found_in_lemma_list tells
    // whether the word is in the lemma list.
    TCollocateWordAtSpanRec CollocateWordAtSpan(const TTindralEntryRec& rec, TZudedevance_span span,
                                                std::int32_t line_length, bool& found_in_lemma_list);
    // Where that word lies in the row's line, [start, end), and its tag
    // number; false (and a tag number of 0) when the span holds no word.
    // The line reads as `reading` (the list's LineReading, taken once for a
    // run over many lines) says.
    bool CollocateWordBounds(const TLineReading& reading, const TTindralEntryRec& rec, TZudedevance_span span,
                             std::int32_t line_length, std::int32_t& start, std::int32_t& end,
                             std::int32_t& tag_number) const;
    // How this list's lines read, while its width and code page stay.
    TLineReading LineReading() const;
    void RebuildFilenameFilenumbersFromConcLines(TTindralFilenamelist& Afnamelist);

    bool ReadFromStream(TStream& stream) override;
    bool SaveToStream(TStream& stream) override;

    // --- the holder
    // nullptr when the list's holder gives no zudedevance data.
    TZudedevanceHolderAccess* Holder() const;
    // The holder's settings, or defaults of a list without a holder.
    TConcSettingsRec32& Settings() const;
    std::int32_t FattestHit() const { return fFattest_hit; }
    const std::array<bool, 2>& AtFileEdge() const { return fAtFileEdge; }

    // --- public fields
    UnicodeString tag_string_only_on;
    UnicodeString tag_string_only_off;
    std::array<std::uint32_t, 3> fSpecialCmpFlags{};
    std::array<TSortInfoRec, 102> Srt_Pos_info{};
    std::int32_t fsearch_words_to_seek = 1;
    TZudedevance_span fcurrentsort_span = span_Centre;
    std::array<std::uint8_t, 192> fSpare_colours{};
    bool fHasTagFileData = false;
    TZudedevanceEntry* last_TindralEntry = nullptr;
    TTindralEntryRec last_TindralEntryRec;
    TZudedevanceHighlightRec HighlightRec;
    bool Dud_TDR_Filenames_found = false;
    // Set while reading when a row was in the oldest layout: its list has no
    // colour block.
    bool fOldestLayoutRead = false;
    bool zudedevance_textOnly = false;
    bool releia_arquivo = false;
    UnicodeString last_filename_to_reread;
    std::uint32_t attempts_to_reread_source_file = 0;
    bool sw_limit_reached = false;
    std::vector<std::int32_t> sws_found_counter;

    // --- the line as the grid shows it
    // Lays out the row's stored line for display with the given views:
    // placeholders restored, a short line padded, the hit blanked, tags
    // hidden or replaced by their descriptions, the line cut to the sentence
    // or to the tag string. Fills the record's tindral_full_length_text (the
    // laid-out line and one blank), zudedevance_midpoint (the 0-based hit
    // start after the layout, plus one) and sentence_start_pos, and rebuilds
    // SortAndTagPosList and Srt_Pos_info. False when the row has no line.
    bool LayOutLine(std::int32_t row, TGrid_data_rec& cell, TConc_DisplaySet display, THideOptionsSet hide,
                    bool blanking);
    // The runs of the line laid out last, ordered by position.
    const TSortAndTagMergedList& SortAndTagPosList() const { return fSortAndTagPosList; }
    std::unique_ptr<TSortAndTagMergedList> SortAndTagList() override;

    // Exports and changes to the source texts
    void ExportConcLineToExcel(const TGrid_data_rec& dr, const TColRowAndSheet& ThisCellRec) override;
    // One column per word position between the collocate horizons, to a
    // workbook (".xls", ".xlsx") or a UTF-16 text; false for an empty list
    // or a failed save.
    bool ExportedInColumnsTo(const UnicodeString& aFname);
    // The texts (each once, in row order) in which ModifySourceTexts would
    // change something now.
    std::vector<UnicodeString> SourceTextsToModify(TModifySourceTexts how, const UnicodeString& SW_char);
    // Inserts Set values or joins search phrases in the source texts named
    // in `approved`, and in no other; the number of texts changed (-1 for
    // mst_none, 0 for mst_undo). A text whose ".original" copy cannot be made
    // is left alone; a log line that cannot be written ends the run, with
    // the text it was for as it was. Both are reported.
    std::int32_t ModifySourceTexts(TModifySourceTexts how, const UnicodeString& SW_char,
                                   const UnicodeString& initials, bool dated,
                                   const std::vector<UnicodeString>& approved);

protected:
    TKNBaseListObject* CreateEntry() override;

private:
    void FillTextCell(TGrid_data_rec& cell, std::int32_t row);
    // The row's line (column 1) as the grid shows it: laid out, and the
    // cell text a window of it centred on the hit.
    void FillLineCell(TGrid_data_rec& cell, std::int32_t row);
    // For exports with custom strings: the context-word marker before the
    // row's first context word that is not the hit, and the search-word
    // marker before the hit, in the cell text that starts at line place
    // window_start; the hit starts at line place midpoint.
    void InsertExportMarkers(UnicodeString& text, std::int32_t window_start, std::int32_t midpoint) const;
    TNumberDisplayAndSinglesRec StatisticsNumber(const TTindralEntryRec& rec, std::int32_t TrueCol) const;
    std::int32_t ComparePosInLine(TKNBaseListObject* row, bool at_start, bool at_end, bool is_number);
    std::int32_t CompareWholeLines(void* row);
    // Per-cent positions of rows read without them, from the words of their
    // source text.
    // A line names its text by its place in the holder's source texts (from
    // 1; 0 for none; one beyond them is a file name to repair) and its search
    // word by its place in the holder's search words: a negative number or a
    // search word the holder lacks is damage, since sorting, plots, notes and
    // merges compute with them. Why the lines read are damaged, or empty.
    UnicodeString LineNumbersDamage();
    void ComputeMissingPercentages();

    // Steps of the line layout, on the working text; R01 to R05 stand
    // right_shift characters further right in it than the record says (a
    // blanked hit widened).
    void BuildLineRuns(UnicodeString& text, const TTindralEntryRec& rec, std::int32_t right_shift,
                       THideOptionsSet hide, bool hide_all_tags);
    void HideOrReplaceTags(UnicodeString& text, std::int32_t& midpoint);
    std::int32_t CutToSentence(UnicodeString& text, std::int32_t midpoint, TZudedevanceEntry& row) const;
    void CutToTagString(UnicodeString& text, std::int32_t midpoint) const;

    TSortAndTagMergedList fSortAndTagPosList;
    std::int32_t fFattest_hit = 0;
    std::array<bool, 2> fAtFileEdge{};
    // Settings of a list without a zudedevance holder.
    mutable TConcSettingsRec32 fOwnSettings{};

    // --- sorting
    // The keys are Tzudedevance_sort values (cs_left5 .. cs_byte_position);
    // each level keeps its key in KNSortSettings.sort_ints and in the
    // holder's TrebleSort. The bodies are in zudedevance_list_sorting.cpp.
public:
    // The key for a clicked column on a level; -1 for a column that sorts
    // nothing and for any level past the third.
    std::int32_t HeaderColumnToSortNeeded(TSortLevel index, std::int32_t ATrueCol) override;
    // Stores the key and installs the level's comparison; a value outside
    // 0 .. cs_byte_position (255 and -1 among them) installs none.
    T3Boolean Set1Sort(TSortLevel index, std::int32_t Value) override;
    // fSpecialCmpFlags[index]: the suite's default flags, ignoring case
    // unless the holder's settings make the level case-sensitive.
    void TryToSetCaseSensitivity(TSortLevel index);
    void Set2Sorts(std::int32_t one, std::int32_t two);
    void SetThreeSorts(std::int32_t one, std::int32_t two, std::int32_t three);
    void SetSecondSortAsWordSort() override;
    void SetSortSettingsToDefault(bool clearing) override;
    void EnsureAlphabeticalAscendingSort() override;
    void SortAlphabeticallyAscending() override;
    // Every row sorted again; the second form first takes the language.
    void CompleteResort(std::int32_t TrueCol);
    void CompleteResort(std::uint32_t newLCID, std::int32_t TrueCol);
    // Clears the cached highlighted-collocate counts, then sorts the range.
    void DoASort(std::int32_t TrueCol, std::int32_t start, std::int32_t finish) override;
    // The base values of row P for the level's key.
    void SetBase(TKNBaseListObject* P, TSortLevel SortStage) override;
    // The cached highlighted-collocate count of row n; 0 outside the list.
    std::int32_t ZudedevanceEntryHighlightNumber(std::int32_t n) const;
    // The sister's reverse comparison of the row's stored line.
    std::int32_t CompareWordsReverseRow(void* row);
    void ClearHighlightRec();
    // Forgets every row's highlighted-collocate count and positions.
    void ClearHighlightCollocFreqs();
    // The number of matches of HighlightRec's collocate in the row's words
    // reachable within the collocate horizons, compared with the level's
    // flags; counted once and kept in the row until the next sort. A single
    // position outside the reachable words counts 0 and is not kept.
    std::int32_t HighlightedCollocateCount(TZudedevanceEntry& row, TSortLevel level);
    // The kept matches of a row whose matches were counted; null for none.
    const THighlightNumAndPos* HighlightMatchesOf(const TZudedevanceEntry& row) const;
    // Keeps a row's counted matches, forgetting any kept before for the
    // row's place: a row at the place of a freed one must not meet its
    // matches.
    void KeepHighlightMatches(const TZudedevanceEntry& row, const THighlightNumAndPos& counted);

private:
    // One comparison per level, so that each compares with its own level's
    // flags and span, also while the level below is being sorted.
    template <TSortLevel Level> std::int32_t CompareOnLevel(void* row);
    std::int32_t CompareRowWithBase(TZudedevanceEntry& row, TSortLevel level);
    // The values of the integer and float keys, shared by SetBase and the
    // comparisons so that both see the same key.
    std::int32_t IntegerKeyOf(TZudedevanceEntry& row, std::int32_t key, TSortLevel level);
    float FloatKeyOf(const TZudedevanceEntry& row, std::int32_t key) const;
    // The line's mean word rank; looked up once per row during a sort.
    std::int32_t WordRarityOf(TZudedevanceEntry& row);
    std::int32_t SortKeyOf(TSortLevel level) const;
    // The colour of a word position in a split export; none for a plain word.
    std::optional<TColor> ExportColourOfSpan(std::int32_t span) const;
    // The search word an export names.
    UnicodeString SearchWordOfSettings() const;

    // The highlighted collocate's matches of the rows that have any, since
    // they were last forgotten; a row's mark tells whether its were counted.
    std::unordered_map<const TZudedevanceEntry*, THighlightNumAndPos> fHighlightMatches;
    // Mean word ranks of the rows met during the current sort.
    std::unordered_map<const TKNBaseListObject*, std::int32_t> fRarityDuringSort;
    bool fSorting = false;
    TZudedevanceLineStore fLineStore;
    TZudedevanceLineTexts fLineTexts;
    // Whole lines made zero-terminated for the comparisons of a sort or a
    // search: the base row's, and the row compared with it.
    std::vector<char> fBaseLine;
    std::vector<char> fRowLine;
};

} // namespace kn
