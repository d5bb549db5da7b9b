// The rules of "Select Only sections of text files": the 28 marker boxes
// (their kinds, names and places on the two pages), what OK stores, the
// rule that every end marker has its start marker, and the copying of keep
// start markers into the between contexts.
#pragma once

#include "genpack1/Kdef_selection.h"
#include "platform/rtl/ustring.h"

#include <array>
#include <cstdint>

namespace kn {

inline constexpr std::int32_t kSelectWithinBoxes = 28;
// Boxes 1 to 14 lie on the cut page, 15 to 28 on the keep page.
inline constexpr std::int32_t kSelectWithinBoxesPerPage = 14;

using TSelectWithinTexts = std::array<UnicodeString, kSelectWithinBoxes>;

// Box i's kind: 2 cut start, 3 cut end, 0 keep start, 1 keep end.
std::int32_t WithinBoxKind(std::int32_t i);
// "Combo_cut_<i>" or "Combo_keep_<i>".
UnicodeString WithinBoxName(std::int32_t i);
// The box is on the keep page.
bool IsKeepBox(std::int32_t i);

// Where box i and the label that comes with it stand on its page.
struct TWithinBoxPlace {
    int left = 0;
    int top = 0;
    int width = 0;
    // A start box has "  to" beside it, an end box (but the last of a page)
    // "---------- or ----------" below it; the label is centred on this point.
    bool has_label = false;
    UnicodeString label;
    int label_centre_x = 0;
    int label_centre_y = 0;
};
// The page's room: pixels per inch of the form, the page's client size and
// the height of the cut group at its top.
struct TWithinPageRoom {
    int pixels_per_inch = 96;
    int client_width = 0;
    int client_height = 0;
    int cut_group_height = 0;
};
// The places of boxes 1 to 28 in order: seven rows of a start and an end
// box on each page, the rows spread over the room below the cut group.
std::array<TWithinBoxPlace, kSelectWithinBoxes> WithinBoxPlaces(const TWithinPageRoom& room);

inline constexpr const char16_t* kUnpairedMarkersWarning =
    u"For every \"switch-on\" you need a \"switch-off\"";

// What OK's storing of the boxes found.
struct TWithinStored {
    std::int32_t filled = 0;
    // Every filled end box has a filled start box before it.
    bool paired = true;
    // The count of filled boxes is even and every end has its start: the
    // dialog may close.
    bool Closes() const { return paired && filled % 2 == 0; }
};
// Contexts 1 to 28 from the boxes, in order, each of its box's kind (empty
// boxes store an empty context), and the selecting-within flag: on for an
// even count above 0, else on when a cut-start value is stored.
TWithinStored StoreWithinBoxTexts(const TSelectWithinTexts& texts);

// Each stored keep start marker goes into the first empty between context,
// which switches selecting between on.
void CopyKeepStartsIntoBetween();

} // namespace kn
