/*
 * Builds the progress window's controls and carries out what TFormProgressLogic asks for through
 * the private TProgressView overrides. Commands enter at HandleOne and go straight to logic_,
 * which calls back into the setters here; the suspend button and the ten-second timer are further
 * ways in. DoCreateStuff puts the window's handle into shared state and the destructor takes it
 * out again. The form works out no figures itself: percentages, speed and texts arrive ready to
 * show.
 */
#include "korvane/FormProgress.h"

#include "platform/ui/app_services.h"
#include "platform/ui/qt/place_control.h"
#include "sharedbuf/sharedbuf.h"
#include "suite/Kvane_error_dlgs_1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTimer>

namespace kn {

namespace {

constexpr int kMemoryTimerMilliseconds = 10000;
constexpr int kSpeedBarDesignMaximum = 25;

// Bar colours (0x00BBGGRR): little free memory or a slow run shows red.
constexpr TColor kShortColour = 0x003030E0;
constexpr TColor kMiddleColour = 0x0000C0F0;
constexpr TColor kAmpleColour = 0x0040B040;
// The two progress bars darken as the run nears its end.
constexpr TColor kEarlyColour = 0x0060D060;
constexpr TColor kLateColour = 0x0030A030;
constexpr TColor kEndColour = 0x00207020;

// Splits a bar into three colour bands at the two levels, given from the low end up. The memory
// bar's 10 and 50 give red for little free memory, amber in between and green above.
void Colour(TAdvProgressBar& bar, int level1, int level2, TColor low, TColor middle, TColor high) {
    bar.SetLevels(level1, level2);
    bar.SetLevelColor(0, low);
    bar.SetLevelColor(1, middle);
    bar.SetLevelColor(2, high);
}

} // namespace

TFormProgress::TFormProgress(TComponent* owner, std::function<tool_type()> last_active_tool)
    : TTMSStyleableRepositoryForm(owner), logic_(*this, std::move(last_active_tool)) {
    SetName(u"FormProgress");
    SetCaption(u"Progress");
    resize(420, 250);
    LabelMessage = PlaceControl<TLabel>(this, u"LabelMessage", 8, 8, 404, 18);
    LabelMessage->SetCaption(u"Message");
    LabelOperation = PlaceControl<TLabel>(this, u"LabelOperation", 8, 30, 404, 18);
    LabelOperation->SetCaption(u"Operation");
    ThisFileBar = PlaceControl<TAdvProgressBar>(this, u"ThisFileBar", 8, 54, 404, 18);
    OverallBar = PlaceControl<TAdvProgressBar>(this, u"OverallBar", 8, 78, 404, 18);
    LabelFinishTime = PlaceControl<TLabel>(this, u"LabelFinishTime", 8, 102, 404, 18);
    MemoryBar = PlaceControl<TAdvProgressBar>(this, u"MemoryBar", 8, 126, 200, 18);
    LabelSpeed = PlaceControl<TLabel>(this, u"LabelSpeed", 216, 126, 50, 18);
    LabelSpeed->SetCaption(u"Speed");
    SpeedBar = PlaceControl<TAdvProgressBar>(this, u"SpeedBar", 270, 126, 80, 18);
    LabelMillionWpm = PlaceControl<TLabel>(this, u"LabelMillionWpm", 354, 126, 60, 18);
    LabelMillionWpm->SetCaption(u"million wpm");
    ButtonSuspend = PlaceControl<TButton>(this, u"ButtonSuspend", 8, 154, 90, 26);
    ButtonSuspend->SetCaption(u"suspend");
    ButtonSuspend->SetOnClick(TNotifyEvent(this, &TFormProgress::SuspendClick));
    RadioGroupStop = PlaceControl<TRadioGroup>(this, u"RadioGroupStop", 106, 150, 306, 96);
    RadioGroupStop->SetCaption(u"stop...");
    for (const char16_t* item : {u"continue", u"stop at end of this file", u"stop asap", u"panic stop"})
        RadioGroupStop->Items().Add(item);
    RadioGroupStop->SetItemIndex(0);

    Colour(*MemoryBar, 10, 50, kShortColour, kMiddleColour, kAmpleColour);
    MemoryBar->SetStacked(true);
    Colour(*SpeedBar, 4, 10, kShortColour, kMiddleColour, kAmpleColour);
    SpeedBar->SetStacked(true);
    // This scale serves until a run starts; ResetSpeed then replaces it with one based on the best
    // speed so far.
    SpeedBar->SetMax(kSpeedBarDesignMaximum);
    for (TAdvProgressBar* bar : {OverallBar, ThisFileBar})
        Colour(*bar, 70, 90, kEarlyColour, kLateColour, kEndColour);
    LabelSpeed->SetVisible(false);
    LabelMillionWpm->SetVisible(false);
    RadioGroupStop->SetVisible(false);

    Timer = new QTimer(this);
    Timer->setInterval(kMemoryTimerMilliseconds);
    QObject::connect(Timer, &QTimer::timeout, this, [this] { TimerTick(); });
    // Comes last because DoCreateStuff uses MemoryBar and Timer, which have to exist by then.
    DoCreate();
}

// Destroying is set first, so that a command arriving during the teardown is refused by HandleOne
// before it reaches a control. The shared handle is cleared only while it is still this window's,
// which leaves another window's registration alone.
TFormProgress::~TFormProgress() {
    logic_.Destroying = true;
    Timer->stop();
    if (GetProgressWnd() == Handle())
        SetProgressWnd(0);
}

void TFormProgress::DoCreateStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoCreateStuff(Sender);
    AddAFormStyler(this);
    SetProgressWnd(Handle());
    MemoryBar->SetPosition(0);
    Timer->start();
}

// The caption is built afresh at each activation because the last active tool may have changed
// since the window was made.
void TFormProgress::DoActivateStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoActivateStuff(Sender);
    SetCaption(logic_.Caption());
}

bool TFormProgress::HandleOne(std::uint16_t code, tool_type tool, HWND window) {
    return logic_.HandleOne(code, tool, window);
}

void TFormProgress::SuspendClick(TObject*) {
    logic_.Suspend();
}

// Goes to RefreshMemory directly and not through HandleOne, so a tick neither waits for the busy
// flag nor sets it.
void TFormProgress::TimerTick() {
    if (isVisible())
        logic_.RefreshMemory();
}

// Ignoring the event is what keeps the window open when the user says no; the base class sees the
// event only after a yes.
void TFormProgress::closeEvent(QCloseEvent* event) {
    if (!Kvane_error_dlgs_1::AreYouSureYouWantTo(this, u"close this window")) {
        event->ignore();
        return;
    }
    TTMSStyleableRepositoryForm::closeEvent(event);
}

void TFormProgress::ShowAndBringToFront() {
    if (!isVisible())
        Show();
    BringApplicationToFront();
    // Another window of the controller that the user is working in stays
    // in front.
    QWidget* active = QApplication::activeWindow();
    // Falls back to this window when no window of the application is active.
    QWidget* front = active != nullptr && active != this ? active : this;
    front->raise();
    front->activateWindow();
}

void TFormProgress::HideWhenShowing() {
    if (isVisible())
        hide();
}

void TFormProgress::SetThisFilePercent(std::int32_t percent) {
    ThisFileBar->SetPosition(percent);
}

void TFormProgress::SetOverallPercent(std::int32_t percent) {
    OverallBar->SetPosition(percent);
}

void TFormProgress::SetShortMessage(const UnicodeString& text) {
    LabelMessage->SetCaption(text);
}

void TFormProgress::SetLongMessage(const UnicodeString& text) {
    LabelOperation->SetCaption(text);
}

void TFormProgress::SetFinishTime(const UnicodeString& text) {
    LabelFinishTime->SetCaption(text);
}

void TFormProgress::SetMemoryPercent(std::int32_t percent) {
    MemoryBar->SetPosition(percent);
}

// The bar is put in float mode because speeds carry a fraction, such as 7.4. It stays hidden until
// ShowSpeed brings the first figure of the run.
void TFormProgress::ResetSpeed(std::int32_t maximum) {
    LabelMillionWpm->SetVisible(false);
    SpeedBar->SetVisible(false);
    SpeedBar->SetFloatValue(true);
    SpeedBar->SetShowPercentage(false);
    SpeedBar->SetShowPosition(true);
    SpeedBar->SetMax(maximum);
    SpeedBar->SetFloatPosition(0);
}

void TFormProgress::ShowSpeed(float speed) {
    LabelSpeed->SetVisible(true);
    LabelMillionWpm->SetVisible(true);
    SpeedBar->SetVisible(true);
    SpeedBar->SetFloatPosition(speed);
}

// Uses the window's present size, so a later resize does not centre it again.
void TFormProgress::CentreOn(TProgressPoint centre) {
    const TProgressPoint corner = CentredTopLeft(centre, Width(), Height());
    SetLeft(corner.X);
    SetTop(corner.Y);
}

void TFormProgress::ShowStopChoices() {
    RadioGroupStop->SetVisible(true);
}

// Hands back the bare item index; Suspend treats a value outside the stop items as no stop.
std::int32_t TFormProgress::StopChoice() const {
    return RadioGroupStop->ItemIndex();
}

void TFormProgress::SetStopChoice(std::int32_t item) {
    RadioGroupStop->SetItemIndex(item);
}

} // namespace kn
