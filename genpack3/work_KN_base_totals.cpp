/*
 * Computes the figures shown beneath a list's columns and the values that formulas draw from its
 * cells. ComputeColumnTotals passes over the rows once, gathers statistics per numerical column
 * and stores them in the headings, from which GetColumnTotalDataForGrid later builds display
 * cells, so the totals must be computed first. Formula evaluation starts in GetParsedValue and can
 * read cells through TGeneralValue, singly or as a running sum. Running sums rest on checkpoints
 * kept in the list and dropped when the column, the distinguisher or the row data change.
 */
#include "genpack3/work_KN_base_totals.h"

#include "genpack1/my_ruZadav.h"
#include "genpack1/my_string_functions_numbers.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace kn {

namespace {

// Counts the total, maximum, minimum, mean and deviation rows that come before the segments. It
// turns a row number into a segment number, so it has to agree with the position of gc_1.
constexpr std::int32_t kStatisticRowsBeforeSegments = 5;
constexpr float kTotalsMinimum = -99999.0f;

// One heading's running statistics over the rows.
struct TColumnAccumulator {
    long double total = 0;
    // Extremes start beyond any value so that negative columns keep theirs.
    long double maximum = -std::numeric_limits<long double>::infinity();
    long double minimum = std::numeric_limits<long double>::infinity();
    long double mean = 0;
    // Sum of squared distances from the mean, not yet a variance; ColumnDataOf divides it by the
    // count less one.
    long double variance_sum = 0;
    std::array<long double, kMaxColumnDivisions> segments{};
};

// A value the single-precision column data can hold; 0 otherwise (no rows,
// or a sum beyond single range).
float StoredValue(long double v) {
    // An empty list leaves the extremes at plus and minus infinity, and this test turns them into
    // 0.
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
        return 0.0f;
    return static_cast<float>(v);
}

TGridColumnDataRec32 ColumnDataOf(const TColumnAccumulator& acc, std::int32_t count, std::int32_t divisions) {
    TGridColumnDataRec32 data{};
    // This is the sample deviation, so a single row has none and gives 0 instead of a division by
    // zero.
    const long double sd = count > 1 ? std::sqrt(acc.variance_sum / (count - 1)) : 0.0L;
    data.descriptives[gc_total] = StoredValue(acc.total);
    data.descriptives[gc_max] = StoredValue(acc.maximum);
    data.descriptives[gc_min] = StoredValue(acc.minimum);
    data.descriptives[gc_mean] = StoredValue(acc.mean);
    data.descriptives[gc_sd] = StoredValue(sd);
    for (std::int32_t s = 0; s < divisions; ++s) {
        const long double seg = acc.segments[static_cast<std::size_t>(s)];
        // A segment is stored as its percentage of a positive total, so 25 out of 200 gives 12.5.
        // With a zero or negative total the plain sum is stored.
        data.descriptives[gc_1 + s] = StoredValue(acc.total > 0 ? seg * 100 / acc.total : seg);
    }
    return data;
}

// "%dst" and the like filled with n.
UnicodeString FilledOrdinal(std::int32_t n) {
    return Format(OrdinalFormatOf(n), {n});
}

long double CellValue(TKNBaseDataClass& list, std::int32_t col, std::int32_t row) {
    // Without the owner's callback there is no cell to read.
    if (!list.OnNumericalData)
        return 0.0L;
    return list.OnNumericalData(col, row).computed_value;
}

// Sums rows 0 to row with the help of checkpoints, where slot i holds the sum of rows 0 to i times
// step. With a step of 10, row 25 uses slots 0, 1 and 2, the last covering rows 0 to 20, and then
// adds rows 21 to 25.
long double CumulativeValue(TKNBaseDataClass& list, std::int32_t col, std::int32_t row) {
    const std::int32_t count = list.Count();
    if (row < 0 || count <= 0)
        return 0.0L;
    // Rows past the end add nothing.
    row = std::min(row, count - 1);
    // This has to come before the slots are used, because it sizes them and discards sums that
    // belong to another column or to older row data.
    list.CheckIntermediateValues(list.Cumulative_distinguisher(), col);
    std::vector<long double>& slots = list.intermediate_values;
    std::vector<std::uint8_t>& known = list.intermediate_known;
    const std::int32_t step = CumulativeCheckpointStep(count);
    const std::int32_t last = row / step;
    long double sum = 0;
    for (std::int32_t i = 0; i <= last; ++i) {
        const auto slot = static_cast<std::size_t>(i);
        if (known[slot] == 0) {
            const std::int32_t first = i == 0 ? 0 : (i - 1) * step + 1;
            const std::int32_t end = std::min(i * step, count - 1);
            // The sum still holds the previous slot's value, so an unknown slot adds just the rows
            // after that checkpoint. This works because the slots are visited in ascending order.
            for (std::int32_t r = first; r <= end; ++r)
                sum += CellValue(list, col, r);
            slots[slot] = sum;
            known[slot] = 1;
        } else {
            sum = slots[slot];
        }
    }
    for (std::int32_t r = last * step + 1; r <= row; ++r)
        sum += CellValue(list, col, r);
    return sum;
}

} // namespace

std::int32_t CumulativeCheckpointStep(std::int32_t count) {
    const std::int32_t checkpoints = kIntermediateCheckpoints - 1;
    // Rounds the division up so that the checkpoints reach the last row: 250 rows over 100
    // checkpoints give 349 / 100 = 3. The floor of 2 keeps short lists from storing a sum for each
    // row.
    return std::max((count + checkpoints - 1) / checkpoints, 2);
}

long double TGeneralValue::GetValueElsewhere(void* from, bool cumulative) {
    // The pointer is cast without a check, so the caller must pass a TKNBaseDataClass pointer that
    // was turned into void*.
    auto* list = static_cast<TKNBaseDataClass*>(from);
    if (!list)
        return 0.0L;
    return cumulative ? CumulativeValue(*list, col, row) : CellValue(*list, col, row);
}

void TKNBaseDataClass::CheckIntermediateValues(std::int32_t distinguisher, std::int32_t column) {
    // The change counter is part of the key, so edited rows invalidate the sums without a separate
    // reset. One key is held at a time; switching between columns starts the sums afresh.
    const TIntermediateKey key{distinguisher, column, fRowDataChanges};
    if (intermediate_values.empty() || !(intermediate_key == key)) {
        intermediate_values.assign(kIntermediateCheckpoints, 0.0L);
        intermediate_known.assign(kIntermediateCheckpoints, 0);
        intermediate_key = key;
    }
}

void TKNBaseDataClass::ComputeColumnTotals(std::int32_t divisions) {
    // Zero or fewer divisions switch the totals off and leave the figures in the headings as they
    // were.
    fColumnTotalsComputed = divisions > 0;
    if (divisions <= 0)
        return;
    divisions = std::min(divisions, kMaxColumnDivisions);
    ColumnTotalRowsToShow = divisions + kStatisticRowsBeforeSegments;
    TGridHeaderList* headings = GridHeadings();
    if (!headings)
        return;
    const int heading_count = headings->Count();
    std::vector<TColumnAccumulator> acc(static_cast<std::size_t>(std::max(heading_count, 0)));
    // Clears all columns first, so one that is not counted this time does not keep figures from an
    // earlier run.
    for (int h = 0; h < heading_count; ++h)
        headings->SetColumnData(h, TGridColumnDataRec32{});
    // Can be fractional: 10 rows in 4 divisions give 2.5, and the segments get 3, 2, 3 and 2 rows.
    // An empty list gives 0, but then the loop that divides by it does not run.
    const long double per = static_cast<long double>(Count()) / divisions;
    // The row-number column has no statistics, wherever it was moved to.
    const auto counted = [headings](int h) {
        return headings->GetANumerical(h) && headings->OriginalColumnNumber(h) != 0;
    };
    for (std::int32_t i = 0; i < Count(); ++i) {
        // The cap keeps a rounded-up quotient from pointing past the last segment.
        const auto segment = std::min(static_cast<std::int32_t>(i / per), divisions - 1);
        for (int h = 1; h < heading_count; ++h) {
            if (!counted(h))
                continue;
            TColumnAccumulator& a = acc[static_cast<std::size_t>(h)];
            const long double v = NumericalData(h, i).computed_value;
            a.minimum = std::min(a.minimum, v);
            a.maximum = std::max(a.maximum, v);
            a.total += v;
            a.segments[static_cast<std::size_t>(segment)] += v;
            // Running mean and variance (one pass).
            const long double n = i + 1;
            const long double d = v - a.mean;
            // Uses the mean from before this row, so it must precede the update of the mean. For
            // 2, 4 and 6 the sum grows 0, 2, 8 while the mean goes 2, 3, 4; 8 / 2 is 4, a
            // deviation of 2.
            a.variance_sum += d * d * i / n;
            a.mean = (i * a.mean + v) / n;
        }
        MyYieldProcess();
    }
    for (int h = 1; h < heading_count; ++h)
        if (counted(h))
            headings->SetColumnData(h, ColumnDataOf(acc[static_cast<std::size_t>(h)], Count(), divisions));
}

TGrid_data_rec TKNBaseDataClass::GetColumnTotalDataForGrid(std::int32_t column, std::int32_t row) {
    TGrid_data_rec cell;
    cell.show_word = true;
    // The sign of the row is ignored, so -3 and 3 name the same totals row; rows count from 1, and
    // 0 gives a blank cell.
    const std::int32_t r = std::abs(row);
    TGridHeaderList* headings = GridHeadings();
    if (r < 1 || r > ColumnTotalRowsToShow || r > kBaseDescriptivesCount || !headings || column < 0 ||
        column >= headings->Count())
        return cell;
    headings->GetDatum(column, cell.GridHeading);
    const std::int32_t k = r - 1;
    if (column == 0) {
        cell.data_type = ddt_string;
        // Segment rows are labelled by two ordinals, the segment and the number of divisions: with
        // 4 divisions, row 6 combines the ordinals of 1 and 4.
        if (k >= gc_1)
            cell.word_details[dgso_main] =
                FilledOrdinal(r - kStatisticRowsBeforeSegments) + u" " +
                FilledOrdinal(ColumnTotalRowsToShow - kStatisticRowsBeforeSegments);
        else
            cell.word_details[dgso_main] = TBaseDescriptivesStrings[static_cast<std::size_t>(k)];
        return cell;
    }
    if (!cell.GridHeading.numerical) {
        cell.data_type = ddt_string;
        return cell;
    }
    cell.data_type = ddt_number;
    cell.n_and_disp.number_display = gdd_only_as_float;
    cell.n_and_disp.computed_value = cell.GridHeading.column_data.descriptives[k];
    cell.GridHeading.minimum = kTotalsMinimum;
    cell.GridHeading.decimals = std::max<std::uint8_t>(cell.GridHeading.decimals, 1);
    // Segment figures leave as finished text with two decimals, whereas the statistics above them
    // stay numbers for the grid to format.
    if (k >= gc_1) {
        cell.word_details[dgso_main] = FormattedWithDecimals(cell.n_and_disp, 2, false);
        cell.data_type = ddt_string;
    }
    return cell;
}

namespace {

// The formula a computed column is titled with (a new formula column takes
// its formula as its heading); -1 when its heading names none. The lists
// number formula columns from their standard columns on, which Set and
// relative-entropy columns added before it would otherwise shift.
std::int32_t FormulaTitlingColumn(const TGridHeaderList* headings, const TParseFormulaHandler& handler,
                                  std::int32_t true_column) {
    if (headings == nullptr)
        return -1;
    // The caller's number is the column's original one, and the headings must be asked where that
    // column stands now.
    const int at = headings->CurrentColumnNumber(true_column);
    if (at < 0)
        return -1;
    TGrid_head32 head;
    headings->GetDatum(at, head);
    if (!head.extra_computed || head.extra_column_type != tnc_parsed_float)
        return -1;
    // The heading must equal the formula text exactly, and the first of several equal formulas is
    // taken.
    for (int i = 0; i < handler.Original_Strings.Count(); ++i)
        if (handler.Original_Strings[i] == head.heading)
            return i;
    return -1;
}

} // namespace

TNumberDisplayAndSinglesRec TKNBaseDataClass::GetParsedValue(std::int32_t n, std::int32_t row,
                                                             std::int32_t true_column) {
    TNumberDisplayAndSinglesRec result;
    TParseFormulaHandler& handler = ParseFormulaHandler();
    // A formula found by its heading overrides the index passed in. The index comes from
    // Original_Strings but is used on Translated_Strings, so the two lists must stay in step.
    if (const std::int32_t titled = FormulaTitlingColumn(GridHeadings(), handler, true_column); titled >= 0)
        n = titled;
    if (n < 0 || n >= handler.Translated_Strings.Count()) {
        // An index without a translated formula yields 1, not 0.
        result.computed_value = 1.0f;
        return result;
    }
    handler.GetComputedValue(n, this, TGeneralValueClass, row, true_column, result);
    return result;
}

bool TKNBaseDataClass::NewParseStringAdded(const UnicodeString& text) {
    TGridHeaderList* headings = GridHeadings();
    // A list without headings has no columns for the formula to refer to, so the text is refused.
    return headings && ParseFormulaHandler().Translate_A_String(*headings, text);
}

} // namespace kn
