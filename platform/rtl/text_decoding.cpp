#include "platform/rtl/text_decoding.h"

#include "platform/rtl/classes.h"
#include "platform/win/codepages.h"

#include <cstring>
#include <string>

namespace kn {
namespace {

constexpr std::string_view kMarkUtf16Le = "\xFF\xFE";
constexpr std::string_view kMarkUtf16Be = "\xFE\xFF";
constexpr std::string_view kSignatureUtf8 = "\xEF\xBB\xBF";

} // namespace

UnicodeString Utf16FromBytes(std::string_view bytes, bool big_endian) {
    UnicodeString text(bytes.size() / 2, u'\0');
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned lo = b[2 * i + (big_endian ? 1 : 0)], hi = b[2 * i + (big_endian ? 0 : 1)];
        text[i] = static_cast<char16_t>(lo | hi << 8);
    }
    return text;
}

TextFileEncoding TextFileEncodingOf(std::string_view bytes, size_t& mark_length) {
    using enum TextFileEncoding;
    mark_length = 0;
    if (bytes.starts_with(kMarkUtf16Le) || bytes.starts_with(kMarkUtf16Be)) {
        mark_length = 2;
        return bytes[0] == kMarkUtf16Le[0] ? Utf16LE : Utf16BE;
    }
    if (bytes.starts_with(kSignatureUtf8)) {
        mark_length = 3;
        return Utf8;
    }
    const ByteText kind = ClassifyBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    const bool has_zero = bytes.find('\0') != std::string_view::npos;
    // Well-formed UTF-8 without a zero byte is never taken for UTF-16, as
    // the corpus reader decides; otherwise the contents may show UTF-16.
    if (kind != ByteText::Other && !has_zero)
        return Utf8;
    if (IsTextUnicode(bytes.data(), bytes.size()))
        return Utf16LE;
    return kind != ByteText::Other ? Utf8 : EightBit;
}

DecodedTextFile DecodeTextFile(std::string_view bytes, uint32_t code_page) {
    using enum TextFileEncoding;
    DecodedTextFile decoded;
    decoded.encoding = TextFileEncodingOf(bytes, decoded.mark_length);
    const std::string_view text = bytes.substr(decoded.mark_length);
    switch (decoded.encoding) {
    case Utf16LE:
    case Utf16BE:
        decoded.text = Utf16FromBytes(text, decoded.encoding == Utf16BE);
        break;
    case Utf8:
        decoded.text = Utf8ToUtf16(text);
        break;
    case EightBit:
        decoded.text = CodePageToUnicode(code_page, text);
        break;
    }
    return decoded;
}

std::string ReadFileBytes(std::u16string_view file_name) {
    TFileStream file(file_name, fmOpenRead | fmShareDenyNone);
    std::string bytes(static_cast<size_t>(file.Size()), '\0');
    bytes.resize(static_cast<size_t>(file.Read(bytes.data(), static_cast<int64_t>(bytes.size()))));
    return bytes;
}

UnicodeString ReadTextFile(std::u16string_view file_name, uint32_t code_page) {
    return DecodeTextFile(ReadFileBytes(file_name), code_page).text;
}

} // namespace kn
