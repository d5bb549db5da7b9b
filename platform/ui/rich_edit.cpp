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
    if (text.empty())
        return -1;
    UnicodeString haystack = PositionText(*this);
    const int32_t total = static_cast<int32_t>(haystack.size());
    start = std::clamp(start, 0, total);
    const int32_t end = length < 0 ? total : std::min(total, start + length);
    UnicodeString sought(text);
    if ((options & SearchTypeBit(stMatchCase)) == 0) {
        haystack = AnsiUpperCase(haystack);
        sought = AnsiUpperCase(sought);
    }
    const bool whole_word = (options & SearchTypeBit(stWholeWord)) != 0;
    const int32_t n = static_cast<int32_t>(sought.size());
    for (size_t at = haystack.find(sought, static_cast<size_t>(start)); at != UnicodeString::npos;
         at = haystack.find(sought, at + 1)) {
        const int32_t hit = static_cast<int32_t>(at);
        if (hit + n > end)
            return -1;
        if (whole_word && ((hit > 0 && IsWordCharacter(haystack[at - 1])) ||
                           (hit + n < total && IsWordCharacter(haystack[at + sought.size()]))))
            continue;
        return hit;
    }
    return -1;
}

} // namespace kn
