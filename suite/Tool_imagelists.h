// Picture indexes of the main image lists: every command or button number
// that has a picture has one entry in the suite's picture table, and its
// picture stands at the same index in the list of every image size.
//
// The table also says how each picture looks (a symbol or a few letters in a
// colour): the build draws the picture files from it, so the files and the
// indexes answered here always agree.
#pragma once

#include <cstdint>
#include <span>

namespace kn::Tool_imagelists {

// The symbols a picture can show; psLetters shows the entry's letters.
enum TPictureSymbol : std::uint8_t {
    psLetters,
    psDisk,
    psPrinter,
    psPages,
    psRefresh,
    psMagnifier,
    psQuestion,
    psCross,
    psTick,
    psStop,
    psPlay,
    psArrowLeft,
    psArrowRight,
    psArrowUp,
    psArrowDown,
    psFunnel,
};

struct TMainPicture {
    std::int32_t number; // the command or button number
    TPictureSymbol symbol;
    const char* letters;  // shown for psLetters (ASCII, at most 3); empty: the number
    std::uint32_t colour; // $RRGGBB of the symbol or the letters' tile
};

// The table, in picture-index order: ascending numbers, each once.
std::span<const TMainPicture> MainPictures();

// The index of the picture for a command or button number, the same at
// every height; -1 when the number has no picture.
std::int32_t ImageListMainNum(std::int32_t number, std::int32_t height);

} // namespace kn::Tool_imagelists
