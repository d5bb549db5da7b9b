/*
 * Derives what a grid cell shows from its record, with small helpers for headings, column choices
 * and boundary lookup. The three show flags decide which parts of a cell's word count:
 * DataStringSegments pairs the visible parts with colours, while RelevantAffixesOfStringData
 * filters them through CopiedWordDetails and joins them with ThreeAffixesOfPalavra.
 * SetDataRecStringNonApplicable rewrites those flags, so text or segments taken from a record
 * before that call no longer match it. Apart from constants, nothing is kept between calls.
 */
#include "genpack1/Kdef.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>
#include <utility>

namespace kn {

// The order must follow TBaseDescriptivesSet. Too short a list would still compile and leave empty
// names at the end. The "%d/%d" entries are patterns that need two integers before display.
const std::array<UnicodeString, kBaseDescriptivesCount> TBaseDescriptivesStrings = {
    u"Total", u"Max",   u"Min",   u"Mean",  u"Sd.",   u"%d/%d", u"%d/%d", u"%d/%d", u"%d/%d",
    u"%d/%d", u"%d/%d", u"%d/%d", u"%d/%d", u"%d/%d", u"%d/%d", u"%d/%d", u"%d/%d"};

void ClearGridHead(TGrid_head32& head) {
    // Fixed() refers to the base part alone, so this assignment leaves the two strings untouched
    // and they are cleared separately.
    head.Fixed() = TGrid_head32_fixed{};
    head.hint.clear();
    head.heading.clear();
}

namespace {

constexpr char16_t kNotApplicableText[] = u"n/a";

// Text and both colours go into the same slot of three parallel arrays, so a part's index must
// stay the same in each.
void SetSegment(TWordSegments_Colours_rec& result, int part, const UnicodeString& text,
                const TMyCanvasColourRecAndTypeface& colours) {
    result.chunks[part] = text;
    result.text_colours[part] = colours.colourset.colours[tct_text];
    result.background_colours[part] = colours.colourset.colours[tct_background];
}

} // namespace

TWordSegments_Colours_rec DataStringSegments(const TGrid_data_rec& rec,
                                             const TWordHandling4ColourRecsArray& colours) {
    TWordSegments_Colours_rec result;
    // Defaults come first because the branches below skip hidden and empty parts, which would
    // otherwise have no colours assigned here.
    for (int part = 0; part < 3; ++part) {
        result.text_colours[part] = 0;
        result.background_colours[part] = 0xFFFFFF;
    }
    const TPalavraStr& word = rec.word_details;
    if (rec.Show_prefix && !word[dgso_prefix].empty()) {
        SetSegment(result, dgso_prefix, word[dgso_prefix], colours[wh_tags]);
    }
    if (rec.show_word && !word[dgso_main].empty()) {
        SetSegment(result, dgso_main, word[dgso_main], colours[wh_normal_text]);
    }
    if (rec.show_suffix && !word[dgso_suffix].empty()) {
        SetSegment(result, dgso_suffix, word[dgso_suffix], colours[wh_tags]);
    }
    return result;
}

UnicodeString RelevantAffixesOfStringData(const TGrid_data_rec& rec) {
    UnicodeString text = ThreeAffixesOfPalavra(CopiedWordDetails(rec));
    // With only the prefix shown and no prefix text, this gives "n/a" even if the hidden main word
    // has text.
    return text.empty() ? UnicodeString(kNotApplicableText) : text;
}

TPalavraStr CopiedWordDetails(const TGrid_data_rec& rec) {
    TPalavraStr result;
    if (rec.Show_prefix) {
        result[dgso_prefix] = rec.word_details[dgso_prefix];
    }
    if (rec.show_word) {
        result[dgso_main] = rec.word_details[dgso_main];
    }
    if (rec.show_suffix) {
        result[dgso_suffix] = rec.word_details[dgso_suffix];
    }
    return result;
}

UnicodeString ThreeAffixesOfPalavra(const TPalavraStr& palavra) {
    return palavra[dgso_prefix] + palavra[dgso_main] + palavra[dgso_suffix];
}

void SetDataRecStringNonApplicable(TGrid_data_rec& rec) {
    // The blank marker is tested before computed_value is overwritten. A blank cell keeps -999998,
    // so a repeated call finds it blank again and does not turn it into "n/a".
    if (rec.n_and_disp.computed_value == kBlankCellValue) {
        rec.word_details[dgso_main].clear();
    } else {
        rec.word_details[dgso_main] = kNotApplicableText;
        rec.n_and_disp.computed_value = kNotApplicableValue;
    }
    rec.data_type = ddt_string;
    rec.show_word = true;
    rec.Show_prefix = false;
    rec.show_suffix = false;
    rec.NonApplicable = true;
}

void ExchangeTwoHeadings(std::int32_t a, std::int32_t b, TGrid_header_array& headings) {
    const auto n = static_cast<std::int32_t>(headings.size());
    // The signed checks come before the casts, since a negative index would become a huge size_t.
    if (a >= 0 && b >= 0 && a < n && b < n) {
        std::swap(headings[static_cast<size_t>(a)], headings[static_cast<size_t>(b)]);
    }
}

void ExchangeTwoTTypeRecs(std::uint32_t& a, std::uint32_t& b) {
    std::swap(a, b);
}

std::int32_t ExportValueFromExportArray(const std::vector<std::int32_t>& values, std::int32_t value) {
    return std::find(values.begin(), values.end(), value) != values.end() ? value : -1;
}

std::int32_t ExportColOrRowValue(std::int32_t value, bool use_array,
                                 const std::vector<std::int32_t>& values) {
    // Without the array the value passes through unchecked; with it, a value of 7 and an array of
    // {3, 7} gives 7, not the position 1.
    return use_array ? ExportValueFromExportArray(values, value) : value;
}

std::int32_t FirstChosenInArrayOfBoolean(const std::vector<bool>& chosen) {
    for (size_t i = 0; i < chosen.size(); ++i) {
        if (chosen[i]) {
            return static_cast<std::int32_t>(i);
        }
    }
    return 0;
}

std::int32_t LastChosenInArrayOfBoolean(const std::vector<bool>& chosen) {
    // The test runs before the decrement, so three elements are visited as 2, 1, 0 and an empty
    // array ends at once without the unsigned index wrapping.
    for (size_t i = chosen.size(); i-- > 0;) {
        if (chosen[i]) {
            return static_cast<std::int32_t>(i);
        }
    }
    return 0;
}

TKNAlignment RightOrCentredAlignment(std::u16string_view text) {
    std::int32_t i = 0;
    double f = 0;
    // The parsed numbers are discarded; only whether parsing succeeded matters, and the float test
    // runs only when the integer test fails.
    return TryStrToInt(text, i) || TryStrToFloat(text, f) ? right_aligned : default_aligned;
}

// A value equal to a boundary belongs to the next division: with boundaries 10, 20, 30, a value of
// 20 gives 2 and a value of 30 gives -1. The search goes in array order, so the result marks a
// division only if the boundaries ascend.
std::int32_t CorrectDivision(std::int64_t value, const std::vector<std::int64_t>& boundaries) {
    const auto above =
        std::find_if(boundaries.begin(), boundaries.end(), [value](std::int64_t b) { return b > value; });
    return above == boundaries.end() ? -1 : static_cast<std::int32_t>(above - boundaries.begin());
}

} // namespace kn
