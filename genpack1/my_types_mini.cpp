/*
 * Holds the running program's tool number and fills the four-slot colour records. Both colour sets
 * pass through one helper, and the typeface variants clear the whole record before adding colours.
 */
#include "genpack1/my_types_mini.h"

namespace kn {

tool_type current_tool_var = tt_shell;

namespace {

// All four parameters share one type, so swapped arguments still compile; their order is that of
// TMyCanvasColourTypes.
void SetColours(TMyCanvasColourRec& colours, TColor text, TColor selected_text, TColor background,
                TColor selected_background) {
    colours.colours[tct_text] = text;
    colours.colours[tct_selected_text] = selected_text;
    colours.colours[tct_background] = background;
    colours.colours[tct_selected_background] = selected_background;
}

} // namespace

bool UnassignedColours(const TMyCanvasColourRec& colours) {
    // One equal pair is enough. A zero-filled record has 0 in every slot, so it counts as
    // unassigned and EnsureColoursOK replaces it.
    return colours.colours[tct_text] == colours.colours[tct_background] ||
           colours.colours[tct_selected_text] == colours.colours[tct_selected_background];
}

void EnsureColoursOK(TMyCanvasColourRec& colours) {
    if (UnassignedColours(colours))
        BogStandardColours(colours);
}

void BogStandardColours(TMyCanvasColourRec& colours) {
    SetColours(colours, 0x000000, 0xFFFFFF, 0xFFFFFF, 0x660000);
}

void StyleSearchColours(TMyCanvasColourRec& colours) {
    SetColours(colours, 0xFFFFFF, 0x000080, 0x000080, 0xFFFFFF);
}

void BogStandardColoursAndTypeface(TMyCanvasColourRecAndTypeface& colours) {
    colours = TMyCanvasColourRecAndTypeface{};
    BogStandardColours(colours.colourset);
}

void StyleSearchColoursAndTypeface(TMyCanvasColourRecAndTypeface& colours) {
    colours = TMyCanvasColourRecAndTypeface{};
    StyleSearchColours(colours.colourset);
    colours.default_typeface = Ttypeface_Set{tf_bold};
    colours.highlight_typeface = Ttypeface_Set{tf_bold};
}

} // namespace kn
