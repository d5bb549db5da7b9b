/*
 * Carries out the word cloud's drawing requests on a window-layer canvas. Font, pen and brush
 * settings are stored on that canvas; shapes the canvas lacks are drawn by a short-lived QPainter
 * on the same device, with colours read back from those settings. Image() is the gate for the
 * operations that need a pixel image: without one they draw nothing. Pictures kept by the cloud
 * are filled here, copied back, recoloured or encoded to a file.
 */
#include "core/devodore_stuff/ui/word_cloud_paint.h"

#include "platform/rtl/safe_file.h"
#include "platform/ui/qt/qt_text.h"

#include <QBuffer>
#include <QByteArray>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImageWriter>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace kn {

namespace {

QRect ToQRect(const TRect& r) {
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}

} // namespace

// The cast is unchecked, so the picture must have come from TCloudPaintCanvas::NewBitmap.
const TBitmap& PaintedBitmap(const TCloudBitmap& picture) {
    return static_cast<const TCloudPaintBitmap&>(picture).bitmap;
}

QImage* TCloudPaintCanvas::Image() const {
    auto* image = dynamic_cast<QImage*>(canvas_.Device());
    return image != nullptr && !image->isNull() ? image : nullptr;
}

int32_t TCloudPaintCanvas::PixelsPerInchY() const {
    return canvas_.Device() != nullptr ? canvas_.Device()->logicalDpiY() : 96;
}

void TCloudPaintCanvas::SetFontSize(int32_t points) {
    canvas_.Font.Size = std::max(points, 1);
}

// Without a usable device this returns false and leaves metrics untouched.
bool TCloudPaintCanvas::FontMetrics(TCloudFontMetrics& metrics) const {
    if (canvas_.Device() == nullptr || canvas_.Device()->width() <= 0)
        return false;
    const QFont font = canvas_.Font.ToQFont();
    const QFontMetrics font_metrics(font, canvas_.Device());
    // Points become pixels at 72 points to the inch: 9 points at 96 dpi give an em of 12, so a
    // font height of 15 leaves an internal leading of 3.
    const double em = font.pointSizeF() * canvas_.Device()->logicalDpiY() / 72.0;
    metrics.height = font_metrics.height();
    metrics.internal_leading = std::max(0, metrics.height - static_cast<int32_t>(std::lround(em)));
    metrics.external_leading = std::max(0, font_metrics.leading());
    return true;
}

void TCloudPaintCanvas::SetBrushColor(TColor colour) {
    canvas_.Brush.Color = colour;
    canvas_.Brush.Style = bsSolid;
}

void TCloudPaintCanvas::FrameRect(const TRect& rect, TColor colour) {
    if (Image() == nullptr || rect.Width() <= 0 || rect.Height() <= 0)
        return;
    QPainter painter(canvas_.Device());
    painter.setPen(QPen(ToQColor(colour), 1));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen makes Qt's outline one pixel larger than the rectangle given, hence the -1:
    // a width of 10 from 0 paints columns 0 to 9.
    painter.drawRect(QRect(rect.Left, rect.Top, rect.Width() - 1, rect.Height() - 1));
}

void TCloudPaintCanvas::RoundRect(const TRect& rect, int32_t corner_width, int32_t corner_height) {
    if (Image() == nullptr || rect.Width() <= 0 || rect.Height() <= 0)
        return;
    QPainter painter(canvas_.Device());
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(ToQColor(canvas_.Pen.Color), 1));
    if (canvas_.Brush.Style == bsSolid)
        painter.setBrush(ToQColor(canvas_.Brush.Color));
    else
        painter.setBrush(Qt::NoBrush);
    // Qt takes radii where the caller gives full ellipse sizes, so a corner of 12 becomes a radius
    // of 6.
    painter.drawRoundedRect(QRect(rect.Left, rect.Top, rect.Width() - 1, rect.Height() - 1),
                            std::max(corner_width, 0) / 2.0, std::max(corner_height, 0) / 2.0);
}

void TCloudPaintCanvas::SetPixel(int32_t x, int32_t y, TColor colour) {
    QImage* image = Image();
    if (image != nullptr && image->valid(x, y))
        image->setPixelColor(x, y, ToQColor(colour));
}

void TCloudPaintCanvas::CopyToBitmap(const TRect& source, TCloudBitmap& bitmap) {
    TBitmap& b = static_cast<TCloudPaintBitmap&>(bitmap).bitmap;
    const int32_t w = std::max(source.Width(), 0);
    const int32_t h = std::max(source.Height(), 0);
    b.SetSize(w, h);
    b.Canvas().CopyRect(Rect(0, 0, w, h), canvas_, source);
}

void TCloudPaintCanvas::CopyFromBitmap(const TCloudBitmap& bitmap, const TRect& dest) {
    // The source has the size of dest, so the picture's top left part goes back unscaled.
    canvas_.CopyRect(dest, PaintedBitmap(bitmap).Canvas(), Rect(0, 0, dest.Width(), dest.Height()));
}

void TCloudPaintCanvas::BrushCopy(const TRect& dest, const TCloudBitmap& bitmap, const TRect& source,
                                  TColor swapped) {
    if (Image() == nullptr || dest.Width() <= 0 || dest.Height() <= 0 || source.Width() <= 0 ||
        source.Height() <= 0)
        return;
    // Works on a copy, so the kept picture stays as it was; the 32-bit format is what lets the
    // loop read a scan line as QRgb values.
    QImage piece = PaintedBitmap(bitmap).Image().copy(ToQRect(source)).convertToFormat(QImage::Format_RGB32);
    const QRgb from = ToQColor(swapped).rgb();
    const QRgb to = ToQColor(canvas_.Brush.Color).rgb();
    for (int y = 0; y < piece.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(piece.scanLine(y));
        for (int x = 0; x < piece.width(); ++x)
            if ((line[x] & 0xFFFFFF) == (from & 0xFFFFFF))
                line[x] = to;
    }
    QPainter painter(canvas_.Device());
    // Source mode replaces the pixels beneath instead of blending with them.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(ToQRect(dest), piece);
}

bool TCloudPaintCanvas::SaveBitmap(const TCloudBitmap& bitmap, const UnicodeString& file_name) {
    const QImage& image = PaintedBitmap(bitmap).Image();
    if (image.isNull())
        return false;
    const QString path = ToQString(file_name);
    QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    if (format == "jpg")
        format = "jpeg";
    // A name without an extension gives an empty format and so ends up here as well.
    if (!QImageWriter::supportedImageFormats().contains(format))
        format = "bmp";
    // Encoded in memory first, so that a failed write keeps an older picture.
    QByteArray encoded;
    QBuffer buffer(&encoded);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, format.constData()))
        return false;
    // The length is passed along because encoded pictures can contain zero bytes.
    return SafeReplaceFile(file_name,
                           std::string_view(encoded.constData(), static_cast<size_t>(encoded.size())));
}

} // namespace kn
