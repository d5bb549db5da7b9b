/*
 * Carries each window of the suite through creation, showing and destruction while keeping its
 * colours and sizes current. Construction sets fonts, events and the message handle; showing
 * restores the ini values and then corrects sizes; destruction saves the values. Style changes
 * come in as posted messages or from the form styler and end in MudancaDeEstilo. Resolution
 * changes come from Qt's screen signals or a posted message and meet in WMDpiChanged, which
 * rescales the form and reruns the correction. That correction visits only ComponentsToResize,
 * which AddAFormStyler fills, and passes its scale and image height through globals shared by the
 * forms.
 */
#include "components/styledlist/baseTMSStyleable_F.h"

#include "components/styledlist/ColourListBoxesAndCombos.h"
#include "components/styledlist/My_StyledTMSComponents_lists.h"
#include "components/styledlist/ReadAndSaveIni.h"
#include "components/styledlist/components_and_ControlsU_base.h"
#include "components/styledlist/components_and_ControlsU_walks.h"
#include "components/styledlist/tool_imagelist_master.h"
#include "genpack1/TMS_utils.h"
#include "genpack1/logging_utilities.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/qt/message_pump.h"
#include "platform/ui/qt/screen_and_mouse.h"
#include "platform/win/window_titles.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <array>
#include <cmath>

namespace kn {

using namespace Tool_image_basics;

namespace {

// Not owned. The destructor of a styleable form clears it when it points to that form, so the next
// one created can take the place.
TForm* main_form = nullptr;

TFormStyleColours StyleColours(int style) {
    TFormStyleColours colours;
    colours.Window = GetABaseTMSBackgroundColour(style);
    colours.Base = GetABaseTMSBackgroundColour(style);
    colours.Text = GetABaseTMSTextColour(style);
    colours.Highlight = GetABaseTMSHighlightBackgroundColour(style);
    colours.HighlightedText = GetABaseTMSHighlightedTextColour(style);
    colours.Button = GetABaseTMSButtonColour(style);
    return colours;
}

// Rounds to the nearest integer, a half to the even neighbour.
int RoundEven(double value) {
    return static_cast<int>(std::nearbyint(value));
}

// Turns an image height into an item or row height: 16 gives 12.8, so 13, and 24 gives 19.2, so
// 19.
int EightTenths(int height) {
    return RoundEven(height * 0.8);
}

// The size correction of one collected component (first matching kind).
void CorrectComponent(TComponent* c, int H, double S) {
    // Only the first matching branch runs, so a kind that derives from a later one has to be
    // tested before it.
    if (auto* colours = dynamic_cast<TColourSharingListbox*>(c)) {
        colours->CorrectForScreenResolucao(S);
    } else if (auto* styled = dynamic_cast<TStyledListbox*>(c)) {
        styled->CorrectForScreenResolucao(S);
    } else if (auto* list_view = dynamic_cast<TAdvListView*>(c)) {
        list_view->SetItemHeight(EightTenths(H));
    } else if (auto* list_box = dynamic_cast<TCustomListBox*>(c)) {
        // Other descendants of TCustomListBox end here unchanged, since no later branch is tried
        // for them.
        if (dynamic_cast<TCheckListBox*>(c) != nullptr || dynamic_cast<TListBox*>(c) != nullptr) {
            list_box->SetItemHeight(EightTenths(H));
            list_box->SetParentFont(true);
        }
    } else if (auto* check_box = dynamic_cast<TAdvOfficeCheckBox*>(c)) {
        CorrectForScreenResImageHeight(check_box, H);
    } else if (dynamic_cast<TAdvOfficeTabSet*>(c) != nullptr ||
               dynamic_cast<TAdvOfficePager*>(c) != nullptr ||
               dynamic_cast<TAdvCustomComboBox*>(c) != nullptr ||
               dynamic_cast<TCustomAdvMenuStyler*>(c) != nullptr ||
               dynamic_cast<TAdvProgressBar*>(c) != nullptr) {
        CorrectForScreenResolucao(c, S);
    } else if (auto* glow = dynamic_cast<TAdvGlowButton*>(c)) {
        // A negative index means the button shows no image, so its image list is left alone.
        if (glow->ImageIndex() >= 0)
            glow->SetImages(&ImageListMain());
    } else if (auto* grid = dynamic_cast<TDrawGrid*>(c)) {
        grid->SetDefaultRowHeight(EightTenths(H));
    }
}

} // namespace

TForm* MainForm() {
    return main_form;
}

// Only a styleable form's destructor resets the pointer, so a caller that sets another kind of
// form must replace it before that form is freed.
void SetMainForm(TForm* form) {
    main_form = form;
}

TTMSStyleableRepositoryForm::TTMSStyleableRepositoryForm(TComponent* owner) : TForm(owner) {
    SetFormStyleColourSource(&StyleColours);
    if (main_form == nullptr)
        main_form = this;
    resize(635, 299);
    SetCaption(u"TMSStyleableRepositoryForm");
    SetPixelsPerInch(Screen.PixelsPerInch());
    // Virtual calls do not reach a derived class during construction, and the qualified name makes
    // that plain. CreateHook later makes the virtual call.
    TTMSStyleableRepositoryForm::DoCreateStuff(this);
    // A derived form's create hook runs once its constructor is done.
    SetOnCreate(TNotifyEvent(this, &TTMSStyleableRepositoryForm::CreateHook));
    handle_ = AllocateHWnd([this](TMessage& message) { WndProc(message); });
    WatchMessageSocket();
}

// The handle goes first so that no posted message reaches a form being torn down. Saving comes
// before the base destructor runs, while the form's components still exist.
TTMSStyleableRepositoryForm::~TTMSStyleableRepositoryForm() {
    DeallocateHWnd(handle_);
    SaveIni(this, ini_name_);
    ComponentsToResize.reset();
    if (main_form == this)
        main_form = nullptr;
}

void TTMSStyleableRepositoryForm::CreateHook(TObject* Sender) {
    DoCreateStuff(Sender);
    // The destructor cannot ask a derived form for its file name.
    ini_name_ = TheIniName();
}

// Runs from the constructor and may run again through CreateHook when a derived override calls it.
// The flag stops the second pass, which would otherwise drop the styler pointer and replace the
// list of collected components.
void TTMSStyleableRepositoryForm::DoCreateStuff(TObject*) {
    if (done_create_things)
        return;
    done_create_things = true;
    FormStylerPAI = nullptr;
    ComponentsToResize = std::make_unique<TList>();
    SetScaled(false);
    needs_size_adjust = false;
    TFont font;
    // Qt reports a point size of -1 for a font set in pixels; 8 is used then.
    font.Size = QGuiApplication::font().pointSize() > 0 ? QGuiApplication::font().pointSize() : 8;
    SetFont(font);
    SetParentFont(true);
    SetOnActivate(TNotifyEvent(this, &TTMSStyleableRepositoryForm::DoActivateStuff));
    SetOnShow(TNotifyEvent(this, &TTMSStyleableRepositoryForm::DoShowStuff));
}

// A further call keeps the first styler, which stays owned by the form it was created for, and
// adds the components of the new form to the same list. A null form is ignored.
void TTMSStyleableRepositoryForm::AddAFormStyler(TForm* Crianca) {
    if (Crianca == nullptr)
        return;
    if (FormStylerPAI == nullptr)
        FormStylerPAI = new TAdvFormStyler(Crianca);
    FormStylerPAI->SetStyle(Global_TMSStyle);
    FormStylerPAI->SetOnChange(TNotifyEvent(this, &TTMSStyleableRepositoryForm::MudancaDeEstilo));
    // Not the full set of what is collected: the walk also takes named components whose Images
    // property is set, which is how a TAdvGlowButton can reach CorrectComponent.
    static const std::array<TClass, 12> kSizeRelevant = {
        ClassOf<TAdvOfficeCheckBox>,    ClassOf<TCustomListBox>,       ClassOf<TAdvOfficePager>,
        ClassOf<TAdvOfficeTabSet>,      ClassOf<TAdvCustomComboBox>,   ClassOf<TColourSharingCombo>,
        ClassOf<TColourSharingListbox>, ClassOf<TCustomAdvMenuStyler>, ClassOf<TCustomDrawGrid>,
        ClassOf<TStyledListbox>,        ClassOf<TAdvProgressBar>,      ClassOf<TAdvListView>};
    LoadAllRelevantComponentsOfForm(Crianca, kSizeRelevant, ComponentsToResize.get());
}

void TTMSStyleableRepositoryForm::DoShowStuff(TObject*) {
    // Has to precede WatchScreen, because its winId call creates the window handle that
    // WatchScreen needs.
    ApplyTaskbarRule();
    WatchScreen();
    ini_name_ = TheIniName();
    ReadIni(this, ini_name_);
    if (global_keeping_log)
        AddToLogFile(Format(u"FormShow %s", {Name()}));
    if (FormStylerPAI != nullptr)
        FormStylerPAI->SetStyle(Global_TMSStyle);
    CorrigeFormScreenRes();
}

// Applies the global style again, so a window that missed a change catches up once it is
// activated.
void TTMSStyleableRepositoryForm::DoActivateStuff(TObject*) {
    if (FormStylerPAI != nullptr)
        FormStylerPAI->SetStyle(Global_TMSStyle);
    SetColor(GetABaseTMSBackgroundColour(Global_TMSStyle));
}

void TTMSStyleableRepositoryForm::MudancaDeEstilo(TObject*) {
    // Other handlers may run inside this call, so the global style is read only after it.
    QCoreApplication::processEvents();
    SetColor(GetABaseTMSBackgroundColour(Global_TMSStyle));
    if (FormStylerPAI != nullptr)
        FormStylerPAI->SetStyle(Global_TMSStyle);
    Invalidate();
}

void TTMSStyleableRepositoryForm::CorrigeFormScreenRes() {
    SetParentFont(true);
    GlobalMonitorFontScale = CurrentDPIScale(PixelsPerInch());
    // The wanted height is a fifth of the pixels per inch before it is matched to an image height:
    // 96 gives 19.2, so 19, and 144 gives 28.8, so 29.
    GlobalImageHeight = IntegerToNearestImageHeight(RoundEven(PixelsPerInch() / 5.0));
    // The flag is never cleared here. A form that went from 96 to 144 and back to 96 is therefore
    // corrected again and regains its smaller sizes.
    if (GlobalMonitorFontScale != 1.0 || PixelsPerInch() != 96)
        needs_size_adjust = true;
    if (needs_size_adjust)
        ReadjustSizeRelevantComponents(IntegerToImageDimension(GlobalImageHeight));
}

void TTMSStyleableRepositoryForm::ReadjustSizeRelevantComponents(TImageDimensions adimension) {
    if (global_keeping_log)
        AddToLogFile(Format(u"%s componentstoresize start", {Name()}));
    if (!ComponentsToResize)
        return;
    for (int i = 0; i < ComponentsToResize->Count(); ++i) {
        // The list stores untyped pointers and owns nothing, so each entry must have been added as
        // a TComponent and still be alive.
        auto* c = static_cast<TComponent*>(ComponentsToResize->Items(i));
        if (global_keeping_log)
            AddToLogFile(u"\t" + Format(u"%d: %s", {i + 1, c->Name()}));
        // Only a component that already has an image list gets the one of the new size. This comes
        // before CorrectComponent, which may then give a glow button the main list instead.
        if (ObjHasPropertyAndNotValue(c->QtObject(), u"Images", 0) &&
            dynamic_cast<TAdvSmoothButton*>(c) == nullptr)
            TrySetPropValue(c->QtObject(), u"Images", &ImageLists[adimension]);
        CorrectComponent(c, GlobalImageHeight, GlobalMonitorFontScale);
    }
}

TForm* TTMSStyleableRepositoryForm::GetChildForm() {
    return nullptr;
}

// A derived form moves the centre to another window by returning it from GetChildForm. Halves are
// cut off: left 100 and width 635 give 417.
TPoint TTMSStyleableRepositoryForm::GetCentreofMainForm() {
    TForm* f = GetChildForm();
    if (f == nullptr)
        f = this;
    return Point(f->Left() + f->Width() / 2, f->Top() + f->Height() / 2);
}

void TTMSStyleableRepositoryForm::EnableOrDisableButtons(std::span<TWinControl* const> controls,
                                                         TEnableDisable how) {
    for (TWinControl* control : controls)
        if (control != nullptr)
            control->SetEnabled(how == ed_enable);
}

bool TTMSStyleableRepositoryForm::ShowOnTaskbar() {
    return false;
}

UnicodeString TTMSStyleableRepositoryForm::TheIniName() {
    return {};
}

// A zero divisor or an unchanged scale does nothing. Going from 96 to 120, a form of 635 by 299
// becomes 794 by 374.
void TTMSStyleableRepositoryForm::ChangeScale(int m, int d) {
    if (d == 0 || m == d)
        return;
    for (int i = 0; i < ControlCount(); ++i)
        kn::ChangeScale(Controls(i), m, d);
    resize(static_cast<int>(std::lround(static_cast<double>(width()) * m / d)),
           static_cast<int>(std::lround(static_cast<double>(height()) * m / d)));
}

void TTMSStyleableRepositoryForm::WMDpiChanged(TMessage& Message, const TRect* suggested) {
    if (suggested != nullptr)
        Win_recommended_size = *suggested;
    const int ppi = static_cast<int>(Message.WParam & 0xFFFF);
    if (ppi > 0) {
        // The order matters: ChangeScale needs the old pixels per inch as divisor, while
        // CorrigeFormScreenRes reads the new value.
        ChangeScale(ppi, PixelsPerInch());
        SetPixelsPerInch(ppi);
        CorrigeFormScreenRes();
    }
    Message.Result = 0;
}

void TTMSStyleableRepositoryForm::WMBroadcastByShell(TMessage& Message) {
    // Unpacking sets the result to 0, so announcements with other codes also count as handled.
    const my_message_type m = MessageFromCallingProgram(Message);
    if (m.code_and_tool.code != cm_StyleChanged)
        return;
    Global_TMSStyle = static_cast<TTMSStyleNumber>(static_cast<uint32_t>(Message.LParam) & 0xFF);
    MudancaDeEstilo(this);
}

void TTMSStyleableRepositoryForm::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case WM_BROADCASTBYSHELL:
        WMBroadcastByShell(Message);
        break;
    case WM_DPICHANGED:
        WMDpiChanged(Message);
        break;
    case WM_SYSCOMMAND:
        // Another program of the suite (the controller's chooser when its
        // texts are handed over) asks this window to come to the front.
        if (Message.WParam == SC_RESTORE) {
            if (isMinimized())
                showNormal();
            Show();
            raise();
            activateWindow();
        }
        break;
    default:
        break;
    }
}

// A form with its own task-bar button stands alone; any other is transient
// for the main form, so the window manager keeps it with it.
void TTMSStyleableRepositoryForm::ApplyTaskbarRule() {
    // Asking for the id makes Qt create the native window; before that windowHandle gives null.
    winId();
    QWindow* window = windowHandle();
    if (window == nullptr)
        return;
    TForm* main = MainForm();
    if (ShowOnTaskbar() || main == nullptr || main == this) {
        window->setTransientParent(nullptr);
        return;
    }
    main->winId();
    window->setTransientParent(main->windowHandle());
}

// Connects once per form. The flag is set only when a window handle exists, so a show without one
// leaves the next show free to try again.
void TTMSStyleableRepositoryForm::WatchScreen() {
    if (screen_watched_ || windowHandle() == nullptr)
        return;
    screen_watched_ = true;
    auto watch = [this](QScreen* screen) {
        if (screen != nullptr)
            QObject::connect(screen, &QScreen::logicalDotsPerInchChanged, this, [this](qreal dpi) {
                ScreenResolutionChanged(static_cast<int>(std::lround(dpi)));
            });
    };
    watch(windowHandle()->screen());
    // A move to another screen applies that screen's resolution at once and watches it for later
    // changes. Passing this as context ends the connections with the form.
    QObject::connect(windowHandle(), &QWindow::screenChanged, this, [this, watch](QScreen* screen) {
        watch(screen);
        if (screen != nullptr)
            ScreenResolutionChanged(static_cast<int>(std::lround(screen->logicalDotsPerInch())));
    });
}

// Signals that repeat the current value stop here, so the form is not rescaled twice for one
// change.
void TTMSStyleableRepositoryForm::ScreenResolutionChanged(int ppi) {
    if (ppi <= 0 || ppi == PixelsPerInch())
        return;
    TMessage message;
    message.Msg = WM_DPICHANGED;
    message.WParam = static_cast<uint32_t>(ppi) | (static_cast<uint32_t>(ppi) << 16);
    // Computed before WMDpiChanged replaces the old pixels per inch. The corner stays put and the
    // size grows: a width of 600 going from 96 to 144 becomes 900.
    const TRect suggested = Rect(Left(), Top(), Left() + Width() * ppi / PixelsPerInch(),
                                 Top() + Height() * ppi / PixelsPerInch());
    WMDpiChanged(message, &suggested);
}

} // namespace kn
