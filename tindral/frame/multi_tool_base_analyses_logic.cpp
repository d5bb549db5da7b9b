/*
 * Turns plot positions and timeline entries into text and decides what a column-totals request
 * does, keeping no state between calls. The plot routine sorts positions into percentage bands
 * first and joins its lines afterwards, because the counts precede the words they were taken from.
 * For timelines, the details text picks one of two builders; the word-count builder ends by
 * calling the hits builder with the same limit, so both lists are cut at the same segment.
 */
#include "tindral/frame/multi_tool_base_analyses_logic.h"

#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/Kdef_timing.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>
#include <limits>

namespace kn {

namespace {

using GeneralRuntime1Const::KNEtc;

UnicodeString Etc() {
    return u" (" + KNEtc() + u")";
}

// A limit of 0 or less becomes the largest integer, so the callers' test for equality with the
// segment index is not met and the list runs to its end. The short form ignores the limit passed
// in.
std::int32_t LimitOf(std::int32_t limit, bool short_form) {
    if (short_form)
        return kTimelineShortLimit;
    return limit > 0 ? limit : std::numeric_limits<std::int32_t>::max();
}

} // namespace

std::vector<UnicodeString> PlotDetailsLines(std::int32_t total, const std::vector<std::int32_t>& positions,
                                            std::int32_t divisions) {
    // Neither the number of sections nor the text's length may divide by 0.
    const std::int32_t sections = std::max(divisions, 1);
    // One more boundary than sections, so that section k can be tested against entries k and k +
    // 1. With total 200 and 4 sections they are 0, 25, 50, 75 and 101.
    std::vector<float> boundary(static_cast<std::size_t>(sections) + 1);
    for (std::int32_t k = 0; k < sections; ++k)
        boundary[k] = total > 0 ? (static_cast<float>(total) / sections * k) * 100 / total
                                : 100.0f / static_cast<float>(sections) * static_cast<float>(k);
    // The upper boundary is exclusive, so the last one must lie above 100; otherwise position 200
    // of 200 would be counted in no section.
    boundary[sections] = 101;

    std::vector<std::int32_t> counts(static_cast<std::size_t>(sections), 0);
    std::vector<UnicodeString> word_lines;
    for (std::int32_t p : positions) {
        p = std::min(p, total);
        const float percent = total > 0 ? static_cast<float>(p) * 100 / total : 0.0f;
        // The lower boundary is inclusive: of 200 words in 4 sections, position 50 is 25 % and
        // falls in the second, position 39 (19.5 %) in the first.
        for (std::int32_t k = 0; k < sections; ++k)
            if (boundary[k] <= percent && boundary[k + 1] > percent) {
                ++counts[k];
                break;
            }
        word_lines.push_back(Format(u"%s %d", {GeneralRuntime2Const::KNWord(), p}) + u"\t" +
                             Format(u"%3.2f%%", {static_cast<double>(percent)}));
    }

    std::vector<UnicodeString> lines;
    lines.push_back(GeneralRuntime1Const::KNTotal() + u"\t" +
                    IntToStr(static_cast<std::int32_t>(positions.size())));
    for (std::int32_t k = 0; k < sections; ++k)
        lines.push_back(Format(GeneralRuntime1Const::KNSectionN(), {k + 1}) + u"\t" + IntToStr(counts[k]));
    lines.insert(lines.end(), word_lines.begin(), word_lines.end());
    return lines;
}

UnicodeString TimelineHitsText(const TTimeLineDataRec& entry, std::int32_t limit, bool short_form) {
    UnicodeString text = GeneralRuntime2Const::KNHits() + u": ";
    if (short_form)
        text += GeneralRuntime2Const::KNDoubleClickEntryForDetails();
    const std::int32_t most = LimitOf(limit, short_form);
    const auto segments = static_cast<std::int32_t>(entry.hitsandWCounts.size());
    for (std::int32_t i = 0; i < segments; ++i) {
        // Tested before a segment is written, so the ending appears only when something is left
        // out: in the short form 10 segments get none, an eleventh brings it.
        if (i == most) {
            text += Etc();
            break;
        }
        text += short_form ? u",(" : u"\t";
        // The date routine is given segment numbers from 1, while the vector counts from 0.
        text += Format(u"%s: ", {JulianDateStrFromTimelineData(i + 1, entry, short_form)});
        text += Format(u"%d", {static_cast<std::int32_t>(entry.hitsandWCounts[i].hits)});
        if (short_form)
            text += u")";
    }
    return text;
}

UnicodeString TimelineWordCountsText(const TTimeLineDataRec& entry, std::int32_t limit, bool short_form) {
    const UnicodeString separator = short_form ? u"; " : u"\t";
    const auto segments = static_cast<std::int32_t>(entry.hitsandWCounts.size());
    // The segment count given here is the full one, even when the list after it is cut short.
    UnicodeString text =
        Format(GeneralRuntime2Const::KNNWordsInFileS(), {static_cast<double>(entry.wordcount_total)}) +
        u"; " + Format(GeneralRuntime2Const::KNNPlotPositions(), {segments}) + u"; ";
    if (short_form)
        text += GeneralRuntime2Const::KNDoubleClickEntryForDetails();
    const std::int32_t most = LimitOf(limit, short_form);
    for (std::int32_t i = 0; i < segments; ++i) {
        if (i == most) {
            text += Etc();
            break;
        }
        const THitAndWordCountRec& segment = entry.hitsandWCounts[i];
        const UnicodeString date = JulianDateStrFromTimelineData(i + 1, entry, short_form);
        text += separator;
        if (short_form)
            text += Format(GeneralRuntime2Const::KNDateSegmentHitsWordCount(),
                           {date, static_cast<double>(segment.hits), static_cast<double>(segment.wordcount)});
        else
            text += Format(u"%s: ", {date}) +
                    Format(GeneralRuntime2Const::KNNWords(), {static_cast<std::int32_t>(segment.wordcount)});
    }
    return text + (short_form ? u" " : u"\t") + TimelineHitsText(entry, limit, short_form);
}

UnicodeString TimelineDetailsText(const TTimeLineDataRec& entry) {
    return entry.hitsandWCounts.empty() ? TimelineHitsText(entry, 0, false)
                                        : TimelineWordCountsText(entry, 0, false);
}

bool ColumnTotalsRequestHides(bool computed_before, std::int32_t rows_shown) {
    return computed_before && rows_shown > 0;
}

} // namespace kn
