/*
 * Shows a plot loaded from a .plotdata file, lets the user change how much of the text is in view
 * and from where, and copies or prints the picture. DoCreateStuff makes the plotter, which must
 * exist before a file is opened or a control is changed. OpenAPlot loads the data, resets the
 * controls and draws; later changes reach Redraw through AdvTrackBarChange, a resize or the
 * Refresh button. Redraw paints into the bitmap of Image1, from which copying and printing take
 * their metafile. adjusting_ keeps the form's own changes to its controls from being handled as
 * the user's.
 */
#include "korvane/MovingWindowPlotF.h"

#include "components/styledlist/graphics_utilities.h"
#include "genpack1/Print_utilities.h"
#include "genpack1/my_ruZadav.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/qt/help_contexts.h"
#include "platform/ui/qt/printer.h"
#include "sharedbuf/sharedbuf_records.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace kn {
namespace {

constexpr std::int32_t kPlotHelpContext = 5510;
constexpr int kMinWindowWords = 10'000;

// The plotter's canvas over a bitmap's canvas.
class TBitmapPlotCanvas : public TPlotCanvas {
public:
    // Only a reference is kept, so the bitmap's canvas must outlive this object.
    explicit TBitmapPlotCanvas(TCanvas& canvas) : canvas_(canvas) {}
    void SetPen(TColor colour, std::int32_t width) override {
        canvas_.Pen.Color = colour;
        canvas_.Pen.Width = width;
    }
    void MoveTo(std::int32_t x, std::int32_t y) override { canvas_.MoveTo(x, y); }
    void LineTo(std::int32_t x, std::int32_t y) override { canvas_.LineTo(x, y); }
    void FillRect(const TRect& rect, TColor colour) override {
        canvas_.Brush.Color = colour;
        canvas_.Brush.Style = bsSolid;
        canvas_.FillRect(rect);
    }
    // Right and bottom lie outside the rectangle, hence the -1: for 0, 0, 10, 5 the frame runs
    // along x 0 to 9 and y 0 to 4. The pen is put back so that lines drawn next keep what SetPen
    // chose.
    void FrameRect(const TRect& rect, TColor colour) override {
        const TPen pen = canvas_.Pen;
        canvas_.Pen.Color = colour;
        canvas_.Pen.Width = 1;
        canvas_.MoveTo(rect.Left, rect.Top);
        canvas_.LineTo(rect.Right - 1, rect.Top);
        canvas_.LineTo(rect.Right - 1, rect.Bottom - 1);
        canvas_.LineTo(rect.Left, rect.Bottom - 1);
        canvas_.LineTo(rect.Left, rect.Top);
        canvas_.Pen = pen;
    }
    void SetFontSize(std::int32_t points) override { canvas_.Font.Size = points; }
    std::int32_t TextWidth(std::u16string_view text) override { return canvas_.TextWidth(text); }
    std::int32_t TextHeight(std::u16string_view text) override { return canvas_.TextHeight(text); }
    void TextOut(std::int32_t x, std::int32_t y, std::u16string_view text, TColor back,
                 const TRect* clip) override {
        canvas_.Brush.Color = back;
        canvas_.Brush.Style = bsSolid;
        // With a clip rectangle the whole rectangle is filled with the back colour and text beyond
        // it is cut off; without one, only the ground behind the text is filled.
        if (clip != nullptr)
            canvas_.ExtTextOut(x, y, ETO_CLIPPED | ETO_OPAQUE, clip, text);
        else
            canvas_.TextOut(x, y, text);
    }

private:
    TCanvas& canvas_;
};

// In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
std::int32_t Nearest(double x) {
    return static_cast<std::int32_t>(std::nearbyint(x));
}

// The pointer is passed by reference, so the new button lands in the form's own field. Buttons are
// 90 wide, and the callers place them 100 apart.
void PlaceOn(TAdvGlowButton*& button, TWinControl* parent, const char16_t* caption, int left) {
    button = new TAdvGlowButton(parent);
    button->SetParent(parent);
    button->SetBounds(left, 40, 90, 28);
    button->SetCaption(caption);
}

} // namespace

TFormMovingWindowPlot::TFormMovingWindowPlot(TComponent* owner) : TTMSStyleableRepositoryForm(owner) {
    SetCaption(u"Moving Window Plot");
    SetHelpContext(*this, kPlotHelpContext);
    SetBounds(0, 0, 1000, 700);
    AdvScrollBox1 = new TAdvScrollBox(this);
    AdvScrollBox1->SetParent(this);
    AdvScrollBox1->SetBounds(0, 0, 1000, 600);
    Image1 = new TImage(AdvScrollBox1);
    AdvScrollBox1->SetContent(Image1);
    auto* panel = new TPanel(this);
    panel->SetParent(this);
    panel->SetBounds(0, 600, 1000, 100);
    AdvSpinEditWindowWords = new TAdvSpinEdit(panel);
    AdvSpinEditWindowWords->SetParent(panel);
    AdvSpinEditWindowWords->SetBounds(8, 8, 110, 24);
    AdvSpinEditWindowWords->SetMinValue(kMinWindowWords);
    AdvSpinEditWindowWords->SetMaxValue(100'000);
    AdvSpinEditWindowWords->SetValue(15'000);
    AdvSpinEditPercent = new TAdvSpinEdit(panel);
    AdvSpinEditPercent->SetParent(panel);
    AdvSpinEditPercent->SetBounds(150, 8, 90, 24);
    // A fractional type is needed because AdvTrackBarChange works the percentage out from a word
    // count.
    AdvSpinEditPercent->SetSpinType(sptFloat);
    AdvSpinEditPercent->SetMinValue(5);
    AdvSpinEditPercent->SetMaxValue(100);
    AdvSpinEditPercent->SetFloatValue(100);
    AdvTrackBar1 = new TAdvTrackBar(panel);
    AdvTrackBar1->SetParent(panel);
    AdvTrackBar1->SetBounds(260, 8, 200, 28);
    // Ten positions, each standing for a tenth of the text: position 3 leaves at most 70 percent
    // to show.
    AdvTrackBar1->SetRange(0, 9);
    LabelTokens = new TLabel(panel);
    LabelTokens->SetParent(panel);
    LabelTokens->SetBounds(480, 8, 200, 20);
    LabelSectionOverlaps = new TLabel(panel);
    LabelSectionOverlaps->SetParent(panel);
    LabelSectionOverlaps->SetBounds(480, 30, 400, 20);
    PlaceOn(ButtonChange, panel, u"Change", 8);
    PlaceOn(ButtonCopy, panel, u"Copy", 108);
    PlaceOn(ButtonPrint, panel, u"Print", 208);
    PlaceOn(ButtonRefresh, panel, u"Refresh", 308);
    ButtonChange->SetOnClick(TNotifyEvent(this, &TFormMovingWindowPlot::ButtonChangeClick));
    ButtonCopy->SetOnClick(TNotifyEvent(this, &TFormMovingWindowPlot::ButtonCopyClick));
    ButtonPrint->SetOnClick(TNotifyEvent(this, &TFormMovingWindowPlot::ButtonPrintClick));
    ButtonRefresh->SetOnClick(TNotifyEvent(this, &TFormMovingWindowPlot::ButtonRefreshClick));
    // The handlers are attached after the starting values are set. AdvTrackBarChange uses
    // mwplotter, which does not exist yet at this point.
    const TNotifyEvent change(this, &TFormMovingWindowPlot::AdvTrackBarChange);
    AdvSpinEditWindowWords->SetOnChange(change);
    AdvSpinEditPercent->SetOnChange(change);
    AdvTrackBar1->OnChange = change;
    // Comes last, when the controls and their handlers are in place; DoCreateStuff needs both
    // labels.
    DoCreate();
}

TFormMovingWindowPlot::~TFormMovingWindowPlot() = default;

void TFormMovingWindowPlot::DoCreateStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoCreateStuff(Sender);
    LabelTokens->SetCaption(u"");
    LabelSectionOverlaps->SetCaption(u"");
    // The plot is first sized for the printed page at the screen's density.
    TKNPrinter_rec printer{};
    GetPrinterRec(printer);
    const int dpi = PixelsPerInch() > 0 ? PixelsPerInch() : 96;
    // For example, 7.5 printable inches at 96 dots per inch make 720 pixels.
    std::int32_t width = Nearest(GetPrintPrintableWidthInches(printer, true) * dpi);
    std::int32_t height = Nearest(GetPrintPrintableWidthInches(printer, false) * dpi);
    // Without a usable page size the plot falls back to fixed measures.
    if (width <= 0 || height <= 0) {
        width = 1000;
        height = 700;
    }
    // The callback holds this form's pointer, which stays valid because the form owns the plotter.
    // It brings the figures of the loaded data to LoadedNotice.
    mwplotter = std::make_unique<TMovingWindowPlotter>(
        width, height,
        [this](std::int32_t number, float mean_near, float mean_far, float sd_near, float sd_far) {
            LoadedNotice(number, mean_near, mean_far, sd_near, sd_far);
        });
}

void TFormMovingWindowPlot::DoShowStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoShowStuff(Sender);
}

void TFormMovingWindowPlot::DoActivateStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoActivateStuff(Sender);
}

// Keeps the token count, which AdvTrackBarChange needs to turn words into a percentage, and fills
// the labels. Means of 0.5 and 0.25 read "0.500 overlaps near chapter (0.250 elsewhere)". The two
// deviations are not shown.
void TFormMovingWindowPlot::LoadedNotice(std::int32_t number, float mean_near, float mean_far, float, float) {
    nTokens = number;
    LabelSectionOverlaps->SetCaption(
        Format(u"%1.3f overlaps near chapter (%1.3f elsewhere)", {double(mean_near), double(mean_far)}));
    LabelTokens->SetCaption(Format(u"%s tokens", {FormatFloat(u"#,##0", number)}));
}

// Without an existing file it hands over to the file dialog, which calls back only with a file
// that exists, so the two cannot go on calling each other.
void TFormMovingWindowPlot::OpenAPlot(const UnicodeString& filename) {
    if (filename.empty() || !FileExists(filename)) {
        ButtonChangeClick(this);
        return;
    }
    // A failed load leaves the controls, the caption and CurrentFilename as they were.
    if (!mwplotter->LoadUpData(filename))
        return;
    // Without this flag, resetting the controls could redraw the plot with half the old settings.
    // The single Redraw below uses all the new ones.
    adjusting_ = true;
    AdvTrackBar1->SetPosition(0);
    AdvSpinEditPercent->SetFloatValue(100);
    AdvScrollBox1->ScrollTo(0, 0);
    adjusting_ = false;
    preferring_percent = true;
    Redraw();
    CurrentFilename = filename;
    SetCaption(u"Moving Window Plot " + filename);
}

// Starts in the folder of the current plot. Cancel gives an empty name and changes nothing.
void TFormMovingWindowPlot::ButtonChangeClick(TObject*) {
    TFileDialogRequest request;
    request.Mode = TFileDialogMode::OpenFile;
    request.FileTypes = FileTypesOfFilter(u"Moving Window Plot files (*.plotdata)|*.plotdata");
    request.InitialDir = ExtractFilePath(CurrentFilename);
    request.FileName = CurrentFilename;
    const UnicodeString chosen = ShowFileDialog(request);
    if (!chosen.empty() && FileExists(chosen))
        OpenAPlot(chosen);
}

// Shared by both spin boxes and the track bar; Sender tells which one changed. Brings the
// percentage into line with the other two controls, then redraws once.
void TFormMovingWindowPlot::AdvTrackBarChange(TObject* Sender) {
    if (adjusting_ || !mwplotter->ReadyToDisplay())
        return;
    const int track = AdvTrackBar1->Position();
    // Set before the percentage box is written to, since that box reports its changes to this same
    // method.
    adjusting_ = true;
    if (Sender == AdvSpinEditWindowWords) {
        const int words = AdvSpinEditWindowWords->Value();
        // The token count is a divisor below, so nothing is converted before a load has supplied
        // it.
        if (nTokens > 0 && words > AdvSpinEditWindowWords->MinValue()) {
            MyYieldProcess();
            preferring_percent = false;
            const std::int32_t start = track >= 1 ? Nearest(static_cast<double>(nTokens) / (track * 10)) : 0;
            // With the track bar at 0, 15,000 words of 60,000 tokens give 25 percent.
            AdvSpinEditPercent->SetFloatValue((words + start) * 100.0 / nTokens);
        }
    } else if (Sender == AdvSpinEditPercent) {
        preferring_percent = true;
    }
    // Keeps the percentage between 5 and what is left after the track position. At position 3, 85
    // becomes 70 and 2 becomes 5. Position 9 still leaves 10, so the upper limit never falls below
    // the lower one.
    const double percent = std::min(std::max(AdvSpinEditPercent->FloatValue(), 5.0), 100.0 - track * 10);
    if (percent != AdvSpinEditPercent->FloatValue())
        AdvSpinEditPercent->SetFloatValue(percent);
    adjusting_ = false;
    Redraw();
}

// Draws the plot anew at the size of the visible area, which is taken as at least 1 by 1 so that
// the bitmap is never empty. Does nothing until data is loaded.
void TFormMovingWindowPlot::Redraw() {
    if (!mwplotter->ReadyToDisplay())
        return;
    const int width = std::max(1, AdvScrollBox1->ClientWidth());
    const int height = std::max(1, AdvScrollBox1->ClientHeight());
    Image1->Picture().SetSize(width, height);
    Image1->SetBounds(0, 0, width, height);
    TBitmapPlotCanvas canvas(Image1->Picture().Canvas());
    // Both the word count and the percentage are passed; preferring_percent tells the plotter
    // which of them the user set last.
    mwplotter->AdjustView(width, height, AdvTrackBar1->Position(), AdvSpinEditWindowWords->Value(),
                          AdvSpinEditPercent->FloatValue(), canvas, preferring_percent);
    Image1->Invalidate();
}

void TFormMovingWindowPlot::resizeEvent(QResizeEvent* event) {
    TTMSStyleableRepositoryForm::resizeEvent(event);
    // A resize can arrive before DoCreateStuff has made the plotter, hence the null test.
    if (mwplotter && mwplotter->ReadyToDisplay())
        Redraw();
}

void TFormMovingWindowPlot::ButtonRefreshClick(TObject*) {
    Redraw();
}

// The source is the bitmap on screen, so a copy or print shows the current view at its current
// size.
std::unique_ptr<TMetafile> TFormMovingWindowPlot::PictureAsMetafile() const {
    return ConvertBitmapToWindowsMetafile(Image1->Picture());
}

void TFormMovingWindowPlot::ButtonCopyClick(TObject*) {
    wmf = PictureAsMetafile();
    if (!wmf || wmf->Width <= 0 || wmf->Height <= 0)
        return;
    // The clipboard takes pixels; the picture is played into an image of its
    // own size, which goes on as image data.
    QImage image(wmf->Width, wmf->Height, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so parts the picture does not cover would otherwise show
    // garbage.
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&image);
        painter.drawPicture(0, 0, wmf->Picture);
    }
    TClipboardPicture picture;
    picture.Width = image.width();
    picture.Height = image.height();
    // Pixels go in row by row from the top, left to right. The cast makes the multiplication run
    // in size_t rather than int.
    picture.Pixels.reserve(static_cast<std::size_t>(picture.Width) * picture.Height);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            picture.Pixels.push_back(image.pixel(x, y));
    std::shared_ptr<TClipboardBackend> clipboard = Clipboard();
    clipboard->Open();
    clipboard->SetTextAndPicture(nullptr, picture);
    clipboard->Close();
}

// Prints the current view as one job. Throws when the job cannot be started; once it has started,
// EndDoc is called on success and on error alike.
void TFormMovingWindowPlot::ButtonPrintClick(TObject*) {
    wmf = PictureAsMetafile();
    TPrinter& printer = Printer();
    if (!printer.BeginDoc())
        throw Exception("The printer could not start the job.");
    try {
        TKNPrinter_rec record{};
        GetPrinterRec(record);
        TRect area = record.print_to_area;
        // If the printer record gives no usable area, the picture is printed at its own measures
        // from the top left corner.
        if (area.Width() <= 0 || area.Height() <= 0)
            area = TRect{0, 0, wmf->Width, wmf->Height};
        // The picture is stretched to fill the area, so its proportions follow the area and not
        // the screen.
        printer.Canvas().StretchDraw(area, *wmf);
    } catch (...) {
        // The job ends unfinished; the caller hears of the error.
        printer.EndDoc();
        throw;
    }
    printer.EndDoc();
}

} // namespace kn
