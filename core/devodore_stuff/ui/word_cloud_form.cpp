/*
 * Runs the window that shows a word cloud: a picture in a scrolling area, beside a panel with
 * buttons, spin edits and a label for the word under the mouse. The words come from a text list
 * the window owns or from a result list of the caller's, and txt_based says which of them a
 * refresh and the label use. Both ComputeTheCloud variants set their list back to its start, hand
 * the cloud a count and a function that fetches the next word, and end in DrawTheCloud.
 * LoadSettings belongs before the drawing, since it sets the frequency range and makes the spin
 * edits take effect.
 */
#include "core/devodore_stuff/ui/word_cloud_form.h"

#include "components/styledlist/graphics_utilities.h"
#include "components/styledlist/tool_imagelist_master.h"
#include "core/shell/ui/tool_data_module.h"
#include "genpack1/Kdef.h"
#include "genpack1/My_TMSStyleBase.h"
#include "genpack1/Print_utilities.h"
#include "genpack1/TMS_utils.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/qt/help_contexts.h"
#include "platform/ui/qt/menu_extras.h"
#include "platform/ui/qt/place_control.h"
#include "sharedbuf/sharedbuf_records.h"

#include <QApplication>
#include <QClipboard>
#include <QDoubleSpinBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <algorithm>
#include <cmath>

namespace kn {

namespace {

constexpr int32_t kHelpContext = 5510;
constexpr int32_t kSavePicture = 1;
constexpr int32_t kPrintPicture = 4;
constexpr int32_t kCopyPicture = 22;
constexpr int32_t kRefreshPicture = 33;
// These limits serve twice, for the spin edit itself and for the value stored in
// AdvSpinEditChange, so the two cannot drift apart.
constexpr int32_t kMinFontSizeLow = 6;
constexpr int32_t kMinFontSizeHigh = 70;
// The printable area assumed when the printer record names none (no printer
// known yet): a page less its margins, in inches; and the largest area taken
// from a record, so that a damaged one cannot ask for a giant image.
constexpr double kNoPrinterWidthInches = 7.5;
constexpr double kNoPrinterHeightInches = 10;
constexpr double kMaxInches = 60;

TLabel* PlaceCaption(TWinControl* parent, TComponent* owner, int top, const char16_t* text) {
    auto* label = PlaceControl<TLabel>(parent, owner, u"", 8, top, 150, 18);
    label->SetCaption(text);
    return label;
}

// The squeeze spin edits take decimals from 0.2 to 1 in steps of 0.01.
void MakeSqueezeSpinEdit(TAdvSpinEdit& edit) {
    // The type is set before the inner spin box is looked up, since the lookup is for the decimal
    // kind. If none is found, the range and step are left as they are.
    edit.SetSpinType(sptFloat);
    if (auto* spin = edit.findChild<QDoubleSpinBox*>()) {
        spin->setDecimals(2);
        spin->setRange(0.2, 1.0);
        spin->setSingleStep(0.01);
    }
    // Shown until LoadSettings puts the stored value in its place.
    edit.SetFloatValue(0.9);
}

// One inch size of the printable area, in screen pixels.
int32_t CloudPixels(double inches, int ppi) {
    // At 96 pixels per inch 8 inches give 768, while 100 inches are first cut to 60 and give 5760.
    return static_cast<int32_t>(Round(std::clamp(inches, 0.0, kMaxInches) * ppi));
}

// A row's details come as columns separated by tabs; a line for each suits the narrow label, so
// "kite", "13" and "in 2 texts" are shown below one another.
UnicodeString LinesOfTabs(const UnicodeString& text) {
    UnicodeString lines = text;
    std::replace(lines.begin(), lines.end(), u'\t', u'\n');
    return lines;
}

} // namespace

// --- TMyCloudTXTList

TWordFreqAndSourceNum TMyCloudTXTList::GetNextCloudDatum() {
    // Stays at its default when the position is outside the list, which is what a caller receives
    // after the last word.
    TWordFreqAndSourceNum datum;
    if (nextWordCloudNum >= 0 && nextWordCloudNum < Count())
        datum = {Strings(nextWordCloudNum), GetOne(nextWordCloudNum), nextWordCloudNum + 1};
    // Moves on even past the end, so the list yields nothing more until ComputeTheCloud sets the
    // position back to 0. With four words, calls one to four return the numbers 1 to 4.
    ++nextWordCloudNum;
    return datum;
}

// --- TCloudImage

TCloudImage::TCloudImage(TComponent* owner) : TGraphicControl(owner) {
    // Without tracking Qt reports mouse moves only while a button is held down, and the label
    // would not follow the pointer.
    setMouseTracking(true);
}

// The widget gets the size of the picture, so that the scroll area can scroll over all of it and a
// mouse position can be used directly as a picture pixel.
void TCloudImage::SetPictureSize(int32_t width, int32_t height) {
    picture_.SetSize(width, height);
    setFixedSize(std::max(width, 0), std::max(height, 0));
}

// Shows the picture as it stands. Drawing into the picture does not repaint the widget by itself,
// so the code that draws has to call update() afterwards.
void TCloudImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, picture_.Image());
}

void TCloudImage::mouseMoveEvent(QMouseEvent* event) {
    if (OnMouseMove)
        OnMouseMove(static_cast<int32_t>(event->position().x()), static_cast<int32_t>(event->position().y()));
}

// --- TFormWordCloud

TFormWordCloud::TFormWordCloud(TComponent* owner, TDataModuleKorvane* data_module)
    : TTMSStyleableRepositoryForm(owner) {
    SetName(u"FormWordCloud");
    setWindowFlag(Qt::Tool);
    resize(668, 771);

    Splitter1 = new QSplitter(ClientWidget());
    auto* layout = new QHBoxLayout(ClientWidget());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Splitter1);

    AdvScrollBox1 = new QScrollArea(Splitter1);
    AdvScrollBox1->setObjectName(QStringLiteral("AdvScrollBox1"));
    Image1 = new TCloudImage(this);
    Image1->SetName(u"Image1");
    Image1->OnMouseMove = [this](int32_t x, int32_t y) { AdvScrollBox1MouseMove(x, y); };
    // The scroll area takes the image over as its child and shows it at its own fixed size.
    AdvScrollBox1->setWidget(Image1);
    SetHelpContext(*Image1, kHelpContext);

    AdvPanel1 = new TAdvPanel(this);
    AdvPanel1->SetName(u"AdvPanel1");
    Splitter1->addWidget(AdvScrollBox1);
    Splitter1->addWidget(AdvPanel1);
    // Extra width goes to the picture when the window grows, and the panel keeps its own.
    Splitter1->setStretchFactor(0, 1);
    AdvPanel1->setMinimumWidth(170);
    SetHelpContext(*AdvPanel1, kHelpContext);

    struct Button {
        // A reference to the window's own pointer, so that the loop below fills in the members
        // themselves.
        TAdvGlowButton*& button;
        const char16_t* name;
        const char16_t* caption;
    };
    int top = 8;
    for (const Button& b : {Button{AdvGlowButtonCopy, u"AdvGlowButtonCopy", u"Copy"},
                            Button{AdvGlowButtonPrint, u"AdvGlowButtonPrint", u"Print"},
                            Button{AdvGlowButtonSAve, u"AdvGlowButtonSAve", u"Save"},
                            Button{AdvGlowButtonRefresh, u"AdvGlowButtonRefresh", u"Refresh"}}) {
        b.button = PlaceControl<TAdvGlowButton>(AdvPanel1, this, b.name, 8, top, 150, 30);
        b.button->SetCaption(b.caption);
        // A button is 30 high with a gap of 6. Starting from 8, four buttons leave top at 152, and
        // the controls further down are placed from there.
        top += 36;
    }
    AdvGlowButtonCopy->SetOnClick(TNotifyEvent(this, &TFormWordCloud::AdvGlowButtonCopyClick));
    // Save shares its handler with Copy, which tells them apart by the sender.
    AdvGlowButtonSAve->SetOnClick(TNotifyEvent(this, &TFormWordCloud::AdvGlowButtonCopyClick));
    AdvGlowButtonPrint->SetOnClick(TNotifyEvent(this, &TFormWordCloud::AdvGlowButtonPrintClick));
    AdvGlowButtonRefresh->SetOnClick(TNotifyEvent(this, &TFormWordCloud::AdvGlowButtonRefreshClick));

    PlaceCaption(AdvPanel1, this, top + 4, u"min. font size");
    AdvSpinEditMinFontSize =
        PlaceControl<TAdvSpinEdit>(AdvPanel1, this, u"AdvSpinEditMinFontSize", 8, top + 24, 150, 24);
    AdvSpinEditMinFontSize->SetMinValue(kMinFontSizeLow);
    AdvSpinEditMinFontSize->SetMaxValue(kMinFontSizeHigh);
    AdvSpinEditMinFontSize->SetValue(kMinFontSizeLow);
    PlaceCaption(AdvPanel1, this, top + 54, u"horizontal spacing");
    AdvSpinEditHorz = PlaceControl<TAdvSpinEdit>(AdvPanel1, this, u"AdvSpinEditHorz", 8, top + 74, 150, 24);
    MakeSqueezeSpinEdit(*AdvSpinEditHorz);
    PlaceCaption(AdvPanel1, this, top + 104, u"vertical");
    AdvSpinEditVert = PlaceControl<TAdvSpinEdit>(AdvPanel1, this, u"AdvSpinEditVert", 8, top + 124, 150, 24);
    MakeSqueezeSpinEdit(*AdvSpinEditVert);
    // The handler is attached after the starting values are set, so building the window does not
    // count as a change by the user.
    for (TAdvSpinEdit* edit : {AdvSpinEditMinFontSize, AdvSpinEditHorz, AdvSpinEditVert})
        edit->SetOnChange(TNotifyEvent(this, &TFormWordCloud::AdvSpinEditChange));

    Label1 = PlaceControl<TLabel>(AdvPanel1, this, u"Label1", 8, top + 160, 150, 200);
    // The module is optional and is not owned. Without it the image and the panel get no popup
    // menu, and with it it has to outlive their use of the menu.
    if (data_module != nullptr) {
        SetControlPopupMenu(*Image1, data_module->PopupActionBar1);
        SetControlPopupMenu(*AdvPanel1, data_module->PopupActionBar1);
    }

    SavePictureDialog1.DefaultExt = u"png";
    SavePictureDialog1.Filter = u"PNG (*.png)|*.png|Bitmaps (*.bmp)|*.bmp|JPEG (*.jpg)|*.jpg|";

    // Gives null when the system has no default printer, and printing then does nothing. It is a
    // replaceable function, so a caller can direct the output elsewhere, for instance into a PDF
    // file.
    NewPrinter = []() -> std::unique_ptr<QPrinter> {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull())
            return nullptr;
        return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    };
    // Has to come last, because DoCreateStuff works on the buttons and the image made above.
    DoCreate();
}

TFormWordCloud::~TFormWordCloud() = default;

void TFormWordCloud::DoCreateStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoCreateStuff(Sender);
    AddAFormStyler(this);
    SetImagesAndNumberForButton(AdvGlowButtonSAve, kSavePicture);
    SetImagesAndNumberForButton(AdvGlowButtonPrint, kPrintPicture);
    SetImagesAndNumberForButton(AdvGlowButtonCopy, kCopyPicture);
    SetImagesAndNumberForButton(AdvGlowButtonRefresh, kRefreshPicture);
    BaseList = nullptr;

    // The cloud covers the printer's printable area at the screen's
    // resolution, so that a print shows what the screen shows.
    TKNPrinter_rec printer{};
    GetPrinterRec(printer);
    // The same function gives both sizes: true asks for the width and false for the height.
    double width_inches = GetPrintPrintableWidthInches(printer, true);
    double height_inches = GetPrintPrintableWidthInches(printer, false);
    // Written as a negated test so that a size that is not a number also falls back to the assumed
    // page. Both sizes are replaced together, even if one of them was usable.
    if (!(width_inches > 0 && height_inches > 0)) {
        width_inches = kNoPrinterWidthInches;
        height_inches = kNoPrinterHeightInches;
    }
    const int32_t width = CloudPixels(width_inches, logicalDpiX());
    const int32_t height = CloudPixels(height_inches, logicalDpiY());
    Image1->SetPictureSize(width, height);
    // The cloud gets exactly the size of the picture, so the places it works out are pixels of the
    // image.
    cloud = std::make_unique<TWordCloud>(width, height, nullptr);
}

// A light wrapper over the picture's canvas, made anew for each operation, so what is drawn
// through it lands in the picture at once.
TCloudPaintCanvas TFormWordCloud::ImageCanvas() {
    return TCloudPaintCanvas(Image1->Picture().Canvas());
}

void TFormWordCloud::SetTextList(std::unique_ptr<TMyCloudTXTList> list) {
    // This destroys the previous list, which the cloud's function may still point to. That
    // function therefore has to be replaced below in either case, before the cloud asks for a word
    // again.
    fTextlist = std::move(list);
    TMyCloudTXTList* text_list = fTextlist.get();
    if (text_list == nullptr) {
        cloud->SetOnWordCloudWordGetNext(nullptr);
        cloud->SetListItemsCount(0);
        return;
    }
    cloud->SetOnWordCloudWordGetNext([text_list] { return text_list->GetNextCloudDatum(); });
    cloud->SetListItemsCount(text_list->Count());
}

// Draws from the text list the window owns and returns without any change when there is none.
void TFormWordCloud::ComputeTheCloud(const UnicodeString& aCaption) {
    if (!fTextlist)
        return;
    // The previous drawing left the position further on, so without this a refresh would start in
    // the middle of the list or beyond its end.
    fTextlist->nextWordCloudNum = 0;
    txt_based = true;
    TMyCloudTXTList* text_list = fTextlist.get();
    // Set again although SetTextList did so, because drawing a result list in between has put that
    // list's function here.
    cloud->SetOnWordCloudWordGetNext([text_list] { return text_list->GetNextCloudDatum(); });
    cloud->SetListItemsCount(text_list->Count());
    DrawTheCloud(aCaption);
}

// Draws from a list that stays the caller's. The window keeps the pointer for refreshes and for
// the label, so the list must live as long as either may still use it. A null list leaves the
// present cloud alone.
void TFormWordCloud::ComputeTheCloud(TKNBaseLemmaMatchCapableList* Alist, const UnicodeString& aCaption,
                                     TWordCloudWordGetNext AWordCloudWordGetNext) {
    if (Alist == nullptr)
        return;
    // Refresh must redraw this list from now on, not a text list drawn before.
    txt_based = false;
    BaseList = Alist;
    BaseList->cloudData.nextWordCloudNum = 0;
    cloud->SetListItemsCount(BaseList->Count());
    cloud->SetOnWordCloudWordGetNext(std::move(AWordCloudWordGetNext));
    DrawTheCloud(aCaption);
}

void TFormWordCloud::DrawTheCloud(const UnicodeString& aCaption) {
    // The words may land elsewhere this time, so the old label need not fit what is now under the
    // mouse.
    Label1->SetCaption(u"");
    SetCaption(aCaption);
    TTextsett_rec32 text_settings{};
    GetTextSettings(text_settings);
    TCanvas& canvas = Image1->Picture().Canvas();
    canvas.Font.Name = FixedWideText(text_settings.language_info.new_win_font.fontname);
    // The colours are fetched for each drawing, so a change of style shows from the next one on.
    cloud->scrollbox_background_colour = GetABaseTMSColour_CLOUD_BACKGROUND(Global_TMSStyle);
    cloud->pencolour = GetABaseTMSColour_CLOUD_SHAPE(Global_TMSStyle);
    cloud->wordcolour = GetABaseTMSColour_CLOUD_WORD(Global_TMSStyle);
    cloud->shapefillcolour = GetABaseTMSColour_CLOUD_WORD_BACKGROUND(Global_TMSStyle);
    // Taken from the values LoadSettings kept, so that a refresh begins with the same range as the
    // first drawing.
    cloud->min_freq = loaded_min_freq_;
    cloud->max_freq = loaded_max_freq_;

    // Override cursors are stacked by Qt, so this call has to be matched by the restore at the
    // end.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    Show();
    TCloudPaintCanvas cloud_canvas = ImageCanvas();
    cloud->DisplayFramingRect(cloud_canvas);
    cloud->DisplayTheWords(cloud_canvas);
    // Scrolls by half of the visible size: a viewport 480 pixels wide gives 240. Qt limits the
    // value to the scroll bar's range.
    AdvScrollBox1->horizontalScrollBar()->setValue(AdvScrollBox1->viewport()->width() / 2);
    AdvScrollBox1->verticalScrollBar()->setValue(AdvScrollBox1->viewport()->height() / 2);
    Image1->update();
    QGuiApplication::restoreOverrideCursor();
}

void TFormWordCloud::LoadSettings(int32_t aMinFreq, int32_t aMaxFreq, bool needs_sorting,
                                  bool Aallow_case_change, TOutput_results_case Aoutput_case) {
    // Filling the spin edits below can fire their change handler. With the flag off it returns at
    // once, instead of storing half loaded settings and redrawing.
    SettingsLoaded = false;
    ReLoadSettingsFromTextBuf();
    // Follows the reload because that fills the whole settings record and would overwrite the case
    // choices. The output case is taken over just when changing the case is allowed.
    cloud->CloudSettings.allow_case_change = Aallow_case_change;
    if (Aallow_case_change)
        cloud->CloudSettings.output_case = Aoutput_case;
    // When sorting is needed the caller's range is dropped, and 0 and 0 leave the range to be
    // worked out from the data.
    loaded_min_freq_ = needs_sorting ? 0 : aMinFreq;
    loaded_max_freq_ = needs_sorting ? 0 : aMaxFreq;
    cloud->min_freq = loaded_min_freq_;
    cloud->max_freq = loaded_max_freq_;
    AdvSpinEditMinFontSize->SetValue(cloud->CloudSettings.min_font_size);
    AdvSpinEditHorz->SetFloatValue(cloud->CloudSettings.horz_squeeze);
    AdvSpinEditVert->SetFloatValue(cloud->CloudSettings.vert_squeeze);
    SettingsLoaded = true;
}

void TFormWordCloud::ReLoadSettingsFromTextBuf() {
    if (cloud)
        GetWordCloudSettings(cloud->CloudSettings);
}

// Draws again under the present caption. For a result list the function already held by the cloud
// is handed back in; it is passed by value, so replacing the cloud's own with it is sound. Before
// anything has been drawn BaseList is null and nothing happens.
void TFormWordCloud::AdvGlowButtonRefreshClick(TObject*) {
    if (txt_based)
        ComputeTheCloud(Caption());
    else
        ComputeTheCloud(BaseList, Caption(), cloud->OnWordCloudWordGetNext());
}

void TFormWordCloud::AdvScrollBox1MouseMove(int32_t x, int32_t y) {
    TCloudPaintCanvas canvas = ImageCanvas();
    // The number counts from 1, and anything below 1 means that no word is there. The image is
    // updated in either case, because a light may have gone on or out.
    const int32_t n = cloud->ItemAt(canvas, x, y);
    Image1->update();
    if (n < 1) {
        Label1->SetCaption(u"");
    } else if (BaseList != nullptr && !txt_based) {
        if (BaseList->cloudData.is_patterns_data) {
            // GetOneCloudDatum counts from 0 and so gets n - 1, while EntryDetailsAsString below
            // takes n itself.
            const TWordFreqAndSourceNum datum = BaseList->GetOneCloudDatum(n - 1);
            Label1->SetCaption(datum.w + u"\n" + IntToStr(datum.f));
        } else {
            Label1->SetCaption(LinesOfTabs(BaseList->EntryDetailsAsString(n)));
        }
    } else if (txt_based && fTextlist && fTextlist->Count() >= n) {
        // Gives for example "KITE (13)". The count was checked first, so a number beyond the list
        // leaves the label as it was.
        Label1->SetCaption(Format(u"%s (%d)", {fTextlist->Strings(n - 1), fTextlist->GetOne(n - 1)}));
    }
    // Lets the new label and light be painted now rather than after the mouse has stopped. Other
    // waiting events are handled here too, so the method should not rely on earlier values after
    // this call.
    QCoreApplication::processEvents();
}

// Serves both Copy and Save. The highlight is taken out first so that the lit box does not end up
// in the picture, and the image is updated at the end even if the dialog was cancelled, since the
// light is gone by then.
void TFormWordCloud::AdvGlowButtonCopyClick(TObject* Sender) {
    TCloudPaintCanvas canvas = ImageCanvas();
    cloud->TryToClearAnyHighlightedRect(canvas);
    if (Sender == AdvGlowButtonCopy) {
        const TBitmap& copy = PaintedBitmap(cloud->CopiedImage(canvas));
        QGuiApplication::clipboard()->setImage(copy.Image());
    } else if (SavePictureDialog1.Execute()) {
        cloud->SaveImage(canvas, SavePictureDialog1.FileName);
    }
    Image1->update();
}

void TFormWordCloud::AdvGlowButtonPrintClick(TObject*) {
    // Both an unset function and one that returns null end the printing quietly.
    std::unique_ptr<QPrinter> printer = NewPrinter ? NewPrinter() : nullptr;
    if (!printer)
        return;
    // Declared after the printer, so it is destroyed before the device it paints on.
    QPainter painter;
    try {
        // A failed start is thrown into the handler below, so that it is cleaned up in the same
        // way as a failure halfway.
        if (!painter.begin(printer.get()))
            throw Exception(u"The printer could not start the document.");
        TCloudPaintCanvas canvas = ImageCanvas();
        cloud->TryToClearAnyHighlightedRect(canvas);
        wmf = ConvertBitmapToWindowsMetafile(PaintedBitmap(cloud->CopiedImage(canvas)));
        TKNPrinter_rec record{};
        GetPrinterRec(record);
        // The area is in printer dots. If the record holds none, the whole page as the painter's
        // device reports it is used.
        QRect area(record.print_area_in_print_dots.Left, record.print_area_in_print_dots.Top,
                   record.print_area_in_print_dots.Width(), record.print_area_in_print_dots.Height());
        if (area.width() <= 0 || area.height() <= 0)
            area = QRect(0, 0, painter.device()->width(), painter.device()->height());
        if (wmf->Width > 0 && wmf->Height > 0) {
            painter.save();
            painter.translate(area.topLeft());
            // Each direction gets its own factor so that the picture fills the area: 768 by 960 on
            // 4800 by 6000 dots is scaled by 6.25 both ways. Areas of another shape than the
            // picture would stretch it.
            painter.scale(double(area.width()) / wmf->Width, double(area.height()) / wmf->Height);
            painter.drawPicture(0, 0, wmf->Picture);
            painter.restore();
        }
        // Ending the painter completes the document, so it comes before the metafile is released
        // and the printer goes away.
        painter.end();
        wmf.reset();
    } catch (...) {
        // The painter has to let go of the printer before the job is aborted. The exception is
        // then passed on, so the caller still learns of the failure.
        if (painter.isActive())
            painter.end();
        printer->abort();
        wmf.reset();
        throw;
    }
    Image1->update();
}

void TFormWordCloud::AdvSpinEditChange(TObject* Sender) {
    if (!SettingsLoaded)
        return;
    // Only the setting whose edit changed is taken over, so the others keep their stored precision
    // instead of being rounded to the decimals an edit shows.
    if (Sender == AdvSpinEditHorz)
        cloud->CloudSettings.horz_squeeze = static_cast<float>(AdvSpinEditHorz->FloatValue());
    else if (Sender == AdvSpinEditVert)
        cloud->CloudSettings.vert_squeeze = static_cast<float>(AdvSpinEditVert->FloatValue());
    else if (Sender == AdvSpinEditMinFontSize)
        cloud->CloudSettings.min_font_size =
            std::clamp(AdvSpinEditMinFontSize->Value(), kMinFontSizeLow, kMinFontSizeHigh);
    // Stored before the redraw and as a whole record, so the case choices held by the cloud go
    // along with the changed value. The refresh then draws whichever list is current.
    SetWordCloudSettings(cloud->CloudSettings);
    AdvGlowButtonRefreshClick(Sender);
}

} // namespace kn
