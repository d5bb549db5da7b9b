/*
 * Draws gradients, triangles and crown points on a canvas, copies pictures between canvases and
 * bitmaps, lists the characters of a font and reads icon files. The drawing functions set the pen,
 * and some the brush, of the canvas they are given and do not put them back. Both icon functions
 * go through IconDirectory and HasWidth: one reports the sizes the directory claims, while
 * IconOfSize also decodes the data, and SaveImageListFromListOfIconFiles builds its list from
 * those decoded pictures.
 */
#include "components/styledlist/graphics_utilities.h"

#include "genpack1/colour_utils.h"
#include "genpack1/kdef_mini.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/sysutils.h"

#include <QPainter>
#include <QRawFont>
#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <numbers>

namespace kn {

namespace {

constexpr TColor kNoColour = 0x1FFFFFFF;

// Rounds halves to the even neighbour (under the default rounding mode).
int32_t RoundEven(double value) {
    return static_cast<int32_t>(std::nearbyint(value));
}

// Works in double so that the division keeps its fraction: from 0 to 255 in 4 steps, i = 1 gives
// 63.75, rounded to 64. At i = 0 the answer is from and at i = steps it is to. steps must not be
// 0.
int32_t Between(int32_t from, int32_t to, int32_t i, int32_t steps) {
    return RoundEven(from + double(i) * (to - from) / steps);
}

void FillWith(TCanvas& canvas, TColor colour, const TRect& rect) {
    canvas.Pen.Color = colour;
    canvas.Brush.Color = colour;
    canvas.FillRect(rect);
}

uint16_t ReadU16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}

// Icon files are little-endian, as the machines the suite runs on.
static_assert(std::endian::native == std::endian::little);

// Copies the bytes instead of casting the pointer, because entries start 6 bytes into the file and
// need not be aligned. The caller must make sure that 16 bytes can be read.
TIconDirEntry ReadEntry(const uint8_t* p) {
    TIconDirEntry e;
    std::memcpy(&e, p, sizeof e);
    return e;
}

// The directory of an icon file: nothing unless its type is 1; entries past
// the file's end are not read.
std::vector<TIconDirEntry> IconDirectory(const uint8_t* bytes, int64_t size) {
    std::vector<TIconDirEntry> entries;
    if (size < 6 || ReadU16(bytes + 2) != 1)
        return entries;
    const int64_t count = ReadU16(bytes + 4);
    // The count comes from the file, so each entry must also end within the size: a file of 38
    // bytes that claims 3 entries gives 2, as the third would end at byte 54.
    for (int64_t i = 0; i < count && 6 + (i + 1) * 16 <= size; ++i)
        entries.push_back(ReadEntry(bytes + 6 + i * 16));
    return entries;
}

bool HasWidth(const TIconDirEntry& entry, int32_t size) {
    return size == 256 ? entry.w == 0 : entry.w == size;
}

// The size x size picture of an icon file, from the deepest-colour entry of
// that size whose data lies inside the file and decodes (PNG; a bare DIB
// does not); a null image when there is none.
QImage IconOfSize(std::u16string_view file_name, int32_t size) {
    TMemoryStream file;
    file.LoadFromFile(file_name);
    const auto* bytes = static_cast<const uint8_t*>(file.Memory());
    std::vector<TIconDirEntry> entries = IconDirectory(bytes, file.Size());
    // The sort is stable, so entries of equal depth are tried in file order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const TIconDirEntry& a, const TIconDirEntry& b) { return a.bitcount > b.bitcount; });
    for (const TIconDirEntry& entry : entries) {
        // The end of the data is added up in 64 bits, since two 32-bit values could wrap round and
        // seem to lie inside the file. The limit on bytes keeps the length valid when it is cast
        // to int for loadFromData.
        if (!HasWidth(entry, size) || entry.bytes > uint32_t(INT32_MAX) ||
            uint64_t(entry.offset) + entry.bytes > uint64_t(file.Size()))
            continue;
        QImage image;
        // The directory only claims a size, so the decoded picture is measured too; on a mismatch
        // the next entry is tried.
        if (image.loadFromData(bytes + entry.offset, static_cast<int>(entry.bytes)) &&
            image.width() == size && image.height() == size)
            return image;
    }
    return QImage();
}

// The ranges of consecutive 16-bit code points the font has glyphs for.
std::vector<TGlyphRange> GlyphRangesOfFont(const QFont& font) {
    std::vector<TGlyphRange> ranges;
    const QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid())
        return ranges;
    // The counter is wider than 16 bits so that it can pass 0xFFFF and end the loop.
    for (uint32_t c = 0; c <= 0xFFFF; ++c) {
        if (!raw.supportsCharacter(QChar(char16_t(c))))
            continue;
        // A run is extended only when c follows directly on its last code point. As count is 16
        // bits wide, a run stops at 65535 members: a font showing every code point would give one
        // range from 0 with 65535 and a second one holding just 0xFFFF.
        if (!ranges.empty() && uint32_t(ranges.back().low) + ranges.back().count == c &&
            ranges.back().count < 0xFFFF)
            ++ranges.back().count;
        else
            ranges.push_back(TGlyphRange{uint16_t(c), 1});
    }
    return ranges;
}

} // namespace

TCanvasSettings GetCanvasSettings(const TCanvas& canvas) {
    TCanvasSettings settings;
    settings.fontname = canvas.Font.Name;
    settings.fontsize = canvas.Font.Size;
    settings.fontstyle = canvas.Font.Style;
    settings.brushcolour = canvas.Brush.Color;
    settings.fontcolour = canvas.Font.Color;
    return settings;
}

int32_t HeightOfAStringPlusOneEighth(const TCanvas& canvas, std::u16string_view s) {
    const int32_t h = canvas.TextHeight(s);
    return h + h / 8;
}

void MyDrawGradient(TCanvas& canvas, TColor from_colour, TColor to_colour, int32_t steps, TRect rect,
                    bool horizontal) {
    if (rect.Top == rect.Bottom)
        return;
    if (rect.Bottom < rect.Top)
        std::swap(rect.Top, rect.Bottom);
    const TColor from = MyColourToRGB(from_colour);
    const TColor to = MyColourToRGB(to_colour);
    if (from == kNoColour || to == kNoColour) {
        FillWith(canvas, from == kNoColour && to != kNoColour ? to : from, rect);
        return;
    }
    // The extent is one pixel less than the side, so that the last of the steps + 1 bands starts
    // on the last pixel. A width of 101 with 10 steps gives bands 10 apart and 11 wide, the last
    // cut to one pixel by the std::min below. The extra pixel of width closes the gaps that
    // truncating p could leave. A side of one pixel gives extent 0, raised to 1 step, and ends in
    // the second colour.
    const int32_t extent = horizontal ? rect.Right - rect.Left - 1 : rect.Bottom - rect.Top - 1;
    steps = std::max(std::min(steps, extent), 1);
    const double band = double(extent) / steps;
    const int32_t band_pixels = static_cast<int32_t>(band + 1);
    for (int32_t i = 0; i <= steps; ++i) {
        const TColor colour = Between(RedOf(from), RedOf(to), i, steps) |
                              (Between(GreenOf(from), GreenOf(to), i, steps) << 8) |
                              (Between(BlueOf(from), BlueOf(to), i, steps) << 16);
        const int32_t p = static_cast<int32_t>(i * band);
        const TRect part = horizontal ? Rect(rect.Left + p, rect.Top,
                                             std::min(rect.Left + p + band_pixels, rect.Right), rect.Bottom)
                                      : Rect(rect.Left, rect.Top + p, rect.Right,
                                             std::min(rect.Top + p + band_pixels, rect.Bottom));
        FillWith(canvas, colour, part);
    }
}

void DrawATriangle(TCanvas& canvas, TColor colour, TPoint point, bool pointing_down, int32_t width,
                   int32_t height) {
    const int32_t half = width / 2;
    const int32_t x = point.X, y = point.Y;
    const std::array<TPoint, 3> corners =
        pointing_down
            ? std::array<TPoint, 3>{Point(x - half, y), Point(x + half, y), Point(x, y + height)}
            : std::array<TPoint, 3>{Point(x - half, y + height), Point(x + half, y + height), Point(x, y)};
    canvas.Pen.Color = colour;
    canvas.Polygon(corners);
}

void ComputeTriangleAndDrawit(TCanvas& canvas, TColor colour, const TRect& rect, bool pointing_down) {
    // The triangle is sized by the canvas's current font, which must therefore be set first. A
    // letter 8 wide and 16 high gives a height of 9, so the triangle spans from 12 to 4 pixels
    // left of the right edge and ends at the bottom edge.
    const TSize letter = canvas.TextExtent(u"a");
    const int32_t height = letter.cy / 2 + 1;
    DrawATriangle(canvas, colour, Point(rect.Right - letter.cx, rect.Bottom - height), pointing_down,
                  letter.cx, height);
}

TPoint CrownPos(int32_t i, int32_t n, int32_t radius, TPoint centre) {
    // 360 / 0 has no angle: answer the centre rather than a point from NaN.
    if (n <= 0)
        return centre;
    // Sine goes to X and cosine to Y, so the angle starts at the downward axis. With n = 4 and
    // radius 10, point 0 lies 10 below the centre and point 1, being odd, 12 to its right.
    const float angle = static_cast<float>(i * (360.0 / n) * std::numbers::pi / 180.0);
    const double distance = (i % 2 != 0) ? radius * 6.0 / 5.0 : double(radius);
    return Point(centre.X + RoundEven(std::sin(double(angle)) * distance),
                 centre.Y + RoundEven(std::cos(double(angle)) * distance));
}

void CopyARegionOfCanvasToABitmap(int32_t x, int32_t y, int32_t w, int32_t h, TBitmap& bitmap,
                                  const TCanvas& canvas) {
    bitmap.SetSize(w, h);
    bitmap.Canvas().CopyRect(Rect(0, 0, w, h), canvas, Rect(x, y, x + w, y + h));
}

void CopyABitmapToARegionOfCanvas(const TRect& rect, const TBitmap& bitmap, TCanvas& canvas) {
    // The source area has the size of the target rectangle, so nothing is stretched.
    canvas.CopyRect(rect, bitmap.Canvas(), Rect(0, 0, rect.Width(), rect.Height()));
}

std::unique_ptr<TMetafile> ConvertBitmapToWindowsMetafile(const TBitmap& bitmap) {
    auto metafile = std::make_unique<TMetafile>();
    metafile->Width = bitmap.Width();
    metafile->Height = bitmap.Height();
    QPainter painter(&metafile->Picture);
    painter.drawImage(QPoint(0, 0), bitmap.Image());
    painter.end();
    return metafile;
}

int32_t MapFontHeight(int32_t size) {
    // An inch is 72 points or 254 tenths of a millimetre, and the cast drops the fraction: 12
    // points are 42.33 and give -42.
    return -static_cast<int32_t>(size * 254.0 / 72.0);
}

int32_t MapFontSize(int32_t height) {
    return static_cast<int32_t>(height * 72.0 / 254.0);
}

std::unique_ptr<TCardinalList> CharNums16BitViewableInFont(const TCanvas& canvas) {
    const std::vector<TGlyphRange> ranges = GlyphRangesOfFont(canvas.Font.ToQFont());
    return CharNums16BitViewableInFont(ranges);
}

std::unique_ptr<TCardinalList> CharNums16BitViewableInFont(std::span<const TGlyphRange> ranges) {
    auto list = std::make_unique<TCardinalList>();
    for (const TGlyphRange& range : ranges) {
        for (uint32_t k = 0; k < range.count; ++k)
            list->AddOne(uint32_t(range.low) + k);
    }
    list->SortAscendingDefault();
    return list;
}

std::vector<int32_t> IconsizesInAnIconfile(std::u16string_view file_name, uint16_t bit_count,
                                           std::span<const int32_t> wanted_sizes) {
    std::vector<int32_t> found;
    if (!FileExists(file_name))
        return found;
    TMemoryStream file;
    file.LoadFromFile(file_name);
    const auto* bytes = static_cast<const uint8_t*>(file.Memory());
    for (const TIconDirEntry& entry : IconDirectory(bytes, file.Size())) {
        if (entry.bitcount != bit_count)
            continue;
        for (int32_t wanted : wanted_sizes) {
            if (HasWidth(entry, wanted)) {
                found.push_back(wanted);
                // One entry adds at most one size, even if wanted_sizes repeats it; two entries of
                // the same width still add it twice.
                break;
            }
        }
    }
    return found;
}

bool DimensionIsInArrayOfValidIconSizes(int32_t size, std::span<const int32_t> sizes) {
    return std::find(sizes.begin(), sizes.end(), size) != sizes.end();
}

std::vector<int32_t> SaveImageListFromListOfIconFiles(std::span<const T2StringAndIntArray> items,
                                                      int32_t size, std::u16string_view resource_file) {
    std::vector<int32_t> added;
    TImageList list(size, size);
    list.Name = u"ImageList" + IntToStr(size);
    for (size_t i = 0; i < items.size(); ++i) {
        const T2StringAndIntArray& item = items[i];
        if (!FileExists(item.icon_fname) || !DimensionIsInArrayOfValidIconSizes(size, item.valid_icon_sizes))
            continue;
        const QImage icon = IconOfSize(item.icon_fname, size);
        if (icon.isNull())
            continue;
        list.Add(icon);
        // Skipped items leave gaps in the numbers but not in the list: picture k of the list
        // belongs to item added[k].
        added.push_back(static_cast<int32_t>(i));
    }
    if (list.Count() > 0)
        list.SaveToFile(resource_file);
    return added;
}

} // namespace kn
