/*
 * Plays a recorded page back at a chosen zoom and passes paging, printing and changed settings on
 * to the owner's handler. After AssignStuff, a page goes through StartRecording, PrepareBlankPage,
 * the owner's drawing, SaveToAStream and ShowThePage, in that order, because a recording must be
 * closed before its bytes can be copied and replayed. Zooming replays the stored bytes and needs
 * no new drawing. The print organiser holds the settings that the buttons and edits change, and
 * ApplyPrinterSettings turns them into page sizes before the owner is told. Two flags keep
 * controls that the code fills in from acting like user input.
 */
#include "tindral/frame/GridPrintPreviewU.h"

#include "components/gridcells/GridHandlerU.h"
#include "components/styledlist/tool_imagelist_master.h"
#include "genpack1/kdef_mini.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/qt/place_control.h"
#include "platform/win/messages.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPicture>
#include <algorithm>
#include <cstring>

namespace kn {

namespace {

constexpr std::uint32_t kMsgHelpRequest = 1168;
constexpr std::int32_t kHatchStep = 8;
// Longest header or footer text handed to the print organiser, in UTF-16 units;
// HeaderOrFooterEntered cuts the rest.
constexpr std::size_t kHeaderFooterLength = 80;

// Buttons are 32 wide and the callers step `left` by 36, which leaves 4 pixels between neighbours.
TAdvGlowButton* BarButton(TForm* form, const char16_t* name, int left, const char* hint, int image) {
    auto* button = PlaceControl<TAdvGlowButton>(form, name, left, 4, 32, 30);
    button->setToolTip(QString::fromUtf8(hint));
    SetImagesAndNumberForButton(button, image);
    return button;
}

} // namespace

TPapersize_rec PreviewPaperSize(const TKNPrinter_rec& rec) {
    // Both sides must be stated: a width of 210 with a height of 0 still falls through to the
    // rectangle.
    if (rec.current_papersize.MMwidth > 0 && rec.current_papersize.MMheight > 0)
        return rec.current_papersize;
    // An inverted rectangle gives 0 rather than a negative size, which ShowThePage then refuses to
    // draw.
    return TPapersize_rec{std::max(0, rec.print_area_MM.Right - rec.print_area_MM.Left),
                          std::max(0, rec.print_area_MM.Bottom - rec.print_area_MM.Top)};
}

// The page as a picture that the mouse drags about inside the scroll box.
class TPreviewPicture : public QWidget {
public:
    TPreviewPicture(QWidget* parent, TKNFormPrintPreview& form) : QWidget(parent), form_(form) {
        setToolTip(QStringLiteral("drag the image"));
    }
    // Null until ShowThePage has drawn a page, and then replaced as a whole at each redraw.
    QPixmap pixmap;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawPixmap(0, 0, pixmap);
    }
    // The point is relative to the picture, not the scroll box, and PictureMouseMove relies on
    // that.
    void mousePressEvent(QMouseEvent* event) override {
        const QPoint p = event->position().toPoint();
        form_.PictureMouseDown(p.x(), p.y());
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (event->buttons() & Qt::LeftButton) {
            const QPoint p = event->position().toPoint();
            form_.PictureMouseMove(p.x(), p.y());
        }
    }

private:
    // Not owned; the picture sits inside this form's scroll box and so does not outlive it.
    TKNFormPrintPreview& form_;
};

// Builds the controls in code and ties them to their handlers. The organiser and the print handler
// are still null afterwards, so the handlers test for them until AssignStuff has run.
TKNFormPrintPreview::TKNFormPrintPreview(TComponent* owner) : TTMSStyleableRepositoryForm(owner) {
    SetName(u"KNFormPrintPreview");
    resize(700, 760);
    Button100 = BarButton(this, u"Button100", 4, "100%", 325);
    Button100->SetOnClick(TNotifyEvent(this, &TKNFormPrintPreview::Button100Click));
    ButtonFit = BarButton(this, u"ButtonFit", 40, "fit to page", 144);
    ButtonFit->SetOnClick(TNotifyEvent(this, &TKNFormPrintPreview::ButtonFitClick));
    ButtonBack = BarButton(this, u"ButtonBack", 76, "back 1 page", 204);
    ButtonBack->SetOnClick(TNotifyEvent(this, &TKNFormPrintPreview::ButtonBackClick));
    ButtonForward = BarButton(this, u"ButtonForward", 112, "forward 1 page", 203);
    ButtonForward->SetOnClick(TNotifyEvent(this, &TKNFormPrintPreview::ButtonForwardClick));
    ButtonPrint = BarButton(this, u"ButtonPrint", 148, "print", 4);
    ButtonPrint->SetOnClick(TNotifyEvent(this, &TKNFormPrintPreview::ButtonPrintClick));
    ButtonPortrait = BarButton(this, u"ButtonPortrait", 184, "portrait", 261);
    ButtonPortrait->SetOnClick(TNotifyEvent(this, &TKNFormPrintPreview::ButtonPortraitClick));
    ButtonLandscape = BarButton(this, u"ButtonLandscape", 220, "landscape", 260);
    ButtonLandscape->SetOnClick(TNotifyEvent(this, &TKNFormPrintPreview::ButtonLandscapeClick));
    ButtonMonochrome = BarButton(this, u"ButtonMonochrome", 256, "monochrome or colour", 60);
    ButtonMonochrome->SetOnClick(TNotifyEvent(this, &TKNFormPrintPreview::ButtonMonochromeClick));
    ButtonHelp = BarButton(this, u"ButtonHelp", 292, "help", 144);
    ButtonHelp->SetOnClick(TNotifyEvent(this, &TKNFormPrintPreview::ButtonHelpClick));
    ComboZoom = PlaceControl<TComboBox>(this, u"ComboZoom", 332, 8, 110, 24);
    ComboZoom->SetOnChange(TNotifyEvent(this, &TKNFormPrintPreview::ComboZoomChange));

    Pager = PlaceControl<TAdvOfficePager>(this, u"Pager", 0, 40, 700, 720);
    PagePreview = new TAdvOfficePage(this);
    PagePreview->SetCaption(u"preview");
    // Added first, so it has page index 0, which DoShowStuff selects.
    Pager->AddAdvPage(PagePreview);
    PageHeaderFooter = new TAdvOfficePage(this);
    PageHeaderFooter->SetCaption(u"header && footer");
    Pager->AddAdvPage(PageHeaderFooter);

    ScrollBox = PlaceControl<TPanel>(PagePreview, this, u"ScrollBox", 0, 0, 690, 680);
    // A child of the scroll box, so its position is the page's offset inside the box: 0 at the top
    // left, negative once dragged.
    Picture = new TPreviewPicture(ScrollBox, *this);
    Picture->move(0, 0);

    GroupHeader = PlaceControl<TGroupBox>(PageHeaderFooter, this, u"GroupHeader", 8, 8, 660, 60);
    GroupHeader->SetCaption(u"Header");
    EditHeader = PlaceControl<TEdit>(GroupHeader, this, u"EditHeader", 8, 24, 560, 24);
    CheckShowHeader = PlaceControl<TCheckBox>(GroupHeader, this, u"CheckShowHeader", 580, 24, 70, 24);
    CheckShowHeader->SetCaption(u"Show");
    CheckShowHeader->SetOnClick(TNotifyEvent(this, &TKNFormPrintPreview::CheckShowHeaderClick));
    GroupFooter = PlaceControl<TGroupBox>(PageHeaderFooter, this, u"GroupFooter", 8, 76, 660, 60);
    GroupFooter->SetCaption(u"Footer");
    EditFooter = PlaceControl<TEdit>(GroupFooter, this, u"EditFooter", 8, 24, 560, 24);
    CheckShowFooter = PlaceControl<TCheckBox>(GroupFooter, this, u"CheckShowFooter", 580, 24, 70, 24);
    CheckShowFooter->SetCaption(u"Show");
    CheckShowFooter->SetOnClick(TNotifyEvent(this, &TKNFormPrintPreview::CheckShowFooterClick));
    // The filter goes on the inner line edit because that is the widget that receives the key
    // presses.
    for (TEdit* edit : {EditHeader, EditFooter})
        if (auto* line = edit->findChild<QLineEdit*>())
            line->installEventFilter(this);
    DoCreate();
    SetCaption(u"Print Preview");
}

// Members are destroyed in reverse order of declaration, so without the explicit reset MetaFile
// would go before the canvas that records into it.
TKNFormPrintPreview::~TKNFormPrintPreview() {
    // Completes a recording still open before the metafile goes.
    MetaFileCanvas.reset();
}

// Enter stores the header or footer text and is swallowed by returning true; other events go on to
// the base class. Text typed without Enter is not stored.
bool TKNFormPrintPreview::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (EditHeader->isAncestorOf(static_cast<QWidget*>(watched))) {
                HeaderOrFooterEntered(true);
                return true;
            }
            if (EditFooter->isAncestorOf(static_cast<QWidget*>(watched))) {
                HeaderOrFooterEntered(false);
                return true;
            }
        }
    }
    return TTMSStyleableRepositoryForm::eventFilter(watched, event);
}

// Replaces the list with setting_zoom_ raised, so that a change event fired meanwhile makes
// ComboZoomChange return at once.
void TKNFormPrintPreview::SetZoomItems(const std::vector<UnicodeString>& items) {
    TStringList list;
    for (const UnicodeString& item : items)
        list.Add(item);
    setting_zoom_ = true;
    ComboZoom->Items().Assign(list);
    setting_zoom_ = false;
}

void TKNFormPrintPreview::SelectZoomEntry(const UnicodeString& entry) {
    setting_zoom_ = true;
    ComboZoom->SetItemIndex(ComboZoom->Items().IndexOf(entry));
    // A percentage without an entry is shown as typed text. After a fit of 61, for example,
    // Button100 returns to "61%", and ComboZoomChange then reads it from the text.
    if (ComboZoom->ItemIndex() < 0)
        ComboZoom->SetText(entry);
    setting_zoom_ = false;
}

// Keeps the three pointers without taking ownership, so they must stay valid while the window uses
// them. The zoom starts again at 50, which selects "50%", and the fit percentage is a placeholder
// until FitZoomToWindow measures the page. Nothing is drawn here.
void TKNFormPrintPreview::AssignStuff(TForm* AOwnerForm, TPrinterOrganiser* aPrintOrganiser,
                                      TBasePrintHandler* aPreviewHandler) {
    fOwnerForm = AOwnerForm;
    fPrintOrganiser = aPrintOrganiser;
    PreviewHandler = aPreviewHandler;
    fPreviewFormGrid = nullptr;
    zoom_percent = 50;
    page_fits_scrollbox_percent = 50;
    last_zoom100 = false;
    zoom100_ = TZoom100{};
    const std::vector<UnicodeString> items = StartingZoomItems();
    SetZoomItems(items);
    setting_zoom_ = true;
    ComboZoom->SetItemIndex(StartingZoomIndex(items, zoom_percent));
    setting_zoom_ = false;
}

TCanvas& TKNFormPrintPreview::StartRecording() {
    // The old canvas is closed first; assigning alone would build the new one on MetaFile while
    // the old recording was still open.
    MetaFileCanvas.reset();
    MetaFileCanvas = std::make_unique<TMetafileCanvas>(MetaFile, nullptr, u"Korvane Tools", u"Korvane Tools");
    return *MetaFileCanvas;
}

// Draws the paper under the owner's page, so it must run after StartRecording and before the owner
// draws. Without an organiser or an open recording it does nothing.
void TKNFormPrintPreview::PrepareBlankPage() {
    if (fPrintOrganiser == nullptr || MetaFileCanvas == nullptr)
        return;
    // The orientation is applied again, in case the printer's changed.
    fPrintOrganiser->SetOrientation(
        static_cast<TPrinterOrientation>(fPrintOrganiser->IniPreferences.orientation));
    const TKNPrinter_rec& rec = fPrintOrganiser->prec;
    const std::int32_t ppi = rec.ScreenPixelsPerPolegada;
    // Converts whole millimetres at the screen's resolution: 210 mm at 96 pixels per inch gives
    // 794.
    const auto px = [ppi](std::int32_t mm) { return MillimetresToPixels(mm, ppi); };
    TCanvas& canvas = *MetaFileCanvas;
    const TRect paper{px(rec.print_area_MM.Left), px(rec.print_area_MM.Top), px(rec.print_area_MM.Right),
                      px(rec.print_area_MM.Bottom)};
    canvas.Pen.Color = kMoneyGreen;
    canvas.Pen.Width = 1;
    canvas.Brush.Style = bsClear;
    canvas.Rectangle(paper);
    // Cross-hatching: lines across and down every few pixels.
    for (std::int32_t y = paper.Top; y < paper.Bottom; y += kHatchStep) {
        canvas.MoveTo(paper.Left, y);
        canvas.LineTo(paper.Right, y);
    }
    for (std::int32_t x = paper.Left; x < paper.Right; x += kHatchStep) {
        canvas.MoveTo(x, paper.Top);
        canvas.LineTo(x, paper.Bottom);
    }
    // The white rectangle is painted over the hatching, which therefore stays visible only in the
    // margins. Drawn the other way round, the lines would cross the page.
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Color = 0xFFFFFF;
    // One pixel larger on each side, so that the outline frames the printable area instead of
    // covering its edge.
    canvas.Rectangle(px(rec.print_to_area_MM.Left) - 1, px(rec.print_to_area_MM.Top) - 1,
                     px(rec.print_to_area_MM.Right) + 1, px(rec.print_to_area_MM.Bottom) + 1);
}

// Without an open recording the previous page stays in Stream, so a second call in a row is
// harmless.
void TKNFormPrintPreview::SaveToAStream() {
    if (MetaFileCanvas == nullptr)
        return;
    // Destroying the canvas completes the recording; the bytes are read only after that. Stream
    // gets its own copy, so the next recording cannot disturb the page on show.
    MetaFileCanvas.reset();
    Stream = QByteArray(MetaFile.Picture.data(), static_cast<qsizetype>(MetaFile.Picture.size()));
}

// Without an organiser the name is empty and the orientation reads as portrait.
UnicodeString TKNFormPrintPreview::PrinterAndOrientation() const {
    UnicodeString name;
    bool landscape = false;
    if (fPrintOrganiser != nullptr) {
        name = UnicodeString(fPrintOrganiser->prec.nome);
        landscape = fPrintOrganiser->IniPreferences.orientation == poLandscape;
    }
    return Format(u"%s (%s)", {name, UnicodeString(landscape ? u"landscape" : u"portrait")});
}

const QPixmap& TKNFormPrintPreview::PagePixmap() const {
    return Picture->pixmap;
}

QPoint TKNFormPrintPreview::PicturePosition() const {
    return Picture->pos();
}

// Does nothing while the owner is drawing or before a page has been saved, so the last picture
// stays on show.
void TKNFormPrintPreview::ShowThePage() {
    if (Busy() || Stream.isEmpty() || fPrintOrganiser == nullptr)
        return;
    QPicture page;
    page.setData(Stream.constData(), static_cast<uint>(Stream.size()));
    const std::int32_t ppi = fPrintOrganiser->prec.ScreenPixelsPerPolegada;
    const std::int32_t w = ZoomedPixels(zoom_percent, MetaFile.Width, ppi);
    const std::int32_t h = ZoomedPixels(zoom_percent, MetaFile.Height, ppi);
    // The recording is in screen pixels at full size, so these are the dimensions it has to be
    // scaled from.
    const std::int32_t full_w = ZoomedPixels(100, MetaFile.Width, ppi);
    const std::int32_t full_h = ZoomedPixels(100, MetaFile.Height, ppi);
    // A pixmap without area cannot be painted on, and the full sizes are divisors below. MetaFile
    // has a size once ApplyPrinterSettings or the owner has set it.
    if (w <= 0 || h <= 0 || full_w <= 0 || full_h <= 0)
        return;
    QPixmap pixmap(w, h);
    pixmap.fill(Qt::white);
    {
        // The inner scope ends the painter before the pixmap is copied to the picture.
        QPainter painter(&pixmap);
        // The ratio of rounded sizes is used instead of zoom / 100, so the page fills the pixmap
        // exactly: 397 of 794 pixels at 50%.
        painter.scale(static_cast<double>(w) / full_w, static_cast<double>(h) / full_h);
        page.play(&painter);
    }
    Picture->pixmap = pixmap;
    Picture->resize(w, h);
    // The lower drag limits: a box of 690 and a page of 794 give -104, the offset at which the
    // right edges meet. A page smaller than the box gives a positive limit, and DragAllowed then
    // refuses any move.
    LX = ScrollBox->width() - w;
    LY = ScrollBox->height() - h;
    Picture->update();
}

void TKNFormPrintPreview::PictureToTopLeft() {
    Picture->move(0, 0);
}

// The path for every zoom change, by the list, by typing or by the two zoom buttons: the text
// becomes zoom_percent, and the stored page is drawn again from its top left.
void TKNFormPrintPreview::ComboZoomChange(TObject*) {
    if (setting_zoom_ || Busy())
        return;
    // Works on a copy of the entries, since ZoomFromText may insert one; a changed count shows
    // that it did.
    std::vector<UnicodeString> items;
    for (int i = 0; i < ComboZoom->Items().Count(); ++i)
        items.push_back(ComboZoom->Items()[i]);
    const std::size_t before = items.size();
    const UnicodeString text = ComboZoom->Text();
    zoom_percent = ZoomFromText(text, page_fits_scrollbox_percent, items);
    if (items.size() != before) {
        SetZoomItems(items);
        setting_zoom_ = true;
        // Filling the list again can disturb what the box shows, so the text read earlier is put
        // back.
        ComboZoom->SetText(text);
        setting_zoom_ = false;
    }
    // An offset that was valid at the old zoom may lie outside the new drag limits.
    PictureToTopLeft();
    ShowThePage();
}

void TKNFormPrintPreview::ButtonFitClick(TObject*) {
    // The entry has no digits, so ZoomFromText answers with page_fits_scrollbox_percent. Selecting
    // it is silenced by setting_zoom_, hence the direct call that follows.
    SelectZoomEntry(u"fit to page");
    ComboZoomChange(nullptr);
}

// Switches between 100% and the zoom before it: from 80, the first click gives 100 and the second
// 80 again. The public last_zoom fields are copies of zoom100_.
void TKNFormPrintPreview::Button100Click(TObject*) {
    SelectZoomEntry(ToggleZoom100(zoom100_, zoom_percent));
    last_zoom100 = zoom100_.on;
    last_zoom = zoom100_.last_zoom;
    ComboZoomChange(nullptr);
}

void TKNFormPrintPreview::Request(std::uint32_t code) {
    if (PreviewHandler != nullptr)
        PreviewHandler->HandlePreviewRequest(code, 0);
}

void TKNFormPrintPreview::ButtonBackClick(TObject*) {
    Request(kPreviewPreviousPage);
}

void TKNFormPrintPreview::ButtonForwardClick(TObject*) {
    Request(kPreviewNextPage);
}

void TKNFormPrintPreview::ButtonPrintClick(TObject*) {
    Request(kPreviewPrint);
}

void TKNFormPrintPreview::ButtonHelpClick(TObject*) {
    // Posted rather than sent, so the click handler returns before the help request is dealt with.
    PostMessage(global_own_HWnd, kMsgHelpRequest, kPrintPreviewHelpContext, 0);
}

void TKNFormPrintPreview::DoActivateStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoActivateStuff(Sender);
    Request(kPreviewActivated);
}

// Brings everything derived from the organiser's settings up to date. The order matters: margins
// and paper size come first, then MetaFile's size, then the event and the owner's request, so that
// both receivers find the new sizes. It does not show the page itself; the orientation and colour
// handlers do that afterwards.
void TKNFormPrintPreview::ApplyPrinterSettings() {
    if (fPrintOrganiser == nullptr)
        return;
    TPrintMarginInches margins{};
    // Copies as many bytes as the margin array holds, so MarginInches must be at least that large
    // and laid out alike.
    std::memcpy(margins.data(), fPrintOrganiser->IniPreferences.MarginInches, sizeof margins);
    fPrintOrganiser->SetPrinterSizesToMargins(
        margins, static_cast<TScreenMeasurementUnits>(fPrintOrganiser->IniPreferences.units));
    const TPapersize_rec paper = PreviewPaperSize(fPrintOrganiser->prec);
    // Whole millimetres to hundredths: 210 becomes 21000.
    MetaFile.Width = paper.MMwidth * 100;
    MetaFile.Height = paper.MMheight * 100;
    if (OnPrintSettingsChanged)
        OnPrintSettingsChanged(this, fPrintOrganiser->IniPreferences, fPrintOrganiser->prec);
    Request(kPreviewSettingsChanged);
}

void TKNFormPrintPreview::ButtonPortraitClick(TObject*) {
    if (fPrintOrganiser == nullptr)
        return;
    // Set before ApplyPrinterSettings, which takes the paper size from the organiser's record.
    fPrintOrganiser->SetOrientation(poPortrait);
    ApplyPrinterSettings();
    ShowThePage();
}

void TKNFormPrintPreview::ButtonLandscapeClick(TObject*) {
    if (fPrintOrganiser == nullptr)
        return;
    fPrintOrganiser->SetOrientation(poLandscape);
    ApplyPrinterSettings();
    ShowThePage();
}

// Picks the button's picture from the stored setting, so it must follow ToggleMonochrome. Without
// an organiser it shows the colour one.
void TKNFormPrintPreview::SetMonochromeImage() {
    const bool mono = fPrintOrganiser != nullptr && fPrintOrganiser->IniPreferences.monochrome != 0;
    SetImagesAndNumberForButton(ButtonMonochrome, mono ? 262 : 60);
}

void TKNFormPrintPreview::ButtonMonochromeClick(TObject*) {
    if (fPrintOrganiser == nullptr)
        return;
    fPrintOrganiser->ToggleMonochrome();
    SetMonochromeImage();
    ApplyPrinterSettings();
    ShowThePage();
}

void TKNFormPrintPreview::HeaderOrFooterEntered(bool IsHeader) {
    if (fPrintOrganiser == nullptr)
        return;
    UnicodeString text = (IsHeader ? EditHeader : EditFooter)->Text();
    if (text.size() > kHeaderFooterLength)
        text.resize(kHeaderFooterLength);
    // The text also decides whether it is printed: emptying the edit switches the header or footer
    // off, and any other text switches it on.
    fPrintOrganiser->SetHeaderOrFooterAndWanted(text, IsHeader, !text.empty());
    ApplyPrinterSettings();
}

void TKNFormPrintPreview::CheckShowHeaderClick(TObject*) {
    // DoShowStuff sets the check boxes from the stored settings; without the flag that would write
    // them back and ask for a redraw.
    if (fPrintOrganiser == nullptr || setting_controls_)
        return;
    // Passes the stored text, not the edit's, so typing that was not confirmed with Enter is left
    // out.
    fPrintOrganiser->SetHeaderOrFooterAndWanted(UnicodeString(fPrintOrganiser->IniPreferences.Header), true,
                                                CheckShowHeader->Checked());
    ApplyPrinterSettings();
}

void TKNFormPrintPreview::CheckShowFooterClick(TObject*) {
    if (fPrintOrganiser == nullptr || setting_controls_)
        return;
    fPrintOrganiser->SetHeaderOrFooterAndWanted(UnicodeString(fPrintOrganiser->IniPreferences.Footer), false,
                                                CheckShowFooter->Checked());
    ApplyPrinterSettings();
}

// Updates the percentage that "fit to page" stands for, from the page's height alone. The current
// zoom stays until that entry is chosen.
void TKNFormPrintPreview::FitZoomToWindow() {
    if (fPrintOrganiser == nullptr)
        return;
    // Skipped while the page or the screen has no size.
    if (const auto fit = FitToPagePercent(ScrollBox->height(), MetaFile.Height,
                                          fPrintOrganiser->prec.ScreenPixelsPerPolegada))
        page_fits_scrollbox_percent = std::clamp(*fit, kMinimumZoom, kMaximumZoom);
}

void TKNFormPrintPreview::resizeEvent(QResizeEvent* event) {
    TTMSStyleableRepositoryForm::resizeEvent(event);
    // Pager is null until the constructor reaches it, so an earlier resize touches no controls.
    if (Pager != nullptr) {
        Pager->SetBounds(0, 40, width(), std::max(0, height() - 40));
        // Keeps the constructor's proportions: a window of 700 by 760 gives a box of 690 by 680.
        // The floor of 0 covers very small windows.
        ScrollBox->SetBounds(0, 0, std::max(0, width() - 10), std::max(0, height() - 80));
        FitZoomToWindow();
        PictureToTopLeft();
    }
}

void TKNFormPrintPreview::PictureMouseDown(std::int32_t X, std::int32_t Y) {
    SX = X;
    SY = Y;
}

// X - SX is how far the pointer has left the grabbed point. With the picture at -20, grabbed at
// 100 and now at 90, the new left is -30, which brings the grabbed point back under the pointer.
void TKNFormPrintPreview::PictureMouseMove(std::int32_t X, std::int32_t Y) {
    const std::int32_t left = Picture->x() + X - SX;
    const std::int32_t top = Picture->y() + Y - SY;
    // Each axis is judged alone, so a drag stopped at one edge can still slide along the other.
    Picture->move(DragAllowed(left, LX) ? left : Picture->x(), DragAllowed(top, LY) ? top : Picture->y());
}

void TKNFormPrintPreview::DoShowStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoShowStuff(Sender);
    // The first showing is placed 40 pixels down and right of the owner's window; later ones take
    // the remembered rectangle if it has a width.
    if (!has_shown_print_preview && fOwnerForm != nullptr)
        move(fOwnerForm->x() + 40, fOwnerForm->y() + 40);
    else if (has_shown_print_preview && printpreview_last.Right > printpreview_last.Left)
        setGeometry(printpreview_last.Left, printpreview_last.Top,
                    printpreview_last.Right - printpreview_last.Left,
                    printpreview_last.Bottom - printpreview_last.Top);
    has_shown_print_preview = true;
    printpreview_last = TRect{x(), y(), x() + width(), y() + height()};
    SetCaption(PrinterAndOrientation());
    if (fPrintOrganiser != nullptr) {
        const TKNPrintIniPreferences& prefs = fPrintOrganiser->IniPreferences;
        // Raised while the check boxes are filled in, so that their click handlers do not treat
        // this as a user's choice.
        setting_controls_ = true;
        CheckShowHeader->SetChecked(prefs.HeaderWanted != 0);
        CheckShowFooter->SetChecked(prefs.FooterWanted != 0);
        EditHeader->SetText(UnicodeString(prefs.Header));
        EditFooter->SetText(UnicodeString(prefs.Footer));
        setting_controls_ = false;
    }
    SetMonochromeImage();
    // Comes after the window has its place and size, because the fit depends on the scroll box's
    // height.
    FitZoomToWindow();
    Pager->SetActivePageIndex(0);
    PictureToTopLeft();
}

} // namespace kn
