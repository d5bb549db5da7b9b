// The one way a text or list file is read into UTF-16, whatever program
// reads it: scripts, word, stop, lemma and match lists, lists of file names,
// tag files, and the texts the corpus tools compare, sample and show.
#pragma once

#include "platform/rtl/ustring.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kn {

// How the bytes of a file were found to be written.
enum class TextFileEncoding : uint8_t { EightBit, Utf8, Utf16LE, Utf16BE };

struct DecodedTextFile {
    UnicodeString text;
    TextFileEncoding encoding = TextFileEncoding::Utf8;
    size_t mark_length = 0; // bytes of byte-order mark or signature skipped: 0, 2 or 3
};

// How the bytes of a text file are written, and the length of the mark or
// signature before its text: the decision DecodeTextFile takes, for a
// reader that keeps the bytes.
TextFileEncoding TextFileEncodingOf(std::string_view bytes, size_t& mark_length);

// That decision, with what the bytes are as one-byte text (7-bit only,
// well-formed UTF-8 with a character of more than one byte, or neither),
// for the corpus reader, which tells ASCII from UTF-8: one decision for
// every reader of the same bytes.
struct TextFileEncodingFound {
    TextFileEncoding encoding = TextFileEncoding::Utf8;
    size_t mark_length = 0;
    bool seven_bit = false;  // every byte after the mark is below 0x80
    bool multi_byte = false; // well-formed UTF-8 holding a character of more than one byte
};
TextFileEncodingFound FoundTextFileEncoding(std::string_view bytes);

// Decides, in this order: a byte-order mark (UTF-16 LE, UTF-16 BE) or the
// UTF-8 signature; well-formed UTF-8 with a character of more than one byte
// and no zero byte; UTF-16 LE without a mark where the contents show it
// (text of one script that reads as UTF-16, such as Cyrillic, whose bytes
// may all be 7-bit); well-formed UTF-8 (7-bit text among it); otherwise
// 8-bit text in `code_page` (0: the system's). The mark is no character of
// the text; nothing else is dropped or changed.
DecodedTextFile DecodeTextFile(std::string_view bytes, uint32_t code_page = 0);

// UTF-16 units from their bytes; an odd last byte is no unit.
UnicodeString Utf16FromBytes(std::string_view bytes, bool big_endian);

// The bytes of a whole file. Raises EFOpenError when it cannot be opened.
std::string ReadFileBytes(std::u16string_view file_name);
// The text a file holds, read as DecodeTextFile reads it. Raises EFOpenError
// when the file cannot be opened.
UnicodeString ReadTextFile(std::u16string_view file_name, uint32_t code_page = 0);

} // namespace kn
