/*
 * Recognises the UTF-8 signature in several in-memory forms and makes quick judgements on bytes
 * that may be UTF-8. CheckedUTF takes a sequence length from TrailingBytes and has IsLegalSequence
 * judge it, while UTF8LengthInChars goes by lead bytes alone.
 */
#include "genpack1/UTF8_UNit.h"

#include "genpack1/my_ruZadav.h"

namespace kn {
namespace {

// Trailing bytes after a lead byte, as in the Unicode consortium's reference
// converter.
int TrailingBytes(unsigned char lead) {
    // Stray continuation bytes 80 to BF also get 0; IsLegalSequence then rejects them by its last
    // test.
    if (lead < 0xC0)
        return 0;
    if (lead < 0xE0)
        return 1;
    if (lead < 0xF0)
        return 2;
    if (lead < 0xF8)
        return 3;
    if (lead < 0xFC)
        return 4;
    return 5;
}

bool IsLegalSequence(const unsigned char* s, int length) {
    // Turns away the five- and six-byte forms that TrailingBytes can still report.
    if (length < 1 || length > 4)
        return false;
    for (int k = 2; k < length; ++k)
        if (s[k] < 0x80 || s[k] > 0xBF)
            return false;
    if (length >= 2) {
        const unsigned char a = s[1];
        if (a < 0x80 || a > 0xBF)
            return false;
        // These second bytes would encode a value in more bytes than needed, or one above
        // U+10FFFF.
        if ((s[0] == 0xE0 && a < 0xA0) || (s[0] == 0xF0 && a < 0x90) || (s[0] == 0xF4 && a > 0x8F))
            return false;
    }
    return s[0] < 0x80 || (s[0] >= 0xC2 && s[0] <= 0xF4);
}

} // namespace

std::string UTF8SignatureAsUTF8String() {
    return "\xEF\xBB\xBF";
}

bool IsUTF8SignatureA(const char* buffer) {
    // The && chain stops at a terminating zero, so shorter strings are not read past their end.
    return buffer != nullptr && static_cast<unsigned char>(buffer[0]) == 0xEF &&
           static_cast<unsigned char>(buffer[1]) == 0xBB && static_cast<unsigned char>(buffer[2]) == 0xBF;
}

bool IsUTF8SignatureW(const char16_t* buffer) {
    // On a little-endian machine the bytes EF BB load as the unit BBEF.
    return buffer != nullptr && buffer[0] == 0xBBEF && buffer[1] != 0 && (buffer[1] & 0xFF) == 0xBF;
}

bool IsUTF8Signature(uint32_t first_four_bytes) {
    // The mask drops the fourth byte: 41BFBBEF still matches.
    return (first_four_bytes & 0xFFFFFF) == 0xBFBBEF;
}

int32_t UTF8LengthInChars(std::string_view bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    int32_t chars = 0;
    for (size_t i = 0; i < n; ++chars) {
        const unsigned char lead = b[i];
        size_t len;
        if (lead < 0x80)
            len = 1;
        else if ((lead & 0xE0) == 0xC0)
            len = 2;
        else if ((lead & 0xF0) == 0xE0)
            len = 3;
        else if ((lead & 0xF8) == 0xF0)
            len = 4;
        else if ((lead & 0xFC) == 0xF8)
            len = 5;
        else if ((lead & 0xFE) == 0xFC)
            len = 6;
        else
            return static_cast<int32_t>(n);
        // For 41 C3 A9 the result is 2; for 41 C3 it is the byte length, also 2.
        if (i + len > n)
            return static_cast<int32_t>(n);
        i += len;
    }
    return chars;
}

bool CheckedUTF(std::string_view bytes, bool& all_ascii) {
    all_ascii = true;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    for (size_t i = 0; i < n;) {
        MyYieldProcess();
        const int length = 1 + TrailingBytes(b[i]);
        // The length test comes first so that IsLegalSequence never reads beyond the end. On
        // failure all_ascii is still true and means nothing.
        if (i + length > n || !IsLegalSequence(b + i, length))
            return false;
        if (length > 1) {
            all_ascii = false;
            return true;
        }
        i += length;
    }
    return true;
}

} // namespace kn
