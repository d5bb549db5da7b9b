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

TextFileEncodingFound FoundTextFileEncoding(std::string_view bytes) {
    using enum TextFileEncoding;
    TextFileEncodingFound found;
    if (bytes.starts_with(kMarkUtf16Le) || bytes.starts_with(kMarkUtf16Be)) {
        found.mark_length = 2;
        found.encoding = bytes[0] == kMarkUtf16Le[0] ? Utf16LE : Utf16BE;
        return found;
    }
    // A signature is a mark: what follows it is UTF-8, whatever it might
    // also read as.
    if (bytes.starts_with(kSignatureUtf8))
        found.mark_length = 3;
    const std::string_view text = bytes.substr(found.mark_length);
    const ByteText kind = ClassifyBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    found.seven_bit = kind == ByteText::Ascii;
    found.multi_byte = kind == ByteText::Utf8;
    if (found.mark_length > 0)
        return found;
    // Well-formed UTF-8 with a character of more than one byte and no zero
    // byte (most of any corpus) is never taken for UTF-16, so it is looked
    // at once, not also in pairs of bytes. 7-bit bytes may still be UTF-16
    // of a script such as Cyrillic, whose units' bytes are all below 0x80.
    if (found.multi_byte && text.find('\0') == std::string_view::npos)
        return found;
    if (IsTextUnicode(text.data(), text.size())) {
        found.encoding = Utf16LE;
        return found;
    }
    found.encoding = kind != ByteText::Other ? Utf8 : EightBit;
    return found;
}

TextFileEncoding TextFileEncodingOf(std::string_view bytes, size_t& mark_length) {
    const TextFileEncodingFound found = FoundTextFileEncoding(bytes);
    mark_length = found.mark_length;
    return found.encoding;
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
