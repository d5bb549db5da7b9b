/*
 * Turns a style number and a display role into a colour, and combines such colours into the colour
 * and typeface records of a style. Roles that vary with the style look up a compile-time table,
 * one column per style, through OfStyle; the others return a constant or forward to another
 * getter. The record builders at the end call the getters and not the tables, so a changed table
 * entry or constant reaches the records without further edits. Nothing here keeps mutable state,
 * so the calls need no particular order.
 */
#include "genpack1/TMS_utils.h"

#include "genpack1/colour_utils.h"

#include <array>

namespace kn {

namespace {

// This is the length of each table below. A new style column means raising it and extending every
// table: std::array rejects surplus initialisers but silently fills missing ones with zero. The
// fallback colours must stay in the last column, because OfStyle takes them from there.
constexpr int kStyleColumns = 14; // styles 0 to 12, then "13 and above"
using TStyleColours = std::array<TColor, kStyleColumns>;

// Lets the tables and constants be written as rrggbb while the conversion to TColor stays in one
// place. Being constexpr, it allows the tables to be built at compile time.
constexpr TColor C(std::uint32_t rrggbb) {
    return ColourFromRGB(rrggbb);
}
// Short name that keeps the table rows aligned. It is a system colour and not a fixed RGB value,
// so code that needs its red, green and blue parts has to resolve it first.
constexpr TColor BF = clBtnFace;

// clang-format off
constexpr TStyleColours kBackground = {C(0xDAEAFD), C(0xFFC0CB), C(0xEAF0CF), C(0xF0F8FF), C(0xDAEAFD), C(0xF5F5F5), C(0xF0F8FF), C(0xFFFFFF), C(0xC0C0C0), C(0xFFFFFF), C(0xFFFFFF), C(0xFFFFFF), C(0xD3D3D3), C(0xDAEAFD)};
// Read this column by column with kHighlightBackground, since WithStyleSelectionColours pairs the
// two. The white text of columns 11 to 13, for instance, stands on A9A9A9, A9A9A9 and 7DA5E0;
// changing one table alone can make selected text hard to read.
constexpr TStyleColours kHighlightedText = {C(0x000080), C(0x000000), C(0x000000), C(0x000000), C(0x000000), C(0x000080), C(0x000000), C(0x000000), C(0x000000), C(0x000000), C(0x000000), C(0xFFFFFF), C(0xFFFFFF), C(0xFFFFFF)};
constexpr TStyleColours kHighlightBackground = {C(0xC4DAFA), C(0xFFC0CB), C(0xB1C08C), C(0xF0F8FF), C(0xF8F8FF), C(0xC4DAFA), C(0xFFEE7B), C(0xFFEE7B), C(0xFFEE7B), C(0xFFEE7B), C(0xFFEE7B), C(0xA9A9A9), C(0xA9A9A9), C(0x7DA5E0)};
// The light and dark gradient tables give the two ends for the same style. In the last column both
// are clBtnFace, so a gradient drawn between them is flat.
constexpr TStyleColours kGradientLight = {C(0xDAEAFD), C(0xFFE4E1), C(0xF2F0E4), C(0xF0FFFF), C(0xDAEAFD), C(0xFFFFFF), C(0xDAEAFD), C(0xFFFFFF), C(0xC0C0C0), C(0xF5F5F5), C(0xF5F5F5), C(0xF5F5F5), C(0xC0C0C0), BF};
constexpr TStyleColours kGradientDark = {C(0xC4DAFA), C(0xFF69B4), C(0xB1C08C), C(0xD7F0FD), C(0xC4DAFA), C(0xC0C0C0), C(0xC4DAFA), C(0xE6E6FA), C(0x919191), C(0xDCDCDC), C(0xDCDCDC), C(0xDCDCDC), C(0x708090), BF};
constexpr TStyleColours kButton = {C(0x8DB2E3), C(0xFFC0CB), C(0x637A44), C(0xF0F8FF), C(0xDAEAFD), C(0xF0F8FF), C(0xC4DAFA), C(0xE6E6FA), C(0x919191), C(0xDCDCDC), C(0xF5F5F5), C(0xA9A9A9), C(0x363636), BF};
// Chosen against the two scroll backgrounds below: column 8 has white text because its dark
// background is 4B4B4B, while most other columns use black.
constexpr TStyleColours kScrollText = {C(0x000000), C(0x000000), C(0x000000), C(0x000000), C(0x000000), C(0x000000), C(0x1F3973), C(0x000000), C(0xFFFFFF), C(0x000000), C(0x000000), C(0x000000), C(0x000000), C(0x000000)};
constexpr TStyleColours kScrollLight = {C(0xC4DAFA), C(0xFFB6C1), C(0xEAF0CF), C(0xFFFFFF), C(0xF0F8FF), C(0xF3F3F3), C(0xF0F8FF), C(0xFFFFFF), C(0xC0C0C0), C(0xF3F3F3), C(0xF3F3F3), C(0xF3F3F3), C(0xF3F3F3), BF};
constexpr TStyleColours kScrollDark = {C(0xB0C4DE), C(0xFFC0CB), C(0x808000), C(0xD7F0FD), C(0x6495ED), C(0xC0C0C0), C(0xDAEAFD), C(0xE6EAEE), C(0x4B4B4B), C(0xD3D3D3), C(0xD3D3D3), C(0xD3D3D3), C(0xD3D3D3), BF};
constexpr TStyleColours kUnusedBackground = {C(0xF0F8FF), C(0xFFE4E1), C(0xF2F0E4), C(0xFFFFFF), C(0xF0F8FF), C(0xF0F8FF), C(0xFFFFF0), C(0xF3F3F3), C(0x808080), C(0xF3F3F3), C(0xF3F3F3), C(0xC0DCC0), C(0x808080), BF};
constexpr TStyleColours kContrastBackground = {C(0xFF0000), C(0x008000), C(0xFF0000), C(0xFF0000), C(0xFF0000), C(0xFF0000), C(0xFF0000), C(0x800080), C(0x000000), C(0x000000), C(0x000000), C(0x000000), C(0x000000), C(0xFF0000)};
// clang-format on

TColor OfStyle(const TStyleColours& colours, TTMSStyleNumber style) {
    // The test has to come before the cast, as a negative number turned into size_t would index
    // far outside the array. Style 12 reads its own column; 13 passes the test and reads the last
    // one, which is also what -1 and 40 get through back().
    if (style < 0 || style >= kStyleColumns)
        return colours.back();
    return colours[std::size_t(style)];
}

TMyCanvasColourRecAndTypeface WithTypefaces(const TMyCanvasColourRec& colours, Ttypeface_Set default_typeface,
                                            Ttypeface_Set highlight_typeface) {
    // The braces value-initialise the record, so a field not assigned below does not hold an
    // indeterminate value.
    TMyCanvasColourRecAndTypeface result{};
    result.colourset = colours;
    result.default_typeface = default_typeface;
    result.highlight_typeface = highlight_typeface;
    return result;
}

// Swaps the normal and selected pairs as wholes, so each text colour keeps the background it was
// chosen for. Applying it twice gives the first record back.
TMyCanvasColourRec Exchanged(const TMyCanvasColourRec& colours) {
    // There is no initialiser here, so a colour role added to the record needs its own assignment
    // in this function and in WithStyleSelectionColours.
    TMyCanvasColourRec result;
    result.colours[tct_text] = colours.colours[tct_selected_text];
    result.colours[tct_selected_text] = colours.colours[tct_text];
    result.colours[tct_background] = colours.colours[tct_selected_background];
    result.colours[tct_selected_background] = colours.colours[tct_background];
    return result;
}

// Text and background as given; the selected ones are the style's own.
TMyCanvasColourRec WithStyleSelectionColours(TColor text, TColor background, TTMSStyleNumber style) {
    TMyCanvasColourRec result;
    result.colours[tct_text] = text;
    // Both selected colours come from the same style number, so an out-of-range style falls back
    // to the last column for text and background alike and the pair still matches.
    result.colours[tct_selected_text] = GetABaseTMSHighlightedTextColour(style);
    result.colours[tct_background] = background;
    result.colours[tct_selected_background] = GetABaseTMSHighlightBackgroundColour(style);
    return result;
}

} // namespace

TColor GetABaseTMSBackgroundColour(TTMSStyleNumber style) {
    return OfStyle(kBackground, style);
}
TColor GetABaseTMSHighlightedTextColour(TTMSStyleNumber style) {
    return OfStyle(kHighlightedText, style);
}
TColor GetABaseTMSHighlightBackgroundColour(TTMSStyleNumber style) {
    return OfStyle(kHighlightBackground, style);
}
TColor GetABaseTMSGradientBackgroundLightColour(TTMSStyleNumber style) {
    return OfStyle(kGradientLight, style);
}
TColor GetABaseTMSGradientBackgroundDarkColour(TTMSStyleNumber style) {
    return OfStyle(kGradientDark, style);
}
TColor GetABaseTMSButtonColour(TTMSStyleNumber style) {
    return OfStyle(kButton, style);
}
TColor GetABaseTMSScrollTextColour(TTMSStyleNumber style) {
    return OfStyle(kScrollText, style);
}
TColor GetABaseTMSScrollLightBackgroundColour(TTMSStyleNumber style) {
    return OfStyle(kScrollLight, style);
}
TColor GetABaseTMSScrollDarkBackgroundColour(TTMSStyleNumber style) {
    return OfStyle(kScrollDark, style);
}
TColor GetABaseTMSUnusedBackgroundColour(TTMSStyleNumber style) {
    return OfStyle(kUnusedBackground, style);
}
TColor GetABaseTMSContrastBackgroundColour(TTMSStyleNumber style) {
    return OfStyle(kContrastBackground, style);
}

// The style is accepted but ignored, here and in the constant getters that follow. The shared
// signature lets a colour become style-dependent later without any change to its callers.
TColor GetABaseTMSTextColour(TTMSStyleNumber) {
    return C(0x000000);
}
TColor GetABaseTMSTextColour_TAGS(TTMSStyleNumber) {
    return C(0x808080);
}
TColor GetABaseTMSTextColour_SEARCHWORD(TTMSStyleNumber) {
    return C(0x0000FF);
}
TColor GetABaseTMSTextColour_MAINSORT(TTMSStyleNumber) {
    return C(0x800000);
}
TColor GetABaseTMSTextColour_SECONDSORT(TTMSStyleNumber) {
    return C(0x006400);
}
TColor GetABaseTMSTextColour_THIRDSORT(TTMSStyleNumber) {
    return C(0x9400D3);
}
TColor GetABaseTMSTextColour_CONTEXTWORD(TTMSStyleNumber) {
    return C(0x483D8B);
}
TColor GetABaseTMSTextColour_DELETED(TTMSStyleNumber) {
    return C(0x696969);
}
TColor GetABaseTMSTextColour_MOSTFREQUENT(TTMSStyleNumber) {
    return C(0xFF0000);
}
TColor GetABaseTMSColour_PLOTLINE(TTMSStyleNumber) {
    return C(0xA9A9A9);
}
TColor GetABaseTMSColour_RULER(TTMSStyleNumber) {
    return C(0xC0C0C0);
}
// Forms a pair with the view-text background getter after it: 800000 on FFFACD in every style,
// whatever the style's own background is.
TColor GetABaseTMSTextColour_VIEWTEXT_KWS(TTMSStyleNumber) {
    return C(0x800000);
}
TColor GetABaseTMSBackgroundColour_VIEWTEXT_KWS(TTMSStyleNumber) {
    return C(0xFFFACD);
}
TColor GetABaseTMSColour_TIMELINE_HITS_LINE(TTMSStyleNumber) {
    return C(0x008000);
}
TColor GetABaseTMSColour_TIMELINE_HITS_BLOB(TTMSStyleNumber) {
    return C(0x000000);
}
TColor GetABaseTMSColour_TIMELINE_QUANTITY_LINE(TTMSStyleNumber) {
    return C(0xFF0000);
}
TColor GetABaseTMSColour_TIMELINE_QUANTITY_BLOB(TTMSStyleNumber) {
    return C(0x000000);
}
TColor GetABaseTMSColour_TIMELINE_QUANTITY_FILL(TTMSStyleNumber) {
    return C(0x808080);
}
TColor GetABaseTMSColour_TIMELINE_YEAR_DIVIDER(TTMSStyleNumber) {
    return C(0x800000);
}
TColor GetABaseTMSColour_TIMELINE_HORIZ_DIVIDER(TTMSStyleNumber) {
    return C(0xC0C0C0);
}
TColor GetABaseTMSColour_SORT_TRIANGLE(TTMSStyleNumber) {
    return C(0xFF0000);
}
TColor GetABaseTMSColour_WONT_FIT(TTMSStyleNumber) {
    return C(0x800080);
}
// Meant to be read against the constant 006400 of the next getter, so the two should be changed
// together.
TColor GetABaseTMSUNwantedTextColour(TTMSStyleNumber) {
    return C(0xFFD700);
}
TColor GetABaseTMSUNWantedBackgroundColour(TTMSStyleNumber) {
    return C(0x006400);
}

// Forwards instead of repeating the constant, so a change to the main text colour carries over
// here. To give the role a colour of its own, replace the call; StyleStandardColoursViewtext then
// follows.
TColor GetABaseTMSTextColour_VIEWTEXT(TTMSStyleNumber style) {
    return GetABaseTMSTextColour(style);
}
TColor GetABaseTMSColour_CLOUD_WORD(TTMSStyleNumber style) {
    return GetABaseTMSTextColour(style);
}

// This getter and the background getters after it forward in the same way, so these roles blend
// into the style's ordinary background and change with kBackground.
TColor GetABaseTMSBackgroundColour_VIEWTEXT(TTMSStyleNumber style) {
    return GetABaseTMSBackgroundColour(style);
}
TColor GetABaseTMSBackgroundColour_TAGS(TTMSStyleNumber style) {
    return GetABaseTMSBackgroundColour(style);
}
TColor GetABaseTMSBackgroundColour_SEARCHWORD(TTMSStyleNumber style) {
    return GetABaseTMSBackgroundColour(style);
}
TColor GetABaseTMSBackgroundColour_MAINSORT(TTMSStyleNumber style) {
    return GetABaseTMSBackgroundColour(style);
}
TColor GetABaseTMSBackgroundColour_SECONDSORT(TTMSStyleNumber style) {
    return GetABaseTMSBackgroundColour(style);
}
TColor GetABaseTMSBackgroundColour_THIRDSORT(TTMSStyleNumber style) {
    return GetABaseTMSBackgroundColour(style);
}
TColor GetABaseTMSBackgroundColour_CONTEXTWORD(TTMSStyleNumber style) {
    return GetABaseTMSBackgroundColour(style);
}
TColor GetABaseTMSBackgroundColour_DELETED(TTMSStyleNumber style) {
    return GetABaseTMSBackgroundColour(style);
}
TColor GetABaseTMSBackgroundColour_MOSTFREQUENT(TTMSStyleNumber style) {
    return GetABaseTMSBackgroundColour(style);
}
TColor GetABaseTMSColour_CLOUD_WORD_BACKGROUND(TTMSStyleNumber style) {
    return GetABaseTMSBackgroundColour(style);
}
TColor GetABaseTMSColour_CLOUD_BACKGROUND(TTMSStyleNumber style) {
    return GetABaseTMSBackgroundColour(style);
}
// Unlike the cloud background this takes a text colour, so the shape is FF0000 in every style.
TColor GetABaseTMSColour_CLOUD_SHAPE(TTMSStyleNumber style) {
    return GetABaseTMSTextColour_MOSTFREQUENT(style);
}

TMyCanvasColourRec StyleStandardColours(TTMSStyleNumber style) {
    return WithStyleSelectionColours(GetABaseTMSTextColour(style), GetABaseTMSBackgroundColour(style), style);
}

// Gives the same colours as StyleStandardColours as long as the two view-text getters forward to
// the general ones; it is separate so that they can diverge.
TMyCanvasColourRec StyleStandardColoursViewtext(TTMSStyleNumber style) {
    return WithStyleSelectionColours(GetABaseTMSTextColour_VIEWTEXT(style),
                                     GetABaseTMSBackgroundColour_VIEWTEXT(style), style);
}

TMyCanvasColourRecAndTypeface StyleStandardColoursAndTypeface(TTMSStyleNumber style) {
    return WithTypefaces(StyleStandardColours(style), {tf_strikeout}, {});
}

TMyCanvasColourRecAndTypeface StyleStandardColoursAndTypefaceViewtext(TTMSStyleNumber style) {
    return WithTypefaces(StyleStandardColoursViewtext(style), {tf_strikeout}, {});
}

// In style 0 the standard set is 000000 on DAEAFD, selected 000080 on C4DAFA. After the exchange a
// search word is 000080 on C4DAFA, and 000000 on DAEAFD when selected, so it stands out from its
// surroundings in both states. Bold is set for both states for the same reason.
TMyCanvasColourRecAndTypeface SearchStandardColoursAndTypeface(TTMSStyleNumber style) {
    return WithTypefaces(Exchanged(StyleStandardColours(style)), {tf_bold}, {tf_bold});
}

TMyCanvasColourRecAndTypeface SearchStandardColoursAndTypefaceViewText(TTMSStyleNumber style) {
    return WithTypefaces(Exchanged(StyleStandardColoursViewtext(style)), {tf_bold}, {tf_bold});
}

} // namespace kn
