// The colours dialog's rules without a window: the item table (five items
// a language), the colours each item stands for, the refusal of a text
// colour equal to its background, and the bold and italic rule.
#pragma once

#include "components/textgrid/textstringgridU.h"
#include "genpack1/my_types_mini.h"
#include "platform/rtl/ustring.h"

#include <cstdint>

namespace kn {

inline constexpr std::int32_t kItemsPerLanguage = 5;

// Kind 0 names the language; kinds 1 to 4 stand for normal text, selected
// text, search hits and selected search hits.
struct TAlignerColourItem {
    std::int32_t language = 0;
    std::int32_t kind = 0;
};
inline TAlignerColourItem ColourItemOfIndex(std::int32_t index) {
    return {index / kItemsPerLanguage, index % kItemsPerLanguage};
}

// The colours the dialog works on, and what they were when it opened.
struct TAlignerColourState {
    TMyCanvasColourRecFixedArray colours{};
    TMyCanvasColourRecAndTypefaceFixedArray searches{};
};

// The item's text; the language's name for kind 0.
UnicodeString ColourItemText(const UnicodeString& language_name, std::int32_t kind);
// The text (or background) colour an item stands for; kind 0 is black on
// white.
TColor ColourOfItem(const TAlignerColourState& state, std::int32_t language, std::int32_t kind,
                    bool background);
// Only search-hit items have a typeface.
inline bool TypefaceChoiceEnabled(std::int32_t kind) {
    return kind >= 2 && kind <= 4;
}
// Makes the colour the item's text or background colour. False, with the
// state as it was, when the item's text and background would be equal or
// the item has no colours (kind 0).
bool ChooseItemColour(TAlignerColourState& state, TAlignerColourItem item, bool background, TColor colour);
// "bold" or "italic" set or cleared for every language: underline and
// strike-out leave the highlight typeface; a kind-4 item changes the
// highlight typeface, any other the default one.
void ChooseItemTypeface(TAlignerColourState& state, std::int32_t kind, TMy_typeface style, bool on);
// The colour's shared name, or six hexadecimal digits and "x".
UnicodeString ColourNameOrHex(TColor colour);

} // namespace kn
