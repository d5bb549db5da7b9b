// Dispersion plot lists: one row per text (or set of texts) and search word
// (or set of search words), each hit a point at its word position, and for
// the zudedevance an overall row that gathers every hit scaled to the
// largest text. TKNPlottingList is the base every plot list of the suite
// derives from; TConcPlotList is the zudedevance's, saved as ".tdr" section
// 13 and computed from the zudedevance lines by ComputeConcPlot.
#pragma once

#include "core/shell/work_derived.h"
#include "genpack1/Kdef.h"
#include "genpack1/general_plotU.h"
#include "genpack3/general_plotListUnit.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace kn {

class TZudedevanceList;
class TZudedevanceHolderAccess;

#pragma pack(push, 1)
// A plot row; the bytes up to spareB4 are stored as they are.
struct TVersion21PlotEntryRecFixed {
    float dispersion_value;
    std::int32_t divisions;
    std::int32_t hits;
    std::int32_t words_in_file;
    std::int32_t plot_file_number;        // from 1; -2 a set of texts, -1 overall
    std::int32_t plot_search_word_number; // from 0; -2 a set, -1 overall
    std::uint8_t spare[24];
    std::uint8_t IsOverallEntry; // Boolean
    std::uint8_t spareB2;
    std::uint8_t spareB3;
    std::uint8_t spareB4;
};
#pragma pack(pop)
static_assert(sizeof(TVersion21PlotEntryRecFixed) == 52);
static_assert(offsetof(TVersion21PlotEntryRecFixed, words_in_file) == 12 &&
              offsetof(TVersion21PlotEntryRecFixed, plot_search_word_number) == 20 &&
              offsetof(TVersion21PlotEntryRecFixed, IsOverallEntry) == 48);
inline constexpr std::int64_t kPlotEntryStoredBytes = 52;

// In memory: the stored part, the two names and the points (owned).
struct TVersion21PlotEntryRec : TVersion21PlotEntryRecFixed {
    TVersion21PlotEntryRec() : TVersion21PlotEntryRecFixed{} {}
    UnicodeString plot_filename;
    UnicodeString plot_sw_string;
    std::unique_ptr<TGeneralPlotDataList> general_PlotEntryList;
};

// The plot point the user last reached.
struct TContextHitnumAndWordnum_rec {
    UnicodeString ctx;
    std::int32_t grid_row_number = 0;
    std::int32_t total_hits = 0;
    std::int32_t hitnum = 0;
    std::int32_t wrdnum = 0;
};

// The versions of the plot list's stored form.
inline constexpr std::int32_t kPlotListLeastSavedVersion = 22;
inline constexpr std::int32_t kPlotListComputedVersion = 21;
// The divisions of the overall entry of a new list and of rows read from
// the oldest files.
inline constexpr std::int32_t kDefaultPlotDivisions = 8;
// The name of the overall row.
inline constexpr char16_t kOverallPlotName[] = u"Overall";

class TKNPlottingList : public TKNYoungerSister {
public:
    TKNPlottingList(TKNBaseHolder* APatrao, TGrid_alternatives AGridKind, TKorvaneList AListType,
                    std::int32_t ASignature, TKNEldestSister* AElderSister);

    bool CloudDataNeedsSorting() override { return true; }
    // A grid row turned into a data row.
    std::int32_t ConvertedForFrequency(std::int32_t row, TGrid_alternatives grid_kind) override;
    // The points of a grid data row; none in the base.
    virtual TGeneralPlotDataList* PlotDataListOfRow(std::int32_t) { return nullptr; }

    // The cell becomes a plot cell holding every point, in list order.
    static void CopyPlotsToGridData(TGrid_data_rec& cell, const TGeneralPlotDataList& points);
    // The point nearest to wordnum within words_in_file div 100 words; an
    // all-zero record when none (plot_width is not used).
    TContextHitnumAndWordnum_rec NearestContextWord(const TGeneralPlotDataList& aList,
                                                    std::int32_t words_in_file,
                                                    const TContextHitnumAndWordnum_rec& result,
                                                    std::int32_t GridRownum, std::int32_t plot_width,
                                                    std::int32_t wordnum);
    // Steps next (+1 or -1) hits from the last point reached, across rows;
    // the point list holding the hit, or nullptr past either end.
    TGeneralPlotDataList* NextGeneralPlotList(std::int32_t next, std::int32_t& datarow);
    // The word under a pixel of a plot bar.
    static std::int32_t WordNumFromPlotPixelPosition(const TGeneralPlotDataList& aList, bool IsOverallEntry,
                                                     std::int32_t rect_width, std::int32_t pixel_position,
                                                     std::int32_t words_in_file);
    // The holder's 60-byte plot settings; true when all 60 bytes passed.
    bool ReadPlotSettings(TStream& stream);
    bool SavePlotSettings(TStream& stream);

    TContextHitnumAndWordnum_rec LastGoodContextHitnumAndWordNumRec;
    // Where the settings live when the list has no tool holder.
    TGeneralPlotSettings own_plot_settings{};

protected:
    TGeneralPlotSettings& PlotSettings();
};

class TZudedevancePlotEntry : public TKNBaseListObject {
public:
    TZudedevancePlotEntry(TKNBaseDataClass* AParent, TKNBaseHolder* AGranny);

    void ZeroTheDataRec() override;
    TNumberDisplayAndSinglesRec GetAValueAsSingle(std::int32_t row, std::int32_t true_column) override;
    // The layout is chosen by the parent list's version.
    bool ReadFromStream(TStream& stream) override;
    bool SaveToStream(TStream& stream) override;
    // Empties the points and clears the record and both names.
    void Clear();
    // A list of the words and divisions given, made when absent.
    TGeneralPlotDataList& EnsurePoints(std::int32_t words, std::int32_t divisions);

    TVersion21PlotEntryRec data;
    // The version a stand-alone row reads by (no parent list).
    std::int32_t read_version = kPlotListLeastSavedVersion;

private:
    std::int32_t ReadVersion() const;
};

class TConcPlotList : public TKNPlottingList {
public:
    TConcPlotList(TKNBaseHolder* APatrao, TKorvaneList AListType, std::int32_t ASignature,
                  TKNEldestSister* AElderSister);
    ~TConcPlotList() override;

    UnicodeString CheckedPPMFormatHeading(std::int32_t column, const TGrid_data_rec& cell) override;
    TGrid_data_rec DrawgridDataRec(std::int32_t column, std::int32_t& row,
                                   TGrid_alternatives grid_kind) override;
    void EnsureAlphabeticalAscendingSort() override;
    std::int32_t HeaderColumnToSortNeeded(TSortLevel level, std::int32_t column) override;
    TNumberDisplayAndSinglesRec NumericalData(std::int32_t column, std::int32_t row) override;
    std::int32_t OverallCount(TGrid_alternatives grid_kind) override;
    bool ReadFromStream(TStream& stream) override;
    void Remove(std::int32_t index) override;
    T3Boolean Set1Sort(TSortLevel level, std::int32_t column) override;
    bool SaveToStream(TStream& stream) override;
    void SetBase(TKNBaseListObject* row, TSortLevel level) override;
    void SetSortSettingsToDefault(bool clearing) override;
    TGeneralPlotDataList* PlotDataListOfRow(std::int32_t ARow) override;

    // Row 0 is the overall entry while the overall row is shown; nullptr
    // outside the rows.
    TZudedevancePlotEntry* CPlotDatum(std::int32_t ARow);
    UnicodeString FilenameWithSW(const TVersion21PlotEntryRec& record);
    UnicodeString FullFilenameFromPlot(const TVersion21PlotEntryRec& record);
    // Rebuilds the overall entry from the rows.
    void MakeOverallPlotEntry();
    // The overall entry cleared, overall, with a new empty point list.
    void ResetOverallEntry(std::int32_t divisions);

    std::unique_ptr<TZudedevancePlotEntry> OverallPlotEntry;
    bool overall_row_wanted = false;
    std::int32_t words_in_all_relevant_files = 0;
    std::int32_t words_in_largest_file = 0;
    // The sets of texts and search words the plot dialog chose, and whether
    // rows go text by text.
    TConcplotChoices plot_options;

protected:
    TKNBaseListObject* CreateEntry() override;

private:
    // The holder's source texts and search words, when it serves them.
    TZudedevanceHolderAccess* Access() const;
    std::int32_t CompareNames(void* row);
    std::int32_t CompareWords(void* row);
    std::int32_t CompareHits(void* row);
    std::int32_t CompareDispersions(void* row) override;
    std::int32_t CompareRates(void* row);
    std::int32_t CompareFirstPositions(void* row);
    std::int32_t CompareLastPositions(void* row);
    // The values of sort codes 4, 5 and 6 of a row.
    static float RateValue(const TVersion21PlotEntryRec& r);
    static float FirstPositionValue(const TVersion21PlotEntryRec& r);
    static float LastPositionValue(const TVersion21PlotEntryRec& r);
};

// The dispersion plot of a zudedevance into plot. Without options every
// text and search word is its own row; with them the list's plot_options
// sets decide. True when the list has rows; raises Exception "ComputePlot
// error: no search-words" when there are texts and lines but no search
// words.
bool ComputeConcPlot(TConcPlotList& plot, TZudedevanceList& lines, TZudedevanceHolderAccess& access,
                     const TGeneralPlotSettings& settings, std::int32_t divisions, bool After_Options_Chosen);

// Registers the plot with the zudedevance holder (list, computation and
// ".tdr" section 13). The holder does it on first use; calling it again
// replaces the step with the same one.
void RegisterZudedevancePlot();

} // namespace kn
