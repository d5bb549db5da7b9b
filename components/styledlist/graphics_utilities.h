// Drawing and image helpers shared by the grids, plots, text viewers and
// dialogs: a canvas's font and colours, gradient fills, sort triangles,
// points on a crown, copies between canvases and bitmaps, bitmaps as
// metafiles, point sizes and tenths of a millimetre, the characters a font
// can show, and the sizes an icon file holds.
#pragma once

#include "genpack1/Useful_classes.h"
#include "platform/rtl/types.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/qt/graphics.h"
#include "platform/ui/qt/imagelist.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace kn {

struct TCanvasSettings {
    UnicodeString fontname;
    int32_t fontsize = 0; // points
    TFontStyles fontstyle = 0;
    TColor brushcolour = 0;
    TColor fontcolour = 0;
};

// An icon file and the pixel sizes it is meant to supply.
struct T2StringAndIntArray {
    UnicodeString icon_fname;
    UnicodeString description;
    std::vector<int32_t> valid_icon_sizes;
};

// One entry of an icon file's directory, as stored (little-endian).
#pragma pack(push, 1)
struct TIconDirEntry {
    uint8_t w; // 0 stands for 256
    uint8_t h; // 0 stands for 256
    uint8_t colours;
    uint8_t reserved;
    uint16_t planes;
    uint16_t bitcount;
    uint32_t bytes;
    uint32_t offset;
};
#pragma pack(pop)
static_assert(sizeof(TIconDirEntry) == 16);
static_assert(offsetof(TIconDirEntry, planes) == 4 && offsetof(TIconDirEntry, bitcount) == 6);
static_assert(offsetof(TIconDirEntry, bytes) == 8 && offsetof(TIconDirEntry, offset) == 12);

// A run of code points a font shows: `count` of them from `low`.
struct TGlyphRange {
    uint16_t low;
    uint16_t count;
};

TCanvasSettings GetCanvasSettings(const TCanvas& canvas);
// The text height h of the string plus h div 8.
int32_t HeightOfAStringPlusOneEighth(const TCanvas& canvas, std::u16string_view s);

// Fills the rectangle with steps + 1 bands going from one colour to the
// other, across when horizontal, else downwards. A rectangle of no height
// draws nothing; with no colour at either end the rectangle takes the other
// colour.
void MyDrawGradient(TCanvas& canvas, TColor from_colour, TColor to_colour, int32_t steps, TRect rect,
                    bool horizontal);
// A triangle with its base centred on (x, y) pointing down, or its tip at
// (x, y) pointing up, filled with the current brush and outlined in colour.
void DrawATriangle(TCanvas& canvas, TColor colour, TPoint point, bool pointing_down, int32_t width,
                   int32_t height);
// The small sort triangle in the bottom right corner of the rectangle.
void ComputeTriangleAndDrawit(TCanvas& canvas, TColor colour, const TRect& rect, bool pointing_down);
// Point i of n spread evenly around the centre, point 0 straight below it;
// odd points lie a fifth further out. The centre itself when n is not
// positive.
TPoint CrownPos(int32_t i, int32_t n, int32_t radius, TPoint centre);

// Sizes the bitmap to w x h and copies the canvas's w x h area at (x, y).
void CopyARegionOfCanvasToABitmap(int32_t x, int32_t y, int32_t w, int32_t h, TBitmap& bitmap,
                                  const TCanvas& canvas);
// Copies the top left part of the bitmap onto the rectangle of the canvas.
void CopyABitmapToARegionOfCanvas(const TRect& rect, const TBitmap& bitmap, TCanvas& canvas);
// A metafile of the bitmap's size with the bitmap drawn at (0, 0).
std::unique_ptr<TMetafile> ConvertBitmapToWindowsMetafile(const TBitmap& bitmap);

// A point size as a negative height in tenths of a millimetre, and back.
int32_t MapFontHeight(int32_t size);
int32_t MapFontSize(int32_t height);

// The 16-bit code points the canvas's font shows, ascending.
std::unique_ptr<TCardinalList> CharNums16BitViewableInFont(const TCanvas& canvas);
// The code points of the ranges, ascending.
std::unique_ptr<TCardinalList> CharNums16BitViewableInFont(std::span<const TGlyphRange> ranges);

// For each directory entry of that bit count, in file order, the first of
// the wanted sizes it has (256 for a width byte of 0). A missing file, a
// file that is no icon file, and entries lying past the file's end give
// nothing; a file that cannot be read raises EFOpenError.
std::vector<int32_t> IconsizesInAnIconfile(std::u16string_view file_name, uint16_t bit_count,
                                           std::span<const int32_t> wanted_sizes);
bool DimensionIsInArrayOfValidIconSizes(int32_t size, std::span<const int32_t> sizes);
// Builds an image list of size x size pictures named "ImageList" and the
// size: each item whose icon file exists, is meant to supply that size and
// holds a picture of that size that can be decoded (PNG entries; the deepest
// colours first) adds it, and its position among the items is answered.
// The list is saved to the resource file only when something was added.
std::vector<int32_t> SaveImageListFromListOfIconFiles(std::span<const T2StringAndIntArray> items,
                                                      int32_t size, std::u16string_view resource_file);

} // namespace kn
