// Code-page conversion, precomposition and a Unicode-text test, as the suite's
// text routines expect them from the operating system.
//
// Code pages are chosen by their Windows numbers and converted through ICU,
// under its own name for a page where that differs (ISO-8859-1 for 28591);
// Johab (1361), which ICU lacks, is converted here over the Korean page.
// Single-byte pages are byte-preserving: a byte the page leaves undefined maps
// to the C1 control (or Latin-1 character) of the same value and back, so every
// byte survives a round trip. A character a page cannot hold becomes "?".
#pragma once

#include "platform/rtl/ustring.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kn {

constexpr uint32_t CP_ACP = 0; // the system code page
constexpr uint32_t CP_UTF8 = 65001;

// The number a conversion uses: 0 becomes the system code page.
uint32_t EffectiveCodePage(uint32_t code_page);
// True when conversions in the code page are available (0 and 65001 included).
bool IsCodePageSupported(uint32_t code_page);

// 8-bit text in a code page to UTF-16. An unsupported code page gives an empty
// text, as the platform's conversion fails there.
UnicodeString CodePageToUnicode(uint32_t code_page, std::string_view bytes);
// The same, and offsets[i] is the index of the first byte of the character
// that unit i comes from (both units of a surrogate pair share it; UINT32_MAX
// for a unit that comes from no byte), so that an editor can find a
// character's bytes in the text it was decoded from.
UnicodeString CodePageToUnicode(uint32_t code_page, std::string_view bytes, std::vector<uint32_t>& offsets);
// The UTF-16 unit that CodePageToUnicode reads each byte of a single-byte
// code page as, indexed by the byte, so that a caller reading a text a
// character at a time reads it as a whole conversion would; null for a page
// of several bytes a character, or one not supported.
const char16_t* SingleByteCodePageUnits(uint32_t code_page);
// UTF-16 to 8-bit text in a code page; unrepresentable characters become "?".
// An unsupported code page gives an empty string.
std::string UnicodeToCodePage(uint32_t code_page, std::u16string_view text);

// UTF-8 straight to 8-bit text in a code page, as UnicodeToCodePage of its
// UTF-16 form would give, into out (whose memory is reused). True when every
// character was held by the page; false when one became "?" (a character
// the page lacks, or a byte that starts no well-formed UTF-8 character).
bool Utf8ToCodePage(uint32_t code_page, std::string_view utf8, std::string& out);

// Precomposed (NFC) form, applied per combining sequence: a starter and the
// combining marks after it. A sequence without a combining mark, or whose
// composed form would be longer, is kept as it was, so the result is never
// longer than the text. Already composed text costs one quick-check scan.
UnicodeString PrecomposedText(std::u16string_view text);
// True when the text is already in precomposed (NFC) form by the quick check,
// so that a caller can skip PrecomposedText and its copy.
bool IsPrecomposedText(std::u16string_view text);

// Past a run of ASCII bytes of b[i, n) from i, sixteen at a time: the
// leading ASCII bytes of a block that holds any byte above 127 are left to
// the caller.
size_t PastAsciiBlocks(const uint8_t* b, size_t i, size_t n);

enum class ByteText : uint8_t { Ascii, Utf8, Other };
// Whether the bytes are all 7-bit, well-formed UTF-8 with a character of
// more than one byte, or neither. Overlong forms, surrogates and code points
// above U+10FFFF are not well-formed.
ByteText ClassifyBytes(const uint8_t* b, size_t n);

// Our stand-in for the system's statistical Unicode test: true when the bytes
// read as UTF-16 little-endian text without a mark. Only even sizes can pass;
// ASCII, UTF-8 and 8-bit code-page texts are rejected. Scripts whose letters
// lie below U+2000 (Latin, Greek, Cyrillic, Hebrew, Arabic, Indic ...) are
// recognised, the units below U+2000 mostly in block 0 and one other (7-bit
// bytes with control characters, taken in pairs, scatter over many).
bool IsTextUnicode(const void* bytes, size_t size);

} // namespace kn
