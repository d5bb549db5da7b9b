// The tool frame's analyses and detail texts that need no window: the
// lines of a plot entry's details, the detail texts of a timeline entry and
// what a request for column totals does.
#pragma once

#include "genpack1/Kdef_griddata.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <vector>

namespace kn {

// "Total", a tab and the number of positions; one line per section with
// its count; then each position with its share of the text ("Word 39",
// a tab, "19.50%"). A position past the total counts as the total. There
// is at least one section, and a text without words puts every position at
// 0.00 % in the first.
std::vector<UnicodeString> PlotDetailsLines(std::int32_t total, const std::vector<std::int32_t>& positions,
                                            std::int32_t divisions);

// The detail texts of a timeline entry: with its word counts, and with its
// hits only. The short form separates with "; " and stops after 10
// segments; the long form separates with tabs and stops after `limit`
// segments (0: none). A list cut short ends with " (etc.)".
UnicodeString TimelineWordCountsText(const TTimeLineDataRec& entry, std::int32_t limit, bool short_form);
UnicodeString TimelineHitsText(const TTimeLineDataRec& entry, std::int32_t limit, bool short_form);
inline constexpr std::int32_t kTimelineShortLimit = 10;
// The status-bar text of a timeline entry: its word counts when it has date
// segments to plot, else its hits; in the long form, never cut short.
UnicodeString TimelineDetailsText(const TTimeLineDataRec& entry);

// A request for column totals hides totals already computed and shown;
// otherwise it asks whether to compute them.
bool ColumnTotalsRequestHides(bool computed_before, std::int32_t rows_shown);

} // namespace kn
