#include "platform/ui/qt/graphics.h"

#include "platform/ui/qt/qt_text.h"
#include "platform/win/sys_colors.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPolygon>
#include <QString>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cstdlib>
#include <optional>

namespace kn {

namespace {

constexpr TColor kNoColour = 0x1FFFFFFF;

// The painter is set up for the pen and brush; no colour leaves one out.
void Prepare(QPainter& painter, const TPen& pen, const TBrush& brush) {
    const QColor pen_colour = ToQColor(pen.Color);
    if (pen_colour.isValid())
        painter.setPen(QPen(pen_colour, std::max(pen.Width, 1),
                            pen.Style == psDashDotDot ? Qt::DashDotDotLine : Qt::SolidLine));
    else
        painter.setPen(Qt::NoPen);
    const QColor brush_colour = ToQColor(brush.Color);
    if (brush.Style == bsSolid && brush_colour.isValid())
        painter.setBrush(brush_colour);
    else
        painter.setBrush(Qt::NoBrush);
}

QRect ToQRect(const TRect& r) {
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}

// A device with no pixels (an empty bitmap) cannot take a painter.
bool CanPaint(const QPaintDevice* device) {
    return device != nullptr && device->width() > 0 && device->height() > 0;
}

// The painter of one operation: the canvas's lent painter, its state kept
// and given back afterwards, or one of its own on the device.
class TPaintOn {
public:
    TPaintOn(QPaintDevice* device, QPainter* lent) {
        if (lent != nullptr) {
            painter_ = lent;
            painter_->save();
        } else {
            own_.emplace(device);
            painter_ = &*own_;
        }
    }
    ~TPaintOn() {
        if (!own_)
            painter_->restore();
    }
    TPaintOn(const TPaintOn&) = delete;
    TPaintOn& operator=(const TPaintOn&) = delete;
    QPainter& operator*() { return *painter_; }

private:
    std::optional<QPainter> own_;
    QPainter* painter_ = nullptr;
};

// Whether the text may be drawn from glyphs kept from an earlier shaping
// rather than shaped again: only where they are sure to be the glyphs the
// painter would shape, on an image, left to right, without a line through
// or under the text, and for characters of the left-to-right scripts that
// precede Hebrew in Unicode, neither blanks nor controls.
bool CanDrawKept(const QPaintDevice* device, const QFont& font, uint32_t options, std::u16string_view text) {
    if (device->devType() != QInternal::Image || (options & ETO_RTLREADING) != 0 || font.underline() ||
        font.strikeOut())
        return false;
    return std::all_of(text.begin(), text.end(), [](char16_t c) {
        return c > u' ' && c < u'\u0590' && (c < u'\u007F' || c > u'\u009F');
    });
}

// Draws the text from its kept glyphs with its baseline starting at the
// point, shaping them first if they have not been.
void DrawKeptGlyphs(QPainter& painter, const TQtFontAndMetrics& cached, TQtFontAndMetrics::TKept& kept,
                    std::u16string_view text, const QPaintDevice* device, QPointF baseline) {
    if (!kept.shaped) {
        QTextLayout layout(ToQString(text), cached.font, device);
        QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
        option.setTextDirection(Qt::LeftToRight);
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (line.isValid())
            line.setLineWidth(1e6);
        layout.endLayout();
        kept.glyphs = layout.glyphRuns();
        const qreal line_baseline = line.isValid() ? line.y() + line.ascent() : 0;
        for (QGlyphRun& run : kept.glyphs) {
            QList<QPointF> positions = run.positions();
            for (QPointF& position : positions)
                position.ry() -= line_baseline;
            run.setPositions(positions);
        }
        kept.shaped = true;
    }
    for (const QGlyphRun& run : kept.glyphs)
        painter.drawGlyphRun(baseline, run);
}

// The painter of one text output: like TPaintOn, except that a lent
// painter without clipping gets back by hand what the output changes (the
// clip, font, pen and layout direction). Text is drawn piece by piece, and
// saving and restoring the whole painter state costs more than most pieces.
class TTextPaintOn {
public:
    TTextPaintOn(QPaintDevice* device, QPainter* lent) {
        if (lent == nullptr) {
            own_.emplace(device);
            painter_ = &*own_;
            return;
        }
        painter_ = lent;
        whole_saved_ = lent->hasClipping();
        if (whole_saved_) {
            lent->save();
            return;
        }
        font_ = lent->font();
        pen_ = lent->pen();
        direction_ = lent->layoutDirection();
    }
    ~TTextPaintOn() {
        if (own_)
            return;
        if (whole_saved_) {
            painter_->restore();
            return;
        }
        painter_->setClipping(false);
        painter_->setFont(font_);
        painter_->setPen(pen_);
        painter_->setLayoutDirection(direction_);
    }
    TTextPaintOn(const TTextPaintOn&) = delete;
    TTextPaintOn& operator=(const TTextPaintOn&) = delete;
    QPainter& operator*() { return *painter_; }

private:
    std::optional<QPainter> own_;
    QPainter* painter_ = nullptr;
    bool whole_saved_ = false;
    QFont font_;
    QPen pen_;
    Qt::LayoutDirection direction_ = Qt::LeftToRight;
};

} // namespace

QColor ToQColor(TColor colour) {
    if (colour == kNoColour)
        return QColor();
    uint32_t value = static_cast<uint32_t>(colour);
    if (colour < 0)
        value = GetSysColor(static_cast<int>(value & 0xFF));
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

TColor FromQRgb(QRgb rgb) {
    return TColor(qRed(rgb) | (qGreen(rgb) << 8) | (qBlue(rgb) << 16));
}

TRect FromQRect(const QRect& r) {
    return Rect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
}

QFont TFont::ToQFont() const {
    QFont font = QGuiApplication::font();
    if (!Name.empty())
        font.setFamily(ToQString(Name));
    font.setPointSize(Size > 0 ? Size : 8);
    font.setBold((Style & FontStyleBit(fsBold)) != 0);
    font.setItalic((Style & FontStyleBit(fsItalic)) != 0);
    font.setUnderline((Style & FontStyleBit(fsUnderline)) != 0);
    font.setStrikeOut((Style & FontStyleBit(fsStrikeOut)) != 0);
    return font;
}

const TQtFontAndMetrics& QtFontAndMetrics(const TFont& font, const QPaintDevice* device) {
    struct TEntry {
        UnicodeString name;
        int32_t size;
        TFontStyles style;
        int dpi;
        QFont application_font;
        TQtFontAndMetrics value;
    };
    constexpr std::size_t kKept = 8;
    thread_local std::vector<TEntry> kept;
    thread_local std::size_t next = 0;
    // Adding never moves the entries, whose values the callers hold.
    if (kept.capacity() < kKept)
        kept.reserve(kKept);
    // A device of the screen's resolution shares the screen's entry, so that
    // what painting on it measures is what the measurer measured before.
    thread_local int screen_like_dpi = 0;
    int dpi = device != nullptr && CanPaint(device) ? device->logicalDpiY() : 0;
    if (dpi == screen_like_dpi)
        dpi = 0;
    const QFont application_font = QGuiApplication::font();
    for (const TEntry& e : kept)
        if (e.size == font.Size && e.style == font.Style && e.dpi == dpi && e.name == font.Name &&
            e.application_font == application_font)
            return e.value;
    const QFont qfont = font.ToQFont();
    if (dpi != 0 && QFontMetrics(qfont, const_cast<QPaintDevice*>(device)) == QFontMetrics(qfont)) {
        screen_like_dpi = dpi;
        return QtFontAndMetrics(font, nullptr);
    }
    TEntry entry{font.Name,
                 font.Size,
                 font.Style,
                 dpi,
                 application_font,
                 TQtFontAndMetrics{qfont, dpi != 0 ? QFontMetrics(qfont, const_cast<QPaintDevice*>(device))
                                                   : QFontMetrics(qfont)}};
    if (kept.size() < kKept) {
        kept.push_back(std::move(entry));
        return kept.back().value;
    }
    TEntry& slot = kept[next];
    next = (next + 1) % kKept;
    slot = std::move(entry);
    return slot.value;
}

TQtFontAndMetrics::TKept* TQtFontAndMetrics::Kept(std::u16string_view text) const {
    // Long texts seldom come again; they are measured each time.
    constexpr std::size_t kLongestKept = 64;
    constexpr std::size_t kKeptPerGeneration = 16384;
    if (text.size() > kLongestKept)
        return nullptr;
    if (last_kept != nullptr && last_text == text)
        return last_kept;
    auto found = recent.find(text);
    if (found == recent.end()) {
        if (recent.size() >= kKeptPerGeneration) {
            last_kept = nullptr;
            older = std::move(recent);
            recent = TAdvances();
            recent.reserve(kKeptPerGeneration);
        }
        if (const auto in_older = older.find(text); in_older != older.end()) {
            found = recent.insert(older.extract(in_older)).position;
        } else {
            TKept kept;
            kept.advance = metrics.horizontalAdvance(ToQString(text));
            found = recent.emplace(std::u16string(text), std::move(kept)).first;
        }
    }
    last_text = found->first;
    last_kept = &found->second;
    return last_kept;
}

int32_t TQtFontAndMetrics::Advance(std::u16string_view text) const {
    if (const TKept* kept = Kept(text))
        return kept->advance;
    return metrics.horizontalAdvance(ToQString(text));
}

TSize TCanvas::TextExtent(std::u16string_view text) const {
    const TQtFontAndMetrics& cached = QtFontAndMetrics(Font, device_);
    return TSize{cached.Advance(text), cached.metrics.height()};
}

int32_t TCanvas::TextWidth(std::u16string_view text) const {
    return TextExtent(text).cx;
}

int32_t TCanvas::TextHeight(std::u16string_view text) const {
    return TextExtent(text).cy;
}

void TCanvas::TextOut(int32_t x, int32_t y, std::u16string_view text) {
    if (!CanPaint(device_))
        return;
    TPaintOn paint_on(device_, lent_);
    QPainter& painter = *paint_on;
    const TQtFontAndMetrics& cached = QtFontAndMetrics(Font, device_);
    painter.setFont(cached.font);
    const QFontMetrics& metrics = cached.metrics;
    const QColor back = ToQColor(Brush.Color);
    if (Brush.Style == bsSolid && back.isValid())
        painter.fillRect(QRect(x, y, cached.Advance(text), metrics.height()), back);
    painter.setPen(ToQColor(Font.Color));
    painter.drawText(QPoint(x, y + metrics.ascent()), ToQString(text));
}

void TCanvas::FillRect(const TRect& rect) {
    const QColor colour = ToQColor(Brush.Color);
    if (!CanPaint(device_) || rect.Width() <= 0 || rect.Height() <= 0 || !colour.isValid() ||
        Brush.Style != bsSolid)
        return;
    TPaintOn paint_on(device_, lent_);
    QPainter& painter = *paint_on;
    painter.fillRect(ToQRect(rect), colour);
}

void TCanvas::Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (!CanPaint(device_) || right <= left || bottom <= top)
        return;
    FillRect(Rect(left, top, right, bottom));
    const QColor pen_colour = ToQColor(Pen.Color);
    if (!pen_colour.isValid())
        return;
    TPaintOn paint_on(device_, lent_);
    QPainter& painter = *paint_on;
    painter.setPen(QPen(pen_colour, std::max(Pen.Width, 1)));
    painter.setBrush(Qt::NoBrush);
    // An aliased one-pixel outline of QRect(x, y, w, h) covers w + 1 columns.
    painter.drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
}

void TCanvas::Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (!CanPaint(device_) || right <= left || bottom <= top)
        return;
    TPaintOn paint_on(device_, lent_);
    QPainter& painter = *paint_on;
    Prepare(painter, Pen, Brush);
    painter.drawEllipse(QRect(left, top, right - left - 1, bottom - top - 1));
}

void TCanvas::LineTo(int32_t x, int32_t y) {
    const TPoint from = pen_pos_;
    pen_pos_ = TPoint{x, y};
    if (!CanPaint(device_) || !ToQColor(Pen.Color).isValid() || (from.X == x && from.Y == y))
        return;
    TPaintOn paint_on(device_, lent_);
    QPainter& painter = *paint_on;
    Prepare(painter, Pen, TBrush{0, bsClear});
    // The end point is not drawn: one pixel short of it along the line's
    // main direction.
    const int dx = x - from.X;
    const int dy = y - from.Y;
    int ex = x;
    int ey = y;
    if (std::abs(dx) >= std::abs(dy))
        ex -= dx > 0 ? 1 : -1;
    else
        ey -= dy > 0 ? 1 : -1;
    painter.drawLine(QPoint(from.X, from.Y), QPoint(ex, ey));
}

void TCanvas::Polygon(std::span<const TPoint> points) {
    if (!CanPaint(device_) || points.empty())
        return;
    QPolygon polygon;
    for (const TPoint& p : points)
        polygon << QPoint(p.X, p.Y);
    TPaintOn paint_on(device_, lent_);
    QPainter& painter = *paint_on;
    Prepare(painter, Pen, Brush);
    painter.drawPolygon(polygon, Qt::OddEvenFill);
}

void TCanvas::CopyRect(const TRect& dest, const TCanvas& source, const TRect& source_rect) {
    const auto* image = dynamic_cast<const QImage*>(source.Device());
    if (!CanPaint(device_) || image == nullptr || dest.Width() <= 0 || dest.Height() <= 0 ||
        source_rect.Width() <= 0 || source_rect.Height() <= 0)
        return;
    // A copy first: the source may be this canvas's own image.
    const QImage part = image->copy(ToQRect(source_rect));
    TPaintOn paint_on(device_, lent_);
    QPainter& painter = *paint_on;
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(ToQRect(dest), part);
}

void TCanvas::StretchDraw(const TRect& dest, const TMetafile& metafile) {
    if (!CanPaint(device_) || dest.Width() <= 0 || dest.Height() <= 0 || metafile.Width <= 0 ||
        metafile.Height <= 0)
        return;
    TPaintOn paint_on(device_, lent_);
    QPainter& painter = *paint_on;
    painter.save();
    painter.translate(dest.Left, dest.Top);
    painter.scale(static_cast<double>(dest.Width()) / metafile.Width,
                  static_cast<double>(dest.Height()) / metafile.Height);
    painter.drawPicture(0, 0, metafile.Picture);
    painter.restore();
}

TColor TCanvas::Pixel(int32_t x, int32_t y) const {
    const auto* image = dynamic_cast<const QImage*>(device_);
    if (image == nullptr || !image->valid(x, y))
        return -1;
    return FromQRgb(image->pixel(x, y));
}

uint32_t TCanvas::SetTextAlign(uint32_t align) {
    const uint32_t previous = text_align_;
    text_align_ = align;
    return previous;
}

TSize TCanvas::OutputExtent(std::u16string_view text) {
    TSize size;
    if (GetTextExtentPoint32W(this, text.data(), static_cast<int32_t>(text.size()), &size))
        return size;
    return TextExtent(text);
}

bool TCanvas::ExtTextOut(int32_t x, int32_t y, uint32_t options, const TRect* rect,
                         std::u16string_view text) {
    if (!CanPaint(device_))
        return false;
    TTextPaintOn paint_on(device_, lent_);
    QPainter& painter = *paint_on;
    if (rect != nullptr && (options & ETO_CLIPPED) != 0)
        painter.setClipRect(ToQRect(*rect));
    const QColor back = ToQColor(Brush.Color);
    const bool opaque = Brush.Style == bsSolid && back.isValid();
    if (rect != nullptr && (options & ETO_OPAQUE) != 0 && opaque)
        painter.fillRect(ToQRect(*rect), back);
    const TSize extent = OutputExtent(text);
    int32_t left = x;
    if ((text_align_ & TA_CENTER) == TA_CENTER)
        left = x - extent.cx / 2;
    else if ((text_align_ & TA_RIGHT) != 0)
        left = x - extent.cx;
    if (opaque)
        painter.fillRect(QRect(left, y, extent.cx, extent.cy), back);

    const TQtFontAndMetrics& cached = QtFontAndMetrics(Font, device_);
    const QFont& font = cached.font;
    // Blanks leave no mark unless a line runs through or under them; a
    // zudedevance line paints one between every two words.
    if (!font.underline() && !font.strikeOut() &&
        std::all_of(text.begin(), text.end(), [](char16_t c) { return c == u' '; }))
        return true;
    painter.setFont(font);
    painter.setPen(ToQColor(Font.Color));
    const QFontMetrics& metrics = cached.metrics;
    const int32_t advance = cached.Advance(text);
    const int32_t width = std::max(extent.cx, advance);
    // The suite orders the runs of a line itself: each piece is drawn in the
    // direction it is given, whatever its first strong character says. The
    // glyphs start at the end the alignment names, within a box of at least
    // their own width, so a measurer that differs from the font never cuts
    // them.
    painter.setLayoutDirection((options & ETO_RTLREADING) != 0 ? Qt::RightToLeft : Qt::LeftToRight);
    int32_t start = left;
    if ((text_align_ & TA_CENTER) == TA_CENTER)
        start = x - width / 2 + (width - advance) / 2;
    else if ((text_align_ & TA_RIGHT) != 0)
        start = x - advance;
    const QPointF baseline(start, y + metrics.ascent());
    TQtFontAndMetrics::TKept* kept = cached.Kept(text);
    if (kept != nullptr && CanDrawKept(device_, font, options, text) && (kept->shaped || ++kept->draws >= 2))
        DrawKeptGlyphs(painter, cached, *kept, text, device_, baseline);
    else
        painter.drawText(baseline, ToQString(text));
    return true;
}

int32_t TCanvas::DrawText(std::u16string_view text, TRect& rect, uint32_t format) {
    if ((format & DT_WORDBREAK) != 0 && (format & (DT_SINGLELINE | DT_CALCRECT)) == 0) {
        // Line under line from the top, each as a single line of its own.
        int32_t y = rect.Top;
        for (const UnicodeString& line : WordBrokenLines(this, text, rect.Width())) {
            if (y >= rect.Bottom)
                break;
            TRect line_rect{rect.Left, y, rect.Right, rect.Bottom};
            y += DrawText(line, line_rect,
                          (format & ~(DT_WORDBREAK | DT_VCENTER | DT_BOTTOM)) | DT_SINGLELINE);
        }
        return y - rect.Top;
    }
    const UnicodeString shown = DrawTextShown(this, text, rect.Width(), format);
    const TSize extent = OutputExtent(shown);
    if ((format & DT_CALCRECT) != 0) {
        rect.Right = rect.Left + extent.cx;
        rect.Bottom = rect.Top + extent.cy;
        return extent.cy;
    }
    int32_t x = rect.Left;
    if ((format & DT_CENTER) != 0)
        x = rect.Left + (rect.Width() - extent.cx) / 2;
    else if ((format & DT_RIGHT) != 0)
        x = rect.Right - extent.cx;
    int32_t y = rect.Top;
    if ((format & DT_VCENTER) != 0)
        y = rect.Top + (rect.Height() - extent.cy) / 2;
    else if ((format & DT_BOTTOM) != 0)
        y = rect.Bottom - extent.cy;
    uint32_t options = (format & DT_NOCLIP) != 0 ? 0 : ETO_CLIPPED;
    if ((format & DT_RTLREADING) != 0)
        options |= ETO_RTLREADING;
    const uint32_t align = SetTextAlign(TA_LEFT);
    ExtTextOut(x, y, options, &rect, shown);
    SetTextAlign(align);
    return extent.cy;
}

TBitmap::TBitmap() : canvas_(&image_) {}

void TBitmap::SetSize(int32_t width, int32_t height) {
    if (width == image_.width() && height == image_.height())
        return;
    if (width <= 0 || height <= 0) {
        image_ = QImage();
        return;
    }
    image_ = QImage(width, height, QImage::Format_RGB32);
    image_.fill(Qt::white);
}

} // namespace kn

namespace kn {

TMetafileCanvas::TMetafileCanvas(TMetafile& metafile, const TCanvas* reference, const UnicodeString& creator,
                                 const UnicodeString& description)
    : creator_(creator), description_(description) {
    metafile.Picture = QPicture();
    // The picture's size comes from what it records; fixed beforehand, the
    // canvas has its whole area to paint on from the start.
    metafile.Picture.setBoundingRect(QRect(0, 0, std::max(0, metafile.Width), std::max(0, metafile.Height)));
    painter_ = new QPainter(&metafile.Picture);
    SetDevice(&metafile.Picture);
    LendPainter(painter_);
    if (reference) {
        Font = reference->Font;
        Brush = reference->Brush;
        Pen = reference->Pen;
    }
}

TMetafileCanvas::~TMetafileCanvas() {
    LendPainter(nullptr);
    painter_->end();
    delete painter_;
}

} // namespace kn
