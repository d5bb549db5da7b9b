// Highlight records from clicked cells and the context of a follow-up.
#include "tindral/TindralF_followup_logic.h"

#include "core/zudedevance/collocate_list.h"
#include "core/zudedevance/zudedevance_patterns.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace kn {
namespace {

// Turns clicked cells into highlight records, highlight records into the gap and horizons of a new
// search, and requested words into the form that is sought or shown. The two highlight steps share
// one convention: span_R51 means that no single position was clicked, and the only_left and
// only_right flags then tell which side counts. The functions keep no state, so the caller holds
// the record between the click and the follow-up.
std::int32_t RoundedInstances(float value) {
    return static_cast<std::int32_t>(std::nearbyint(value));
}

// Limits the number before the narrowing cast, so that -2 becomes 0 instead of wrapping round.
TZudedevance_span ClampedSpan(std::int32_t span) {
    return static_cast<TZudedevance_span>(std::clamp<std::int32_t>(span, 0, 255));
}

} // namespace

// The record is overwritten even when the answer is hca_nothing. Without a Set column, a click on
// column 14 is treated as column 15.
THighlightCellAction CollocateHighlightFromCell(const TCollocateCellClick& click,
                                                TZudedevanceHighlightRec& rec, UnicodeString& position_text) {
    rec = TZudedevanceHighlightRec{};
    rec.sw_number = click.sw_number;
    rec.span_pos = span_R51;
    rec.colloc_w = AnsiUpperCase(click.collocate);
    position_text.clear();
    // Without a Set column the columns after it move one to the left.
    const std::int32_t column =
        !click.has_set_column && click.column >= csc_set ? click.column + 1 : click.column;
    if (column == 1)
        return click.joined_entry ? hca_show_variants : hca_nothing;
    // The Set column (14) leads to its editor before a highlight is asked.
    if (column < csc_total)
        return hca_nothing;
    // Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
    rec.instances = RoundedInstances(click.value);
    switch (column) {
    case csc_total:
        rec.all = true;
        position_text = u"Total";
        break;
    case csc_total_left:
        rec.only_left = true;
        position_text = u"Left";
        break;
    case csc_total_right:
        rec.only_right = true;
        position_text = u"Right";
        break;
    default:
        // With a left horizon of 5, the first positional column gives centre - 5, which is L5, and
        // the column six further on gives R1.
        rec.span_pos = ClampedSpan((column - kCollocFirstPositionalColumn) - click.colloc_horizons.to_left +
                                   span_Centre);
        position_text = ZudedevanceSpanStr(rec.span_pos);
        break;
    }
    return hca_ask;
}

THighlightCellAction PatternHighlightFromCell(std::int32_t column, const UnicodeString& word,
                                              TZudedevanceHighlightRec& rec, UnicodeString& position_text) {
    rec = TZudedevanceHighlightRec{};
    position_text.clear();
    if (column < 1 || column > kPatternPositions)
        return hca_nothing;
    // Columns count from 1 and slots from 0, so column 4 asks for slot 3, which is L2.
    rec.span_pos = ClampedSpan(PatternSlotFromColumn(column - 1));
    rec.sw_number = INT_MAX;
    rec.colloc_w = AnsiUpperCase(word);
    position_text = ZudedevanceSpanStr(rec.span_pos);
    return hca_ask;
}

TFollowupContext FollowupContextFromHighlight(const TZudedevanceHighlightRec& rec,
                                              const Tdouble_smallint& context_hors) {
    TFollowupContext result;
    result.context_hors = context_hors;
    // Totals have no exact gap. From horizons 5 and 5, "Left" gives 5 and 0, while "Total" keeps
    // both.
    if (rec.span_pos == span_R51) {
        if (rec.only_left)
            result.context_hors.to_right = 0;
        else if (rec.only_right)
            result.context_hors.to_left = 0;
        return result;
    }
    // R2 gives gap 2 and horizons 0 and 2. The centre itself gives 0 and leaves the horizons as
    // they came.
    result.context_exact_gap = static_cast<std::int32_t>(rec.span_pos) - span_Centre;
    if (result.context_exact_gap < 0) {
        result.context_hors.to_right = 0;
        result.context_hors.to_left = static_cast<std::int16_t>(-result.context_exact_gap);
    } else if (result.context_exact_gap > 0) {
        result.context_hors.to_left = 0;
        result.context_hors.to_right = static_cast<std::int16_t>(result.context_exact_gap);
    }
    return result;
}

} // namespace kn

namespace kn {

// A leading run shrinks to one blank and is not removed, so " #" stays as it is; "#" is replaced
// when it is the whole word.
UnicodeString RequestedSearchWord(const UnicodeString& word) {
    UnicodeString reduced;
    reduced.reserve(word.size());
    for (const char16_t c : word)
        if (c != u' ' || reduced.empty() || reduced.back() != u' ')
            reduced.push_back(c);
    return reduced == u"#" ? UnicodeString(u"*#*") : reduced;
}

// With a limit of 2, the words a, b and c give "a/b".
UnicodeString JoinedContextWords(const std::vector<UnicodeString>& words, std::size_t most) {
    UnicodeString joined;
    for (std::size_t i = 0; i < words.size() && i < most; ++i) {
        if (i > 0)
            joined += u"/";
        joined += words[i];
    }
    return joined;
}

} // namespace kn
