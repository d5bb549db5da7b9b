#include "platform/rtl/ustring.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

namespace kn {

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string result;
    result.reserve(text.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const int32_t length = static_cast<int32_t>(text.size());
    int32_t i = 0;
    while (i < length) {
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        if (c < 0)
            c = 0xFFFD;
        if (c <= 0xFFFF) {
            result.push_back(static_cast<char16_t>(c));
        } else {
            result.push_back(U16_LEAD(c));
            result.push_back(U16_TRAIL(c));
        }
    }
    return result;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string result;
    result.reserve(text.size());
    const int32_t length = static_cast<int32_t>(text.size());
    int32_t i = 0;
    while (i < length) {
        UChar32 c;
        U16_NEXT(text.data(), i, length, c);
        if (U_IS_SURROGATE(c))
            c = 0xFFFD;
        uint8_t buffer[4];
        int32_t written = 0;
        UBool error = false;
        U8_APPEND(buffer, written, 4, c, error);
        (void)error; // four bytes always hold one code point
        result.append(reinterpret_cast<const char*>(buffer), written);
    }
    return result;
}

} // namespace kn
