// The key-word list: one row per key word of a text (or of a set of texts)
// against a reference word list, with both frequencies, the keyness and its
// p value, the BIC score, the log ratio and the number of texts. It carries
// the key-words settings it was computed with, the per-text statistics of
// the texts compared and the figures of the comparison. Key-words holders
// own it as their main list; word-list holders keep one for comparisons of
// two word lists.
//
// Stream of the list (inside a result file):
//   1 byte     reserved, written 0, ignored on reading
//   the list frame of the result-list base (version raised to at least 23),
//   whose rows are written by TKeyWordEntry:
//     version 23 and later  the 44 stored bytes of TKeyword_entry_rec, the
//                           lemma forms (TMyStreamableStringlist), then the
//                           prefix, the suffix and the word as length-prefixed
//                           texts (UTF-16 when the list is, else 8-bit)
//     versions 11 to 22     48 bytes (the 44 and 4 ignored), then prefix,
//                           suffix and word; before 22 the negative flag is
//                           the sign of the keyness
//     version 10 and below  12 bytes (both frequencies and the keyness), then
//                           the word
//   the per-text statistics list (TKNStatsList)
//
// Every count and length read is checked against the bytes left before
// anything is allocated: a damaged stream reads false, never more.
#pragma once

#include "core/shell/work_derived.h"
#include "core/zudedevance/zudedevance_plot_list.h"
#include "genpack1/KNBaseHolderUnit.h"
#include "genpack1/Kdef.h"
#include "genpack1/Kdef_griddata.h"
#include "genpack1/basic_types.h"
#include "genpack1/convert_old_record_types.h"
#include "genpack1/general_plotU.h"
#include "genpack3/general_plotListUnit.h"
#include "genpack3/work_KN_base.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace kn {

class TDevodoreHolderPartner;
class TKNStatsList;
class TKeyDevoDore;

// The list version from which rows carry their lemma forms.
inline constexpr std::int32_t kKeyDevoDoreVersion = 23;
// Rows of versions 11 to 22 carry 4 bytes more than the stored record.
inline constexpr std::int32_t kKeywordEntryOldStoredBytes = 48;
// Rows of version 10 and below carry the two frequencies and the keyness.
inline constexpr std::int32_t kKeywordEntryFirstStoredBytes = 12;

// What a key-word list asks of the holder that owns it. A key-words holder
// answers from the texts it compared; a list owned by a word-list holder
// (TDevodoreHolderPartner) asks that holder's statistics list instead.
class TKeyDevoDoreOwner {
public:
    virtual ~TKeyDevoDoreOwner() = default;
    // Whether the key words come from one text alone.
    virtual bool KeyWordsBasedOnOneTextFile() = 0;
};

// One key word. Its texts (word, prefix or tag, suffix) and its lemma forms
// belong to the row; the texts are in the form the list had when the row
// was made (8-bit in the list's code page, or UTF-16) until the list
// converts its rows to UTF-16.
class TKeyWordEntry : public TKNBaseListObject {
public:
    // A row that is about to read itself from a stream.
    explicit TKeyWordEntry(TKeyDevoDore* AParent);
    // Adopts the record's texts (zero-terminated arrays made with new[] in
    // the list's text form) and lemma list; an empty lemma list is made when
    // the record has none.
    TKeyWordEntry(TKeyDevoDore* AParent, const TKeyword_entry_rec& d);
    ~TKeyWordEntry() override;

    void ZeroTheDataRec() override;
    void ConvertEntryToUnicode(std::uint32_t codepage) override;
    TNumberDisplayAndSinglesRec GetAValueAsSingle(std::int32_t row, std::int32_t column) override;
    UnicodeString MainWordOnly() override { return TextOf(data.w); }
    UnicodeString MainWordPrefix() override { return TextOf(data.prefix_or_tag); }
    UnicodeString MainWordSuffix() override { return TextOf(data.suffix); }
    // Column 1 the word, 2 the frequency in the text, 4 the texts, 5 the
    // frequency in the reference, 12 the category; others as the base gives.
    UnicodeString GetAWordAsString(std::int32_t ARowNum, std::int32_t AColNum) override;
    // Column 1 replaces the word, column 2 the frequency (when the text is a
    // whole number), column 12 the category.
    void SetAWordAsString(std::int32_t ARowNum, std::int32_t AColNum, const UnicodeString& text) override;
    // Prefix and suffix belong to column 1 only.
    UnicodeString GetAPrefixAsString(std::int32_t AColNum) override;
    void SetAPrefixAsString(std::int32_t ARowNum, std::int32_t AColNum, const UnicodeString& text) override;
    UnicodeString GetASuffixAsString(std::int32_t AColNum) override;
    void SetASuffixAsString(std::int32_t ARowNum, std::int32_t AColNum, const UnicodeString& text) override;
    // Reads the form of the list's stored version; false (never raises)
    // when the row was not read whole.
    bool ReadFromStream(TStream& stream) override;
    bool SaveToStream(TStream& stream) override;
    const void* MainWordAsPointer() override { return data.w; }
    std::int32_t MainNTexts() override { return data.n_texts; }
    std::int32_t MainWordFrequency() override { return data.f[little_text]; }
    // Characters of the word with its prefix and suffix.
    std::int32_t MainWordLength() override;

    // Whether the texts are UTF-16.
    bool TextsAreWide() const { return texts_wide_; }

    TKeyword_entry_rec data{};

private:
    TKeyDevoDore* List() const;
    UnicodeString TextOf(const void* p) const;
    // A new text of the row's form; the caller stores it in a field.
    void* NewText(const UnicodeString& text) const;
    void ReplaceText(void*& field, const UnicodeString& text);
    void FreeTexts();
    bool ReadStoredRecord(TStream& stream, std::int32_t version);
    // Raises on a length the stream cannot hold.
    void ReadTexts(TStream& stream, std::int32_t version);
    bool WriteText(TStream& stream, const void* p) const;
    // Widens the list's cloud range and notes affixes in its stored
    // information.
    void TellListOfRowRead();

    bool texts_wide_ = false;
};

class TKeyDevoDore : public TKNEldestSister {
public:
    // List type lt_keyword_list and grid kind grid_zuruvizo always. Make it
    // with CreateKeyDevoDore, which leaves it sorted by keyness.
    explicit TKeyDevoDore(TKNBaseHolder* APatrao, std::int32_t ASignature = 0);
    ~TKeyDevoDore() override;

    using TKNSister::Find_Word;
    using TKNSister::MergeWith;

    // --- overridden operations, in slot order
    // Heading kinds 3 and 6 in their per-million form when per-million
    // display is on.
    UnicodeString CheckedPPMFormatHeading(std::int32_t type, const TGrid_data_rec& cell) override;
    // One line per joined form (prefix, word and suffix run together) with
    // its frequency as the line's object.
    void AddJoinedWordDataToStringlist(std::int32_t ARow, TStringList& aList) override;
    bool BasedOnOneTextFile() override;
    TGrid_data_rec DrawgridDataRec(std::int32_t column, std::int32_t& row,
                                   TGrid_alternatives grid_kind) override;
    void EnsureAlphabeticalAscendingSort() override;
    // The running row's number, word and keyness (rounded); a zeroed record
    // past the end. The running index always advances.
    TWordFreqAndSourceNum GetNextCloudDatum() override;
    // Which sort kind (TKeyword_sort_system) a click on a column asks for.
    std::int32_t HeaderColumnToSortNeeded(TSortLevel index, std::int32_t ATrueCol) override;
    // A line "word -> form,form" for every row with joined forms.
    std::unique_ptr<TStringList> LemmaListFromThisList() override;
    // -999999 stands for a missing value.
    TNumberDisplayAndSinglesRec NumericalData(std::int32_t ACol, std::int32_t ARow) override;
    std::int32_t PredefinedSetColumnNumber() override { return 12; }
    std::int32_t LemmaWordColumn() override { return 11; }
    // False when any part fails; both score flags are then cleared.
    bool ReadFromStream(TStream& stream) override;
    // Frees the row, then takes it out.
    void Remove(std::int32_t index) override;
    T3Boolean Set1Sort(TSortLevel index, std::int32_t Value) override;
    bool SaveToStream(TStream& stream) override;
    void SetBase(TKNBaseListObject* P, TSortLevel SortStage) override;
    void SetSecondSortAsWordSort() override { Set1Sort(second_sort, zuruvizo_alphabetical); }
    // Keyness, descending.
    void SetSortSettingsToDefault(bool clearing) override;
    std::unique_ptr<TStringList> DetailsOfCurrentSettings() override;
    std::int32_t Find_PosWord(const void* w, TCaseSensitivity case_sensitivity, bool at_start, bool at_end,
                              bool is_number, std::int32_t from_row) override;
    std::int32_t Find_Word(const void* w) override;
    std::int32_t Find_Word(const void* w, const void* prefix, const void* suffix) override;

    // --- operations of the list
    TKeyWordEntry* Entry(std::int32_t n) const { return static_cast<TKeyWordEntry*>(Get(n)); }
    // A copy of the row's record; a zeroed one outside the list.
    TKeyword_entry_rec KeywordData(std::int32_t ARow) const;
    // The word of row n; empty outside the list.
    UnicodeString GetZurUvizOtring(std::int32_t n) const;
    std::unique_ptr<TStringList> ZurUvizoAsStringList() const;
    // The texts and running words of a word-list holder's statistics list
    // into the settings' side `order`: its row count, and its overall token
    // count, or (when the word-list index settings ask to recompute total
    // tokens) the running words used in the list once its word list has
    // recomputed them.
    void GetRunningWordsIntoSettings(TDevodoreHolderPartner& from, Tkw_fnames_order order);
    bool LimitReached() const { return Count() >= KWSettings.max_wanted; }
    // The value and whether the row is a negative key word.
    std::pair<TNumberDisplayAndSinglesRec, bool> NumericalDataAndNegative(std::int32_t ACol,
                                                                          std::int32_t ARow);
    // The alphabetical comparison (sort kind 0) of a row with the list's
    // base word, prefix and suffix: -1, 0 or 1.
    std::int32_t CompareWords(void* Item);
    bool SavedToFileByVoxtal(const UnicodeString&) { return true; }
    TKNStatsList& KWStats() { return *fKWStats; }

    // --- fields
    bool has_BIC_Scores = true;
    bool has_LOGR_scores = true;
    // The row being shown (no ownership of its texts).
    TKeyword_entry_rec ftemp_KW_Rec{};
    // One row per text of the text word lists compared.
    std::unique_ptr<TKNStatsList> fKWStats;
    std::int32_t n_actually_obtained = 0;
    Ttwo_KWlongints wds_considered_for_Dice{};
    float DiceCoefficient = 0;
    TKN_zuruvizo_settings_type32 KWSettings{};

protected:
    TKNBaseListObject* CreateEntry() override;

private:
    // Comparisons of a row with the base values of SetBase.
    std::int32_t CompareCaps(void* Item);
    std::int32_t CompareReversed(void* Item);
    std::int32_t CompareFreqInText(void* Item);
    std::int32_t CompareFreqInReference(void* Item);
    std::int32_t CompareKeyness(void* Item);
    std::int32_t CompareAbsoluteKeyness(void* Item);
    std::int32_t CompareBIC(void* Item);
    std::int32_t CompareLogRatio(void* Item);
    std::int32_t CompareNTexts(void* Item);
    std::int32_t ComparePosOfRow(TKNBaseListObject* row, bool at_start, bool at_end, bool is_number);

    TNumberDisplayAndSinglesRec ShareOfTotal(std::int32_t value, std::int32_t total,
                                             const UnicodeString& basis);
    // The frequencies of the rows joined under a row, added in 64 bits.
    std::int64_t JoinedFrequency(std::int32_t ARow) const;
    void NumberCell(TGrid_data_rec& cell, std::int32_t row);
    void TextCell(TGrid_data_rec& cell, std::int32_t row);
    void RecomputeAfterReading();
};

// ===========================================================================
// Key-word plots, links and link clusters: the rows of the three lists that
// a key-words result keeps beside its key words, and their stream forms.
//
// Plot row (inside the plot list's frame):
//   the 60 stored bytes of TKWPlot_entry_rec (before list version 15: 20
//   bytes, plot_keyness, dispersion, link_tokens, words_in_file and hits),
//   the word as a length-prefixed text, the positions (TGeneralPlotDataList)
// Plot list: its version raised to at least 22, the list frame with its
//   rows, the overall row (from version 16), then the 60 bytes of plot
//   settings (from version 17)
// Link row: minus the absolute hits, the word, the number of linked words
//   and that many 8-byte (plot-row number, frequency) records; files whose
//   plot list is older than version 22 carry the numbers and, when the
//   stored hits is negative, the frequencies as two arrays of int32
// Cluster row: the cluster text as a stream string, then its frequency

class TKWPlotList;

// One key word's plot. Bytes 0 to 59 are its stored form; the word and the
// positions belong to the row that holds the record.
struct TKWPlot_entry_rec {
    float plot_keyness; // keyness, or the BIC score when plots use it
    float dispersion;
    std::int32_t divisions;
    std::int32_t link_tokens;
    std::int32_t words_in_file;
    std::int32_t hits;
    std::uint8_t IsOverallEntry; // Boolean
    std::uint8_t spareB2;
    std::uint8_t spareB3;
    std::uint8_t spareB4;
    // 1-based number of the plot row when it was made; link rows refer to
    // plots by it.
    std::int32_t wd_entry_number;
    std::uint8_t spare[28];
    void* w;
    TGeneralPlotDataList* plot_positions;
};
inline constexpr std::size_t kKWPlotEntryStoredBytes = 60;
static_assert(offsetof(TKWPlot_entry_rec, dispersion) == 4 && offsetof(TKWPlot_entry_rec, divisions) == 8 &&
              offsetof(TKWPlot_entry_rec, link_tokens) == 12 &&
              offsetof(TKWPlot_entry_rec, words_in_file) == 16 && offsetof(TKWPlot_entry_rec, hits) == 20 &&
              offsetof(TKWPlot_entry_rec, IsOverallEntry) == 24 &&
              offsetof(TKWPlot_entry_rec, wd_entry_number) == 28 &&
              offsetof(TKWPlot_entry_rec, spare) == 32 &&
              offsetof(TKWPlot_entry_rec, w) >= kKWPlotEntryStoredBytes);

// The plot list version written; from it the plot-row numbers of the rows
// and of the link rows can be trusted.
inline constexpr std::int32_t kKWPlotListVersion = 22;
// Plot rows of earlier versions carry 20 bytes.
inline constexpr std::int32_t kKWPlotFirstFullRowVersion = 15;
inline constexpr std::int32_t kKWPlotFirstOverallVersion = 16;
inline constexpr std::int32_t kKWPlotFirstSettingsVersion = 17;
inline constexpr std::int32_t kKWPlotOldStoredBytes = 20;

class TKWPlotEntry : public TKNBaseListObject {
public:
    // A row about to read itself, with an empty position list.
    explicit TKWPlotEntry(TKWPlotList* AParent);
    // Adopts the record's word (in the list's text form) and positions (an
    // empty list is made when it has none).
    TKWPlotEntry(TKWPlotList* AParent, const TKWPlot_entry_rec& d, bool IsOverall);
    ~TKWPlotEntry() override;

    // Frees the word and empties (keeps) the positions.
    void ClearData();
    void ZeroTheDataRec() override;
    void ConvertEntryToUnicode(std::uint32_t codepage) override;
    TNumberDisplayAndSinglesRec GetAValueAsSingle(std::int32_t row, std::int32_t column) override;
    UnicodeString MainWordOnly() override;
    // Column 1 the word, others empty.
    UnicodeString GetAWordAsString(std::int32_t ARowNum, std::int32_t AColNum) override;
    void SetAWordAsString(std::int32_t ARowNum, std::int32_t AColNum, const UnicodeString& text) override;
    // The form of the list's stored version; false (never raises) when the
    // row was not read whole.
    bool ReadFromStream(TStream& stream) override;
    bool SaveToStream(TStream& stream) override;
    const void* MainWordAsPointer() override { return data.w; }
    std::int32_t MainWordLength() override { return static_cast<std::int32_t>(MainWordOnly().size()); }

    TKWPlot_entry_rec data{};

private:
    bool texts_wide_ = false;
};

// Sort kinds of the plot list.
enum TKWPlotSort : std::int32_t {
    kwplot_word,
    kwplot_dispersion,
    kwplot_keyness,
    kwplot_link_tokens,
    kwplot_hits,
    kwplot_first_position,
    kwplot_category
};

// The dispersion plots of one text's key words. Grid row 0 is the overall
// row, kept apart from the rows.
//
// Grid columns: 0 row number, 1 the word, 2 dispersion, 3 keyness, 4 link
// tokens, 5 hits, 6 the plot (scaled by the list's words_in_file); set
// columns the category.
class TKWPlotList : public TKNPlottingList {
public:
    // The elder sister is the key-word list whose text form the rows take.
    TKWPlotList(TKNBaseHolder* APatrao, TKNEldestSister* AKeyWords);
    ~TKWPlotList() override;

    // The record of data row ARow: the overall row's for 0, else that of
    // row ARow - 1; a zeroed one outside the rows.
    TKWPlot_entry_rec PlotData(std::int32_t ARow) const;
    std::int32_t OverallCount() const { return 1; }
    std::int32_t OverallCount(TGrid_alternatives) override { return 1; }
    // The positions of data row ARow (0 the overall row); null outside.
    TGeneralPlotDataList* PlotDataListOfRow(std::int32_t ARow) override;
    TGrid_data_rec DrawgridDataRec(std::int32_t column, std::int32_t& row,
                                   TGrid_alternatives grid_kind) override;
    TNumberDisplayAndSinglesRec NumericalData(std::int32_t ACol, std::int32_t ARow) override;
    std::int32_t HeaderColumnToSortNeeded(TSortLevel index, std::int32_t ATrueCol) override;
    T3Boolean Set1Sort(TSortLevel index, std::int32_t Value) override;
    void SetBase(TKNBaseListObject* P, TSortLevel SortStage) override;
    // Keyness, descending.
    void SetSortSettingsToDefault(bool clearing) override;
    void EnsureAlphabeticalAscendingSort() override;
    // The row's number + 1, its word and the cloud column's value of the
    // row, rounded (dispersion times 100 first); zeros past the end.
    TWordFreqAndSourceNum GetNextCloudDatum() override;
    std::int32_t Find_Word(const void* w) override;
    TKWPlotEntry* Entry(std::int32_t n) const { return static_cast<TKWPlotEntry*>(Get(n)); }
    // The holder's plot settings, or the list's own without a holder.
    TGeneralPlotSettings& PlotSettings();
    bool ReadFromStream(TStream& stream) override;
    bool SaveToStream(TStream& stream) override;
    void Remove(std::int32_t index) override;

    std::unique_ptr<TKWPlotEntry> OverallPlotEntry;
    // The rows' wd_entry_number values can be trusted.
    bool reliable_Kwlink_numbers = false;
    bool sw_limit_reached = false;
    std::int32_t words_in_file = 0;

protected:
    TKNBaseListObject* CreateEntry() override;

private:
    // The row of data row ARow (the overall row for 0), or null.
    TKWPlotEntry* RowOfDataRow(std::int32_t ARow) const;
    std::int32_t CompareWords(void* Item);
    std::int32_t CompareDispersion(void* Item);
    std::int32_t CompareKeyness(void* Item);
    std::int32_t CompareLinkTokens(void* Item);
    std::int32_t CompareHits(void* Item);
    std::int32_t CompareFirstPosition(void* Item);

    TGeneralPlotSettings own_plot_settings_{};
};

struct TKWLinkEntryLinkedInfoRec {
    std::int32_t link_wordtype_nums_1based; // the linked key word's plot row
    std::int32_t freq;                      // co-occurrences
};
static_assert(sizeof(TKWLinkEntryLinkedInfoRec) == 8);

// One key word's links, strongest first.
struct TKWLink_entry_rec {
    std::int32_t hits = 0;
    void* w = nullptr;
    std::vector<TKWLinkEntryLinkedInfoRec> linked_words_info;
};

class TKWLinkList;

class TKWLinkEntry : public TKNBaseListObject {
public:
    explicit TKWLinkEntry(TKWLinkList* AParent);
    // Adopts the record's word (in the list's text form).
    TKWLinkEntry(TKWLinkList* AParent, TKWLink_entry_rec d);
    ~TKWLinkEntry() override;

    void ZeroTheDataRec() override;
    void ConvertEntryToUnicode(std::uint32_t codepage) override;
    TNumberDisplayAndSinglesRec GetAValueAsSingle(std::int32_t row, std::int32_t column) override;
    UnicodeString MainWordOnly() override;
    UnicodeString GetAWordAsString(std::int32_t ARowNum, std::int32_t AColNum) override;
    void SetAWordAsString(std::int32_t ARowNum, std::int32_t AColNum, const UnicodeString& text) override;
    // The linked words' form follows whether the plot list's numbers are
    // reliable; hits is always taken as its absolute value.
    bool ReadFromStream(TStream& stream) override;
    bool SaveToStream(TStream& stream) override;
    const void* MainWordAsPointer() override { return data.w; }
    std::int32_t MainWordLength() override { return static_cast<std::int32_t>(MainWordOnly().size()); }

    TKWLink_entry_rec data;

private:
    bool texts_wide_ = false;
};

// Sort kinds of the link list.
enum TKWLinkSort : std::int32_t {
    kwlink_word,
    kwlink_hits,
    kwlink_linked_count,
    kwlink_first_linked,
    kwlink_category
};

// Per key word of the plots, the key words found near it and how often.
//
// Grid columns: 0 row number, 1 the word, 2 the number of linked words, 3
// hits, 4 the linked words' texts joined by ","; set columns the category.
class TKWLinkList : public TKNYoungerSister {
public:
    // aPlots is the holder's plot list (not owned; may be null, when the
    // linked words read are taken as numbered by current plot lists).
    TKWLinkList(TKNBaseHolder* APatrao, TKNEldestSister* AKeyWords, TKWPlotList* aPlots);
    ~TKWLinkList() override;

    TGrid_data_rec DrawgridDataRec(std::int32_t column, std::int32_t& row,
                                   TGrid_alternatives grid_kind) override;
    TNumberDisplayAndSinglesRec NumericalData(std::int32_t ACol, std::int32_t ARow) override;
    std::int32_t HeaderColumnToSortNeeded(TSortLevel index, std::int32_t ATrueCol) override;
    T3Boolean Set1Sort(TSortLevel index, std::int32_t Value) override;
    void SetBase(TKNBaseListObject* P, TSortLevel SortStage) override;
    // Word, ascending.
    void SetSortSettingsToDefault(bool clearing) override;
    // The words of the row's linked key words (by their plot-row numbers),
    // joined by ","; numbers no plot row has are left out.
    UnicodeString LinkedWordsText(std::int32_t ARow) const;

    // A copy of the row's record; an empty one outside the list.
    TKWLink_entry_rec LinkData(std::int32_t ARow) const;
    TKWLinkEntry* Entry(std::int32_t n) const { return static_cast<TKWLinkEntry*>(Get(n)); }
    // Whether the linked words read carry plot-row numbers of the plots.
    bool PlotNumbersReliable() const { return !fPlots || fPlots->reliable_Kwlink_numbers; }
    // Links read from an older file point at rows the plots no longer have:
    // every row's linked words are emptied.
    bool ReadFromStream(TStream& stream) override;
    void Remove(std::int32_t index) override;

    TKWPlotList* fPlots;
    bool links_limit_reached = false;

protected:
    TKNBaseListObject* CreateEntry() override;

private:
    // The first linked word's text, upper-cased; empty without links.
    UnicodeString FirstLinkedWord(const TKWLinkEntry& row) const;
    std::int32_t CompareWords(void* Item);
    std::int32_t CompareHits(void* Item);
    std::int32_t CompareLinkedCount(void* Item);
    std::int32_t CompareFirstLinked(void* Item);
};

struct TKWLinkClusterRec {
    UnicodeString cluster;
    std::int32_t freq = 0;
};

class TKWClusterList;

class TKWLinkClusterEntry : public TKNBaseListObject {
public:
    explicit TKWLinkClusterEntry(TKWClusterList* AParent, TKWLinkClusterRec d = {});

    void ZeroTheDataRec() override { data = TKWLinkClusterRec{}; }
    UnicodeString MainWordOnly() override { return data.cluster; }
    // Column 1 the cluster text.
    UnicodeString GetAWordAsString(std::int32_t ARowNum, std::int32_t AColNum) override;
    void SetAWordAsString(std::int32_t ARowNum, std::int32_t AColNum, const UnicodeString& text) override;
    bool ReadFromStream(TStream& stream) override;
    bool SaveToStream(TStream& stream) override;
    // The text as UTF-16 (an empty text when it is empty).
    const void* MainWordAsPointer() override { return data.cluster.c_str(); }
    std::int32_t MainWordLength() override { return static_cast<std::int32_t>(data.cluster.size()); }

    TKWLinkClusterRec data;
};

// Sort kinds of the link-cluster list.
enum TKWClusterSort : std::int32_t { kwcluster_text, kwcluster_freq, kwcluster_category };

// Pairs of key words at a given distance, each with its frequency.
//
// Grid columns: 0 row number, 1 the cluster text, 2 its frequency; set
// columns the category.
class TKWClusterList : public TKNYoungerSister {
public:
    TKWClusterList(TKNBaseHolder* APatrao, TKNEldestSister* AKeyWords);
    ~TKWClusterList() override;

    TGrid_data_rec DrawgridDataRec(std::int32_t column, std::int32_t& row,
                                   TGrid_alternatives grid_kind) override;
    TNumberDisplayAndSinglesRec NumericalData(std::int32_t ACol, std::int32_t ARow) override;
    std::int32_t HeaderColumnToSortNeeded(TSortLevel index, std::int32_t ATrueCol) override;
    T3Boolean Set1Sort(TSortLevel index, std::int32_t Value) override;
    void SetBase(TKNBaseListObject* P, TSortLevel SortStage) override;
    // Cluster text, ascending.
    void SetSortSettingsToDefault(bool clearing) override;
    void EnsureAlphabeticalAscendingSort() override;

    // A copy of the row's record; an empty one outside the list.
    TKWLinkClusterRec ClusterData(std::int32_t ARow) const;
    // chunk1, the gap that shows the distance, chunk2: "X Y" one word apart,
    // "X [.] Y" two apart, "X [..] Y" three apart.
    static UnicodeString ClusterFormattedByDistance(const UnicodeString& chunk1, const UnicodeString& chunk2,
                                                    std::int32_t distance);
    static UnicodeString DistanceGap(std::int32_t distance);
    // A cluster text as a zudedevance search word: each full stop of its gap
    // becomes "*" between the words ("X [..] Y" gives "X * * Y").
    static UnicodeString ClusterAsZudedevanceSW(const UnicodeString& cluster);
    TKWLinkClusterEntry* Entry(std::int32_t n) const { return static_cast<TKWLinkClusterEntry*>(Get(n)); }
    void Remove(std::int32_t index) override;

protected:
    TKNBaseListObject* CreateEntry() override;

private:
    std::int32_t CompareTexts(void* Item);
    std::int32_t CompareFreqs(void* Item);
};

// A new key-word list, sorted by keyness descending as a key-words run
// leaves it.
std::unique_ptr<TKeyDevoDore> CreateKeyDevoDore(TKNBaseHolder* APatrao, std::int32_t ASignature = 0);

} // namespace kn
