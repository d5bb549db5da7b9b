/*
 * Lays the chosen files out as positioned lines first and paints them afterwards.
 * LayOutChosenFilesPrint works on plain numbers and gives each line a page and a y;
 * PrintChosenFilesOn measures the font on the device, asks for that layout and paints it, and
 * Print supplies the default printer. Sizes and positions are all in the device's units, so a
 * layout fits only the device and font it was measured for.
 */
#include "core/shell/ui/shared_chosen_files_ui.h"

#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/JulianDateRoutines.h"
#include "genpack1/Kdef.h"
#include "genpack1/Print_utilities.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_types.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/qt/qt_text.h"

#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>

namespace kn {
namespace {

constexpr int kMinimumPoints = 8;

std::vector<TChosenFilesPrintCell> FileCells(const TSharedChosenFilesClass& files, std::int32_t i) {
    const TChosenFile_BaseRec& data = files.Files().Get(i).data;
    return {{1, files.FullFilename(i)},
            {2, TKNFileDetails::SizeAsString(data.Size)},
            {3, TKNFileDetails::WordsAsString(data.Words)},
            {4, TextFormatAsString(static_cast<TKNFileFormat>(data.KindOfFile))},
            {5, JulianDateRoutines::JulianToStringRemovingConst(0, false, data.TextualDateAndTime)},
            {6, TKNFileDetails::WantedAsString(static_cast<TFileWantedType>(data.Wanted))}};
}

} // namespace

// On a page 1000 wide, left is 100 and half is 500: column 0 ends at 900, column 1 at 500, and
// each later column 100 further on, up to 1000 for column 6.
int TChosenFilesPrintLayout::ColumnRight(int column) const {
    return column == 0 ? width - left : half + (column - 1) * left;
}

// Columns 0 and 1 both start at the margin; column 2 starts at 500 in the same example, where
// column 1 ends.
int TChosenFilesPrintLayout::ColumnLeft(int column) const {
    return column <= 1 ? left : ColumnRight(column - 1);
}

TChosenFilesPrintLayout LayOutChosenFilesPrint(const TSharedChosenFilesClass& files, tool_type ATool,
                                               int page_width, int page_height, int line_height) {
    TChosenFilesPrintLayout layout;
    layout.width = page_width;
    layout.top = page_height / 10;
    layout.bottom = page_height - layout.top;
    layout.left = page_width / 10;
    layout.half = page_width / 2;
    // With a height of 0, y would never move on and all the files would land on one spot.
    line_height = std::max(line_height, 1);

    int page = 0;
    int y = layout.top;
    layout.lines.push_back(
        {page, y, true, {{0, Format(GeneralRuntime2Const::KNXTextFiles(), {Tool_Name(ATool)})}}});
    y += 2 * line_height;
    layout.lines.push_back(
        {page,
         y,
         true,
         {{0, u"Filename"}, {2, u"Size"}, {3, u"Words"}, {4, u"Unicode"}, {5, u"Date"}, {6, u"Wanted"}}});
    y += line_height;
    for (std::int32_t i = 0; i < files.FileCount(); ++i) {
        // A line may start exactly at bottom. With a page height of 1000 and lines of 20, the
        // title is at 100, the headings at 140 and the files run from 160 to 900, which makes 38;
        // the next goes to y 100 on page 1, without headings.
        if (y > layout.bottom) {
            ++page;
            y = layout.top;
        }
        layout.lines.push_back({page, y, false, FileCells(files, i)});
        y += line_height;
    }
    return layout;
}

void PrintChosenFilesOn(QPagedPaintDevice& device, const TSharedChosenFilesClass& files, const TFont& AFont,
                        tool_type ATool) {
    QPainter painter(&device);
    if (!painter.isActive())
        return;
    QFont font(AFont.ToQFont());
    font.setPointSize(std::max<int>(AFont.Size, kMinimumPoints));
    QFont bold(font);
    bold.setBold(true);
    // Measured against the device, because a height in screen units would not match the device's
    // width and height passed on below.
    const int line_height = QFontMetrics(font, &device).boundingRect(QStringLiteral("Xy")).height();
    const TChosenFilesPrintLayout layout =
        LayOutChosenFilesPrint(files, ATool, device.width(), device.height(), line_height);
    int page = 0;
    for (const TChosenFilesPrintLine& line : layout.lines) {
        MyYieldProcess();
        // Page numbers in the layout rise by one at a time, so a single newPage is enough.
        if (line.page != page) {
            device.newPage();
            page = line.page;
        }
        painter.setFont(line.bold ? bold : font);
        for (const TChosenFilesPrintCell& cell : line.cells) {
            const int left = layout.ColumnLeft(cell.column);
            const QRect box(left, line.y, std::max(layout.ColumnRight(cell.column) - left, 0), line_height);
            const int align = (cell.column == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
            // Save and restore keep this cell's clip from reaching the next one.
            painter.save();
            painter.setClipRect(box);
            painter.drawText(box, align | Qt::TextSingleLine, ToQString(cell.text));
            painter.restore();
        }
    }
}

void Print(const TSharedChosenFilesClass& files, const TFont& AFont, tool_type ATool) {
    if (PrinterFacts() == nullptr || PrinterFacts()->PrinterCount() == 0)
        return;
    QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    PrintChosenFilesOn(printer, files, AFont, ATool);
}

} // namespace kn
