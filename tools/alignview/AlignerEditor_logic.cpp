/*
 * Cuts a line into words at its blanks and rebuilds the part up to a chosen word.
 */
#include "tools/alignview/AlignerEditor_logic.h"

#include "platform/rtl/sysutils.h"

namespace kn {

TSplitWords SplitWordsOfLine(const UnicodeString& line) {
    TSplitWords result;
    std::size_t start = 0;
    while (true) {
        const std::size_t blank = line.find(u' ', start);
        const std::size_t end = blank == UnicodeString::npos ? line.size() : blank;
        // Two blanks in a row give an empty word between them, so LeftHalfOfWords restores both;
        // an empty line gives one empty word.
        result.words.push_back(Trim(line.substr(start, end - start)));
        if (blank == UnicodeString::npos)
            break;
        start = blank + 1;
    }
    const auto count = static_cast<std::int32_t>(result.words.size());
    if (count > 1)
        result.selected = count / 2;
    return result;
}

UnicodeString LeftHalfOfWords(const std::vector<UnicodeString>& words, std::int32_t selected) {
    UnicodeString left;
    // With no word selected the left half is empty, while an index past the end takes all words.
    if (selected < 0)
        return left;
    for (std::int32_t i = 0; i <= selected && i < static_cast<std::int32_t>(words.size()); ++i)
        left += words[static_cast<std::size_t>(i)] + u" ";
    return left;
}

} // namespace kn
