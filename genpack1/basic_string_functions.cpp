#include "genpack1/basic_string_functions.h"

#include "platform/win/codepages.h"

namespace kn {
namespace {

enum class ByteText { Ascii, Utf8, Other };

// Length of the well-formed UTF-8 sequence at b[i], or 0 when there is none
// (overlong forms, surrogates and code points above U+10FFFF are not well-formed).
size_t Utf8SequenceLength(const unsigned char* b, size_t i, size_t n) {
    const unsigned char lead = b[i];
    size_t len;
    unsigned char lo = 0x80, hi = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        len = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        len = 3;
        if (lead == 0xE0)
            lo = 0xA0;
        else if (lead == 0xED)
            hi = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        len = 4;
        if (lead == 0xF0)
            lo = 0x90;
        else if (lead == 0xF4)
            hi = 0x8F;
    } else {
        return 0;
    }
    if (i + len > n || b[i + 1] < lo || b[i + 1] > hi)
        return 0;
    for (size_t k = 2; k < len; ++k)
        if ((b[i + k] & 0xC0) != 0x80)
            return 0;
    return len;
}

ByteText Classify(std::string_view bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    bool ascii = true;
    for (size_t i = 0; i < n;) {
        if (b[i] < 0x80) {
            ++i;
            continue;
        }
        const size_t len = Utf8SequenceLength(b, i, n);
        if (len == 0)
            return ByteText::Other;
        ascii = false;
        i += len;
    }
    return ascii ? ByteText::Ascii : ByteText::Utf8;
}

} // namespace

UnicodeString ConvertedStringToUnicode(std::string_view bytes, uint16_t code_page) {
    switch (Classify(bytes)) {
    case ByteText::Ascii:
        // ASCII holds no combining marks: nothing to compose.
        return UnicodeString(bytes.begin(), bytes.end());
    case ByteText::Utf8:
        return EnsurePrecomposed(Utf8ToUtf16(bytes));
    default:
        return EnsurePrecomposed(CodePageToUnicode(code_page, bytes));
    }
}

UnicodeString EnsurePrecomposed(std::u16string_view text) {
    return PrecomposedText(text);
}

} // namespace kn
