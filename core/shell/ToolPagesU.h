// The rules behind a tool's pages and the fitting of its shared menu: the
// kinds of display a page holds, the names of the colour styles, what each
// menu command becomes for the list type shown, and the texts of loading a
// lemma, match or stop list. The window list that applies them to the
// pages, grids, menu and status bar is core/shell/ui/ToolPagesU_ui.h.
#pragma once

#include "genpack1/Kdef.h"
#include "genpack1/my_types_mini.h"
#include "platform/rtl/ustring.h"

#include <array>
#include <cstdint>

namespace kn {

enum TTool_window_type : uint8_t { tw_mainscreen, tw_grid, tw_Memo, tw_Richedit };

// The last fitting of the menu; a fitting for the same list type and grid
// kind changes nothing.
struct TMenuFittingRec {
    TKorvaneList for_list = lt_none_in_use;
    TTool_window_type for_page = tw_mainscreen;
    TGrid_alternatives for_grid = grid_none;
    // False before the first fitting, so that the first always fits.
    bool fitted = false;
};

// True when the pair differs from the last fitting, which then becomes it.
bool TakeNewMenuFitting(TMenuFittingRec& last, TKorvaneList list_type, TGrid_alternatives grid);

inline constexpr int kStyleNameCount = 13;
// The names of the colour styles, indexed by style number.
const std::array<UnicodeString, kStyleNameCount>& StyleNames();

// What the menu's fitting knows of the tool and the list shown.
struct TMenuFitFacts {
    tool_type tool = tt_devodore;
    TKorvaneList list_type = lt_none_in_use;
    bool has_media_tags = false;
    // A list is shown; then the heading and 0-based position of its
    // current set column.
    bool has_list = false;
    UnicodeString set_column_heading;
    int32_t set_column = 0;
};

// One menu item after fitting.
struct TMenuItemFit {
    bool visible = false;
    bool new_caption = false;
    UnicodeString caption;
    // "Ruler" is shown: the grid may draw its vertical lines.
    bool offers_ruler = false;
    // A checkable command shown: its check follows the stored state.
    bool checkable = false;
};

// Fits the item with the tag, visible as the command set says (for a
// sub-menu holder, as its sub-items say), to the tool and list.
TMenuItemFit FitMenuItemForList(intptr_t tag, bool in_command_set, const TMenuFitFacts& facts);

// The grid kinds that draw a ruler.
bool GridKindTakesRuler(TGrid_alternatives grid);

// The texts of loading a lemma, match or stop list.
UnicodeString ListLoadedMessage(bool loaded);

} // namespace kn
