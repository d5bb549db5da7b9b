/*
 * Checks the numbers a list works out from its rows: statistics stored per heading, running sums
 * down a column, and values parsed from formulas. Two small lists supply cells through
 * OnNumericalData, so the expected results can be added up by hand beside them. The column totals
 * are computed first and then read back from the headings or as grid cells. The running sums are
 * kept between calls, so those tests fill them, change the rows, order or view, and compare again
 * with a plain sum.
 */
#include "genpack3/work_KN_base_edits.h"
#include "genpack3/work_KN_base_totals.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kn {
namespace {

// A row that owns no number of its own: it writes through a pointer into the list's vector, so a
// typed value is what the list's Cell reads next.
class TTotalsRow : public TKNBaseListObject {
public:
    explicit TTotalsRow(TKNBaseDataClass* list, float* value_)
        : TKNBaseListObject(list, nullptr), value(value_) {}
    // The value column of a row can be typed over, as a count column can.
    void SetAWordAsString(std::int32_t, std::int32_t column, const UnicodeString& text) override {
        // Only column 1 can be typed over; text for another column is ignored without a change
        // notice. The characters are narrowed one by one, which is enough for digits, and
        // std::stof throws if the text starts with no number.
        if (column == 1) {
            *value = std::stof(std::string(text.begin(), text.end()));
            // The notice has to follow the write. A value put straight into the vector without it
            // leaves running sums already kept as they were, as the checkpoint test shows.
            RowDataChanged();
        }
    }
    // Points at an element of the list's v, which owns it. Anything that makes v reallocate would
    // leave this pointer dangling.
    float* value;
};

// Headings: 0 row numbers, 1 "Value" (numerical), 2 "Word" (text),
// 3 "Double" (numerical, twice the value).
class TTotalsList : public TKNBaseDataClass {
public:
    explicit TTotalsList(const std::vector<float>& values)
        : TKNBaseDataClass(nullptr, grid_zudedevance, lt_word_list, 0), v(values) {
        // Headings are added in the order of their original columns, so one number serves both as
        // heading position in Stat and as column in Cell.
        AddHeading(u"N", 0, false);
        AddHeading(u"Value", 1, true);
        AddHeading(u"Word", 2, false);
        AddHeading(u"Double", 3, true);
        // v already has its final size here, so the addresses handed to the rows stay good for the
        // life of the list.
        for (std::size_t i = 0; i < v.size(); ++i)
            Add(new TTotalsRow(this, &v[i]));
        OnNumericalData = TOnNumericalData::Of<&TTotalsList::Cell>(this);
    }
    // Clearing happens here while the object is still a TTotalsList; once the base destructor
    // runs, virtual calls no longer reach the Remove below.
    ~TTotalsList() override { Clear(); }

    // The row is fetched before the base class gives up its slot and freed only afterwards. An
    // index out of range yields null, for which the delete does nothing.
    void Remove(std::int32_t index) override {
        TKNBaseListObject* row = index >= 0 && index < Count() ? Get(index) : nullptr;
        TKNBaseDataClass::Remove(index);
        delete row;
    }
    TNumberDisplayAndSinglesRec NumericalData(std::int32_t column, std::int32_t row) override {
        return Cell(column, row);
    }
    // Stands for the view the list is showing and is part of the key under which running sums are
    // kept; tests change it to pose as another view.
    std::int32_t Cumulative_distinguisher() override { return distinguisher; }

    // Each read is counted, which lets a test measure how much work a sum took. Column 3 doubles
    // the value and every other column gives it plain; the row is not range-checked, so callers
    // must stay below v.size().
    TNumberDisplayAndSinglesRec Cell(std::int32_t column, std::int32_t row) {
        ++reads;
        TNumberDisplayAndSinglesRec r;
        r.computed_value = v[static_cast<std::size_t>(row)] * (column == 3 ? 2.0f : 1.0f);
        return r;
    }
    float Stat(int heading, TBaseDescriptivesSet which) const {
        return GridHeadings()->GetColumnData(heading).descriptives[which];
    }

    std::vector<float> v;
    std::int32_t distinguisher = 1;
    std::int32_t reads = 0;

private:
    void AddHeading(const UnicodeString& text, std::int16_t original, bool numerical) {
        TGrid_head32 head{};
        head.heading = text;
        head.original_column = original;
        head.numerical = numerical;
        head.heading_visible = 1;
        head.decimals = 0;
        GridHeadings()->AddOne(head);
    }
};

// Gives a repeating pattern of 13 values from -4.5 to 7.5, beginning -4.5, 2.5, -3.5. All are
// halves, which floats hold exactly, so sums can be compared with EXPECT_EQ. One full cycle adds
// up to 78 - 58.5 = 19.5.
std::vector<float> Values(int count) {
    std::vector<float> v;
    for (int i = 0; i < count; ++i)
        v.push_back(static_cast<float>((i * 7) % 13) - 4.5f);
    return v;
}

// A single row leaves nothing to measure spread against: dividing by n - 1 would be dividing by
// zero, so the deviation has to come out as a plain 0.
TEST(ColumnTotals, OneRowHasStandardDeviationZero) {
    TTotalsList list({5});
    list.ComputeColumnTotals(1);
    EXPECT_TRUE(list.fColumnTotalsComputed);
    // Five statistics (total, max, min, mean, sd) plus one row per division: 5 + 1 here, 5 + 3 and
    // 5 + 12 in the tests below.
    EXPECT_EQ(list.ColumnTotalRowsToShow, 6);
    EXPECT_FLOAT_EQ(list.Stat(1, gc_total), 5);
    EXPECT_FLOAT_EQ(list.Stat(1, gc_mean), 5);
    EXPECT_EQ(list.Stat(1, gc_sd), 0);
}

TEST(ColumnTotals, ThreeDivisionsOfNineRowsStoreEachSegmentAsShareOfTotal) {
    TTotalsList list({1, 2, 3, 4, 5, 6, 7, 8, 9});
    list.ComputeColumnTotals(3);
    EXPECT_EQ(list.ColumnTotalRowsToShow, 8);
    EXPECT_FLOAT_EQ(list.Stat(1, gc_total), 45);
    EXPECT_FLOAT_EQ(list.Stat(1, gc_1), 6 * 100.0f / 45);  // rows 0-2
    EXPECT_FLOAT_EQ(list.Stat(1, gc_2), 15 * 100.0f / 45); // rows 3-5
    EXPECT_FLOAT_EQ(list.Stat(1, gc_3), 24 * 100.0f / 45); // rows 6-8
    EXPECT_EQ(list.Stat(1, gc_4), 0);
    // This is the sample deviation: the squared distances from the mean 5 add up to 60, and 60 /
    // (9 - 1) = 7.5.
    EXPECT_FLOAT_EQ(list.Stat(1, gc_sd), std::sqrt(7.5f));
    EXPECT_FLOAT_EQ(list.Stat(3, gc_total), 90) << "each numerical heading reads its own column";
    for (int s = gc_total; s <= gc_12; ++s)
        EXPECT_EQ(list.Stat(2, TBaseDescriptivesSet(s)), 0) << "text heading, statistic " << s;
}

// With nothing above zero, a maximum that started from 0 would wrongly stay 0 instead of reaching
// -1. The distances from the mean -2 are 1, 0 and 1, so the deviation is the root of 2 / 2.
TEST(ColumnTotals, NegativeValuesKeepTheirTotalsAndExtremes) {
    TTotalsList list({-1, -2, -3});
    list.ComputeColumnTotals(1);
    EXPECT_FLOAT_EQ(list.Stat(1, gc_total), -6);
    EXPECT_FLOAT_EQ(list.Stat(1, gc_max), -1);
    EXPECT_FLOAT_EQ(list.Stat(1, gc_min), -3);
    EXPECT_FLOAT_EQ(list.Stat(1, gc_mean), -2);
    EXPECT_FLOAT_EQ(list.Stat(1, gc_sd), 1);
    EXPECT_FLOAT_EQ(list.Stat(1, gc_1), -6) << "a total not above 0 keeps the raw segment sum";
}

TEST(ColumnTotals, DivisionsAboveTwelveCountAsTwelveAndNoneOnlyClearTheFlag) {
    TTotalsList list(Values(30));
    // Thirty rows do not split evenly into twelve segments, so this also checks that no row is
    // lost or counted twice at the segment borders.
    list.ComputeColumnTotals(20);
    EXPECT_EQ(list.ColumnTotalRowsToShow, 17);
    long double shares = 0;
    for (int s = gc_1; s <= gc_12; ++s)
        shares += list.Stat(1, TBaseDescriptivesSet(s));
    // For these thirty values the total is 37: two cycles of 19.5, then -4.5 + 2.5 - 3.5 + 3.5 =
    // -2. It is above 0, so the segments hold percentages and add up to 100.
    EXPECT_NEAR(static_cast<double>(shares), list.Stat(1, gc_total) > 0 ? 100.0 : list.Stat(1, gc_total),
                1e-3)
        << "all rows fall in the twelve segments";
    const float total = list.Stat(1, gc_total);
    list.ComputeColumnTotals(0);
    // The old statistics can still be read after this call, so the flag, not the stored numbers,
    // tells whether the totals are current.
    EXPECT_FALSE(list.fColumnTotalsComputed);
    EXPECT_EQ(list.ColumnTotalRowsToShow, 17);
    EXPECT_EQ(list.Stat(1, gc_total), total);
}

TEST(ColumnTotals, GridCellsLabelAndShowTheStatistics) {
    TTotalsList list({1, 2, 3, 4, 5, 6, 7, 8, 9});
    list.ComputeColumnTotals(3);
    // A negative row means the same as its positive twin: -2 gives the Max label and -8 the third
    // segment, 24 * 100 / 45 = 53.33. Row 0, row 9 (past the 8 rows to show) and the text heading
    // give an empty string.
    const struct {
        int column, row;
        const char16_t* text;
    } labels[] = {{0, 1, u"Total"}, {0, -2, u"Max"},   {0, 5, u"Sd."}, {0, 6, u"1st 3rd"}, {0, 8, u"3rd 3rd"},
                  {1, 6, u"13.33"}, {1, -8, u"53.33"}, {2, 1, u""},    {1, 9, u""},        {1, 0, u""}};
    for (const auto& c : labels) {
        const TGrid_data_rec cell = list.GetColumnTotalDataForGrid(c.column, c.row);
        EXPECT_EQ(cell.word_details[dgso_main], UnicodeString(c.text)) << c.column << "," << c.row;
        EXPECT_EQ(cell.data_type, ddt_string) << c.column << "," << c.row;
        EXPECT_TRUE(cell.show_word);
    }
    // The total comes as a number for the grid to format, unlike the segment shares above, which
    // arrive as finished text with two decimals.
    const TGrid_data_rec total = list.GetColumnTotalDataForGrid(1, 1);
    EXPECT_EQ(total.data_type, ddt_number);
    EXPECT_EQ(total.n_and_disp.number_display, gdd_only_as_float);
    EXPECT_FLOAT_EQ(total.n_and_disp.computed_value, 45);
    EXPECT_EQ(total.GridHeading.minimum, -99999.0f);
    EXPECT_EQ(total.GridHeading.decimals, 1);
    EXPECT_EQ(total.GridHeading.heading, u"Value");
}

TEST(FormulaValues, CumulativeValueOfEveryRowIsThePlainSumUpToIt) {
    for (int count : {1, 160, 223, 500, 999}) {
        TTotalsList list(Values(count));
        long double plain = 0;
        std::vector<long double> sums;
        for (float x : list.v)
            sums.push_back(plain += x);
        // Last row first, so that later rows are read from filled checkpoints.
        for (int row : {count - 1, 0}) {
            TGeneralValue node(1, row);
            EXPECT_EQ(node.GetValueElsewhere(&list, true), sums[static_cast<std::size_t>(row)]) << count;
        }
        for (int row = 0; row < count; ++row) {
            TGeneralValue node(1, row);
            ASSERT_EQ(node.GetValueElsewhere(&list, true), sums[static_cast<std::size_t>(row)])
                << "row " << row << " of " << count;
        }
        // A row beyond the end is allowed and gives the sum of the whole column.
        TGeneralValue beyond(1, count + 5);
        EXPECT_EQ(beyond.GetValueElsewhere(&list, true), sums.back()) << "rows past the end add nothing";
    }
}

TEST(FormulaValues, CheckpointsKeepEachCellCheapAndFollowTheColumnKey) {
    TTotalsList list(Values(999));
    EXPECT_EQ(CumulativeCheckpointStep(999), 10);
    EXPECT_EQ(CumulativeCheckpointStep(150), 2);
    TGeneralValue last(1, 998);
    const long double sum = last.GetValueElsewhere(&list, true);
    // The call before this one filled the checkpoints; the counter restarts so that only the reads
    // of the next call are measured.
    list.reads = 0;
    TGeneralValue near_end(1, 997);
    near_end.GetValueElsewhere(&list, true);
    EXPECT_LE(list.reads, 10) << "a filled cache reads only the rows after the checkpoint";
    // Writes to the vector behind the list's back, with no RowDataChanged, so nothing tells the
    // kept sums that they are out of date.
    list.v[0] += 1;
    EXPECT_EQ(last.GetValueElsewhere(&list, true), sum) << "the same key keeps the cached sums";
    list.distinguisher = 2;
    EXPECT_EQ(last.GetValueElsewhere(&list, true), sum + 1) << "a new distinguisher recomputes them";
    TGeneralValue other_column(3, 998);
    EXPECT_EQ(other_column.GetValueElsewhere(&list, true), 2 * (sum + 1))
        << "another column is summed afresh";
    // With false the node gives the cell alone, not the sum up to it.
    TGeneralValue plain(1, 0);
    EXPECT_EQ(plain.GetValueElsewhere(&list, false), list.v[0]);
}

TEST(FormulaValues, RunningSumsAreKeptPerViewAndColumnNotPerProduct) {
    // View 3 of column 1 and view 1 of column 3 have one product: each must
    // still get its own sums (a word list's frequency window, view 2, column
    // 2, beside its alphabetical window, view 1, column 4).
    TTotalsList list(Values(300));
    TGeneralValue value_column(1, 299), double_column(3, 299);
    // The distinguisher does not alter what Cell returns, so the true sums are known: 23 cycles of
    // 19.5 and one more -4.5 make 444 for column 1, and 888 for the doubled column 3.
    list.distinguisher = 3;
    const long double sum = value_column.GetValueElsewhere(&list, true);
    list.distinguisher = 1;
    EXPECT_EQ(double_column.GetValueElsewhere(&list, true), 2 * sum);
    list.distinguisher = 3;
    EXPECT_EQ(value_column.GetValueElsewhere(&list, true), sum);
}

TEST(FormulaValues, ACellChangedInPlaceOrARowJoinedGivesNewRunningSums) {
    TTotalsList list(Values(300));
    TGeneralValue total(1, 299);
    const long double sum = total.GetValueElsewhere(&list, true);
    // Taken before the cell is typed over, because the new sum is worked out from the old value.
    // The sum goes from 444 to 444 + 4.5 + 1000 = 1448.5, and to 1446 once row 1 loses its 2.5.
    const float first = list.v[0];

    // Typed over through the list, and on the row itself.
    list.SetSomeWordAsString(0, 1, u"1000");
    EXPECT_EQ(total.GetValueElsewhere(&list, true), sum - first + 1000);
    const float second = list.v[1];
    list.Get(1)->SetAWordAsString(1, 1, u"0");
    EXPECT_EQ(total.GetValueElsewhere(&list, true), sum - first + 1000 - second);

    // A lemma join adds the joined row's counts to its head's, which lies
    // before checkpoints already summed.
    TGeneralValue up_to_150(1, 150);
    const long double before_join = up_to_150.GetValueElsewhere(&list, true);
    const float joined = list.v[200];
    // If the joined row held 0, the sum would be the same before and after, and the test would
    // pass without proving anything. Row 200 holds 9 - 4.5 = 4.5.
    ASSERT_NE(joined, 0.0f);
    list.v[10] += joined;
    list.v[200] = 0;
    TKNListEdits edits(list);
    // The counts were moved by hand above, so the join itself has to make the kept sums give way.
    // Row 200 lies past row 150, so only the gain at row 10 shows in the sum.
    ASSERT_TRUE(edits.Join(10, 200, false));
    EXPECT_EQ(up_to_150.GetValueElsewhere(&list, true), before_join + joined);
}

// Rows carrying their own value, sortable on it, so that the values move
// with the rows.
class TValueRow : public TKNBaseListObject {
public:
    TValueRow(TKNBaseDataClass* list, float value_) : TKNBaseListObject(list, nullptr), value(value_) {}
    float value;
};

// A list without headings whose cells are looked up through the row now standing at a position.
// Sorting, packing or removing therefore changes what Cell returns for the same row number, which
// is what the running sums have to follow.
class TValueList : public TKNBaseDataClass {
public:
    explicit TValueList(const std::vector<float>& values)
        : TKNBaseDataClass(nullptr, grid_zudedevance, lt_word_list, 0) {
        for (float x : values)
            Add(new TValueRow(this, x));
        OnNumericalData = TOnNumericalData::Of<&TValueList::Cell>(this);
    }
    ~TValueList() override { Clear(); }

    void Remove(std::int32_t index) override {
        TKNBaseListObject* row = index >= 0 && index < Count() ? Get(index) : nullptr;
        TKNBaseDataClass::Remove(index);
        delete row;
    }
    void DoASort(std::int32_t, std::int32_t start, std::int32_t finish) override { SortThem(start, finish); }
    // The base class sets its sort up first; the comparison assigned afterwards is then the one
    // that stays in force.
    T3Boolean Set1Sort(TSortLevel level, std::int32_t column) override {
        const T3Boolean r = TKNBaseDataClass::Set1Sort(level, column);
        KNSortComparisons.mainsorts[level] = TKNBaseListSortCompare::Of<&TValueList::CompareValue>(this);
        return r;
    }
    // Works as a pair with CompareValue: this stores the value of the row compared against, and
    // CompareValue then measures another row by it. The level is ignored, since there is only one
    // value to sort on.
    void SetBase(TKNBaseListObject* row, TSortLevel) override {
        base_compare_float = static_cast<TValueRow*>(row)->value;
    }
    std::int32_t CompareValue(void* row) { return FloatComparison(static_cast<TValueRow*>(row)->value); }

    TNumberDisplayAndSinglesRec Cell(std::int32_t, std::int32_t row) {
        TNumberDisplayAndSinglesRec r;
        r.computed_value = static_cast<TValueRow*>(Get(row))->value;
        return r;
    }
    // The yardstick for Running: adds the rows afresh on every call and stops at the end of the
    // list, so a row past the end gives the full sum.
    long double PlainSum(std::int32_t row) const {
        long double sum = 0;
        for (std::int32_t r = 0; r <= row && r < Count(); ++r)
            sum += static_cast<TValueRow*>(Get(r))->value;
        return sum;
    }
    // The node is new on each call, so whatever is remembered from one call to the next is not
    // held in the node.
    long double Running(std::int32_t row) {
        TGeneralValue node(1, row);
        return node.GetValueElsewhere(this, true);
    }
};

// The running sums belong to the rows in their order at the time: a sort,
// a zap or a change of the number of rows must not answer from them.
TEST(FormulaValues, RunningTotalsFollowSortsZapsAndNewRows) {
    std::vector<float> values;
    for (int i = 0; i < 300; ++i)
        values.push_back(static_cast<float>((i * 37) % 101));
    const std::vector<std::int32_t> rows = {0, 1, 5, 150, 200, 297};

    TValueList sorted(values);
    // Filling the sums beforehand is the point: without kept sums from the old order, the checks
    // after the sort could not catch a stale answer.
    for (std::int32_t row : rows)
        ASSERT_EQ(sorted.Running(row), sorted.PlainSum(row)) << "before the sort, row " << row;
    sorted.Set1Sort(main_sort, 1);
    sorted.SetSortAscending(main_sort, false);
    sorted.DoASort(1, 0, sorted.Count() - 1);
    for (std::int32_t row : rows)
        EXPECT_EQ(sorted.Running(row), sorted.PlainSum(row)) << "after the sort, row " << row;

    TValueList zapped(values);
    for (std::int32_t row : rows)
        ASSERT_EQ(zapped.Running(row), zapped.PlainSum(row));
    // Zapping empties slots and packs the list.
    for (std::int32_t n = 0; n < zapped.Count(); n += 3) {
        // The slot is emptied rather than removed, so n keeps stepping over the original
        // positions; the rows move up only in Pack.
        delete zapped.Get(n);
        zapped.Put(n, nullptr);
    }
    zapped.Pack();
    // 100 of the 300 rows are gone, so rows 200 and 297 now lie past the end and both must give
    // the sum of the 200 rows left.
    for (std::int32_t row : rows)
        EXPECT_EQ(zapped.Running(row), zapped.PlainSum(row)) << "after the zap, row " << row;

    TValueList grown(values);
    ASSERT_EQ(grown.Running(299), grown.PlainSum(299));
    // A removed row and new rows change the count and so the checkpoints.
    grown.Remove(0);
    for (std::int32_t row : {0, 150, 298})
        EXPECT_EQ(grown.Running(row), grown.PlainSum(row)) << "after a removal, row " << row;
    // The removal left 299 rows and these make 499, so 498 is the last one. Values from 1000 up
    // stand far above the old ones, which end at 100.
    for (int i = 0; i < 200; ++i)
        grown.Add(new TValueRow(&grown, 1000.0f + static_cast<float>(i)));
    for (std::int32_t row : {0, 150, 298, 450, 498})
        EXPECT_EQ(grown.Running(row), grown.PlainSum(row)) << "after new rows, row " << row;
}

TEST(FormulaValues, ParsedValuesComeFromTheListsFormulas) {
    TTotalsList list({1, 2, 3, 4});
    EXPECT_EQ(list.GetParsedValue(0, 0, 1).computed_value, 1.0f) << "no formula: the neutral value";
    ASSERT_TRUE(list.NewParseStringAdded(u"RelC(1)+Rel(3)"));
    // Row 2 by hand: the running sum of column 1 is 1 + 2 + 3 = 6, and column 3 holds 2 * 3 = 6.
    // Formula numbers 1 and -1 below do not exist and give the neutral 1.
    EXPECT_FLOAT_EQ(list.GetParsedValue(0, 2, 4).computed_value, 6 + 6);
    EXPECT_EQ(list.GetParsedValue(1, 2, 4).computed_value, 1.0f);
    EXPECT_EQ(list.GetParsedValue(-1, 2, 4).computed_value, 1.0f);
}

TEST(FormulaValues, AFormulaColumnShowsTheFormulaItIsTitledWith) {
    TTotalsList list({1, 2, 3, 4});
    ASSERT_TRUE(list.NewParseStringAdded(u"RelC(1) + Rel(3)"));
    ASSERT_TRUE(list.NewParseStringAdded(u"Rel(1)"));
    // A Set column came first, so the formula columns stand one further on
    // than their formulas' numbers, which the lists count from their
    // standard columns (4 here).
    const auto extra = [&list](const UnicodeString& text, std::int16_t original, TKNColumnType kind) {
        TGrid_head32 head{};
        head.heading = text;
        head.original_column = original;
        head.extra_computed = 1;
        head.extra_column_type = kind;
        head.heading_visible = 1;
        list.GridHeadings()->AddOne(head);
    };
    extra(u"Set 2", 4, tnc_extra_set);
    extra(u"Rel(1)", 5, tnc_parsed_float);
    extra(u"RelC(1)+Rel(3)", 6, tnc_parsed_float);
    EXPECT_FLOAT_EQ(list.GetParsedValue(5 - 4, 2, 5).computed_value, 3);
    // Number 2 names no formula, as there are only 0 and 1, so the title has to find it; the
    // blanks round the plus sign in the formula do not count.
    EXPECT_FLOAT_EQ(list.GetParsedValue(6 - 4, 2, 6).computed_value, 6 + 6);
    // A heading the user renamed names no formula: the list's number counts.
    TGrid_head32 renamed;
    list.GridHeadings()->GetDatum(5, renamed);
    renamed.heading = u"renamed";
    list.GridHeadings()->SetDatum(5, renamed);
    // Under its old title this column would show Rel(1), which is 3 in row 2. With the title gone,
    // number 0 picks the first formula, 12.
    EXPECT_FLOAT_EQ(list.GetParsedValue(0, 2, 5).computed_value, 6 + 6);
}

} // namespace
} // namespace kn
