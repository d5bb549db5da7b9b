/*
 * Paints each main picture with QPainter, packs its sizes into one icon file and gathers the
 * pictures of each size into an image list. DrawMainPicture scales the painter and DrawSymbol
 * picks the routine, so the drawing routines work in the units of the 100 x 100 square whatever
 * the final size. IconFileBytes writes the layout that SaveImageListFromListOfIconFiles later
 * reads back from disk, so the icon files must be complete before the lists are built.
 */
#include "components/styledlist/pictures/main_pictures.h"

#include "components/styledlist/graphics_utilities.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/safe_file.h"
#include "platform/rtl/sysutils.h"
#include "suite/Tool_image_basics.h"

#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cstring>
#include <vector>

namespace kn::main_pictures {

using namespace Tool_imagelists;

namespace {

// Pictures are drawn on a 100 x 100 square and scaled to the size wanted.
constexpr double kSide = 100.0;
constexpr double kStroke = 13.0;

QColor ColourOf(const TMainPicture& picture) {
    return QColor::fromRgb(picture.colour);
}

// Round caps and joins reach half the width beyond the points given, so end points need that
// margin: a line of width 18 ending at 88 reaches 97 of the 100 units.
QPen Stroke(const QColor& colour, double width = kStroke) {
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Sets its own pen because text is drawn with the pen, and callers arrive with Qt::NoPen from
// filling the background. The height is in units of the square and shrinks with the painter's
// scale.
void DrawText(QPainter& p, const QRectF& box, const QString& text, const QColor& colour, double height) {
    QFont font(QStringLiteral("Sans"));
    font.setBold(true);
    font.setPixelSize(static_cast<int>(height));
    p.setFont(font);
    p.setPen(colour);
    p.drawText(box, Qt::AlignCenter, text);
}

void DrawLetters(QPainter& p, const TMainPicture& picture) {
    // Without letters the number is shown, so the text has at least one character and the index
    // into heights below cannot become -1.
    const QString text = std::strlen(picture.letters) > 0 ? QString::fromLatin1(picture.letters)
                                                          : QString::number(picture.number);
    p.setPen(Qt::NoPen);
    p.setBrush(ColourOf(picture));
    p.drawRoundedRect(QRectF(4, 4, 92, 92), 18, 18);
    const double heights[] = {74, 62, 46, 36};
    // Longer texts get smaller letters: one character is 74 high, two are 62, and four or more
    // share 36.
    DrawText(p, QRectF(0, 0, kSide, kSide), text, Qt::white,
             heights[std::min<qsizetype>(text.size(), 4) - 1]);
}

void DrawDisk(QPainter& p, const QColor& colour) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(8, 8, 84, 84), 8, 8);
    // Later shapes cover earlier ones, so the white area must follow the body and the dark slot
    // must follow the white area.
    p.setBrush(Qt::white);
    p.drawRect(QRectF(24, 8, 52, 34));
    p.setBrush(colour.darker(160));
    p.drawRect(QRectF(56, 14, 12, 22));
    p.setBrush(QColor(230, 230, 230));
    p.drawRect(QRectF(20, 58, 60, 34));
}

void DrawPrinter(QPainter& p, const QColor& colour) {
    p.setPen(Stroke(colour, 6));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(26, 8, 48, 32));
    // The body is painted between the two sheets: it hides the lower edge of the upper sheet,
    // while the lower sheet lies in front of it.
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(8, 36, 84, 36), 6, 6);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(26, 60, 48, 32));
}

void DrawPages(QPainter& p, const QColor& colour) {
    p.setPen(Stroke(colour, 7));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(10, 8, 50, 62));
    p.drawRect(QRectF(40, 30, 50, 62));
    for (double y : {48.0, 62.0, 76.0})
        p.drawLine(QPointF(50, y), QPointF(80, y));
}

void DrawRefresh(QPainter& p, const QColor& colour) {
    p.setPen(Stroke(colour));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock. The arc
    // starts at 60 degrees and sweeps 270, which leaves a gap on the right from 330 to 60. Its
    // start lies near (66, 22), under the arrowhead drawn next.
    p.drawArc(QRectF(18, 18, 64, 64), 60 * 16, 270 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(QPolygonF({QPointF(56, 4), QPointF(84, 22), QPointF(54, 38)}));
}

void DrawMagnifier(QPainter& p, const QColor& colour) {
    p.setPen(Stroke(colour));
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawEllipse(QRectF(12, 12, 50, 50));
    p.setPen(Stroke(colour, 18));
    p.drawLine(QPointF(62, 62), QPointF(88, 88));
}

void DrawQuestion(QPainter& p, const QColor& colour) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QRectF(4, 4, 92, 92));
    DrawText(p, QRectF(0, 0, kSide, kSide), QStringLiteral("?"), Qt::white, 72);
}

void DrawCross(QPainter& p, const QColor& colour) {
    p.setPen(Stroke(colour, 18));
    p.drawLine(QPointF(18, 18), QPointF(82, 82));
    p.drawLine(QPointF(82, 18), QPointF(18, 82));
}

void DrawTick(QPainter& p, const QColor& colour) {
    p.setPen(Stroke(colour, 18));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(12, 52), QPointF(38, 80), QPointF(88, 18)}));
}

void DrawStop(QPainter& p, const QColor& colour) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(QPolygonF({QPointF(30, 4), QPointF(70, 4), QPointF(96, 30), QPointF(96, 70),
                             QPointF(70, 96), QPointF(30, 96), QPointF(4, 70), QPointF(4, 30)}));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(32, 32, 36, 36));
}

void DrawPlay(QPainter& p, const QColor& colour) {
    p.setPen(Stroke(colour, 6));
    p.setBrush(colour);
    p.drawPolygon(QPolygonF({QPointF(18, 8), QPointF(90, 50), QPointF(18, 92)}));
}

// An arrow pointing right, turned by the angle about the centre.
void DrawArrow(QPainter& p, const QColor& colour, double degrees) {
    p.save();
    // Qt applies the last transformation to the points first, so the centre moves to the origin,
    // the turn follows and the centre moves back. Positive angles turn clockwise on screen: at 90
    // degrees the tip (94, 50) lands on (50, 94). Without save and restore the turn would stay on
    // the painter.
    p.translate(kSide / 2, kSide / 2);
    p.rotate(degrees);
    p.translate(-kSide / 2, -kSide / 2);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(QPolygonF({QPointF(8, 36), QPointF(52, 36), QPointF(52, 10), QPointF(94, 50),
                             QPointF(52, 90), QPointF(52, 64), QPointF(8, 64)}));
    p.restore();
}

void DrawFunnel(QPainter& p, const QColor& colour) {
    p.setPen(Stroke(colour, 6));
    p.setBrush(colour);
    p.drawPolygon(QPolygonF({QPointF(6, 10), QPointF(94, 10), QPointF(60, 50), QPointF(60, 90),
                             QPointF(40, 80), QPointF(40, 50)}));
}

void DrawSymbol(QPainter& p, const TMainPicture& picture) {
    const QColor colour = ColourOf(picture);
    switch (picture.symbol) {
    case psDisk:
        return DrawDisk(p, colour);
    case psPrinter:
        return DrawPrinter(p, colour);
    case psPages:
        return DrawPages(p, colour);
    case psRefresh:
        return DrawRefresh(p, colour);
    case psMagnifier:
        return DrawMagnifier(p, colour);
    case psQuestion:
        return DrawQuestion(p, colour);
    case psCross:
        return DrawCross(p, colour);
    case psTick:
        return DrawTick(p, colour);
    case psStop:
        return DrawStop(p, colour);
    case psPlay:
        return DrawPlay(p, colour);
    case psArrowRight:
        return DrawArrow(p, colour, 0);
    case psArrowDown:
        return DrawArrow(p, colour, 90);
    case psArrowLeft:
        return DrawArrow(p, colour, 180);
    case psArrowUp:
        return DrawArrow(p, colour, 270);
    case psFunnel:
        return DrawFunnel(p, colour);
    case psLetters:
        break;
    }
    // Reached by psLetters and by any symbol value without a case above, so a new symbol shows as
    // letters or a number until it gets its own case.
    DrawLetters(p, picture);
}

void PutU16(std::string& out, uint32_t v) {
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
}

// Low half first, and PutU16 puts the low byte first, so 0x12345678 is written as 78 56 34 12.
void PutU32(std::string& out, uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

std::string PngBytes(const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The length is passed explicitly because PNG data contains zero bytes, at which a plain C
    // string would end.
    return std::string(png.constData(), size_t(png.size()));
}

void WriteFile(std::u16string_view name, const std::string& bytes) {
    SaveBytesToFile(UnicodeString(name), bytes);
}

} // namespace

QImage DrawMainPicture(const TMainPicture& picture, int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before anything is painted on it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(size / kSide, size / kSide);
    DrawSymbol(painter, picture);
    // Painting must be finished before the image is converted and handed on.
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

std::string IconFileBytes(std::span<const QImage> pictures) {
    // The pictures are encoded first because the directory, which comes before the data, states
    // the length and offset of each one.
    std::vector<std::string> data;
    for (const QImage& picture : pictures)
        data.push_back(PngBytes(picture));
    std::string out;
    PutU16(out, 0);
    PutU16(out, 1); // an icon file
    PutU16(out, uint32_t(pictures.size()));
    // The data begins after the 6-byte header and 16 bytes per entry: with two pictures the first
    // starts at 38 and, if it is 500 bytes long, the second at 538.
    uint32_t offset = uint32_t(6 + 16 * pictures.size());
    for (size_t i = 0; i < pictures.size(); ++i) {
        // The width serves for both dimensions, so the pictures must be square.
        const int side = pictures[i].width();
        out += char(side >= 256 ? 0 : side); // 0 stands for 256
        out += char(side >= 256 ? 0 : side);
        out += '\0'; // no palette
        out += '\0';
        PutU16(out, 1);  // planes
        PutU16(out, 32); // bits per pixel
        PutU32(out, uint32_t(data[i].size()));
        PutU32(out, offset);
        offset += uint32_t(data[i].size());
    }
    for (const std::string& d : data)
        out += d;
    return out;
}

void WriteMainPictureFiles(std::u16string_view icon_folder, std::u16string_view output_folder) {
    using Tool_image_basics::ImageDimensionSizes;
    const std::vector<int32_t> sizes(ImageDimensionSizes.begin(), ImageDimensionSizes.end());
    std::vector<T2StringAndIntArray> items;
    for (const TMainPicture& picture : MainPictures()) {
        std::vector<QImage> images;
        for (int32_t size : sizes)
            images.push_back(DrawMainPicture(picture, size));
        // The folder is joined as it stands, so it must end with a separator; the same holds for
        // output_folder.
        const UnicodeString file =
            UnicodeString(icon_folder) + u"picture" + IntToStr(picture.number) + u".ico";
        WriteFile(file, IconFileBytes(images));
        items.push_back({file, u"picture " + IntToStr(picture.number), sizes});
    }
    for (int32_t size : sizes) {
        const UnicodeString list_file =
            UnicodeString(output_folder) + u"ImageListMain" + IntToStr(size) + u".res";
        // Reads the icon files back from disk. One missing picture would shift the positions of
        // those after it, so a short list raises an exception instead of passing unnoticed.
        const std::vector<int32_t> added = SaveImageListFromListOfIconFiles(items, size, list_file);
        if (added.size() != items.size())
            throw Exception(u"only " + IntToStr(int32_t(added.size())) + u" of " +
                            IntToStr(int32_t(items.size())) + u" pictures reached " + list_file);
    }
}

} // namespace kn::main_pictures
