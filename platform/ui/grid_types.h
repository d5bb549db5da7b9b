// The plain types of a draw grid that lists and engines also speak of: the
// grid's option set, a block of cells, a cell's coordinates and its drawing
// state. No window type is needed to use them.
#pragma once

#include "platform/rtl/set_of.h"

#include <cstdint>

namespace kn {

// The options of a draw grid, in the control's order, so the set's bits are
// the control's option values.
enum TGridOption : std::uint8_t {
    goFixedVertLine,
    goFixedHorzLine,
    goVertLine,
    goHorzLine,
    goRangeSelect,
    goDrawFocusSelected,
    goRowSizing,
    goColSizing,
    goRowMoving,
    goColMoving,
    goEditing,
    goTabs,
    goRowSelect,
    goAlwaysShowEditor,
    goThumbTracking
};
using TGridOptions = TSetOf<TGridOption, 2>;

// A block of selected grid cells, by grid column and grid row.
struct TGridRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;
};

struct TGridCoord {
    std::int32_t X = 0;
    std::int32_t Y = 0;
};

// How a cell is being drawn.
enum TGridDrawStateFlag : std::uint8_t { gdSelected = 1, gdFocused = 2, gdFixed = 4 };
using TGridDrawState = std::uint8_t;

// What the grid is doing with the mouse.
enum TGridState : std::uint8_t { gsNormal, gsSelecting, gsRowSizing, gsColSizing, gsRowMoving, gsColMoving };

} // namespace kn
