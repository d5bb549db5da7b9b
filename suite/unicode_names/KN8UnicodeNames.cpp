#include "suite/unicode_names/KN8UnicodeNames.h"

#include <unicode/uchar.h>

namespace {

constexpr int kMostUnits = 100;

} // namespace

extern "C" void CardinalToUnicodeName(uint32_t code_point, char16_t* name) {
    if (name == nullptr)
        return;
    name[0] = u'\0';
    if (code_point > 0x10FFFF)
        return;
    // Names are plain ASCII (letters, digits, blank and hyphen), so each byte
    // is one UTF-16 unit. The longest names are under 90 characters; a longer
    // one would be cut at the buffer's 100 units.
    char ascii[256] = {};
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = u_charName(static_cast<UChar32>(code_point), U_UNICODE_CHAR_NAME, ascii,
                                static_cast<int32_t>(sizeof ascii), &status);
    if (U_FAILURE(status) || length <= 0)
        return;
    if (length > kMostUnits)
        length = kMostUnits;
    for (int32_t i = 0; i < length; ++i)
        name[i] = static_cast<char16_t>(static_cast<unsigned char>(ascii[i]));
    name[length] = u'\0';
}
