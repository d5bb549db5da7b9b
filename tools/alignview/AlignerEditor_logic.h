// The line editor's rule without a window: the words a line is split into
// and the left half a chosen word ends.
#pragma once

#include "platform/rtl/ustring.h"

#include <cstdint>
#include <vector>

namespace kn {

// The split editor's word list: the line's pieces between single blanks,
// each trimmed (two blanks in a row give an empty piece), and the piece
// selected at first (count div 2, or -1 for a single piece).
struct TSplitWords {
    std::vector<UnicodeString> words;
    std::int32_t selected = -1;
};
TSplitWords SplitWordsOfLine(const UnicodeString& line);
// The words up to the selected one, each followed by a blank; empty when
// nothing is selected.
UnicodeString LeftHalfOfWords(const std::vector<UnicodeString>& words, std::int32_t selected);

} // namespace kn
