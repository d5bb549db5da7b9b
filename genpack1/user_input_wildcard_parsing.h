// The character-level translation of typed search words into the work
// alphabet, the protection of quoted literals while a word is parsed, and
// the conversion of tag patterns that hold wildcards.
#pragma once

#include "platform/rtl/ustring.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace kn {

// The work alphabet: codes that stand for syntax in a prepared search text.
inline constexpr char16_t kLineBreakBeforeCode = 16;
inline constexpr char16_t kLineBreakAfterCode = 19;
inline constexpr char16_t kAnyStringCode = 21;
inline constexpr char16_t kMarkupCloseCode = 24;
inline constexpr char16_t kMarkupOpenCode = 25;
inline constexpr char16_t kAnyWordCode = 26;
inline constexpr char16_t kNumberCode = 27;
inline constexpr char16_t kAnyCharCode = 28;
inline constexpr char16_t kAsteriskCode = 29;
inline constexpr char16_t kAnyLetterCode = 30;
inline constexpr char16_t kNotCode = 31;

inline constexpr std::u16string_view any_word_symbol_char = u" * ";
inline constexpr std::u16string_view any_string_symbol_str = u"}}}";
inline constexpr std::u16string_view crlf_symbol_string = u"/\\";

// The quoted forms that stand for a syntax character itself, in row order;
// while a word is parsed row r is held as the private-use character
// U+E000 + r.
inline constexpr std::array<std::u16string_view, 11> kQuotedLiterals = {
    u"\"^\"", u"\"/\"", u"\"*\"", u"\"==\"",  u"\"?\"",  u"\":\\\"",
    u"\"<\"", u"\">\"", u"\"#\"", u"\"}}}\"", u"\"/\\\""};
inline constexpr char16_t kQuotedLiteralBase = 0xE000;

enum tag_wildcards_type : uint8_t { not_type, any_letter_type, asterisk_type, question_type, hash_type };
enum tag_conversion_type : uint8_t { original_char, replacement_char };
inline constexpr std::array<std::array<char16_t, 2>, 5> tag_wildcards_converters = {{
    {u'~', kNotCode},
    {u'^', kAnyLetterCode},
    {u'*', kAsteriskCode},
    {u'?', kAnyCharCode},
    {u'#', kNumberCode},
}};

// At every occurrence of pattern, its first character becomes code; true
// when at least one was replaced.
bool Parse_Translate(UnicodeString& s, std::u16string_view pattern, char16_t code);

// Every occurrence of the quoted form becomes the single character code.
void Parse_RetainOne(UnicodeString& s, char16_t code, std::u16string_view quoted);
// Rows 0 to 10 of the quoted forms become base + row.
void Parse_Retain(UnicodeString& s, char16_t base);
// Every code becomes the quoted form without its double quotes.
void Parse_RestoreOne(UnicodeString& s, char16_t code, std::u16string_view quoted);
void Parse_Restore(UnicodeString& s, char16_t base);

// A tag pattern with its wildcards in the work alphabet: for each of the five
// wildcard characters, its first quoted form becomes the bare character, or
// else its first bare occurrence becomes the wildcard code.
UnicodeString TagWildcardConverted(std::u16string_view s);

} // namespace kn
