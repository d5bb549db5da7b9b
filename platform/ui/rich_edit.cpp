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
    std::erase(text, u'\r');
    return text;
}

} // namespace

int32_t TRichEditBase::FindText(std::u16string_view text, int32_t start, int32_t length,
                                TSearchTypes options) const {
    const UnicodeString haystack = PositionText(*this);
    const bool match_case = (options & SearchTypeBit(stMatchCase)) != 0;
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
        if (hit + n > end)
            return -1;
        if (whole_word && ((hit > 0 && IsWordCharacter(haystack[at - 1])) ||
                           (hit + n < total && IsWordCharacter(haystack[at + needle.size()]))))
            continue;
        return hit;
    }
    return -1;
}

} // namespace kn
