/*
 * Searches a rich-edit control's text and picks out the stretches that read as links, both in
 * positions that count a line break as one character. FindText copies the control's text and hands
 * the copy to FindTextIn, which works on plain views and touches no control. FindLinkRanges walks
 * its text from left to right, trying a link prefix first and an "@" second, and resumes after
 * each stretch it accepts, so its ranges ascend and never overlap.
 */
#include "platform/ui/rich_edit.h"

#include "platform/rtl/character.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>

namespace kn {

namespace {

bool IsWordCharacter(char16_t c) {
    return c == u'_' || IsLetterOrDigit(c);
}

// The control's text as positions: each line break one character.
UnicodeString PositionText(const TRichEditBase& edit) {
    UnicodeString text = edit.Text();
    // Text() breaks lines with CR LF, so dropping each CR leaves one character per break: in "ab",
    // CR LF, "cd" the c moves from index 4 to 3.
    std::erase(text, u'\r');
    return text;
}

bool EndsALink(char16_t c) {
    return c <= u' ' || c == u'<' || c == u'>' || c == u'"';
}

bool IsTrailingPunctuation(char16_t c) {
    return std::u16string_view(u".,;:!?)'").find(c) != std::u16string_view::npos;
}

bool IsMailNameCharacter(char16_t c) {
    return IsLetterOrDigit(c) || std::u16string_view(u"._%+-").find(c) != std::u16string_view::npos;
}

bool IsDomainCharacter(char16_t c) {
    return IsLetterOrDigit(c) || c == u'.' || c == u'-';
}

// The position must not exceed text.size(), or the unsigned subtraction wraps. The prefix must be
// lower case, since only A to Z in the text are folded.
bool StartsWithNoCase(std::u16string_view text, size_t at, std::u16string_view prefix) {
    if (text.size() - at < prefix.size())
        return false;
    for (size_t k = 0; k < prefix.size(); ++k) {
        char16_t c = text[at + k];
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != prefix[k])
            return false;
    }
    return true;
}

// The length of the link prefix at the position, 0 when none begins there.
size_t LinkPrefixAt(std::u16string_view text, size_t at) {
    if (at > 0 && IsLetterOrDigit(text[at - 1]))
        return 0;
    for (std::u16string_view prefix : {u"http://", u"https://", u"ftp://", u"file://", u"mailto:", u"www."})
        if (StartsWithNoCase(text, at, prefix))
            return prefix.size();
    return 0;
}

} // namespace

int32_t TRichEditBase::FindText(std::u16string_view text, int32_t start, int32_t length,
                                TSearchTypes options) const {
    const UnicodeString haystack = PositionText(*this);
    const bool match_case = (options & SearchTypeBit(stMatchCase)) != 0;
    // The upper-cased copy is read only when case is ignored, so a case-sensitive search passes an
    // empty one.
    return FindTextIn(haystack, match_case ? UnicodeString() : AnsiUpperCase(haystack), text, start, length,
                      options);
}

int32_t FindTextIn(std::u16string_view text, std::u16string_view upper_text, std::u16string_view sought,
                   int32_t start, int32_t length, TSearchTypes options) {
    if (sought.empty())
        return -1;
    const bool match_case = (options & SearchTypeBit(stMatchCase)) != 0;
    const UnicodeString upper_sought = match_case ? UnicodeString() : AnsiUpperCase(sought);
    const std::u16string_view haystack = match_case ? text : upper_text;
    const std::u16string_view needle = match_case ? sought : std::u16string_view(upper_sought);
    const int32_t total = static_cast<int32_t>(haystack.size());
    start = std::clamp(start, 0, total);
    const int32_t end = length < 0 ? total : std::min(total, start + length);
    const bool whole_word = (options & SearchTypeBit(stWholeWord)) != 0;
    const int32_t n = static_cast<int32_t>(needle.size());
    for (size_t at = haystack.find(needle, static_cast<size_t>(start)); at != std::u16string_view::npos;
         at = haystack.find(needle, at + 1)) {
        const int32_t hit = static_cast<int32_t>(at);
        // Hits come in ascending order, so once one runs past the end no later one can fit.
        if (hit + n > end)
            return -1;
        // Neighbours are looked up in the whole text, even outside the searched range. Seeking
        // "cat" in "concat cat" skips the hit at 3, after an "n", and returns 7.
        if (whole_word && ((hit > 0 && IsWordCharacter(haystack[at - 1])) ||
                           (hit + n < total && IsWordCharacter(haystack[at + needle.size()]))))
            continue;
        return hit;
    }
    return -1;
}

std::vector<std::pair<int32_t, int32_t>> FindLinkRanges(std::u16string_view text) {
    std::vector<std::pair<int32_t, int32_t>> ranges;
    size_t last_end = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (const size_t prefix = LinkPrefixAt(text, i); prefix > 0) {
            size_t end = i + prefix;
            while (end < text.size() && !EndsALink(text[end]))
                ++end;
            while (end > i + prefix && IsTrailingPunctuation(text[end - 1]))
                --end;
            // A prefix with nothing after it is no link.
            if (end > i + prefix) {
                ranges.emplace_back(static_cast<int32_t>(i), static_cast<int32_t>(end));
                last_end = end;
                i = end - 1;
            }
            continue;
        }
        if (text[i] != u'@')
            continue;
        size_t start = i;
        // The name is read backwards from the "@", but not into the stretch accepted before it,
        // which would make ranges overlap.
        while (start > last_end && IsMailNameCharacter(text[start - 1]))
            --start;
        size_t end = i + 1;
        while (end < text.size() && IsDomainCharacter(text[end]))
            ++end;
        while (end > i + 1 && (text[end - 1] == u'.' || text[end - 1] == u'-'))
            --end;
        const std::u16string_view domain = text.substr(i + 1, end - i - 1);
        const size_t dot = domain.find(u'.');
        // Rejects an empty name, a domain without a dot ("a@b") and one that starts with a dot.
        // Trailing dots are already gone, so "bob@site." fails too.
        if (start == i || dot == std::u16string_view::npos || dot == 0)
            continue;
        ranges.emplace_back(static_cast<int32_t>(start), static_cast<int32_t>(end));
        last_end = end;
        // The loop's own increment then lands exactly on end.
        i = end - 1;
    }
    return ranges;
}

} // namespace kn
