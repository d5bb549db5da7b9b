// The word list: one row per word type (with an optional prefix or tag and
// suffix) carrying its frequency, the number of texts it occurs in and its
// dispersion. The rows are shown in their stored (alphabetical) order and,
// through fFreqNums, in descending order of frequency without copying them.
//
// Row stream (Write/ReadUnknownLengthPointer strings: an int32 count of
// characters, then 1 byte a character in an 8-bit list, 2 in a UTF-16 list,
// no terminator):
//   12   n_files, f (int32), dispersion (single); before version 22 only the
//        first 8
//   word, prefix, suffix; before version 11 only the word
//
// List stream: a reserved byte, the row count and that many int32 of the
// frequency order, then the list frame of the lemma-capable list.
#pragma once

#include "core/shell/work_derived.h"
#include "genpack1/Kdef.h"
#include "genpack1/Useful_classes.h"
#include "genpack1/basic_types.h"
#include "genpack3/work_KN_base.h"
#include "lemmatiser/General_Trees.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kn {

class TBaseIndexTree;
class TIndexHandler;
class TKNDevoDore;
class TKNStatsList;
class TKorvaneholder;
class TDevodoreHolderPartner;

// A row's record. The three texts are zero-terminated in the list's width
// (8-bit or UTF-16), made and freed with Global_NewFuncts and
// Global_DeleteFuncts of that width, and never null in a row of a list: an
// absent affix is an empty text.
struct TDevodore_entry_rec {
    std::int32_t n_files = 0;
    std::int32_t f = 0;
    float dispersion = 0;
    void* w = nullptr;
    void* prefix_or_tag = nullptr;
    void* suffix = nullptr;
};

class TDevodoreEntry : public TKNBaseListObject {
public:
    // A row of the list with no texts yet; SetTexts or ReadFromStream gives
    // it its texts.
    explicit TDevodoreEntry(TKNDevoDore* AParent);
    // Frees its texts, and the rows joined under it that are no longer rows
    // of the list.
    ~TDevodoreEntry() override;

    void ZeroTheDataRec() override;
    // The texts were 8-bit in code page cp; they become UTF-16.
    void ConvertEntryToUnicode(std::uint32_t cp) override;
    TNumberDisplayAndSinglesRec GetAValueAsSingle(std::int32_t rownum, std::int32_t ColNum) override;
    float GetDispersion() override { return data.dispersion; }
    UnicodeString MainWordOnly() override;
    UnicodeString MainWordPrefix() override;
    UnicodeString MainWordSuffix() override;
    // Row numbers are translated through the frequency order in the
    // frequency window, and the row acted on is the list's row of that
    // number; a number outside the list does nothing.
    UnicodeString GetAWordAsString(std::int32_t ARowNum, std::int32_t AColNum) override;
    UnicodeString GetAWordPlusAffixesAsString(std::int32_t rownum, std::int32_t ColNum) override;
    void SetAWordAsString(std::int32_t ARowNum, std::int32_t AColNum, const UnicodeString& Value) override;
    UnicodeString GetAPrefixAsString(std::int32_t ColNum) override;
    void SetAPrefixAsString(std::int32_t rownum, std::int32_t ColNum, const UnicodeString& Value) override;
    UnicodeString GetASuffixAsString(std::int32_t ColNum) override;
    void SetASuffixAsString(std::int32_t rownum, std::int32_t ColNum, const UnicodeString& Value) override;
    bool ReadFromStream(TStream& stream) override;
    bool SaveToStream(TStream& stream) override;
    const void* MainWordAsPointer() override { return data.w; }
    std::int32_t MainNTexts() override { return data.n_files; }
    std::int32_t MainWordFrequency() override { return data.f; }
    std::int32_t MainWordLength() override;

    // Replaces the three texts by copies of the given ones (null counts as
    // empty), in the list's width.
    void SetTexts(const void* w, const void* prefix, const void* suffix);
    // The same from strings, converted to the list's width.
    void SetTextsStr(const UnicodeString& w, const UnicodeString& prefix, const UnicodeString& suffix);
    TKNDevoDore* OwnerList() const;
    // Whether the texts are UTF-16 (they follow the list's format).
    bool TextsWide() const { return texts_wide_; }

    TDevodore_entry_rec data;

private:
    bool Wide() const;
    void FreeTexts();
    // The row meant by a grid row number; nullptr for none.
    TDevodoreEntry* TranslatedRow(std::int32_t row) const;
    void ReplaceText(void*& text, const UnicodeString& value);
    // The width the texts were made in, so that they are freed alike even
    // after the list changed format.
    bool texts_wide_ = false;
};

// Lemmas an index brings with it, waiting to be joined; it frees its
// objects when cleared.
class TIndexLemmasToAdd {
public:
    void Clear() { items_.clear(); }
    std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }
    void Add(std::unique_ptr<T2StringsAnd2IntegersRec> item) { items_.push_back(std::move(item)); }

private:
    std::vector<std::unique_ptr<T2StringsAnd2IntegersRec>> items_;
};

class TKNDevoDore : public TKNEldestSister {
public:
    // Made through CreateKNList<TKNDevoDore>(holder, signature, list type):
    // the alphabetical window is the base grid kind.
    TKNDevoDore(TKNBaseHolder* APatrao, std::int32_t ASignature, TKorvaneList ListType);
    ~TKNDevoDore() override;

    // --- virtual operations of the list base
    void AdjustEntryCount() override;
    void AdjustStopListWordLengths(std::int32_t AObject) override;
    UnicodeString CheckedPPMFormatHeading(std::int32_t true_column, const TGrid_data_rec& cell) override;
    void DoAnyFreqSorting() override;
    void AddJoinedWordDataToStringlist(std::int32_t ARow, TStringList& aList) override;
    bool BasedOnOneTextFile() override;
    std::int32_t ConvertedForFrequency(std::int32_t adatarow, TGrid_alternatives window_type) override;
    std::int32_t ConvertedToFrequency(std::int32_t adatarow, TGrid_alternatives window_type) override;
    std::int32_t Cumulative_distinguisher() override;
    bool DataHasAssociatedIndexData() override;
    TGrid_data_rec DrawgridDataRec(std::int32_t ACurrentCol, std::int32_t& ARow,
                                   TGrid_alternatives aGridKind) override;
    void EnsureAlphabeticalAscendingSort() override;
    void DoASort(std::int32_t ATrueCol, std::int32_t start, std::int32_t finish) override;
    TWordFreqAndSourceNum GetNextCloudDatum() override;
    std::int32_t HeaderColumnToSortNeeded(TSortLevel level, std::int32_t true_column) override;
    // Rows made from the lines, whose objects hold frequencies; the token
    // total.
    std::int32_t ImportDataFromStringList(TStringList& list, std::uint32_t aTotal) override;
    std::unique_ptr<TStringList> LemmaListFromThisList() override;
    TNumberDisplayAndSinglesRec NumericalData(std::int32_t ATrueCol, std::int32_t ARow) override;
    std::int32_t PredefinedSetColumnNumber() override { return 8; }
    void RecomputeTokens() override;
    std::int32_t LemmaWordColumn() override { return 7; }
    bool ReadFromStream(TStream& stream) override;
    void Remove(std::int32_t index) override;
    T3Boolean Set1Sort(TSortLevel level, std::int32_t kind) override;
    bool SaveToStream(TStream& stream) override;
    void SetBase(TKNBaseListObject* P, TSortLevel level) override;
    bool MadeSortKeys(TSortLevel level, TKNBaseListObject* const* rows, std::int32_t count,
                      TSortKeys& keys) override;
    void SetSecondSortAsWordSort() override;
    void SetSortSettingsToDefault(bool clearing) override;
    void TellLemmasNoLongerJoined(std::int32_t) override {}
    std::int32_t CompareWordsReverse(const void* word) override;
    std::unique_ptr<TStringList> DetailsOfCurrentSettings() override;
    std::int32_t Find_PosWord(const void* w, TCaseSensitivity case_sensitivity, bool at_start, bool at_end,
                              bool is_number, std::int32_t from_row) override;
    std::int32_t Find_Word(const void* w) override;
    std::int32_t Find_Word(const void* w, const void* prefix, const void* suffix) override;
    using TKNEldestSister::Find_Word;
    bool MergeWith(TKNSister& Another) override;
    void CheckLemmas(bool adjusting_frequencies_and_zapping) override;

    // --- rows
    // A copy of the record of a row (through the frequency order when
    // ByFrequency); ARow comes back as the row used. An empty record for no
    // row.
    TDevodore_entry_rec DevodoreData(bool ByFrequency, std::int32_t& ARow);
    TDevodoreEntry* Entry(std::int32_t n) const { return static_cast<TDevodoreEntry*>(Get(n)); }
    // Whether fFreqNums is the order of the rows there are now.
    bool FreqOrderValid() const { return static_cast<std::int32_t>(fFreqNums.size()) == Count(); }
    // Appends a row with copies of the texts (null counts as empty); its
    // index. The tree walk and the loaders fill the list through it.
    std::int32_t AddEntry(const void* w, const void* prefix, const void* suffix, std::int32_t f,
                          std::int32_t n_files, float dispersion);
    std::int32_t AddEntryStr(const UnicodeString& w, const UnicodeString& prefix, const UnicodeString& suffix,
                             std::int32_t f, std::int32_t n_files, float dispersion);
    // f of the row, plus the frequencies joined under it when
    // Afull_lemma_processing.
    std::int32_t CorrectFreq(std::int32_t ARow, bool Afull_lemma_processing);
    // The sum of f over all rows.
    std::int32_t ComputedCurrentTokens();

    // A row read with a dispersion: the list has dispersion data.
    void NoteDispersionRead() { fDispersionRead = true; }

    // --- lemmas and an index
    // Text counts and dispersion of lemma heads from the contexts in the
    // named index; only while the holder has no index of its own.
    void CheckLemmasForConsistency(const UnicodeString& anIndexName);
    void CopyLemmasToIndex(TIndexHandler& anIndex);
    // Rows from the index's type tree; true.
    bool LoadedIndexData(TBaseIndexTree& DataSource, const TWordClusterSettingsRec& AClusterSettings,
                         std::uint16_t aCodepage);

    // --- clusters, compounds, equal words and tagged words
    void JoinClusters(bool small_to_large);
    bool ExportedCompounds(const UnicodeString& aFname, const UnicodeString& aPrefixFname,
                           const UnicodeString& aSuffixFname, std::int32_t minfreq, std::int32_t minlen);
    std::unique_ptr<T2StringsAnd2IntegersList> CheckForEqualStrings();
    void MergeEqualWords(const T2StringsAnd2IntegersRec& m);
    void AddASpaceToWordNumber(std::int32_t n);
    void DeleteAllTaggedWords(bool deleting_marked_words);

    // --- fields
    TWordClusterSettingsRec fClusterSettings{};
    bool subtract_stoplist_wordlengths = false;
    // Exists only while index data are loaded.
    std::unique_ptr<TIndexLemmasToAdd> fIndexLemmasToAdd;
    // The rank of each row in the frequency order; the holder fills it.
    std::vector<std::int32_t> fRankOrders;
    // Element i is the row shown at position i of the frequency window.
    std::vector<std::int32_t> fFreqNums;

protected:
    TKNBaseListObject* CreateEntry() override;

private:
    // The holder's partner, or null when the holder is none.
    TDevodoreHolderPartner* Partner() const;
    std::uint32_t HolderLCID() const;
    bool Wide() const { return IsTextFormatUnicode(); }
    // The alphabetical compare of a word list: word, then prefix and suffix
    // unless ignored.
    std::int32_t CompareWords(void* row);
    std::int32_t CompareWordsReverseRow(void* row);
    std::int32_t CompareCaps(void* row);
    std::int32_t CompareLength(void* row);
    std::int32_t ComparePrefixes(void* row);
    std::int32_t CompareSuffixes(void* row);
    std::int32_t CompareNTexts(void* row);
    std::int32_t CompareComputedColumn(void* row);
    std::int32_t CompareClusterSize(void* row);
    std::int32_t ComparePosOfWord(TKNBaseListObject* row, bool at_start, bool at_end, bool is_number);
    // The frequencies joined under a row.
    std::int32_t JoinedFrequency(std::int32_t ARow) const;
    // Whether a row is joined under another and the list is lemmatised.
    bool JoinedElsewhereRow(std::int32_t row) const;
    void AddCountsOf(TDevodoreEntry& into, const TDevodoreEntry& from);
    // The alphabetical compare of two rows, affixes included.
    std::int32_t CompareEntries(const TDevodoreEntry& a, const TDevodoreEntry& b);
    // After a merge: the forms joined under a row of the other list go into
    // the rows equal to them here, or under into_row (the row it was summed
    // into; null when the row itself moved here), or become new rows.
    void MergeJoinedForms(TDevodoreEntry& row, TDevodoreEntry* into_row,
                          std::vector<TDevodoreEntry*>& new_rows);
    void ScanForWordsAndAffixes();
    // Whether fFreqNums names every row once.
    bool FreqNumsArePermutation() const;
    // The word-list settings of the holder, or of the shared record.
    TDevodore_settings_rec DevodoreSettings();
    TKNStatsList* StatsList() const;

    // One type of an index's type tree becomes a row.
    void AddIndexType(anything_ptr& item);

    bool fDispersionRead = false;
    // While index data load: whether the stop list is used and whether the
    // tree's words are UTF-16.
    bool fLoadingStops = false;
    bool fLoadingTreeWide = false;
};

} // namespace kn
