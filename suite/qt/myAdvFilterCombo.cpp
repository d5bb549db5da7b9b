/*
 * Cuts a bar-separated filter string into description and mask pairs, lists the descriptions and
 * finds a mask again from an entry's text. The list holds no masks: MaskOfText splits the current
 * filter on each query, so a new filter counts for lookups even before BuildList has refreshed the
 * entries.
 */
#include "suite/qt/myAdvFilterCombo.h"

#include <vector>

namespace kn {

namespace {

std::vector<UnicodeString> SplitOnBars(std::u16string_view text) {
    std::vector<UnicodeString> parts;
    size_t start = 0;
    // The <= gives a text that ends in a bar a last empty part, and an empty text one empty part.
    while (start <= text.size()) {
        const size_t bar = text.find(u'|', start);
        const size_t end = bar == std::u16string_view::npos ? text.size() : bar;
        parts.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

} // namespace

void TmyAdvFilterCombo::BuildList() {
    const std::vector<UnicodeString> parts = SplitOnBars(filter_);
    Items().Clear();
    // Stepping by pairs leaves out a last description that has no mask after it.
    for (size_t i = 0; i + 1 < parts.size(); i += 2)
        if (!parts[i].empty())
            Items().Add(parts[i]);
    SetItemIndex(Items().Count() > 0 ? 0 : -1);
}

UnicodeString TmyAdvFilterCombo::MaskOfText(std::u16string_view text) const {
    const std::vector<UnicodeString> parts = SplitOnBars(filter_);
    for (size_t i = 0; i + 1 < parts.size(); i += 2)
        if (parts[i] == text)
            return parts[i + 1];
    const size_t close = text.rfind(u')');
    const size_t open = close == std::u16string_view::npos ? close : text.rfind(u'(', close);
    // "Corpus (*.cor)" gives "*.cor"; empty parentheses fall through to the whole text.
    if (open != std::u16string_view::npos && close > open + 1)
        return UnicodeString(text.substr(open + 1, close - open - 1));
    return UnicodeString(text);
}

UnicodeString TmyAdvFilterCombo::GetAFileMask(int n) const {
    if (n < 0 || n >= Items().Count())
        return UnicodeString();
    return MaskOfText(Items()[n]);
}

UnicodeString TmyAdvFilterCombo::GetCurrentFileMask() const {
    return ItemIndex() >= 0 ? GetAFileMask(ItemIndex()) : MaskOfText(Text());
}

void TmyAdvFilterCombo::InsertLastText(std::u16string_view text) {
    Items().Add(UnicodeString(text));
    SetItemIndex(Items().Count() - 1);
}

} // namespace kn
