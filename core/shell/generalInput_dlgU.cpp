/*
 * Turns typed text into a 32-bit whole number and a starting value into text, without using the
 * locale.
 */
#include "core/shell/generalInput_dlgU.h"

#include <limits>

namespace kn {

int32_t ValueAsInteger(std::u16string_view text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Catches an empty text and a lone sign, which would otherwise pass the loop below and count
    // as 0.
    if (i == text.size())
        return kNotAWholeNumber;
    // Gathered as a negative number, so that the lowest 32-bit value fits.
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return kNotAWholeNumber;
        value = value * 10 - (text[i] - u'0');
        // Tested after each digit, so the 64-bit value cannot overflow however long the text is.
        // For "2147483648" the value -2147483648 passes here and is refused below, where a
        // positive number may reach 2147483647.
        if (value < std::numeric_limits<int32_t>::min())
            return kNotAWholeNumber;
    }
    if (!negative) {
        if (-value > std::numeric_limits<int32_t>::max())
            return kNotAWholeNumber;
        value = -value;
    }
    return static_cast<int32_t>(value);
}

UnicodeString InitialValueText(int32_t value) {
    const std::string digits = std::to_string(value);
    return UnicodeString(digits.begin(), digits.end());
}

} // namespace kn
