/*
 * Turns calculator clicks, width entries and heading edits into plain values and strings, with no
 * window involved. The expression helpers produce text fragments, splice them in at the cursor,
 * count brackets and bracket products that follow a plus or minus. The width helpers convert
 * between pixels, inches and centimetres, and the threshold helpers format decimal limits. The
 * remaining functions work on the heading array passed in; moving and aligning change it in place.
 * State stays with the caller, apart from the decimal separator read from the global
 * FormatSettings.
 */
#include "tindral/frame/GridColumnsU_logic.h"

#include "platform/rtl/sysutils.h"

#include <cmath>
#include <cstring>

namespace kn {

namespace {

constexpr double kCentimetresPerInch = 2.54;

bool IsBracket(char16_t c) {
    return c == u'(' || c == u')' || c == u'[' || c == u']';
}

bool IsStrongOperator(char16_t c) {
    return c == u'*' || c == u'/' || c == u'\u00D7' || c == u'\u00F7';
}

// What may stand in the left operand of a multiplication or division.
bool InLeftOperand(char16_t c) {
    return c == u' ' || c == u'.' || (c >= u'0' && c <= u'9') || c == u'\u00B7';
}

// What may stand in the right operand: "." to "9" takes in "/" as well.
bool InRightOperand(char16_t c) {
    return c == u' ' || c == u'*' || (c >= u'.' && c <= u'9') || c == u';' || c == u'\u00B7' ||
           c == u'\u00D7' || c == u'\u00F7';
}

UnicodeString Fixed(double value, int digits) {
    return FloatToStrF(value, TFloatFormat::ffFixed, 15, digits);
}

} // namespace

// Positive means brackets still open, so "(2+[3" gives 2. Round and square brackets share one
// count, and zero says only that the totals match.
std::int32_t BracketBalance(const UnicodeString& expression) {
    std::int32_t balance = 0;
    for (const char16_t c : expression) {
        if (c == u'(' || c == u'[')
            ++balance;
        else if (c == u')' || c == u']')
            --balance;
    }
    return balance;
}

// Tracing "1+2*3": the plus sets additive, the star then scans left to the 2 and right to the end,
// giving "1+(2*3)". A product with no plus or minus before it stays as it is.
UnicodeString WithPrecedenceBrackets(const UnicodeString& expression) {
    UnicodeString s = expression;
    bool additive = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char16_t c = s[i];
        if (IsBracket(c)) {
            additive = false;
        } else if (c == u'+' || c == u'-') {
            additive = true;
        } else if (IsStrongOperator(c) && additive) {
            additive = false;
            std::size_t left = i;
            while (left > 0 && InLeftOperand(s[left - 1]))
                --left;
            s.insert(left, 1, u'(');
            // The inserted bracket pushed the operator one place right; without this step the
            // right scan would start on the operator itself.
            ++i;
            // The right scan runs over further operators too, so "1+2*3*4" gets a single pair,
            // "1+(2*3*4)".
            std::size_t right = i + 1;
            while (right < s.size() && InRightOperand(s[right]))
                ++right;
            s.insert(right, 1, u')');
            // Resumes on the new closing bracket, which the loop increment then steps past.
            i = right;
        }
    }
    return s;
}

UnicodeString StandardFunctionInsert(int index) {
    static const char16_t* const names[] = {u"(pi)", u"RelC", u"Sqrt", u"Exp",
                                            u"Sin",  u"Cos",  u"Log",  u"Sqr"};
    if (index < 0 || index >= static_cast<int>(std::size(names)))
        return {};
    // The constant is complete in itself, while a function is left with its bracket open for the
    // argument: index 3 gives "Exp(".
    return index == 0 ? UnicodeString(names[0]) : UnicodeString(names[index]) + u"(";
}

UnicodeString ColumnInsert(const UnicodeString& column, bool cumulative) {
    return UnicodeString(cumulative ? u"RelC" : u"Rel") + u"(\"" + column + u"\")";
}

UnicodeString AbsoluteRowInsert(const UnicodeString& column, std::int32_t row) {
    return u"Abs(\"" + column + u"\";" + IntToStr(row) + u")";
}

UnicodeString KeypadInsert(int key) {
    static const char16_t* const others[] = {u".", u"+", u"-", u"*", u"/", u"(", u")"};
    if (key >= 0 && key <= 9)
        return UnicodeString(1, static_cast<char16_t>(u'0' + key));
    // The table has seven entries, so kKeypadKeys must not exceed 17.
    if (key >= 10 && key < kKeypadKeys)
        return others[key - 10];
    return {};
}

UnicodeString InsertCalculatorItem(const UnicodeString& text, std::size_t& cursor, std::size_t selected,
                                   const UnicodeString& item, bool with_spaces) {
    // Cursor and selection are both clamped to the text, so stale positions cannot make substr
    // throw.
    const std::size_t at = std::min(cursor, text.size());
    const std::size_t gone = std::min(selected, text.size() - at);
    const UnicodeString piece = with_spaces ? u" " + item + u" " : item;
    UnicodeString result = text.substr(0, at) + piece + text.substr(at + gone);
    // The cursor ends up behind the piece. With "1+2", cursor 2, one character selected and item
    // "Sqrt(", the result is "1+ Sqrt( " and the cursor 9.
    cursor = at + piece.size();
    return result;
}

UnicodeString ScreenWidthText(std::int32_t pixel_width96, std::int32_t pixels_per_inch,
                              TScreenMeasurementUnits units) {
    if (pixels_per_inch <= 0)
        return {};
    // The sign is dropped before dividing. At 96 pixels per inch, 144 pixels read 1.50 inches or
    // 3.8 centimetres.
    const double inches = std::abs(static_cast<double>(pixel_width96)) / pixels_per_inch;
    return units == sm_centimetres ? Fixed(inches * kCentimetresPerInch, 1) : Fixed(inches, 2);
}

std::int32_t PixelsOfScreenWidth(double width, std::int32_t pixels_per_inch, TScreenMeasurementUnits units) {
    const double inches = units == sm_centimetres ? width / kCentimetresPerInch : width;
    // Rounds to the nearest pixel, so 3.8 centimetres at 96 pixels per inch comes back as 144.
    return static_cast<std::int32_t>(std::lround(inches * pixels_per_inch));
}

// The width must be in the other unit; converting to the unit it already has would scale it twice.
double ConvertedScreenWidth(double width, TScreenMeasurementUnits to) {
    return to == sm_centimetres ? width * kCentimetresPerInch : width / kCentimetresPerInch;
}

UnicodeString NoThresholdText() {
    return u"-999999" + UnicodeString(1, FormatSettings.DecimalSeparator) + u"0";
}

std::vector<UnicodeString> ThresholdItems() {
    const UnicodeString point(1, FormatSettings.DecimalSeparator);
    std::vector<UnicodeString> items{NoThresholdText(), u"0" + point + u"0"};
    // Runs from 0.1 down to a 1 behind twelve zeros, 15 items with the two above.
    for (int zeros = 0; zeros <= 12; ++zeros)
        items.push_back(u"0" + point + UnicodeString(static_cast<std::size_t>(zeros), u'0') + u"1");
    return items;
}

UnicodeString ThresholdText(float minimum) {
    if (minimum > kNoThreshold)
        return FloatToStrF(minimum, TFloatFormat::ffGeneral, 3, 0);
    return NoThresholdText();
}

// Heading 0 is fixed: it neither moves nor gives up its place. Returns the new index so that the
// caller can follow the heading, or -1 with the array untouched.
std::int32_t MoveHeading(TGrid_header_array& headings, std::int32_t index, bool up) {
    const std::int32_t count = static_cast<std::int32_t>(headings.size());
    if (index < 1 || index >= count)
        return -1;
    const std::int32_t to = up ? index - 1 : index + 1;
    if (to < 1 || to >= count)
        return -1;
    ExchangeTwoHeadings(index, to, headings);
    return to;
}

void AlignHeadings(TGrid_header_array& headings, const std::vector<std::int32_t>& selected,
                   std::uint8_t alignment) {
    for (const std::int32_t i : selected)
        if (i >= 0 && i < static_cast<std::int32_t>(headings.size()) && headings[i].alignment < 3)
            headings[i].alignment = alignment;
}

// Keeps each heading's index next to its name, because a position in this shorter list differs
// from the one in the array.
std::vector<TDeletableSetColumn> DeletableSetColumns(const TGrid_header_array& headings) {
    std::vector<TDeletableSetColumn> columns;
    for (std::size_t i = 0; i < headings.size(); ++i)
        if (headings[i].extra_computed && headings[i].extra_column_type == tnc_extra_set)
            columns.push_back({static_cast<std::int32_t>(i), headings[i].heading});
    return columns;
}

// Compares position by position, so a mere change of order counts as a change.
bool HeadingsChanged(const TGrid_header_array& previous, const TGrid_header_array& current) {
    if (previous.size() != current.size())
        return true;
    for (std::size_t i = 0; i < current.size(); ++i) {
        if (std::memcmp(&previous[i].Fixed(), &current[i].Fixed(), sizeof(TGrid_head32_fixed)) != 0)
            return true;
        if (previous[i].hint != current[i].hint || previous[i].heading != current[i].heading)
            return true;
    }
    return false;
}

} // namespace kn
