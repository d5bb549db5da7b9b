/*
 * Counts the hits and running words of a set of texts by period of time, for each search word and
 * for all together, and shows, sorts and stores the result. ComputeHolderTimeline empties the list
 * and runs TTimelineComputation, which finds the date range, cuts it into periods, counts into
 * them and hands finished rows to the list. The overall record is kept outside the rows, but the
 * grid shows it as row 0 once there are two rows or more, so grid rows and list indexes then
 * differ by one. Registration at the end ties creating, computing, saving and reading to the
 * holder.
 */
#include "core/zudedevance/timeline_list.h"

#include "core/zudedevance/whole_tindral_holder.h"
#include "genpack1/JulianDateRoutines.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/my_ruZadav.h"
#include "genpack3/headingsU.h"
#include "genpack3/work_base_elements.h"
#include "platform/rtl/sysutils.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_tables.h"
#include "suite/Maths_routines.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <unordered_map>

namespace kn {

namespace {

// Lines between two progress reports.
constexpr std::int32_t kLinesPerProgressReport = 256;
// The first column computed by formula in the zudedevance's timeline.
constexpr std::int32_t kFirstFormulaColumn = 7;
// The average days of a year, below which the plot heading names the year.
constexpr double kAverageDaysInYear = 365.25;

// The states are compared by order, so one beyond panic_stop_asap stops the work too. The line
// loops then break, but the later steps still run, so a stopped run yields rows from the lines
// counted so far.
bool StopRequested() {
    return global_panic_state >= panic_stop_asap;
}

// Clears only the fixed part of the record. The search word and the pairs own memory and lie
// outside it; zeroing their bytes would break them, so Clear empties them by their own methods.
void ZeroFixed(TTimeLineDataRec& d) {
    std::memset(static_cast<void*>(&d.Fixed()), 0, kTimeLineDataStoredBytes);
}

// The record is packed: its fields are taken by value, never bound to a
// reference (as std::max would).
std::uint32_t Larger(std::uint32_t a, std::uint32_t b) {
    return a > b ? a : b;
}

// The multiplication is done in double, so a large hit count cannot overflow: 5 hits in 2,000
// words give 2.5. With no words the result is -1, which the display code tells from a true rate of
// 0.
float RatePer1000(std::uint32_t hits, std::uint32_t words) {
    if (words == 0)
        return -1.0f;
    return static_cast<float>(static_cast<double>(hits) * 1000.0 / static_cast<double>(words));
}

} // namespace

// ===========================================================================
// A row

TTimeLineEntry::TTimeLineEntry(TKNBaseDataClass* AParent, const TTimeLineDataRec& d)
    : TKNBaseListObject(AParent, AParent ? AParent->Patroa : nullptr), data(d) {}

TTimeLineEntry::~TTimeLineEntry() {
    Clear();
}

void TTimeLineEntry::Clear() {
    ZeroFixed(data);
    data.hitsandWCounts.clear();
    data.searchword.clear();
}

void TTimeLineEntry::ZeroTheDataRec() {
    TKNBaseListObject::ZeroTheDataRec();
    data = TTimeLineDataRec{};
}

// The parent answers because it knows whether the overall record takes up grid row 0. Note the
// order of arguments: row then column here, column then row in NumericalData.
TNumberDisplayAndSinglesRec TTimeLineEntry::GetAValueAsSingle(std::int32_t rownum, std::int32_t TrueCol) {
    return Parent ? Parent->NumericalData(TrueCol, rownum) : TNumberDisplayAndSinglesRec{};
}

UnicodeString TTimeLineEntry::GetAWordAsString(std::int32_t, std::int32_t) {
    return data.searchword;
}

// The order written is the number of pairs, the fixed part, the search word, then the pairs one by
// one. ReadFromStream relies on exactly this order, and a change to one must be made in both. A
// stream exception is turned into false.
bool TTimeLineEntry::SaveToStream(TStream& Stream) {
    try {
        const auto n = static_cast<std::int32_t>(data.hitsandWCounts.size());
        if (!Stream.WriteWhole(n) || !Stream.WriteWhole(&data.Fixed(), kTimeLineDataStoredBytes))
            return false;
        WriteAString(Stream, data.searchword);
        for (const THitAndWordCountRec& pair : data.hitsandWCounts)
            if (!Stream.WriteWhole(pair))
                return false;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TTimeLineEntry::ReadFromStream(TStream& Stream) {
    try {
        // The row is emptied first, so a failed read leaves nothing of its former contents behind,
        // though it may leave a partly filled row.
        Clear();
        std::int32_t n = 0;
        TTimeLineDataRec_fixed fixed{};
        // The fixed part is read into a local first and copied over only when it has arrived
        // whole.
        if (!Stream.ReadWhole(n) || !Stream.ReadWhole(&fixed, kTimeLineDataStoredBytes))
            return false;
        data.Fixed() = fixed;
        data.searchword = ReadAStringFittingStream(Stream);
        // The count is checked against the bytes left before the vector grows, so a damaged count
        // cannot ask for a huge allocation. The product is formed in 64 bits, since a large count
        // times the pair size could overflow 32.
        if (n < 0 || std::int64_t{n} * std::int64_t{sizeof(THitAndWordCountRec)} > Stream.BytesLeft())
            return false;
        data.hitsandWCounts.resize(static_cast<std::size_t>(n));
        for (THitAndWordCountRec& pair : data.hitsandWCounts)
            if (!Stream.ReadWhole(pair))
                return false;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// ===========================================================================
// The list

TTimelineList::TTimelineList(TKNBaseHolder* APatrao, TKNEldestSister* AMainList, std::int32_t signature,
                             TKorvaneList ListType, TGrid_alternatives AGridKind)
    : TKNYoungerSister(APatrao, AMainList, AGridKind, ListType, signature),
      fOverallTimeLineEntry(std::make_unique<TTimeLineEntry>(this, TTimeLineDataRec{})) {
    OnNumericalData = TOnNumericalData::Of<&TTimelineList::NumericalData>(this);
}

TTimelineList::~TTimelineList() {
    // The overall entry is not one of the rows, so it is released on its own. Both steps happen
    // while this list, the parent of these entries, still exists.
    Clear();
    fOverallTimeLineEntry.reset();
}

TKNBaseListObject* TTimelineList::CreateEntry() {
    return new TTimeLineEntry(this, TTimeLineDataRec{});
}

void TTimelineList::Remove(std::int32_t index) {
    RemoveAndFreeRow(*this, index);
}

void TTimelineList::ClearOverallData() {
    fOverallTimeLineEntry->Clear();
}

void TTimelineList::SetOverallData(const TTimeLineDataRec& aData) {
    fOverallTimeLineEntry->SetData(aData);
}

// Works from the raw hits per period in period order, not from rates, so the word counts of the
// periods play no part. It needs filled pairs, and covers the overall record as well as the rows.
void TTimelineList::ComputeDispersion() {
    const auto dispersion = [](TTimeLineDataRec& d) {
        std::vector<double> counts;
        counts.reserve(d.hitsandWCounts.size());
        for (const THitAndWordCountRec& pair : d.hitsandWCounts)
            counts.push_back(static_cast<double>(pair.hits));
        d.dispersion_value = static_cast<float>(Maths_routines::DispersionValue(counts));
    };
    for (std::int32_t i = 0; i < Count(); ++i)
        if (Entry(i))
            dispersion(Entry(i)->data);
    dispersion(fOverallTimeLineEntry->data);
}

// The basis is written to the overall record, which the plot heading reads, and to the rows, whose
// copies go into the plot cells. The pairs are not recounted here.
void TTimelineList::SetTimeBasis(std::uint8_t aBasis) {
    fOverallTimeLineEntry->data.plotbasis = aBasis;
    for (std::int32_t i = 0; i < Count(); ++i)
        if (Entry(i))
            Entry(i)->data.plotbasis = aBasis;
    if (GridHeadings())
        GridHeadings()->SetDateHeadingsBasis(aBasis, true);
}

// Turns a grid row into a record. With three rows, grid row 0 is the overall record, rows 1 to 3
// are entries 0 to 2, and row 4 gives an empty record. With a single row, grid row 0 is entry 0
// itself. The result is a copy, so setting the flag does not alter the stored row.
TTimeLineDataRec TTimelineList::TimeLineData(std::int32_t ARow) const {
    TTimeLineDataRec d;
    if (Count() < 2) {
        if (ARow >= 0 && ARow < Count() && Entry(ARow)) {
            d = Entry(ARow)->data;
            d.IsOverallOrLine1Data = ARow == 0;
        }
        return d;
    }
    if (ARow == 0) {
        d = fOverallTimeLineEntry->data;
        d.IsOverallOrLine1Data = 1;
    } else if (ARow > 0 && ARow <= Count() && Entry(ARow - 1)) {
        d = Entry(ARow - 1)->data;
        d.IsOverallOrLine1Data = 0;
    }
    return d;
}

// The limit of two rows must match the one in TimeLineData; otherwise the grid would ask for rows
// shifted by one.
std::int32_t TTimelineList::OverallCount(TGrid_alternatives AGridKind) {
    if (Count() >= 2)
        return 1;
    return TKNYoungerSister::OverallCount(AGridKind);
}

// Translates a column to the numbering of the zudedevance's timeline, so that one set of column
// tests serves both kinds. In a database timeline column 1 stays 1, column 2 becomes 3 (hits) and
// column 3 becomes 4 (rate).
std::int32_t TTimelineList::ZudedevanceColumn(std::int32_t TrueCol) const {
    // The database timeline has no word-count column.
    if (IsDatabaseTimeline() && TrueCol >= 2)
        return TrueCol + 1;
    return TrueCol;
}

// ARow is a grid row, so 0 means the overall record when one is shown.
TNumberDisplayAndSinglesRec TTimelineList::NumericalData(std::int32_t TrueCol, std::int32_t ARow) {
    const TTimeLineDataRec d = TimeLineData(ARow);
    const std::int32_t column = ZudedevanceColumn(TrueCol);
    switch (column) {
    case 0:
        return NumericalValue(static_cast<float>(ARow + 1));
    case 2:
        return NumericalValue(static_cast<float>(d.wordcount_total));
    case 3:
        return NumericalValue(static_cast<float>(d.hits_total));
    case 4: {
        TNumberDisplayAndSinglesRec r = NumericalValue(d.hitsper1000, gdd_per_thousand);
        r.basis = static_cast<std::int32_t>(d.wordcount_total);
        // A database timeline leaves before the unit is chosen, so its rate stays per thousand.
        // CheckedPPMFormatHeading makes the same distinction for the heading.
        if (IsDatabaseTimeline()) {
            r.basis_str = u"key words";
            return r;
        }
        r.basis_str = u"tokens";
        // The stored rate is per 1,000 and only the computed value is converted: 2.5 becomes 0.25
        // per cent or 2,500 per million.
        r.number_display = WordsPerMillionDisplay();
        // A rate of -1 (no words) stays as it is.
        if (d.hitsper1000 >= 0) {
            if (r.number_display == gdd_per_cent)
                r.computed_value = d.hitsper1000 / 10.0f;
            else if (r.number_display == gdd_per_million)
                r.computed_value = d.hitsper1000 * 1000.0f;
        }
        return r;
    }
    case 5:
        return NumericalValue(d.dispersion_value, gdd_only_as_float);
    default:
        break;
    }
    // Formulas are numbered from 0, so column 7 is formula 0. In a database timeline that is true
    // column 6, because of the shift; the unshifted column is passed along as well.
    if (column >= kFirstFormulaColumn)
        return GetParsedValue(column - kFirstFormulaColumn, ARow, TrueCol);
    // Columns with no number of their own, such as the search word's, give 1.
    return NumericalValue(1.0f);
}

TGrid_data_rec TTimelineList::DrawgridDataRec(std::int32_t ACurrentCol, std::int32_t& ARow,
                                              TGrid_alternatives AGridKind) {
    // The base goes first because the tests below need the true column and heading it supplies. It
    // also receives ARow by reference, so the record is fetched only after this call.
    TGrid_data_rec cell = TKNYoungerSister::DrawgridDataRec(ACurrentCol, ARow, AGridKind);
    if (!cell.DataOK || cell.IsEdgeData)
        return cell;
    const TTimeLineDataRec d = TimeLineData(ARow);
    const std::int32_t c = cell.TrueColumn;
    const std::int32_t column = ZudedevanceColumn(c);
    if (column == kTimelinePlotColumn) {
        cell.plot_mainword = d.searchword;
        cell.data_type = ddt_dateplot;
        cell.timeline_data = d;
        return cell;
    }
    if (column == 1) {
        cell.data_type = ddt_string;
        cell.word_details[dgso_main] = d.searchword;
        return cell;
    }
    if (!IsDatabaseTimeline() && IsASetColumnColumn(c)) {
        // Categories belong to list rows, so the overall row is taken off: with it shown, grid row
        // 3 is list row 2. The overall row itself gives -1 and keeps an empty text.
        const std::int32_t row = ARow - OverallCount(AGridKind);
        cell.data_type = ddt_string;
        if (row >= 0 && row < Count() && Get(row))
            cell.word_details[dgso_main] = Get(row)->GetCategory(c).s;
        return cell;
    }
    // Column 0, the row number, is treated as a number whatever its heading says.
    if (cell.GridHeading.numerical || column == 0) {
        cell.data_type = ddt_number;
        cell.n_and_disp = NumericalData(c, ARow);
        CheckForDontShowConstAndDecimals(cell);
    }
    return cell;
}

// Only the rate column's heading depends on the unit. The choice here must agree with
// NumericalData, or the heading would name another unit than the figures use.
UnicodeString TTimelineList::CheckedPPMFormatHeading(std::int32_t TrueCol, const TGrid_data_rec& d) {
    if (ZudedevanceColumn(TrueCol) != 4)
        return d.GridHeading.heading;
    return ConvertedHeading(d.GridHeading.heading,
                            IsDatabaseTimeline() ? gdd_per_thousand : WordsPerMillionDisplay());
}

void TTimelineList::TopRowDataRec(std::int32_t TrueCol, TGrid_data_rec& d) {
    TKNYoungerSister::TopRowDataRec(TrueCol, d);
    if (ZudedevanceColumn(TrueCol) != kTimelinePlotColumn)
        return;
    const TTimeLineDataRec& overall = fOverallTimeLineEntry->data;
    // A basis beyond the table of names falls back to entry 0, since the value may come from a
    // stored file and is used as an index.
    const std::uint8_t basis = overall.plotbasis < TimeLinePlotbaseStr.size() ? overall.plotbasis : 0;
    const UnicodeString& basis_name = TimeLinePlotbaseStr[basis];
    const UnicodeString heading = d.GridHeading.heading;
    // A range within one calendar year spans at most 365 days from 1 January to 31 December, below
    // the limit, so the year is added to the heading. The year is taken from the finish date.
    // Longer ranges show the basis alone.
    if (overall.finish_date - overall.start_date >= kAverageDaysInYear)
        d.word_details[dgso_main] = Format(u"%s (%s)", {heading, basis_name});
    else
        d.word_details[dgso_main] = Format(
            u"%s (%d) (%s)",
            {heading, JulianDateRoutines::JulianDateToYearMonthDayRemovingConst(overall.finish_date).year,
             basis_name});
}

std::vector<UnicodeString> TTimelineList::TimeLineDataDateHeaders(const TTimeLineDataRec& d) {
    // By the pairs held, not the stored period count, which a damaged file
    // may set to anything.
    std::vector<UnicodeString> headers;
    const std::size_t periods = d.hitsandWCounts.size();
    headers.reserve(periods);
    // The date text counts periods from 1, while the pairs are indexed from 0.
    for (std::size_t n = 1; n <= periods; ++n)
        headers.push_back(JulianDateStrFromTimelineData(static_cast<std::int32_t>(n), d, false));
    return headers;
}

// Gives the plot cell as text: the search word, then a tab and a field for each period, so two
// periods make three fields. Other columns give an empty text.
UnicodeString TTimelineList::TimeLineDataStringForLemmaShower(std::int32_t TrueCol, std::int32_t ARow) const {
    if (ZudedevanceColumn(TrueCol) != kTimelinePlotColumn)
        return {};
    const TTimeLineDataRec d = TimeLineData(ARow);
    UnicodeString text = d.searchword;
    for (std::size_t p = 0; p < d.hitsandWCounts.size(); ++p)
        text += u"\t" + Format(u"%s: %0.n hits; word count=%0.n",
                               {JulianDateStrFromTimelineData(static_cast<std::int32_t>(p + 1), d, false),
                                static_cast<double>(d.hitsandWCounts[p].hits),
                                static_cast<double>(d.hitsandWCounts[p].wordcount)});
    return text;
}

// ---------------------------------------------------------------------------
// Sorting

std::int32_t TTimelineList::CompareSearchwords(void* row) {
    // The compare methods weigh a row against the base value that SetBase took from another row,
    // so both must use the same field and the same kind of value.
    return BaseStringComparison(static_cast<TTimeLineEntry*>(row)->data.searchword);
}

std::int32_t TTimelineList::CompareWordcounts(void* row) {
    // The count is cast to signed here just as in SetBase, so both sides of the comparison are
    // converted alike.
    return IntegerComparison(
        static_cast<std::int32_t>(static_cast<TTimeLineEntry*>(row)->data.wordcount_total));
}

std::int32_t TTimelineList::CompareHits(void* row) {
    return IntegerComparison(static_cast<std::int32_t>(static_cast<TTimeLineEntry*>(row)->data.hits_total));
}

std::int32_t TTimelineList::CompareRates(void* row) {
    // Rows without words carry a rate of -1, a value below that of rows with words but no hits.
    return FloatComparison(static_cast<TTimeLineEntry*>(row)->data.hitsper1000);
}

std::int32_t TTimelineList::CompareDispersions(void* row) {
    return FloatComparison(static_cast<TTimeLineEntry*>(row)->data.dispersion_value);
}

T3Boolean TTimelineList::Set1Sort(TSortLevel index, std::int32_t Value) {
    // The base handles the setting first and its result is returned unchanged; this list then adds
    // only the comparison for the level.
    const T3Boolean result = TKNYoungerSister::Set1Sort(index, Value);
    using C = TKNBaseListSortCompare;
    C compare;
    switch (Value) {
    case tls_searchword:
        compare = C::Of<&TTimelineList::CompareSearchwords>(this);
        break;
    case tls_wordcount_total:
        compare = C::Of<&TTimelineList::CompareWordcounts>(this);
        break;
    case tls_hits_total:
        compare = C::Of<&TTimelineList::CompareHits>(this);
        break;
    case tls_hitsper1000:
        compare = C::Of<&TTimelineList::CompareRates>(this);
        break;
    case tls_dispersion:
        compare = C::Of<&TTimelineList::CompareDispersions>(this);
        break;
    case tls_category:
        compare = C::Of<&TTimelineList::CompareCategories>(this);
        break;
    // For an unknown key the method returns before the assignment, so the comparison already in
    // place is not replaced by an empty one.
    default:
        return result;
    }
    KNSortComparisons.mainsorts[index] = compare;
    return result;
}

// Stores the value that the compare methods test other rows against. A sort key added to Set1Sort
// needs a case here too, filling the string, integer or float that its compare method reads.
void TTimelineList::SetBase(TKNBaseListObject* P, TSortLevel SortStage) {
    auto* row = static_cast<TTimeLineEntry*>(P);
    const TTimeLineDataRec& d = row->data;
    switch (KNSortSettings.sort_ints[SortStage]) {
    case tls_searchword:
        base_compare_string = d.searchword;
        break;
    case tls_wordcount_total:
        base_compare_int = static_cast<std::int32_t>(d.wordcount_total);
        break;
    case tls_hits_total:
        base_compare_int = static_cast<std::int32_t>(d.hits_total);
        break;
    case tls_hitsper1000:
        base_compare_float = d.hitsper1000;
        break;
    case tls_dispersion:
        base_compare_float = d.dispersion_value;
        break;
    case tls_category: {
        const TStringTrueColumnAndColourRec category = row->GetCategory(true_current_sort_column);
        // The colour number is joined to the text, so equal names with different colours stay
        // apart: "a" with colour 5 becomes "a5".
        base_compare_string = category.s + IntToStr(category.background_colour);
        break;
    }
    default:
        break;
    }
}

std::int32_t TTimelineList::HeaderColumnToSortNeeded(TSortLevel, std::int32_t ATrueCol) {
    if (ATrueCol >= 1 && ATrueCol <= 5)
        return ATrueCol - 1;
    return tls_category;
}

void TTimelineList::SetSortSettingsToDefault(bool clearing) {
    // The base resets its own settings first; run afterwards, it could undo the two choices below.
    TKNYoungerSister::SetSortSettingsToDefault(clearing);
    Set1Sort(main_sort, tls_searchword);
    SetSortAscending(main_sort, true);
}

void TTimelineList::EnsureAlphabeticalAscendingSort() {
    SetSortAlphabetical(main_sort, true);
    Set1Sort(main_sort, tls_searchword);
    SetSortAscending(main_sort, true);
}

// ---------------------------------------------------------------------------
// Saving and reading

bool TTimelineList::SaveToStream(TStream& stream) {
    // The overall record follows the rows and is not written if the rows fail. Reading must keep
    // the same order.
    return TKNYoungerSister::SaveToStream(stream) && fOverallTimeLineEntry->SaveToStream(stream);
}

bool TTimelineList::ReadFromStream(TStream& stream) {
    return TKNYoungerSister::ReadFromStream(stream) && fOverallTimeLineEntry->ReadFromStream(stream);
}

// ===========================================================================
// The holder's timeline

TTimelineList* T_WholeTindralHolder::TimeLineList() const {
    // The cast relies on RegisterZudedevanceTimeline creating a TTimelineList for this analysis.
    // The result may be null, which the callers here check.
    return static_cast<TTimelineList*>(AnalysisList(za_timeline));
}

namespace {

// A text's date and, once the periods are known, its period; -1 for an
// undated text or one outside the periods.
struct TTextPeriod {
    // A date of 0 stands for undated.
    double date = 0;
    std::int32_t period = -1;
    // Needed because -1 alone could mean either "not looked up yet" or "looked up, but in no
    // period".
    bool period_known = false;
};

// Does one computation and is then thrown away. It keeps references to the holder and its lists,
// so it must not outlive them. The records in words_ stand in search-word order, which lets a
// line's sw_number serve as the index.
class TTimelineComputation {
public:
    TTimelineComputation(T_WholeTindralHolder& holder, TTimelineList& list)
        : holder_(holder), list_(list), lines_(holder.ZudedevanceList()),
          sources_(holder.TextFilesWithSearchWord()) {}

    // The order matters: the periods need the date range, the counting steps index pairs that
    // MakePeriods has sized, and the rates in Finish need complete totals.
    void Run() {
        FindDateRange();
        MakePeriods();
        CountWords();
        CountHits();
        CountTextsWithoutHits();
        Finish();
    }

private:
    // File numbers count from 1. A smaller one would become a negative index in TextOf, so such
    // lines are passed over along with deleted ones.
    bool LineCounts(const TZudedevanceEntry* e) const {
        return e && !e->IsDeleted() && e->fData.filenum_1_based_original >= 1;
    }

    void ReportLine(std::int32_t i) {
        if (i % kLinesPerProgressReport == 0 && lines_.Count() > 0)
            list_.ReportProgressPercent(static_cast<std::int32_t>(std::int64_t{i} * 100 / lines_.Count()));
        MyYieldProcess();
    }

    // The text of a line's file number, looked up once; its period is
    // found once the periods are known.
    TTextPeriod& TextOf(std::int32_t filenum_1_based) {
        auto found = texts_.find(filenum_1_based);
        if (found == texts_.end()) {
            TTextPeriod text;
            text.date = sources_.GetEntryRec(filenum_1_based - 1, true).TextualDateAndTime;
            found = texts_.emplace(filenum_1_based, text).first;
        }
        // While the date range is being sought no period can be given. A text stored then gets its
        // period on the first lookup after MakePeriods.
        if (periods_known_ && !found->second.period_known) {
            found->second.period = PeriodOf(found->second.date);
            found->second.period_known = true;
        }
        // Elements of an unordered_map stay in place when it grows, so later lookups do not
        // invalidate this reference.
        return found->second;
    }

    // The period of a date, -1 when undated or outside the periods.
    std::int32_t PeriodOf(double date) const {
        if (date == 0 || overall_.periods == 0)
            return -1;
        const TYearMonthDay ymd = JulianDateRoutines::JulianDateToYearMonthDayRemovingConst(date);
        const std::int32_t p = JulianDateRoutines::PeriodNumberFor(start_, ymd, overall_.plotbasis);
        // The result is used directly as an index into the pairs. With 12 periods, 0 to 11 pass,
        // while 12 becomes -1. The sign is tested first, as a negative number would turn huge in
        // the unsigned comparison.
        return p >= 0 && static_cast<std::uint32_t>(p) < overall_.periods ? p : -1;
    }

    void FindDateRange() {
        // Starts far in the future so that ordinary dates lower it.
        earliest_ = JulianDateRoutines::YearMonthDayToJulianAddingConst({4000, 1, 1});
        // Only dates from the year -4000 on lower the earliest date, but
        // any date raises the latest: the first date found is the latest so
        // far, so that a text before the year -4000 that is the latest
        // still ends the range.
        const double least_lowering = JulianDateRoutines::YearMonthDayToJulianAddingConst({-4000, 1, 1});
        for (std::int32_t i = 0; i < lines_.Count(); ++i) {
            if (StopRequested())
                break;
            ReportLine(i);
            const TZudedevanceEntry* e = lines_.Entry(i);
            // The upper limit of sw_number is not tested here, as the word records do not exist
            // yet; CountHits tests it before indexing.
            if (!LineCounts(e) || e->fData.sw_number < 0)
                continue;
            const double date = TextOf(e->fData.filenum_1_based_original).date;
            if (date == 0)
                continue;
            if (date >= least_lowering && date < earliest_)
                earliest_ = date;
            if (!dated_ || date > latest_)
                latest_ = date;
            dated_ = true;
        }
        // With dates before the year -4000 alone the earliest was never
        // lowered: the range is then the latest date's period, not the
        // thousands of years back from the year 4000.
        if (dated_ && earliest_ > latest_)
            earliest_ = latest_;
    }

    // Sets up the overall record and copies it for each search word, so that all share one basis,
    // one date range and one number of periods.
    void MakePeriods() {
        ZeroFixed(overall_);
        overall_.plotbasis = GetTimeLinePlotBase();
        overall_.searchword = u"Overall";
        // With no dated line there are no periods at all.
        if (dated_) {
            start_ = JulianDateRoutines::StartOfPeriod(
                JulianDateRoutines::JulianDateToYearMonthDayRemovingConst(earliest_), overall_.plotbasis);
            const TYearMonthDay end = JulianDateRoutines::EndOfPeriod(
                JulianDateRoutines::JulianDateToYearMonthDayRemovingConst(latest_), overall_.plotbasis);
            // A negative number of periods is raised to 0 before the cast; -1 would otherwise
            // become 4,294,967,295 periods.
            overall_.periods = static_cast<std::uint32_t>(
                std::max(0, JulianDateRoutines::PeriodsBetween(start_, end, overall_.plotbasis)));
            overall_.start_date = JulianDateRoutines::YearMonthDayToJulianAddingConst(start_);
            overall_.finish_date = JulianDateRoutines::YearMonthDayToJulianAddingConst(end);
        }
        // The pairs now number exactly overall_.periods, the limit PeriodOf checks, and this keeps
        // the later indexing within range.
        overall_.hitsandWCounts.assign(overall_.periods, THitAndWordCountRec{0, 0});
        periods_known_ = true;
        const std::int32_t n_sws = holder_.SWs().Count();
        words_.reserve(static_cast<std::size_t>(std::max(0, n_sws)));
        for (std::int32_t s = 0; s < n_sws; ++s) {
            // The copy is taken before counting begins, so each word starts with zero totals and
            // zero pairs.
            TTimeLineDataRec d = overall_;
            d.searchword = holder_.SWs().GetSWR(s).typed_in_text;
            words_.push_back(std::move(d));
        }
    }

    void CountWords() {
        for (std::int32_t r = 0; r < sources_.Count(); ++r) {
            const TTindralFilenameEntryRecPlus rec = sources_.GetEntryRec(r, false);
            // A negative count is taken by its size: -1,200 counts as 1,200 words. Widening to 64
            // bits first keeps the negation valid even for the lowest 32-bit value.
            const auto words = static_cast<std::uint32_t>(rec.words_in_source_file < 0
                                                              ? -std::int64_t{rec.words_in_source_file}
                                                              : std::int64_t{rec.words_in_source_file});
            // Added before the period is tested, so a text without a period counts in the overall
            // total only. With 1,000 dated and 500 undated words, the overall total is 1,500 but
            // each search word's is 1,000.
            overall_.wordcount_total += words;
            const std::int32_t p = PeriodOf(rec.TextualDateAndTime);
            if (p < 0)
                continue;
            overall_.hitsandWCounts[static_cast<std::size_t>(p)].wordcount += words;
            // The text's words go to all search words, whether or not they occur in it, because
            // they are the base of the rate and not a count of finds.
            for (TTimeLineDataRec& d : words_) {
                d.wordcount_total += words;
                THitAndWordCountRec& pair = d.hitsandWCounts[static_cast<std::size_t>(p)];
                pair.wordcount += words;
                d.max_wordcount = Larger(d.max_wordcount, pair.wordcount);
            }
        }
    }

    void CountHits() {
        for (std::int32_t i = 0; i < lines_.Count(); ++i) {
            if (StopRequested())
                break;
            ReportLine(i);
            const TZudedevanceEntry* e = lines_.Entry(i);
            // sw_number indexes words_ below, so both of its limits are tested.
            if (!LineCounts(e) || e->fData.sw_number < 0 ||
                e->fData.sw_number >= static_cast<std::int32_t>(words_.size()))
                continue;
            const std::int32_t p = TextOf(e->fData.filenum_1_based_original).period;
            // A hit in a text without a period is left out of the word's total and of the overall
            // total alike.
            if (p < 0)
                continue;
            TTimeLineDataRec& d = words_[static_cast<std::size_t>(e->fData.sw_number)];
            THitAndWordCountRec& pair = d.hitsandWCounts[static_cast<std::size_t>(p)];
            ++pair.hits;
            ++overall_.hitsandWCounts[static_cast<std::size_t>(p)].hits;
            ++d.hits_total;
            ++overall_.hits_total;
            d.max_hits = Larger(d.max_hits, pair.hits);
        }
    }

    // Adds the words of texts that had no hits to the overall record alone. The totals of the
    // single search words, and so their rates, do not include them.
    void CountTextsWithoutHits() {
        TUnusedFileList& without = holder_.TextFilesWithoutSearchWord();
        for (std::int32_t i = 0; i < without.Count(); ++i) {
            const TUnusedFileRec rec = without.GetEntry(i);
            const std::int32_t stored = rec.old.wordcount;
            // Negative counts add nothing here, unlike in CountWords, which takes their size.
            const auto words = static_cast<std::uint32_t>(stored > 0 ? stored : 0);
            overall_.wordcount_total += words;
            const std::int32_t p = PeriodOf(rec.old.Juliandate);
            if (p >= 0)
                overall_.hitsandWCounts[static_cast<std::size_t>(p)].wordcount += words;
        }
    }

    void Finish() {
        for (TTimeLineDataRec& d : words_) {
            d.hitsper1000 = RatePer1000(d.hits_total, d.wordcount_total);
            list_.Add(new TTimeLineEntry(&list_, d));
        }
        list_.ClearOverallData();
        overall_.hitsper1000 = RatePer1000(overall_.hits_total, overall_.wordcount_total);
        // The overall maxima are found only now, since its pairs were still growing in
        // CountTextsWithoutHits.
        for (const THitAndWordCountRec& pair : overall_.hitsandWCounts) {
            overall_.max_hits = Larger(overall_.max_hits, pair.hits);
            overall_.max_wordcount = Larger(overall_.max_wordcount, pair.wordcount);
        }
        // The overall record must reach the list before the next call, which reads it from there
        // to work out its dispersion.
        list_.SetOverallData(overall_);
        list_.ComputeDispersion();
    }

    T_WholeTindralHolder& holder_;
    TTimelineList& list_;
    TZudedevanceList& lines_;
    TTindralFilenamelist& sources_;
    double earliest_ = 0;
    double latest_ = 0;
    bool dated_ = false;
    bool periods_known_ = false;
    TYearMonthDay start_{};
    TTimeLineDataRec overall_;
    std::vector<TTimeLineDataRec> words_;
    std::unordered_map<std::int32_t, TTextPeriod> texts_;
};

} // namespace

// Returns false, leaving existing rows alone, when the list is missing or the procedure is
// switched off. With no lines the list is emptied and the result is true, but the work is not
// marked as computed. Otherwise the result says whether there are rows, so a run without search
// words gives false.
bool ComputeHolderTimeline(T_WholeTindralHolder& holder) {
    TTimelineList* list = holder.TimeLineList();
    if (!list || !GetCarryoutProcedureTagBoolean(kTimelineProcedureTag))
        return false;
    list->ClearButNotGridHeadings();
    list->ClearOverallData();
    if (holder.ZudedevanceList().Count() == 0)
        return true;
    list->ReportProgressShortMessage(u"time-lines");
    TTimelineComputation(holder, *list).Run();
    holder.WorkDone().Timeline_computed = true;
    list->ReportProgressShortMessage(u"");
    return list->Count() > 0;
}

void RegisterZudedevanceTimeline() {
    TZudedevanceAnalysisStep step;
    step.analysis = za_timeline;
    step.timing_slot = 20;
    // The headings and the default sort are set as soon as the list is made. It is tied to the
    // zudedevance list as its main list and takes over that list's signature.
    step.create_list = [](T_WholeTindralHolder& holder) -> std::unique_ptr<TKNBaseLemmaMatchCapableList> {
        auto list = CreateKNList<TTimelineList>(&holder, &holder.ZudedevanceList(),
                                                holder.ZudedevanceList().Signature());
        list->SetGridHeadings(CopyOfBaseHeadings(lt_conc_timeline_list));
        list->SetSortSettingsToDefault(true);
        return list;
    };
    step.compute = [](T_WholeTindralHolder& holder) { return ComputeHolderTimeline(holder); };
    // A missing list counts as a failed save, and likewise as a failed read below.
    step.save_section = [](T_WholeTindralHolder& holder, TStream& stream) {
        TTimelineList* list = holder.TimeLineList();
        return list && list->SaveToStream(stream);
    };
    step.read_section = [](T_WholeTindralHolder& holder, TStream& stream) {
        TTimelineList* list = holder.TimeLineList();
        return list && list->ReadFromStream(stream);
    };
    RegisterZudedevanceAnalysis(step);
}

} // namespace kn
