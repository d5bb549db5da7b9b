// The UTF-8 signature and quick tests on 8-bit text that may be UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kn {

// The three signature bytes EF BB BF.
std::string UTF8SignatureAsUTF8String();
// The zero-terminated buffer exists and begins with EF BB BF.
bool IsUTF8SignatureA(const char* buffer);
// The zero-terminated UTF-16 buffer (holding 8-bit file contents) exists,
// holds at least two units, and its first three bytes are EF BB BF.
bool IsUTF8SignatureW(const char16_t* buffer);
// The first four bytes of a file, read as one little-endian value, begin with
// EF BB BF.
bool IsUTF8Signature(uint32_t first_four_bytes);

// The number of characters by their lead bytes; the byte length when a byte
// is no lead or the last sequence runs past the end.
int32_t UTF8LengthInChars(std::string_view bytes);

// Examines the bytes up to the first sequence of more than one byte: true
// when every sequence up to it is legal (all_ascii tells whether there was
// none); false for an illegal or cut sequence. Yields at each byte.
bool CheckedUTF(std::string_view bytes, bool& all_ascii);

} // namespace kn
