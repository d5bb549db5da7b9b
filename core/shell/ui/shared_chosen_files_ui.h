// Printing the chosen texts: a title, column headings and one line per file
// (full name, size, words, text format, textual date, wanted state).
#pragma once

#include "core/input/shared_chosen_files.h"
#include "platform/ui/qt/graphics.h"

#include <vector>

class QPagedPaintDevice;

namespace kn {

// A text on a printed line and the column (0 to 6) it goes in.
struct TChosenFilesPrintCell {
    int column = 0;
    UnicodeString text;
};

struct TChosenFilesPrintLine {
    int page = 0; // from 0
    int y = 0;    // top of the line
    bool bold = false;
    std::vector<TChosenFilesPrintCell> cells;
};

// The printed list laid out on pages of one size. Column 0 starts at the
// left margin and is left-aligned; columns 1 to 6 are right-aligned and end
// at half + (k - 1) * step, each clipped to the space after the one before.
struct TChosenFilesPrintLayout {
    int width = 0;
    int left = 0; // the left margin, also the step between columns
    int top = 0;
    int bottom = 0; // no line starts below this
    int half = 0;
    std::vector<TChosenFilesPrintLine> lines;

    int ColumnRight(int column) const;
    int ColumnLeft(int column) const;
};

TChosenFilesPrintLayout LayOutChosenFilesPrint(const TSharedChosenFilesClass& files, tool_type ATool,
                                               int page_width, int page_height, int line_height);

// Prints the list on a paged device (a printer or a PDF file). The font is
// AFont's name and size, at least 8 points.
void PrintChosenFilesOn(QPagedPaintDevice& device, const TSharedChosenFilesClass& files, const TFont& AFont,
                        tool_type ATool);

// Prints the list on the current printer; nothing when there is none.
void Print(const TSharedChosenFilesClass& files, const TFont& AFont, tool_type ATool);

} // namespace kn
