#include "platform/ui/text_canvas.h"

namespace kn {

namespace {

constexpr std::u16string_view kDots = u"...";

int32_t WidthOf(HDC dc, std::u16string_view text) {
    return MeasuredText(dc, text).cx;
}

// The longest beginning of text whose width with the suffix after it is at
// most width; the widths grow with the length, so a binary search will do.
size_t LongestFittingPrefix(HDC dc, std::u16string_view text, std::u16string_view suffix, int32_t width) {
    size_t low = 0;
    size_t high = text.size();
    while (low < high) {
        const size_t mid = (low + high + 1) / 2;
        UnicodeString candidate(text.substr(0, mid));
        candidate += suffix;
        if (WidthOf(dc, candidate) <= width)
            low = mid;
        else
            high = mid - 1;
    }
    return low;
}

} // namespace

TSize MeasuredText(HDC dc, std::u16string_view text) {
    TSize size;
    if (!GetTextExtentPoint32W(dc, text.data(), static_cast<int32_t>(text.size()), &size))
        return TSize{};
    return size;
}

UnicodeString EndEllipsisText(HDC dc, std::u16string_view text, int32_t width) {
    if (WidthOf(dc, text) <= width)
        return UnicodeString(text);
    if (WidthOf(dc, kDots) > width)
        return UnicodeString(kDots.substr(0, LongestFittingPrefix(dc, kDots, u"", width)));
    UnicodeString shown(text.substr(0, LongestFittingPrefix(dc, text, kDots, width)));
    shown += kDots;
    return shown;
}

UnicodeString PathEllipsisText(HDC dc, std::u16string_view text, int32_t width) {
    if (WidthOf(dc, text) <= width)
        return UnicodeString(text);
    const size_t slash = text.find_last_of(u"\\/");
    if (slash == std::u16string_view::npos)
        return EndEllipsisText(dc, text, width);
    const std::u16string_view head = text.substr(0, slash);
    UnicodeString tail(kDots);
    tail += text.substr(slash);
    if (WidthOf(dc, tail) > width)
        return EndEllipsisText(dc, tail, width);
    UnicodeString shown(head.substr(0, LongestFittingPrefix(dc, head, tail, width)));
    shown += tail;
    return shown;
}

UnicodeString MinimizeName(std::u16string_view file_name, HDC canvas, int32_t max_len) {
    return PathEllipsisText(canvas, file_name, max_len);
}

UnicodeString DrawTextShown(HDC dc, std::u16string_view text, int32_t width, uint32_t format) {
    if ((format & DT_PATH_ELLIPSIS) != 0)
        return PathEllipsisText(dc, text, width);
    if ((format & DT_END_ELLIPSIS) != 0)
        return EndEllipsisText(dc, text, width);
    return UnicodeString(text);
}

} // namespace kn
