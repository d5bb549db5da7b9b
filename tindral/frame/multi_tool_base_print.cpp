/*
 * Serves two ways of printing from a tool window. TPrintPreviewHandler answers the codes of the
 * preview window by moving the page number kept in the grid's own output record and letting the
 * main form draw or print that grid. TTextPrintPreviewForm shows a text in a read-only viewer and
 * prints it itself, line by line, on the shared printer. Both routes use one shared printer
 * record, which the handler sets from the grid's organiser and the text form reads. TKNPrintDialog
 * only gathers the user's choices.
 */
#include "tindral/frame/multi_tool_base_print.h"

#include "components/gridcells/GridHandlerU.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/qt/place_control.h"
#include "platform/ui/qt/printer.h"
#include "platform/ui/qt/qt_text.h"
#include "sharedbuf/sharedbuf_records.h"
#include "suite/rtf_reader.h"
#include "tindral/frame/MainToolsF.h"

#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>
#include <string>
#include <vector>

namespace kn {

namespace {

constexpr std::int32_t kLeastPreviewPointSize = 8;
// The first page count that gets the warning title: 10 pages still get the plain one.
constexpr std::int32_t kPagesBeforeWarning = 11;

} // namespace

std::int32_t TextPreviewPointSize(std::int32_t FontSize) {
    return std::max(FontSize, kLeastPreviewPointSize);
}

UnicodeString GreyMarkupQuestion(std::int32_t Characters) {
    // The integer division drops the remainder before the conversion, so 12345 characters give
    // 12000 and 999 give 0.
    const double thousands = static_cast<double>(Characters / 1000) * 1000;
    return Format(GeneralRuntime2Const::KNGreyMarkupNChars(), {thousands});
}

UnicodeString PrintDialogTitle(std::int32_t TotalPages) {
    const double pages = TotalPages;
    if (TotalPages < kPagesBeforeWarning)
        return Format(GeneralRuntime2Const::KNNManyX(), {pages, GeneralRuntime2Const::KNPages()});
    return Format(GeneralRuntime2Const::KNBewareAllPagesEqualsNPagesToPrint(), {pages});
}

UnicodeString PlainTextOfRTF(const UnicodeString& Rtf) {
    return TRtfReader().Read(Rtf).PlainText();
}

bool IsRTFName(const UnicodeString& FileName) {
    return SameText(ExtractFileExt(FileName), u".rtf");
}

void TPrintPreviewHandler::HandlePreviewRequest(std::uint32_t Code, std::int32_t) {
    TKNFormPrintPreview* preview = form_.PreviewForm;
    // A request is dropped, not queued, while PrintPreviewBusy is set. The last test ignores
    // requests meant for another grid, as the preview form may be showing one that is not this
    // handler's.
    if (previewgrid == nullptr || PrintPreviewBusy || preview == nullptr ||
        preview->PreviewFormGrid() != previewgrid)
        return;
    TKN_Grid& grid = *previewgrid;
    TKN_Grid::TPrintPreviewOutputRec& output = grid.print_pre_output;
    // Null when the grid has no cell manager, which is why the cases below test it before use.
    TPrinterOrganiser* organiser = grid.CellManager() ? grid.CellManager()->PrintOrganiser() : nullptr;
    switch (Code) {
    case kPreviewNextPage:
        // Pages count from 0, so the last of 5 is page 4. At either end the number stays as it is,
        // but the page is still drawn again.
        if (output.current_page < output.total_pages - 1)
            ++output.current_page;
        break;
    case kPreviewPreviousPage:
        if (output.current_page > 0)
            --output.current_page;
        break;
    // The printer record is shared, so this grid's own values are put back before it is drawn. The
    // early return leaves the grid's current row alone.
    case kPreviewActivated:
        if (organiser != nullptr)
            SetPrinterRec(organiser->prec);
        form_.PreviewGrid(&grid);
        return;
    case kPreviewPrint:
        form_.PrintGrid(&grid);
        return;
    case kPreviewSettingsChanged:
        if (organiser != nullptr) {
            SetPrinterPrefs(organiser->IniPreferences);
            SetPrinterRec(organiser->prec);
        }
        break;
    default:
        return;
    }
    // The page shown is the one whose first row is the grid's current row.
    std::int32_t first = 1;
    // A page without a recorded start line falls back to row 1, and a recorded start below 1 is
    // raised to 1.
    if (output.current_page >= 0 &&
        static_cast<std::size_t>(output.current_page) < output.pg_start_line.size())
        first = std::max(1, output.pg_start_line[static_cast<std::size_t>(output.current_page)]);
    // Keeps the row inside the grid: with 20 rows a start of 25 becomes 19, and an empty grid
    // gives 0 rather than -1.
    grid.SetTopRow(std::min(first, std::max(grid.RowCount() - 1, 0)));
    grid.SetRow(std::min(first, std::max(grid.RowCount() - 1, 0)));
    form_.PreviewGrid(&grid);
}

TKNPrintDialog::TKNPrintDialog(TComponent* owner) : TTMSStyleableRepositoryForm(owner) {
    SetName(u"KNPrintDialog");
    resize(320, 220);
    auto* copies = PlaceControl<TLabel>(this, u"LabelCopies", 8, 12, 80, 20);
    copies->SetCaption(u"copies");
    SpinCopies = PlaceControl<TAdvSpinEdit>(this, u"SpinCopies", 96, 8, 70, 24);
    SpinCopies->SetMinValue(1);
    SpinCopies->SetMaxValue(999);
    RadioGroupRange = PlaceControl<TRadioGroup>(this, u"RadioGroupRange", 8, 40, 150, 110);
    RadioGroupRange->SetCaption(u"range");
    // The order must match the values of TPrintRange, because PrintRange and SetPrintRange convert
    // directly between the item index and the enum.
    for (const char16_t* item : {u"all", u"selection", u"pages"})
        RadioGroupRange->Items().Add(item);
    SpinFromPage = PlaceControl<TAdvSpinEdit>(this, u"SpinFromPage", 170, 100, 60, 24);
    SpinToPage = PlaceControl<TAdvSpinEdit>(this, u"SpinToPage", 240, 100, 60, 24);
    ButtonOK = PlaceControl<TButton>(this, u"ButtonOK", 130, 180, 80, 28);
    ButtonOK->SetCaption(u"OK");
    ButtonOK->SetModalResult(mrOk);
    ButtonCancel = PlaceControl<TButton>(this, u"ButtonCancel", 220, 180, 80, 28);
    ButtonCancel->SetCaption(u"Cancel");
    ButtonCancel->SetModalResult(mrCancel);
    DoCreate();
}

void TKNPrintDialog::SetMaxPage(std::int32_t pages) {
    // A count of zero or less still leaves page 1 to choose, so the spin edits never get a maximum
    // below their minimum.
    MaxPage = std::max(1, pages);
    for (TAdvSpinEdit* spin : {SpinFromPage, SpinToPage}) {
        spin->SetMinValue(1);
        spin->SetMaxValue(MaxPage);
    }
}

bool TKNPrintDialog::Execute() {
    return ShowModal() == mrOk;
}

TTextPrintPreviewForm::TTextPrintPreviewForm(TComponent* owner) : TTMSStyleableRepositoryForm(owner) {
    SetName(u"TextPrintPreviewForm");
    resize(640, 720);
    // The client widget is the Qt parent and deletes the viewer, so this form must not delete it.
    Viewer = new QTextEdit(ClientWidget());
    Viewer->setReadOnly(true);
    Viewer->setGeometry(0, 40, 640, 680);
    ButtonPrint = PlaceControl<TButton>(this, u"ButtonPrint", 8, 6, 90, 28);
    ButtonPrint->SetCaption(u"print");
    ButtonPrint->SetOnClick(TNotifyEvent(this, &TTextPrintPreviewForm::ButtonPrintClick));
    ButtonClose = PlaceControl<TButton>(this, u"ButtonClose", 104, 6, 90, 28);
    ButtonClose->SetCaption(u"close");
    ButtonClose->SetModalResult(mrOk);
    DoCreate();
}

int TTextPrintPreviewForm::Preview(const UnicodeString& Title, const UnicodeString& Text, bool Rich,
                                   const QFont& Font) {
    SetCaption(Title);
    // ButtonPrintClick takes its font from the document, so the font has to be set here as well as
    // on the widget.
    Viewer->document()->setDefaultFont(Font);
    Viewer->setFont(Font);
    // Rich text arrives as RTF; the preview shows its text.
    Viewer->setPlainText(QString::fromStdU16String(Rich ? PlainTextOfRTF(Text) : Text));
    return ShowModal();
}

void TTextPrintPreviewForm::ButtonPrintClick(TObject*) {
    TKNPrinter_rec rec{};
    GetPrinterRec(rec);
    TPrinter& printer = Printer();
    if (rec.DotsPerInch > 0)
        printer.SetResolution(rec.DotsPerInch);
    // Nothing has been drawn yet when the document cannot start, so there is no page or document
    // to end.
    if (!printer.BeginDoc())
        return;
    TCanvas& canvas = printer.Canvas();
    const QFont font = Viewer->document()->defaultFont();
    canvas.Font.Name = FromQString(font.family());
    canvas.Font.Size = font.pointSize();
    const std::int32_t page_height = rec.PrinterPrint_to_height > 0 ? rec.PrinterPrint_to_height : 6600;
    const QStringList lines = Viewer->toPlainText().split(u'\n');
    std::int32_t y = 0;
    for (const QString& line : lines) {
        const UnicodeString text = FromQString(line);
        // Measured on fixed letters rather than on the line, so an empty line takes as much room
        // as a full one. The minimum of 1 keeps y moving on.
        const std::int32_t height = std::max(1, canvas.TextHeight(u"Xg"));
        if (y + height > page_height) {
            printer.NewPage();
            y = 0;
        }
        canvas.TextOut(0, y, text);
        y += height;
    }
    printer.EndDoc();
}

void TTextPrintPreviewForm::ButtonCloseClick(TObject*) {
    Close();
}

} // namespace kn
