// Helpers for UTF-16 text: scanning, tab expansion, the fixed search-word
// arrays of the settings records, numeric character forms, and filling.
// Text measurement on a device context is in my_Unicodenew_ui.h.
#pragma once

#include "genpack1/Kdef.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <string_view>

namespace kn {

// 1-based index of the first c in s at or after position start, or 0.
int32_t StrScanIndex(std::u16string_view s, char16_t c, int32_t start);
// Every tab replaced by exactly n spaces (none when n <= 0).
UnicodeString ExpandTabbedWideString(std::u16string_view s, int32_t n);
// `result` zero-filled and holding the first 80 characters of s.
void StringToSearch_word_type32(std::u16string_view s, Tsearch_word32& result);
// The text up to the first zero of the array.
UnicodeString Search_word_type32ToString(const Tsearch_word32& a);
// The number wildcard of the search-word language (code 27).
bool IsHashSymbol(char16_t c);
bool IsHashOrBrace(char16_t c);
// Converts numeric character forms in s in place: "{CHR(n)}" (letters in any
// case), then "#n" with n decimal digits, each becoming the character with
// code n. Returns the last code converted, or -1. A form whose number does not
// read, or is not a Unicode code point, is left as typed.
int32_t MyFormatValidNumberStr(UnicodeString& s);
// Writes c into byte_count div 2 positions from p.
void FillWChar(char16_t* p, int32_t byte_count, char16_t c);

} // namespace kn
