// The timeline of a zudedevance: for each search word the hits and the
// running words of the texts that fall into each date period, with totals,
// the rate per 1,000 words and a dispersion value; an overall row sums them
// all and is shown first when there are two or more rows. The key-words
// database derives its own timeline from TTimelineList (grid kind 26), so
// the whole interface is kept here.
//
// Stream of the list (".tdr" section 15): the list frame of the result-list
// base, whose rows are written by TTimeLineEntry, then the overall entry in
// the same form. One entry:
//   int32      N, the number of periods
//   109 bytes  TTimeLineDataRec_fixed (plotbasis .. spare)
//   the search word as a stream string
//   N pairs    hits, wordcount (uint32 each)
// N is checked against the bytes left before anything is allocated: a
// damaged entry reads false, never more.
#pragma once

#include "core/shell/work_derived.h"
#include "genpack1/Kdef.h"
#include "genpack1/Kdef_griddata.h"
#include "genpack3/work_KN_base.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kn {

class TTimelineList;
class T_WholeTindralHolder;

// The sort kinds of a timeline list.
enum TTimelineSort : std::int32_t {
    tls_searchword,
    tls_wordcount_total,
    tls_hits_total,
    tls_hitsper1000,
    tls_dispersion,
    tls_category
};

// The menu tag that switches the timeline on.
inline constexpr std::int32_t kTimelineProcedureTag = 58;
// The column of the date plot in the zudedevance's timeline.
inline constexpr std::int32_t kTimelinePlotColumn = 6;

class TTimeLineEntry : public TKNBaseListObject {
public:
    // A row of the list (and of its holder) holding a copy of d.
    TTimeLineEntry(TKNBaseDataClass* AParent, const TTimeLineDataRec& d);
    ~TTimeLineEntry() override;

    // The stored 109 bytes zeroed, periods and search word emptied.
    void Clear();
    void SetData(const TTimeLineDataRec& aData) { data = aData; }
    void ZeroTheDataRec() override;
    // The parent list's NumericalData.
    TNumberDisplayAndSinglesRec GetAValueAsSingle(std::int32_t rownum, std::int32_t TrueCol) override;
    UnicodeString GetAWordAsString(std::int32_t ARowNum, std::int32_t AColNum) override;
    UnicodeString MainWordOnly() override { return data.searchword; }
    // True when every part was written; never raises.
    bool SaveToStream(TStream& Stream) override;
    // Clears, then reads N and the 109 bytes; when both are whole the search
    // word and the pairs. False for a short read, a negative N or one the
    // bytes left cannot hold; never raises.
    bool ReadFromStream(TStream& Stream) override;

    TTimeLineDataRec data;
};

class TTimelineList : public TKNYoungerSister {
public:
    // A younger sister of the grid kind (grid_conc_timeline for a
    // zudedevance) with a zeroed overall entry and the default sort.
    TTimelineList(TKNBaseHolder* APatrao, TKNEldestSister* AMainList, std::int32_t signature,
                  TKorvaneList ListType = lt_conc_timeline_list,
                  TGrid_alternatives AGridKind = grid_conc_timeline);
    ~TTimelineList() override;

    TTimeLineEntry* Entry(std::int32_t n) const { return static_cast<TTimeLineEntry*>(Get(n)); }
    TTimeLineEntry& OverallTimeLineEntry() { return *fOverallTimeLineEntry; }
    const TTimeLineEntry& OverallTimeLineEntry() const { return *fOverallTimeLineEntry; }

    void ClearOverallData();
    void SetOverallData(const TTimeLineDataRec& aData);
    // Every row's and the overall entry's dispersion of its period hits.
    void ComputeDispersion();
    // Relabels the basis of the overall entry, of every row and of the
    // grid's date headings; the counts stay those computed.
    void SetTimeBasis(std::uint8_t aBasis);
    // The record of grid data row ARow: with two or more rows row 0 is the
    // overall entry and row n entry n - 1; a row outside gives a zeroed
    // record. IsOverallOrLine1Data is set only for row 0.
    TTimeLineDataRec TimeLineData(std::int32_t ARow) const;

    std::int32_t OverallCount(TGrid_alternatives AGridKind) override;
    TGrid_data_rec DrawgridDataRec(std::int32_t ACurrentCol, std::int32_t& ARow,
                                   TGrid_alternatives AGridKind) override;
    // ARow is a grid data row (overall row first when shown).
    TNumberDisplayAndSinglesRec NumericalData(std::int32_t TrueCol, std::int32_t ARow) override;
    UnicodeString CheckedPPMFormatHeading(std::int32_t TrueCol, const TGrid_data_rec& d) override;
    void TopRowDataRec(std::int32_t TrueCol, TGrid_data_rec& d) override;
    // One text per period: the middle of the period.
    std::vector<UnicodeString> TimeLineDataDateHeaders(const TTimeLineDataRec& d) override;
    // For the plot column the search word and, per period, its date, hits
    // and word count, joined by tabs; empty for other columns.
    UnicodeString TimeLineDataStringForLemmaShower(std::int32_t TrueCol, std::int32_t ARow) const;

    T3Boolean Set1Sort(TSortLevel index, std::int32_t Value) override;
    void SetBase(TKNBaseListObject* P, TSortLevel SortStage) override;
    std::int32_t HeaderColumnToSortNeeded(TSortLevel index, std::int32_t ATrueCol) override;
    void SetSortSettingsToDefault(bool clearing) override;
    void EnsureAlphabeticalAscendingSort() override;
    void Remove(std::int32_t index) override;

    bool SaveToStream(TStream& stream) override;
    bool ReadFromStream(TStream& stream) override;

    // Whether this is the key-words database's timeline (other columns).
    bool IsDatabaseTimeline() const { return BaseGridKindOf() == grid_KWDB_Timeline; }

protected:
    TKNBaseListObject* CreateEntry() override;

private:
    // The zudedevance column of a true column of either grid kind.
    std::int32_t ZudedevanceColumn(std::int32_t TrueCol) const;
    std::int32_t CompareSearchwords(void* row);
    std::int32_t CompareWordcounts(void* row);
    std::int32_t CompareHits(void* row);
    std::int32_t CompareRates(void* row);
    std::int32_t CompareDispersions(void* row) override;

    std::unique_ptr<TTimeLineEntry> fOverallTimeLineEntry;
};

// The holder's timeline: false when the procedure (tag 58) is off, the list
// then untouched; otherwise the list is rebuilt and the result is whether it
// has rows (true for a zudedevance without lines). Undated texts are counted
// in no period; their words still go into the overall word total.
bool ComputeHolderTimeline(T_WholeTindralHolder& holder);
// Registers the timeline's list, computation and ".tdr" section (15) with
// the zudedevance holder. The holder does it on first use; calling it again
// replaces the step with the same one.
void RegisterZudedevanceTimeline();

} // namespace kn
