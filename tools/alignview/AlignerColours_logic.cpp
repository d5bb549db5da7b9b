/*
 * Maps each item of the colours dialog to its place in TAlignerColourState and applies the rules
 * for changing it. ColourOfItem and ChooseItemColour check the item's range first and then go
 * through ItemColour, which picks the normal or the search set and, by SlotOfKind, the colour
 * within it. Typeface changes bypass that path and run over all languages.
 */
#include "tools/alignview/AlignerColours_logic.h"

#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/colour_utils.h"
#include "platform/rtl/sysutils.h"

namespace kn {
namespace {

constexpr TColor kBlack = 0x000000;
constexpr TColor kWhite = 0xFFFFFF;

// The colour slot of an item's normal set (kinds 1, 2) or search set
// (kinds 3, 4).
TMyCanvasColourTypes SlotOfKind(std::int32_t kind, bool background) {
    // Kinds 2 and 4 are the selected variants of 1 and 3, so both pairs share the same four slots.
    const bool selected = kind == 2 || kind == 4;
    if (background)
        return selected ? tct_selected_background : tct_background;
    return selected ? tct_selected_text : tct_text;
}

// The state's colour of a valid item (kinds 1 to 4); State may be const.
template <class State> auto& ItemColour(State& state, TAlignerColourItem item, bool background) {
    // There is no range check here, so callers must rule out kind 0 and languages outside the
    // arrays. Language 1, kind 3 leads to searches[1].colourset.
    const auto l = static_cast<std::size_t>(item.language);
    auto& set = item.kind <= 2 ? state.colours[l] : state.searches[l].colourset;
    return set.colours[SlotOfKind(item.kind, background)];
}

} // namespace

UnicodeString ColourItemText(const UnicodeString& language_name, std::int32_t kind) {
    switch (kind) {
    case 1:
        // The two leading blanks indent the colour items under their language's name.
        return u"  " + GeneralRuntime1Const::KNNormalColour();
    case 2:
        return u"  " + GeneralRuntime1Const::KNSelectedText();
    case 3:
        return u"  " + GeneralRuntime2Const::KNSearches();
    case 4:
        return u"  " + Format(u"%s (%s)",
                              {GeneralRuntime2Const::KNSearches(), GeneralRuntime1Const::KNSelectedText()});
    default:
        return language_name;
    }
}

TColor ColourOfItem(const TAlignerColourState& state, std::int32_t language, std::int32_t kind,
                    bool background) {
    if (kind <= 0 || kind >= kItemsPerLanguage || language < 0 || language >= kTextGridSlots)
        return background ? kWhite : kBlack;
    return ItemColour(state, {language, kind}, background);
}

bool ChooseItemColour(TAlignerColourState& state, TAlignerColourItem item, bool background, TColor colour) {
    if (item.kind <= 0 || item.kind >= kItemsPerLanguage || item.language < 0 ||
        item.language >= kTextGridSlots)
        return false;
    // The colour is written first and the pair compared afterwards, so one test serves both text
    // and background. White chosen as text on a white background is undone and gives false;
    // colours that differ only slightly pass.
    const TAlignerColourState before = state;
    ItemColour(state, item, background) = colour;
    if (ItemColour(state, item, false) == ItemColour(state, item, true)) {
        state = before;
        return false;
    }
    return true;
}

void ChooseItemTypeface(TAlignerColourState& state, std::int32_t kind, TMy_typeface style, bool on) {
    for (TMyCanvasColourRecAndTypeface& rec : state.searches) {
        // Underline and strike-out go on every call, also when a style is switched off or only the
        // default typeface changes.
        rec.highlight_typeface.Exclude(tf_underline);
        rec.highlight_typeface.Exclude(tf_strikeout);
        Ttypeface_Set& faces = kind == 4 ? rec.highlight_typeface : rec.default_typeface;
        if (on)
            faces.Include(style);
        else
            faces.Exclude(style);
    }
}

UnicodeString ColourNameOrHex(TColor colour) {
    const UnicodeString name = NameOfAMyColourArrayColour(colour);
    if (!name.empty())
        return name;
    // The mask keeps the low three bytes and the digits are padded to six, so 0x1234 becomes
    // "001234x".
    return IntToHex(static_cast<std::int64_t>(colour & 0xFFFFFF), 6) + u"x";
}

} // namespace kn
