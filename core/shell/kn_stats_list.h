// The per-text statistics of a word-list run: one row per text (tokens,
// types, type/token ratios, word lengths, sentence, paragraph, heading and
// section statistics, stop-list and number removals, size, date) and an
// overall row for the whole run kept apart from the rows. Shown as a
// statistics grid or as a file-name grid; saved inside word-list results
// and, behind its own check record, as a ".stats" index file.
//
// Stream of the list (after the list frame of the result-list base, whose
// rows are written by TKNBaseStatsEntry):
//   row:      360 bytes of TOne_text_stats_rec (328 bytes before version 22),
//             then the bare file name as a stream string (a short string
//             before version 11)
//   overall:  360 bytes (328 before version 22)
//   folders:  int32 count, then each folder as a stream string, the
//             program's own folder in its macro form
//   caption:  the overall row's caption as a stream string
#pragma once

#include "core/shell/work_derived.h"
#include "genpack1/KNBaseHolderUnit.h"
#include "genpack1/Kdef.h"
#include "genpack1/Kdef_griddata.h"
#include "genpack1/Kdef_selection.h"
#include "genpack1/basic_types.h"
#include "genpack3/work_KN_base.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace kn {

class TKNFileDetails;
class TKNStatsList;

// Which of n, mean and deviation a segment comparison sorts by.
enum TTextStat_wanted : std::uint8_t { tsw_N, tsw_mean, tsw_sd };

// The stored part of TOne_text_stats_rec: the 328-byte older base, the
// centrality score and the spare area.
inline constexpr std::int32_t kStatsRecStoredBytes = 360;
inline constexpr std::int32_t kStatsRecOldStoredBytes = 328;
// The list version from which rows carry the 360-byte layout.
inline constexpr std::int32_t kFirstStatsVersionWith360Bytes = 22;

struct TStatsFilenameRec {
    UnicodeString fullname;
};

// One text's statistics; the file name is kept without its folder, which
// lives once in the owner's folder list.
class TKNBaseStatsEntry : public TKNBaseListObject {
public:
    // When clear_folderlist, the owner's folder list is emptied first; then
    // the record is stored as by SetDataFormatted.
    TKNBaseStatsEntry(const TOne_text_stats_rec& d, TKNStatsList* owned, bool clear_folderlist);
    // A zero-filled row that is about to read itself from a stream.
    explicit TKNBaseStatsEntry(TKNStatsList* owned);

    void ZeroTheDataRec() override;
    TNumberDisplayAndSinglesRec GetAValueAsSingle(std::int32_t row, std::int32_t column) override;
    UnicodeString GetAWordAsString(std::int32_t row, std::int32_t true_column) override;
    bool ReadFromStream(TStream& stream) override;
    bool SaveToStream(TStream& stream) override;

    // The record as stored (bare file name).
    const TOne_text_stats_rec& BaseData() const { return fdata; }
    TOne_text_stats_rec& BaseData() { return fdata; }
    // A copy whose file name carries the row's folder (with a trailing
    // delimiter) when the folder number is a valid index.
    TOne_text_stats_rec DataFormatted() const;
    // Takes a record whose file name is a full name: the folder goes to the
    // owner's folder list, the record keeps the bare name; a date of 0
    // becomes today.
    void SetDataFormatted(const TOne_text_stats_rec& d);
    double TextualDate() const;
    void SetTextualDate(double julian);
    // The row as a chosen text: its name, size, date and folder, wanted.
    TChosenFileDetailsFullRec DataAsChosenFileRec() const;

private:
    TKNStatsList* owner;
    TOne_text_stats_rec fdata;
};

class TKNStatsList : public TKNEldestSister {
public:
    TKNStatsList(TKNBaseHolder* APatrao, TKorvaneList AlistType = lt_statistics_list,
                 TGrid_alternatives AbaseGridKind = grid_statistics, std::int32_t ASignature = 0);
    ~TKNStatsList() override;

    using TKNBaseLemmaMatchCapableList::FilesStillExisting;
    using TKNSister::Find_Word;
    using TKNSister::MergeWith;

    // --- overridden operations
    void ComputeColumnTotals(std::int32_t) override {}
    TGrid_data_rec DrawgridDataRec(std::int32_t column, std::int32_t& row,
                                   TGrid_alternatives grid_kind) override;
    std::int32_t HeaderColumnToSortNeeded(TSortLevel, std::int32_t column) override { return column; }
    // A column above 1 is empty when no row has a value above 0 in it.
    bool IsEmptyDataColumn(std::int32_t ACol) override;
    // Row 0 is the overall row; -999999 stands for no value.
    TNumberDisplayAndSinglesRec NumericalData(std::int32_t ATrueCol, std::int32_t ARow) override;
    TGrid_head32 OneGridHeading(std::int32_t index, TGrid_alternatives grid_kind) override;
    // 1 in the statistics view of a list of more than one text, else 0.
    std::int32_t OverallCount(TGrid_alternatives grid_kind) override;
    bool ReadFromStream(TStream& stream) override;
    bool SaveToStream(TStream& stream) override;
    // Frees the row, then takes it out.
    void Remove(std::int32_t index) override;
    T3Boolean Set1Sort(TSortLevel level, std::int32_t Value) override;
    void SetBase(TKNBaseListObject* P, TSortLevel level) override;
    // File identity is exact: full names are compared as they are.
    std::int32_t Find_Word(const void* w, const void* prefix, const void* suffix, std::int32_t upto) override;
    std::int32_t Find_PosWord(const void* w, TCaseSensitivity case_sensitivity, bool at_start, bool at_end,
                              bool is_number, std::int32_t from_row) override;
    // The texts still on disk; a folder counts as missing only when the
    // folder itself is gone.
    std::int32_t FilesStillExisting() override;
    std::int32_t FilesStillExisting(bool checkUNC_files);
    // The number of folders (within_path_only) or file names changed.
    std::int32_t DoAFilenameSearchAndReplace(const UnicodeString& search, const UnicodeString& replace,
                                             bool within_path_only) override;

    // --- operations of the list
    TKNBaseStatsEntry* Entry(std::int32_t n) const { return static_cast<TKNBaseStatsEntry*>(Get(n)); }
    // Every row as a chosen text; false without a list or when an
    // addition fails.
    bool BuildKNFileDetails(TKNFileDetails* list);
    // Adds the rows of Another whose full names are not here and combines
    // the overall rows; true.
    bool MergeWith(TKNStatsList& Another, std::int32_t EntriesCount, std::int16_t tokenlimit,
                   std::int16_t another_tokenlimit);
    // The row here of each of Another's texts, found by its full name as
    // MergeWith finds it; -1 for a text that is not here. After a merge,
    // what Another's text numbers stand for in the merged list.
    std::vector<std::int32_t> RowsOfTextsOf(const TKNStatsList& Another) const;
    void ComputeTotalWordStats();
    void SetOverallEntries(std::int32_t n) { Overall_stats.base.entries = n; }
    void SetStopListInfo(std::int32_t types, std::int32_t tokens, const TStatsWordLengths& lengths);
    void ConvertToFilenamesList();
    void ClearFolders() { folderlist.Clear(); }
    void ClearCentralityScores();
    TMeanAndSD_Rec GetCentralityScore(std::int32_t n) const;
    void SetCentralityScore(std::int32_t n, const TMeanAndSD_Rec& value);
    TStatsFilenameRec FullFilenameOf(std::int32_t n) const;
    std::int32_t OverallTokenCount(std::int32_t n);
    void DateAllFromFileList(void* sender, const UnicodeString& FilenameWithList);
    void ReReadFileDates(void* sender);
    void SetSelectedToJulianDate(void* sender, double date);
    // The ".stats" file: the check record of the current tool and this list
    // type, then the list stream. Saving replaces the file whole.
    bool ReadFromFile(const UnicodeString& filename);
    bool SaveToFile(const UnicodeString& filename);

    TGrid_alternatives GridKind() const { return fGridKind; }
    // The folder of a row, without a trailing delimiter; empty when the
    // row's folder number is no index of the folder list.
    UnicodeString FolderOf(const TOne_text_stats_rec& rec) const;
    // The number of the folder in the folder list, which gains it when new.
    std::int32_t FolderNumber(const UnicodeString& folder);
    // The row whose full name is exactly the name; -1 when none.
    std::int32_t IndexOfFullName(const UnicodeString& name) const;

    // --- fields
    TTextStat_wanted compare_textstat_wanted = tsw_N;
    Ttext_stats compare_text_stat = word_stats;
    std::int32_t compare_letter_num = 0;
    TOne_text_stats_rec base_one_stats_rec;
    TStringList folderlist;
    TOne_text_stats_rec Overall_stats;

protected:
    TKNBaseListObject* CreateEntry() override;

private:
    // The folder FolderNumber found last.
    std::int32_t fLastFolder = -1;
    TNumberDisplayAndSinglesRec StatsValue(const TOne_text_stats_rec& rec, std::int32_t column,
                                           std::int32_t row) const;
    const TOne_text_stats_rec* RecordOfRow(std::int32_t ARow) const;
    void FileViewCell(TGrid_data_rec& cell, std::int32_t row);
    void StatisticsViewCell(TGrid_data_rec& cell, std::int32_t row);
    bool SaveFoldersAndCaption(TStream& stream);
    bool ReadOverallFoldersAndCaption(TStream& stream);
    std::int32_t ReplaceInFolders(const UnicodeString& search, const UnicodeString& replace);
    std::int32_t ReplaceInFileNames(const UnicodeString& search, const UnicodeString& replace);
    void MergeOverall(const TOne_text_stats_rec& other, std::int32_t EntriesCount, bool same_limits);
    std::unordered_map<UnicodeString, std::int32_t> RowsByFullName() const;
    std::int32_t RowCountForDates() { return Count(); }
    UnicodeString FullNameForDates(std::int32_t n) { return FullFilenameOf(n).fullname; }
    void TellDate(std::int32_t n, TDateTime date);

    // Comparisons of a row with base_one_stats_rec.
    std::int32_t CompareFilenames(void* row);
    std::int32_t CompareFileSizes(void* row);
    std::int32_t CompareTokens(void* row);
    std::int32_t CompareEntries(void* row);
    std::int32_t CompareTokensPerType(void* row);
    std::int32_t CompareSTTR(void* row);
    std::int32_t CompareWordLengthMeans(void* row);
    std::int32_t CompareWordLengthSDs(void* row);
    std::int32_t CompareSegments(void* row);
    std::int32_t CompareLetterCounts(void* row);
    std::int32_t CompareDates(void* row);
    std::int32_t ComparePosInName(TKNBaseListObject* row, bool at_start, bool at_end, bool is_number);
    std::int32_t ComparePosInNameBytes(TKNBaseListObject* row, bool at_start, bool at_end, bool is_number);

    TGrid_alternatives fGridKind;
    // The standard headings of the file-name view, made when first asked.
    TGrid_header_array fFilenameHeadings;
};

// Finishes the deviations of the segment statistics and of the
// standardised type/token ratio, whose std_dev holds the sum of squared
// deviations until then: sqrt(sum / (n - 1)), or 0 when n is below 2. The
// word tokens' own entry is left alone.
void FinaliseStandardDeviations(TOne_text_stats_rec& rec);
// Mean and deviation (n - 1) of word lengths 1 to 50 weighted by their
// counts; 0 when there are too few words.
TMeanAndSD_Rec WordLengthMeanAndSD(const TStatsWordLengths& lengths);
// The cell of a statistics list shown with a heading row and a row-number
// column; a zero-filled record for any other list or while data must not
// be shown.
TGrid_data_rec AStatsFilenameDataRec(TKNBaseDataClass* aList, std::int32_t TheCol, std::int32_t TheRow);
// Keeps a number and a text for the zudedevancer's progress display.
void StoreProgressSnippet(std::int32_t n, const UnicodeString& text);
std::int32_t StoredProgressSnippetNumber();
UnicodeString StoredProgressSnippetText();

} // namespace kn
