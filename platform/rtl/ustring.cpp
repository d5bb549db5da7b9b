#include "platform/rtl/ustring.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

namespace kn {
namespace {

// The lone low surrogates that carry the bytes 0x80 to 0xFF of ill-formed
// UTF-8 through UTF-16.
constexpr char16_t kEscapedByteBase = 0xDC00;
constexpr UChar32 kFirstEscapedByte = 0xDC80;
constexpr UChar32 kLastEscapedByte = 0xDCFF;

bool IsEscapedByte(UChar32 c) {
    return c >= kFirstEscapedByte && c <= kLastEscapedByte;
}

void AppendUtf8(UChar32 c, std::string& out) {
    uint8_t buffer[4];
    int32_t written = 0;
    UBool error = false;
    U8_APPEND(buffer, written, 4, c, error);
    (void)error; // four bytes always hold one code point
    out.append(reinterpret_cast<const char*>(buffer), written);
}

} // namespace

std::u16string Utf8ToUtf16(std::string_view text) {
    // Never more units than bytes: a four-byte sequence gives two units, any
    // other sequence or ill-formed byte one.
    std::u16string result(text.size(), u'\0');
    char16_t* out = result.data();
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const int32_t length = static_cast<int32_t>(text.size());
    int32_t i = 0;
    while (i < length) {
        if (bytes[i] < 0x80) {
            *out++ = static_cast<char16_t>(bytes[i++]);
            continue;
        }
        const int32_t start = i;
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        if (c < 0) {
            // The ill-formed part is made of bytes 0x80 and above only; each
            // keeps its own value.
            for (int32_t k = start; k < i; ++k)
                *out++ = static_cast<char16_t>(kEscapedByteBase + bytes[k]);
        } else if (c <= 0xFFFF) {
            *out++ = static_cast<char16_t>(c);
        } else {
            *out++ = U16_LEAD(c);
            *out++ = U16_TRAIL(c);
        }
    }
    result.resize(static_cast<std::size_t>(out - result.data()));
    return result;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string result;
    result.reserve(text.size());
    const int32_t length = static_cast<int32_t>(text.size());
    int32_t i = 0;
    while (i < length) {
        // Names are mostly ASCII, whose units are their bytes: taken alone,
        // without the decoding and encoding of a code point.
        if (text[static_cast<size_t>(i)] < 0x80) {
            result.push_back(static_cast<char>(text[static_cast<size_t>(i++)]));
            continue;
        }
        UChar32 c;
        U16_NEXT(text.data(), i, length, c);
        if (IsEscapedByte(c))
            result.push_back(static_cast<char>(c - kEscapedByteBase));
        else
            AppendUtf8(U_IS_SURROGATE(c) ? 0xFFFD : c, result);
    }
    return result;
}

} // namespace kn
