/*
 * Counts and reports in two stages that share one set of arrays, indexed by the position of the
 * search. BreakdownSummaryStats asks the list for the rows matching each search and wraps the list
 * in callbacks. TallyBreakdown counts through those callbacks alone, so it knows nothing of the
 * list class. BreakdownReportLines later turns the filled arrays into text, relying on the
 * searches being in the same order as when they were counted.
 */
#include "tindral/frame/BreakdownF_logic.h"

#include "core/shell/work_derived.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>
#include <unordered_map>

namespace kn {

std::int32_t BreakdownHelpContext(tool_type tool) {
    if (tool == tt_devodore)
        return 5470;
    if (tool == tt_tindral)
        return 5460;
    return 4730;
}

UnicodeString DecimalPlacesString(std::int32_t decimals) {
    // Negative decimals are raised to 0 before the cast, which would otherwise make a huge length;
    // 2 gives "00".
    return UnicodeString(static_cast<std::size_t>(std::max(decimals, 0)), u'0');
}

// Both \r and \n end a line, so a \r\n pair leaves an empty piece between them, which is dropped.
// "cat\r\n\r\n dog" gives "cat" and "dog". Empty text passes the loop once and adds nothing.
std::vector<UnicodeString> BreakdownSearchesOf(const UnicodeString& text) {
    std::vector<UnicodeString> searches;
    const UnicodeString trimmed = Trim(text);
    std::size_t start = 0;
    while (start <= trimmed.size()) {
        std::size_t end = trimmed.find_first_of(u"\r\n", start);
        if (end == UnicodeString::npos)
            end = trimmed.size();
        const UnicodeString line = Trim(trimmed.substr(start, end - start));
        if (!line.empty())
            searches.push_back(line);
        start = end + 1;
    }
    return searches;
}

// With columns 1 to 20 listed, column 13 is entry 12; if columns 2 and 5 are hidden it is entry
// 10.
std::int32_t BreakdownToFilesEntry(const std::vector<std::int32_t>& entry_columns) {
    if (entry_columns.size() <= static_cast<std::size_t>(kBreakdownFilesColumn))
        return -1;
    const auto found = std::find(entry_columns.begin(), entry_columns.end(), kBreakdownFilesColumn);
    return found == entry_columns.end() ? -1 : static_cast<std::int32_t>(found - entry_columns.begin());
}

UnicodeString BreakdownCaption(const UnicodeString& search_heading) {
    return Format(u"Breakdown: %s",
                  {Format(u"Search within %s", {Format(u"%s column data", {search_heading})})});
}

void TallyBreakdown(const std::vector<std::vector<std::int32_t>>& matching, const TBreakdownRows& rows,
                    bool breakdown_on, bool cumulative_on, TSummaryArrays& arrays) {
    const std::size_t searches = matching.size();
    // All four arrays are reset to one slot per search, so old contents do not leak in, and the
    // slots exist even for a part that is off.
    arrays.breakdown_totals.assign(searches, 0);
    arrays.main_count.assign(searches, 0);
    arrays.cumulative_count.assign(searches, 0.0f);
    arrays.breakdown_values.assign(searches, {});
    // Row numbers outside the list are skipped too. Without a deleted callback no row counts as
    // deleted.
    const auto live = [&](std::int32_t row) {
        return row >= 0 && row < rows.count && !(rows.deleted && rows.deleted(row));
    };

    // Every value of the breakdown column once, most frequent first.
    std::vector<UnicodeString> values;
    std::vector<std::int32_t> out_of;
    std::unordered_map<UnicodeString, std::size_t> index_of;
    // This pass runs over the whole list and not just the matches, because out_of holds how often
    // a value occurs in all live rows.
    if (breakdown_on) {
        for (std::int32_t row = 0; row < rows.count; ++row) {
            if (!live(row))
                continue;
            const UnicodeString value = rows.breakdown_value(row);
            // The index offered is the size before the value is added, so a new value gets the
            // next free slot and a known one keeps its own.
            const auto [it, added] = index_of.try_emplace(value, values.size());
            if (added) {
                values.push_back(value);
                out_of.push_back(0);
            }
            ++out_of[it->second];
        }
        std::vector<std::size_t> order(values.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        // Stable, so equally frequent values keep the order in which they were first met. Counts
        // of 1, 3, 3 for a, b, c give the order b, c, a.
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return out_of[a] > out_of[b]; });
        std::vector<UnicodeString> sorted_values;
        std::vector<std::int32_t> sorted_out_of;
        for (const std::size_t i : order) {
            // The map must follow the values to their sorted places, or the counts below would
            // land on the wrong value.
            index_of[values[i]] = sorted_values.size();
            sorted_values.push_back(values[i]);
            sorted_out_of.push_back(out_of[i]);
        }
        values.swap(sorted_values);
        out_of.swap(sorted_out_of);
    }

    for (std::size_t s = 0; s < searches; ++s) {
        std::vector<std::int32_t> found(values.size(), 0);
        double cumulative = 0;
        for (const std::int32_t row : matching[s]) {
            if (!live(row))
                continue;
            ++arrays.main_count[s];
            // The lookup finds its value because every live row was entered in the first pass;
            // this relies on breakdown_value giving the same text both times.
            if (breakdown_on)
                ++found[index_of.at(rows.breakdown_value(row))];
            if (cumulative_on)
                cumulative += rows.cumulative_value(row);
        }
        // Summed in double and narrowed once at the end, which loses less than adding in float.
        arrays.cumulative_count[s] = static_cast<float>(cumulative);
        for (std::size_t v = 0; v < values.size(); ++v) {
            arrays.breakdown_values[s].push_back(TBreakdownRec{values[v], found[v], out_of[v]});
            // Counts the different values met, not rows: found counts of 2, 0, 1 give a total of
            // 2.
            if (found[v] > 0)
                ++arrays.breakdown_totals[s];
        }
    }
}

void BreakdownSummaryStats(TKNBaseLemmaMatchCapableList& list, bool cumulative_on, TSummaryArrays& arrays,
                           const std::vector<UnicodeString>& searches, std::int32_t breakdown_column,
                           std::int32_t cumulative_column, std::int32_t search_column, bool breakdown_on) {
    const std::uint32_t lcid = list.Patroa != nullptr ? list.Patroa->LCID() : 0;
    std::vector<std::vector<std::int32_t>> matching;
    for (const UnicodeString& search : searches) {
        // A new set of words for each search keeps the matches of one search apart from those of
        // the next.
        TSearchWordItems words(TIgnore_tag{}, lcid, false);
        words.AddedSearchWords(search);
        const std::unique_ptr<T1LongintList> rows =
            list.ItemsWhichMatch(words, lcid, search_column, id_exclude_deleted);
        std::vector<std::int32_t>& these = matching.emplace_back();
        for (std::int32_t i = 0; i < rows->Count(); ++i)
            these.push_back(rows->GetAValue(i));
    }
    TBreakdownRows rows;
    rows.count = list.Count();
    // The callbacks hold references to the list and to this call's parameters, so the rows must
    // not be kept after the call.
    rows.deleted = [&](std::int32_t row) { return list.Get(row)->IsDeleted(); };
    rows.breakdown_value = [&](std::int32_t row) {
        return list.Get(row)->GetAWordAsString(row, breakdown_column);
    };
    rows.cumulative_value = [&](std::int32_t row) {
        double value = 0;
        // A cell that does not read as a number adds 0 to the sum.
        return TryStrToFloat(list.Get(row)->GetAWordAsString(row, cumulative_column), value) ? value : 0.0;
    };
    // A part asked for without a column is turned off here, so its callback is not run with column
    // -1.
    TallyBreakdown(matching, rows, breakdown_on && breakdown_column >= 0,
                   cumulative_on && cumulative_column >= 0, arrays);
}

std::vector<UnicodeString> BreakdownReportLines(const TBreakdownReport& report, const TSummaryArrays& arrays,
                                                const std::function<bool()>& stop) {
    std::vector<UnicodeString> lines;
    const bool several = report.searches.size() > 1;
    // The second bound covers arrays that were never filled, which then give no lines.
    for (std::size_t s = 0; s < report.searches.size() && s < arrays.main_count.size(); ++s) {
        if (stop && stop())
            break;
        const double main_count = arrays.main_count[s];
        // With a breakdown the line names the search, as in "cat: 12"; without one it is the bare
        // count. The cumulative sum, when on, follows in brackets.
        UnicodeString line = report.breakdown_on ? Format(u"%s: %.0n", {report.searches[s], main_count})
                                                 : Format(u"%.0n", {main_count});
        if (report.cumulative_on)
            line += Format(u" (%.0n)", {static_cast<double>(arrays.cumulative_count[s])});
        lines.push_back(line);
        if (!report.breakdown_on)
            continue;
        lines.push_back(u"breakdown of results: " + Format(u"%s column data", {report.breakdown_heading}));
        if (report.files_line)
            lines.push_back(Format(
                u"%.0n %s", {static_cast<double>(arrays.breakdown_totals[s]), UnicodeString(u"files")}));
        // Sorted as a copy, since the arrays are read-only here and hold the order of frequency
        // over all rows.
        std::vector<TBreakdownRec> entries = arrays.breakdown_values[s];
        // Largest first; the second number is the search's, the same for all.
        std::stable_sort(entries.begin(), entries.end(), [](const TBreakdownRec& a, const TBreakdownRec& b) {
            // Equal counts fall back on the text of the value, so the order is settled.
            if (a.found != b.found)
                return a.found > b.found;
            return a.sw < b.sw;
        });
        lines.push_back(u"*******");
        for (const TBreakdownRec& entry : entries) {
            const double found = entry.found;
            lines.push_back(
                entry.sw + u": " +
                (several ? Format(u"%.0n out of %.0n", {found, main_count}) : Format(u"%.0n", {found})));
        }
        lines.push_back(u"*******");
    }
    return lines;
}

} // namespace kn
