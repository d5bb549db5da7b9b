/*
 * Works out small decisions and texts for the tool windows' commands from the arguments alone,
 * without touching a window or stored state. The routines do not call one another; where an input
 * gives no usable answer, they return an empty optional, a zero or the value unchanged.
 */
#include "tindral/frame/multi_tool_base_commands_logic.h"

#include "genpack1/GeneralRuntime2Const.h"
#include "platform/rtl/sysutils.h"

namespace kn {

// The bound is tested before the step of 2, so even values stay within 2 to 10, while 9 still
// grows to 11 and 3 shrinks to 1.
std::int32_t GrownLinesPerRow(std::int32_t lines, bool grow) {
    if (grow)
        return lines < 10 ? lines + 2 : lines;
    return lines > 2 ? lines - 2 : lines;
}

// Accepts only a real reduction: for a count of 500, 1 to 499 pass, while 0, 500 and text that is
// no number give no answer.
std::optional<std::int32_t> ReduceAnswer(const UnicodeString& text, std::int32_t count) {
    std::int32_t n = 0;
    if (!TryStrToInt(Trim(text), n) || n <= 0 || n >= count)
        return std::nullopt;
    return n;
}

// Positions count from 0, so 255, 511 and 767 report, after each 256 items. The first test also
// keeps -1 from reporting, since its remainder is 0 too.
bool ReportsProgressAt(std::int32_t position) {
    return position >= 255 && (position + 1) % 256 == 0;
}

UnicodeString ProgressPercentText(std::int32_t position, std::int32_t count) {
    // The product is formed in 64 bits because position 30000000 times 100 would overflow 32. The
    // division drops the fraction, so 255 of 1000 gives 25.
    return count > 0 ? IntToStr(static_cast<std::int32_t>(std::int64_t{position} * 100 / count)) : u"0";
}

UnicodeString NewColumnTitle(TKNColumnType kind, std::int32_t number) {
    if (kind == tnc_relative_entropy)
        return GeneralRuntime2Const::KNRelativeEntropy() + u" " + IntToStr(number);
    return Format(GeneralRuntime2Const::KNSetColumnD(), {number});
}

UnicodeString ColumnComputedNote(const UnicodeString& title, const UnicodeString& when) {
    return Format(GeneralRuntime2Const::KNFunctionXComputed(), {title}) + u"- " + when;
}

UnicodeString MatchNote(Tmatch_action action, std::int32_t found) {
    UnicodeString what;
    switch (action) {
    case match_now:
        what = GeneralRuntime2Const::KNMatchAndMark();
        break;
    case delete_matches:
        what = GeneralRuntime2Const::KNDeleteMatches();
        break;
    case delete_non_matches:
        what = GeneralRuntime2Const::KNDeleteNonMatches();
        break;
    case remove_match_marking:
        what = GeneralRuntime2Const::KNRemoveMatchMarking();
        break;
    }
    return what + u": " +
           Format(GeneralRuntime2Const::KNFunctionNFound(),
                  {GeneralRuntime2Const::KNMatchListItems(), static_cast<double>(found)});
}

// Wraps to the first column: with 3 columns, 2 is followed by 0. A result of 0 also stands for no
// columns at all.
std::int32_t NextSetColumn(std::int32_t current, std::int32_t count) {
    if (count <= 0)
        return 0;
    return current + 1 >= count ? 0 : current + 1;
}

// The place counts only when the list has marks; a negative one means the row is not among the
// selected. Place 0 and those above 2 change nothing.
TMarkStep MarkStepFor(bool list_has_marks, std::int32_t place_among_selected) {
    if (list_has_marks && place_among_selected >= 0) {
        if (place_among_selected == 1)
            return TMarkStep::clear_all;
        if (place_among_selected == 2)
            return TMarkStep::clear_row;
        return TMarkStep::nothing;
    }
    return list_has_marks ? TMarkStep::later_mark : TMarkStep::first_mark;
}

bool JoinAllowed(tool_type tool, TKorvaneList list_type) {
    if (!LemmatisableListTypes.Contains(list_type))
        return false;
    return tool != tt_tindral || list_type == lt_collocate_list;
}

// 0 is a valid display (command 108), so callers must test whether a value is present, not whether
// it is zero.
std::optional<std::uint8_t> NumberDisplayOfCommand(std::int32_t tag) {
    switch (tag) {
    case 105:
        return 2;
    case 106:
        return 3;
    case 107:
        return 4;
    case 108:
        return 0;
    default:
        return std::nullopt;
    }
}

std::int32_t BookmarkGridRow(std::int32_t view_position, std::int32_t header_rows) {
    return view_position + header_rows + 1;
}

UnicodeString ShowFilenamesQuestion(std::int32_t row_from_1) {
    return Format(
        GeneralRuntime2Const::KNXforRowNOnlyQ(),
        {Format(GeneralRuntime2Const::KNShowX(), {GeneralRuntime2Const::KNFilenames()}), row_from_1});
}

// A '>' outside markup is kept, so "a<b>c > d" becomes "ac > d". A '<' that is never closed drops
// the rest of the text.
UnicodeString WithoutMarkup(const UnicodeString& text) {
    UnicodeString plain;
    plain.reserve(text.size());
    bool in_markup = false;
    for (const char16_t c : text) {
        if (c == u'<')
            in_markup = true;
        else if (c == u'>' && in_markup)
            in_markup = false;
        else if (!in_markup)
            plain += c;
    }
    return plain;
}

UnicodeString LanguageChangedNote(const UnicodeString& language_name) {
    return Format(GeneralRuntime2Const::KNLanguageChangedTo(), {language_name});
}

UnicodeString SearchHitText(std::int32_t hit, std::int32_t row) {
    return Format(GeneralRuntime2Const::KNHitN(), {static_cast<double>(hit), static_cast<double>(row)});
}

} // namespace kn
