/*
 * Measures text with Qt fonts for the platform's text-extent routines. MeasureWithQt picks a font
 * by the kind of device context, fills in the size and, on request, the prefix extents and how
 * many characters fit. It returns false when it can't measure.
 */
#include "platform/ui/qt/text_measure_qt.h"

#include "platform/ui/qt/graphics.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QString>
#include <QTextLayout>
#include <cmath>
#include <vector>

namespace kn {

namespace {

// Prefix extents from one layout of the text, so a long line costs one pass
// rather than one measurement per prefix.
void PrefixExtents(const QFont& font, const QString& text, int32_t* extents) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // The huge width keeps the text from wrapping, since only this one line is created and read.
    if (line.isValid())
        line.setLineWidth(1e9);
    layout.endLayout();
    // Entry i is the rounded distance to the cursor after i + 1 UTF-16 units.
    for (int i = 0; i < text.size(); ++i)
        extents[i] = line.isValid() ? static_cast<int32_t>(std::lround(line.cursorToX(i + 1))) : 0;
}

bool MeasureWithQt(HDC dc, const char16_t* text, int32_t count, int32_t max_extent, int32_t* fit,
                   int32_t* partial_extents, TSize* size) {
    if (QGuiApplication::instance() == nullptr)
        return false;
    QFont font;
    if (const auto* canvas = dynamic_cast<const TCanvas*>(dc)) {
        // The canvas's font and metrics, with the advances of the words
        // measured before, kept between the many measurements of a paint.
        const TQtFontAndMetrics& cached = QtFontAndMetrics(canvas->Font, nullptr);
        if (fit == nullptr && partial_extents == nullptr) {
            size->cx = cached.Advance(std::u16string_view(text, static_cast<std::size_t>(count)));
            size->cy = cached.metrics.height();
            return true;
        }
        font = cached.font;
    } else if (dc != nullptr) {
        const auto* qt_dc = dynamic_cast<const TQtDeviceContext*>(dc);
        if (qt_dc == nullptr)
            return false;
        font = qt_dc->font;
    } else {
        font = QGuiApplication::font();
    }
    const QString s = QString::fromUtf16(text, count);
    const QFontMetrics metrics(font);
    size->cx = metrics.horizontalAdvance(s);
    size->cy = metrics.height();
    if (fit == nullptr && partial_extents == nullptr)
        return true;
    // Counting what fits needs the extents even if the caller passed no array for them.
    std::vector<int32_t> own;
    int32_t* extents = partial_extents;
    if (extents == nullptr) {
        own.resize(static_cast<size_t>(count));
        extents = own.data();
    }
    PrefixExtents(font, s, extents);
    if (fit != nullptr) {
        int32_t n = 0;
        // Stops at the first prefix that is too wide: extents 7, 15 and 22 with a limit of 15 give
        // 2.
        while (n < count && extents[n] <= max_extent)
            ++n;
        *fit = n;
    }
    return true;
}

// Initialising this constant is what installs the measurer at load.
const bool g_installed = (InstallQtTextMeasurer(), true);

} // namespace

void InstallQtTextMeasurer() {
    (void)g_installed;
    SetTextExtentMeasurer(&MeasureWithQt);
}

} // namespace kn
