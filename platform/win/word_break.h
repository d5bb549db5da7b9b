// Words of the scripts written without spaces between them: Han, Hiragana,
// Katakana, Thai, Lao, Khmer and Myanmar. A run of such letters is cut into
// words where ICU's dictionary word break cuts it, and a separator is put
// between each two of its words, so that every count, list and search that
// takes words from runs of letters finds those words.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kn {

// The separator put between two words of such a run: a zero-width space,
// which the character classes count as a space (char_classes.h), so it shows
// nothing and parts two words.
constexpr char16_t kDictionaryWordSeparator = 0x200B;

// Whether the text holds a letter of those scripts (most texts hold none,
// and are told so by a look at each block of units).
bool HoldsDictionaryScript(std::u16string_view text);

// The text with the separator between every two words of each run of those
// scripts' letters, and between a run and a letter or digit of another
// script touching it, into `out`, and, when `origins` is given, for each unit of
// `out` the unit of `text` it stands for (a separator stands for the unit
// after it), with one entry more for the end. False, with `out` and
// `origins` as they were, when nothing is cut. Both outputs keep
// their memory from call to call.
bool SeparatedDictionaryWords(std::u16string_view text, std::u16string& out, std::vector<int32_t>* origins);

} // namespace kn
