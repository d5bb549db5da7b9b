/*
 * Shortens or wraps text to a pixel width by measuring candidate strings on a device context and
 * keeping the longest that fits. DrawTextShown picks the ellipsis style from the format bits. The
 * path style falls back on the end style when there is no separator or the file name alone is too
 * wide, and both share one prefix search. Word breaking is separate and greedy, filling each line
 * before it starts the next.
 */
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
    // Length zero is returned without being measured, even if the suffix alone is too wide, so the
    // callers compare the suffix with the width first.
    size_t low = 0;
    size_t high = text.size();
    while (low < high) {
        // Rounds up so that low = mid always advances: with low 0 and high 1, rounding down would
        // give mid 0 and loop for ever.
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
    // A failed measurement counts as zero width, so the ellipsis routines then return the text
    // whole for any width of zero or more.
    if (!GetTextExtentPoint32W(dc, text.data(), static_cast<int32_t>(text.size()), &size))
        return TSize{};
    return size;
}

UnicodeString EndEllipsisText(HDC dc, std::u16string_view text, int32_t width) {
    if (WidthOf(dc, text) <= width)
        return UnicodeString(text);
    // Too narrow even for the dots: as many of them as fit are shown, possibly none.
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
    // At 10 pixels a character and width 100, "dir\sub\a.txt" has the tail "...\a.txt" of 90
    // pixels, which leaves room for "d" of the head.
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

std::vector<UnicodeString> WordBrokenLines(HDC dc, std::u16string_view text, int32_t width) {
    std::vector<UnicodeString> lines;
    std::size_t start = 0;
    // The bound includes text.size(), so empty text gives one empty line and a final line break
    // gives an empty last line.
    while (start <= text.size()) {
        std::size_t end = text.find_first_of(u"\r\n", start);
        const std::u16string_view paragraph =
            text.substr(start, end == std::u16string_view::npos ? std::u16string_view::npos : end - start);
        UnicodeString line;
        std::size_t i = 0;
        bool first = true;
        while (i <= paragraph.size()) {
            std::size_t space = paragraph.find(u' ', i);
            const std::size_t word_end = space == std::u16string_view::npos ? paragraph.size() : space;
            const std::u16string_view word = paragraph.substr(i, word_end - i);
            UnicodeString tried = line;
            if (!first)
                tried += u' ';
            tried += word;
            // The first word is taken unmeasured, so a too wide word never leaves an empty line
            // before it. At 10 pixels a character and width 50, "aa bb cc" becomes "aa bb" and
            // "cc".
            if (!first && MeasuredText(dc, tried).cx > width) {
                lines.push_back(line);
                line = UnicodeString(word);
            } else {
                line = std::move(tried);
            }
            first = false;
            if (space == std::u16string_view::npos)
                break;
            i = space + 1;
        }
        lines.push_back(line);
        if (end == std::u16string_view::npos)
            break;
        // CR LF is one break; without this step it would add an empty line.
        if (text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n')
            ++end;
        start = end + 1;
    }
    return lines;
}

} // namespace kn
