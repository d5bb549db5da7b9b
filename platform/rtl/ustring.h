// UTF-16 strings as the suite uses them, and their conversions at the edges.
#pragma once

#include <string>
#include <string_view>

namespace kn {

// The suite's string: UTF-16 code units. 8-bit strings hold bytes.
using UnicodeString = std::u16string;
using AnsiString = std::string;

// UTF-8 to UTF-16. A byte outside a well-formed sequence becomes the lone
// surrogate U+DC80 to U+DCFF of its value, so that a file name that is not
// UTF-8 keeps its bytes and stays apart from one really spelt with U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
// UTF-16 to UTF-8. A lone U+DC80 to U+DCFF becomes the byte it stands for;
// any other unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

} // namespace kn
