/*
 * Turns the dialog's texts and stored numbers into each other without touching any control. Values
 * outside a threshold's limits are pulled to the nearest limit, while text that is no number is
 * refused.
 */
#include "korvane/mutual_info_choicesF_logic.h"

#include "platform/rtl/sysutils.h"

#include <algorithm>
#include <cmath>

namespace kn {
namespace {

// A Dice coefficient runs from 0 to 1, so this minimum lies just below any real value.
constexpr float kDiceMinimum = -0.1f;
constexpr float kDiceMaximum = 1.0f;
constexpr float kThresholdFloor = -999.999f;
constexpr float kThresholdCeiling = 3.4e38f;

} // namespace

UnicodeString RelationSelectedCaption(const UnicodeString& selected_word) {
    if (!selected_word.empty())
        return Format(u"%s (%s)", {UnicodeString(u"Selected"), selected_word});
    return Format(u"selected %s", {UnicodeString(u"Words")});
}

char16_t RangeCharacter(const UnicodeString& text, char16_t fallback) {
    if (text.empty())
        return fallback;
    // The range is of UTF-16 units: the first unit, upper-cased on its own.
    const UnicodeString upper = AnsiUpperCase(text.substr(0, 1));
    // Upper-casing can lengthen some letters; the typed unit is then kept, since the range needs
    // exactly one.
    return upper.size() == 1 ? upper[0] : text[0];
}

float ThresholdMinimum(std::size_t index) {
    return index == RelatStat_Dice ? kDiceMinimum : kThresholdFloor;
}

float ThresholdMaximum(std::size_t index) {
    return index == RelatStat_Dice ? kDiceMaximum : kThresholdCeiling;
}

UnicodeString MutualInfoThresholdText(float value) {
    return FloatToStrF(static_cast<double>(value), TFloatFormat::ffGeneral, 7, 0);
}

bool ReadThreshold(const UnicodeString& text, std::size_t index, float& value) {
    double read = 0;
    if (!TryStrToFloat(Trim(text), read) || !std::isfinite(read))
        return false;
    // Clamped as a double before narrowing, so 1e300 becomes 3.4e38 instead of overflowing a
    // float. For Dice, 5 becomes 1.
    value = static_cast<float>(std::clamp(read, static_cast<double>(ThresholdMinimum(index)),
                                          static_cast<double>(ThresholdMaximum(index))));
    return true;
}

int StopListOptionItem(std::uint8_t stored) {
    return stored > 3 ? 0 : stored;
}

} // namespace kn
