#include "korvane/mutual_info_choicesF_logic.h"

#include "platform/rtl/sysutils.h"

#include <algorithm>
#include <cmath>
#include <unicode/uchar.h>

namespace kn {
namespace {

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
    // A single unit keeps its place: the range is of UTF-16 units.
    return static_cast<char16_t>(u_toupper(text[0]));
}

float ThresholdMinimum(std::size_t index) {
    return index == RelatStat_Dice ? kDiceMinimum : kThresholdFloor;
}

float ThresholdMaximum(std::size_t index) {
    return index == RelatStat_Dice ? kDiceMaximum : kThresholdCeiling;
}

UnicodeString ThresholdText(float value) {
    return FloatToStrF(static_cast<double>(value), TFloatFormat::ffGeneral, 7, 0);
}

bool ReadThreshold(const UnicodeString& text, std::size_t index, float& value) {
    double read = 0;
    if (!TryStrToFloat(Trim(text), read) || !std::isfinite(read))
        return false;
    value = static_cast<float>(std::clamp(read, static_cast<double>(ThresholdMinimum(index)),
                                          static_cast<double>(ThresholdMaximum(index))));
    return true;
}

int StopListOptionItem(std::uint8_t stored) {
    return stored > 3 ? 0 : stored;
}

} // namespace kn
