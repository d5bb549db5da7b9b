/*
 * Plays one stretch of a media file per call and returns only when the stretch is over, while
 * nested event loops keep the window alive. PlayASoundOrVideoFile checks the file and gives it to
 * libvlc, or to PlayWithoutVlc when libvlc cannot be used. Its waits run through WaitUntil, which
 * also passes the player's events on to HandlePlayerEvents; a one-second timer does the same and
 * moves the bar and the clock. Two flags tie the handlers together: video_escaping, set on
 * closing, ends the waits, and Trackbar_clicking holds the timer off while the slider is down.
 * VlcUsable depends on CheckVersion having run.
 */
#include "tindral/frame/KNPasLibFormU.h"

#include "components/styledlist/tool_imagelist_master.h"
#include "core/shell/ui/tool_data_module.h"
#include "genpack3/kvane_error_dlgs_2.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/qt/place_control.h"
#include "sharedbuf/sharedbuf_records.h"
#include "suite/Kvane_error_dlgs_1.h"
#include "tindral/frame/KNPasLibFormU_logic.h"
#include "tindral/frame/multi_tool_base.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QSlider>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>

namespace kn {
namespace {

constexpr std::int32_t kProblemHelp = 5040;
constexpr std::int32_t kHelpContext = 6310;
constexpr std::int64_t kPlayTimeOut = 10000;
constexpr std::int64_t kNudge = 2000; // the captions say a second, the Part two
constexpr std::int32_t kRateStep = 5;
// Waiting for the end of a stretch ends this long after it should have.
constexpr std::int64_t kEndMargin = 5000;
// Short of the file's end, where libvlc would stop rather than pause.
constexpr std::int64_t kBeforeEnd = 10;
constexpr std::int64_t kPauseTimeOut = 2000;

// A static inside a function exists from its first use, whatever order other files' statics are
// built in. It stays empty until a factory is set, and the constructor then makes the default
// player.
TPasLibVlcPlayerFactory& Factory() {
    static TPasLibVlcPlayerFactory factory;
    return factory;
}

// States from which playback does not go on by itself; without this test a wait would run to its
// time-out.
bool Finished(TVlcMediaPlayer::TVlcState state) {
    return state == TVlcMediaPlayer::vs_Ended || state == TVlcMediaPlayer::vs_Stopped ||
           state == TVlcMediaPlayer::vs_Error;
}

// The steady clock, so that setting the system time can neither stretch nor cut a wait.
std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

// --- The players

TVlcPasLibPlayer::TVlcPasLibPlayer(std::string library_name, std::vector<std::string> options)
    : p_(std::move(library_name)) {
    p_.SetStartOptions(std::move(options));
}

UnicodeString TVlcPasLibPlayer::ErrorText() const {
    return p_.ErrorMessage();
}

UnicodeString TVlcPasLibPlayer::StartOptionsText() const {
    UnicodeString text;
    // The blank goes in only once there is text, so "-a" and "-b" give "-a -b".
    for (const std::string& option : p_.StartOptions())
        text += (text.empty() ? u"" : u" ") + Utf8ToUtf16(option);
    return text;
}

// Affects only windows made afterwards: the constructor asks the factory once and keeps the
// player.
void SetPasLibVlcPlayerFactory(TPasLibVlcPlayerFactory factory) {
    Factory() = std::move(factory);
}

// --- TKNTrackBar

TKNTrackBar::TKNTrackBar(TComponent* owner)
    : TCustomControl(owner), slider_(new QSlider(Qt::Horizontal, this)) {
    slider_->setRange(0, 100);
    SetInner(slider_);
    // These signals come from the user's hand on the slider and not from setValue, so the timer
    // can move the bar without setting off a seek.
    QObject::connect(slider_, &QSlider::sliderPressed, this, [this] {
        if (OnPressed)
            OnPressed();
    });
    QObject::connect(slider_, &QSlider::sliderReleased, this, [this] {
        if (OnReleased)
            OnReleased(slider_->value());
    });
}

int TKNTrackBar::Position() const {
    return slider_->value();
}

void TKNTrackBar::SetPosition(int position) {
    slider_->setValue(std::clamp(position, 0, 100));
}

// --- TFormKNPasLibVCL

TFormKNPasLibVCL::TFormKNPasLibVCL(TComponent* owner, std::unique_ptr<TPasLibVlcPlayer> player)
    : TTMSStyleableRepositoryForm(owner), player_(std::move(player)) {
    // A player passed in wins over the factory, and the factory over the installed libvlc. A
    // factory that is set must return a player, since CheckVersion below uses it unasked.
    if (player_ == nullptr)
        player_ = Factory() ? Factory()() : std::make_unique<TVlcPasLibPlayer>();
    SetName(u"FormKNPasLibVCL");
    SetCaption(u"Sound and Video");
    resize(640, 420);
    PanelSide = PlaceControl<TPanel>(this, u"PanelSide", 0, 0, 130, 420);
    LabelTime = PlaceControl<TLabel>(PanelSide, this, u"LabelTime", 8, 8, 114, 40);
    LabelSpeed = PlaceControl<TLabel>(PanelSide, this, u"LabelSpeed", 8, 52, 114, 20);
    ButtonHelp = PlaceControl<TAdvGlowButton>(PanelSide, this, u"ButtonHelp", 8, 80, 114, 30);
    ButtonHelp->SetCaption(u"Help");
    auto* label_plus_minus = PlaceControl<TLabel>(PanelSide, this, u"LabelPlusMinus", 8, 118, 114, 20);
    label_plus_minus->SetCaption(u"+/-");
    SpinPlusMinus = PlaceControl<TAdvSpinEdit>(PanelSide, this, u"SpinPlusMinus", 8, 140, 114, 24);
    SpinPlusMinus->SetMinValue(-3600);
    SpinPlusMinus->SetMaxValue(3600);
    SpinPlusMinus->SetValue(0);
    GroupVideo = PlaceControl<TGroupBox>(this, u"GroupVideo", 134, 0, 506, 420);
    GroupVideo->SetCaption(u"Video");
    PanelVideo = PlaceControl<TPanel>(GroupVideo, this, u"PanelVideo", 4, 20, 498, 320);
    ButtonPause = PlaceControl<TAdvGlowButton>(GroupVideo, this, u"ButtonPause", 4, 346, 80, 30);
    ButtonBack = PlaceControl<TAdvGlowButton>(GroupVideo, this, u"ButtonBack", 88, 346, 80, 30);
    ButtonBack->SetCaption(u"< 1sec");
    ButtonForward = PlaceControl<TAdvGlowButton>(GroupVideo, this, u"ButtonForward", 172, 346, 80, 30);
    ButtonForward->SetCaption(u"> 1sec");
    ButtonSlower = PlaceControl<TAdvGlowButton>(GroupVideo, this, u"ButtonSlower", 256, 346, 80, 30);
    ButtonSlower->SetCaption(u"Slower");
    ButtonFaster = PlaceControl<TAdvGlowButton>(GroupVideo, this, u"ButtonFaster", 340, 346, 80, 30);
    ButtonFaster->SetCaption(u"Faster");
    TrackBar = PlaceControl<TKNTrackBar>(GroupVideo, this, u"TrackBar", 4, 382, 498, 30);
    // Covers the same rectangle as GroupVideo, so wherever one of the two is shown the other is
    // hidden.
    GroupSound = PlaceControl<TGroupBox>(this, u"GroupSound", 134, 0, 506, 420);
    GroupSound->SetCaption(u"Sound");
    GroupSound->SetVisible(false);

    ButtonHelp->SetOnClick(TNotifyEvent(this, &TFormKNPasLibVCL::ButtonHelpClick));
    ButtonPause->SetOnClick(TNotifyEvent(this, &TFormKNPasLibVCL::ButtonPauseClick));
    ButtonBack->SetOnClick(TNotifyEvent(this, &TFormKNPasLibVCL::ButtonBackClick));
    ButtonForward->SetOnClick(TNotifyEvent(this, &TFormKNPasLibVCL::ButtonForwardClick));
    ButtonSlower->SetOnClick(TNotifyEvent(this, &TFormKNPasLibVCL::ButtonSlowerClick));
    ButtonFaster->SetOnClick(TNotifyEvent(this, &TFormKNPasLibVCL::ButtonFasterClick));
    TrackBar->OnPressed = [this] { TrackBarPressed(); };
    TrackBar->OnReleased = [this](int position) { TrackBarReleased(position); };

    timer_ = new QTimer(this);
    timer_->setInterval(1000);
    QObject::connect(timer_, &QTimer::timeout, this, [this] { Timer1Timer(this); });

    AddAFormStyler(this);
    Trackbar_clicking = false;
    video_escaping = false;
    TrackBar->SetPosition(0);
    LabelTime->SetCaption(u"");
    LabelSpeed->SetCaption(u"");
    ButtonPause->SetCaption(u"Play");
    SetImagesAndNumberForButton(ButtonHelp, 144);
    SetImagesAndNumberForButton(ButtonPause, 94);
    SetImagesAndNumberForButton(ButtonForward, 331);
    SetImagesAndNumberForButton(ButtonBack, 330);
    SetImagesAndNumberForButton(ButtonFaster, 332);
    SetImagesAndNumberForButton(ButtonSlower, 333);
    // Sets OK_to_show_video, which the timer's handler reads through VlcUsable, so it comes before
    // the timer starts.
    CheckVersion();
    timer_->start();
    DoCreate();
}

TFormKNPasLibVCL::~TFormKNPasLibVCL() {
    video_escaping = true;
    if (timer_ != nullptr)
        timer_->stop();
    if (player_ != nullptr && player_->IsPlaying())
        player_->Stop();
}

// Silent when the library is loaded and new enough. A version that is too old or unreadable brings
// the version error; with no version at all that message is left out. In both failing cases the
// start options are shown if there are any.
void TFormKNPasLibVCL::CheckVersion() {
    const UnicodeString version = player_->LibraryLoaded() ? player_->Version() : UnicodeString();
    OK_to_show_video = player_->LibraryLoaded() && VlcVersionAtLeast(version, kLowestVlcVersion);
    if (OK_to_show_video)
        return;
    if (!version.empty())
        Kvane_error_dlgs_2::VideoLANPlayerVersionError(this, kLowestVlcVersion);
    if (const UnicodeString options = player_->StartOptionsText(); !options.empty())
        Kvane_error_dlgs_2::ProblemReport(this, options, kProblemHelp);
}

// Joins a lasting verdict with a passing state: after a good version check the player still turns
// unusable for as long as it reports an error.
bool TFormKNPasLibVCL::VlcUsable() const {
    return OK_to_show_video && player_->State() != TVlcMediaPlayer::vs_Error;
}

bool TFormKNPasLibVCL::WaitUntil(const std::function<bool()>& done, std::int64_t timeout_ms) {
    // The condition is tested before the clock, so one that already holds gives true without any
    // event being handled.
    const std::int64_t until = NowMs() + timeout_ms;
    while (!done()) {
        if (NowMs() > until)
            return false;
        // Handles the window's messages meanwhile, waking every few
        // milliseconds to look at the player again.
        QEventLoop loop;
        // Ends the inner loop after 5 ms; with no other event to quit it, exec would not return.
        // Button, timer and close handlers can run inside exec, so player state and flags may have
        // changed by the next test of the condition.
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
        HandlePlayerEvents();
    }
    return true;
}

// The sound path. It does not set b, so i tells whether the sound path played.
TStringIntAndBoolean TFormKNPasLibVCL::PlayWithoutVlc(const UnicodeString& fname, bool displaying,
                                                      std::int64_t starting, std::int64_t duration) {
    TStringIntAndBoolean result;
    result.w = fname;
    Kvane_error_dlgs_2::ProblemReport(this, player_->ErrorText() + u" " + player_->StartOptionsText(),
                                      kProblemHelp);
    Kvane_error_dlgs_1::CantPlayMedia(
        Format(u"VLC Media Player state = %d", {static_cast<std::int32_t>(player_->State())}));
    const UnicodeString extension = ExtractFileExt(fname);
    // For an .mp4 file nothing is played, and w carries the reason in place of the file name.
    if (SameText(extension, u".mp4")) {
        result.w = Format(u"VLC Media Player needed for %s files", {extension});
        return result;
    }
    GroupVideo->SetVisible(false);
    GroupSound->SetVisible(true);
    // The length goes before the start here, the reverse of this method's own parameters.
    result.i = PlayMediaFile(fname, *player_, 0, duration, starting, displaying) ? 1 : 0;
    return result;
}

TStringIntAndBoolean TFormKNPasLibVCL::PlayASoundOrVideoFile(const UnicodeString& fname, bool displaying,
                                                             std::int32_t, std::int64_t, std::int64_t,
                                                             std::int64_t starting, std::int64_t duration) {
    // Closing the window leaves this true; without the reset the next stretch would end in its
    // first wait.
    video_escaping = false;
    TStringIntAndBoolean result;
    result.w = fname;
    // The name may come from corpus text: only local media files of the
    // configured kinds reach the player.
    TMediaParseRec markers{};
    GetMediaMarkers(markers);
    if (!AcceptableMediaFile(fname, markers))
        return result;
    // A second call can come in through the event loop of a running one. While the player is
    // playing, it returns at once and leaves the player alone.
    if (VlcUsable() && player_->IsPlaying())
        return result;
    if (!VlcUsable())
        return PlayWithoutVlc(fname, displaying, starting, duration);

    video_file = fname;
    GroupSound->SetVisible(false);
    GroupVideo->SetVisible(true);
    // Video goes into the panel where the window system has native windows;
    // elsewhere (offscreen) only the sound plays.
    const bool native = QGuiApplication::platformName() == QStringLiteral("xcb");
    player_->Close();
    player_->SetVisible(displaying && native);
    player_->SetFileName(fname);
    player_->Open();
    // Given between Open and Play, because libvlc takes up the window when it starts its video
    // output.
    if (native)
        player_->SetDisplay(static_cast<TMediaDisplay>(PanelVideo->winId()));
    player_->Play();
    bool reached_playing = false;
    WaitUntil(
        [&] {
            // Remembered rather than asked again later: a very short sound may be over by the time
            // b is set and still counts as played.
            reached_playing = reached_playing || player_->IsPlaying();
            return reached_playing || Finished(player_->State()) || video_escaping;
        },
        kPlayTimeOut);
    result.b = VlcUsable() && reached_playing ? 1 : 0;
    if (result.b == 0)
        return result;
    // A frame rate or a window in use means there is something to see; for a plain sound the form
    // is not brought up here.
    if (player_->Fps() > 0 || player_->UsesWindow())
        Show();
    for (TAdvGlowButton* nudge : {ButtonBack, ButtonForward, ButtonSlower, ButtonFaster})
        nudge->SetEnabled(true);
    ButtonPause->SetCaption(u"Pause");

    const std::int64_t length = player_->Length();
    // With a length of 60000, a start of 5000 and a duration of 3000, the end is min(59990, 8000)
    // = 8000; with a duration of 0 it is 59990. INT64_MAX stands for an end that is not known.
    std::int64_t end = length > 0 ? length - kBeforeEnd : INT64_MAX;
    if (duration > 0)
        end = std::min(end, starting + duration);
    // The spin value moves the start but not the end: with the end at 8000, +2 on a start of 5000
    // plays from 7000 and leaves a span of 1000, and -2 plays from 3000 with a span of 5000. A
    // start below 0 becomes 0, and a start past the end gives a span of 0.
    const std::int64_t from = std::max<std::int64_t>(0, starting + SpinPlusMinus->Value() * 1000LL);
    player_->SetTime(from);
    const std::int64_t span = end == INT64_MAX ? 0 : std::max<std::int64_t>(end - from, 0);
    // The floor also keeps the division below from meeting a zero rate.
    const std::int32_t rate = std::max(player_->RatePercent(), kRateStep);
    // The time-out follows the speed: a span of 3000 at 50 percent takes 6000 ms, so the wait may
    // last 11000 with the margin. With no known end it is 10000 * 360 ms, one hour.
    WaitUntil(
        [&] {
            if (video_escaping || !VlcUsable() || Finished(player_->State()))
                return true;
            // Only a playing player can reach the end. A paused one keeps the wait open, so the
            // user can pause and go on within the stretch.
            return player_->IsPlaying() && player_->Time() >= end;
        },
        end == INT64_MAX ? kPlayTimeOut * 360 : span * 100 / rate + kEndMargin);
    if (player_->IsPlaying()) {
        // libvlc pauses on its own thread: the stretch is over once it has.
        player_->Pause();
        WaitUntil([&] { return player_->State() != TVlcMediaPlayer::vs_Playing; }, kPauseTimeOut);
        // The state changes before libvlc tells of it, so the caption may not
        // have heard yet.
        HandlePlayerEvents();
        if (player_->State() == TVlcMediaPlayer::vs_Paused)
            ButtonPause->SetCaption(u"Play");
    }
    return result;
}

void TFormKNPasLibVCL::HandlePlayerEvents() {
    // Events are applied in the order they are handed over, so the last one that touches the
    // caption decides it.
    for (const TVlcMediaPlayer::TVlcEvent event : player_->TakeEvents()) {
        switch (event) {
        case TVlcMediaPlayer::ve_Playing:
        case TVlcMediaPlayer::ve_Pausable:
            ButtonPause->SetCaption(u"Pause");
            break;
        case TVlcMediaPlayer::ve_Paused:
        case TVlcMediaPlayer::ve_NotPausable:
            ButtonPause->SetCaption(u"Play");
            break;
        case TVlcMediaPlayer::ve_Error:
            Kvane_error_dlgs_2::ProblemReport(this, player_->ErrorText(), kProblemHelp);
            break;
        // Nothing to do: the wait in PlayASoundOrVideoFile sees the end through State.
        case TVlcMediaPlayer::ve_EndReached:
            break;
        }
    }
}

void TFormKNPasLibVCL::Timer1Timer(TObject*) {
    // A tick while the slider is held would pull it back to the playing position.
    if (Trackbar_clicking)
        return;
    HandlePlayerEvents();
    if (!VlcUsable()) {
        TrackBar->SetPosition(0);
        LabelTime->SetCaption(u"");
        return;
    }
    LabelTime->SetCaption(MediaPositionText(player_->Time()));
    // A fraction of 0.374 gives 37; SetPosition brings anything outside 0 to 100 back into range.
    TrackBar->SetPosition(static_cast<int>(std::lround(player_->PositionFraction() * 100)));
}

void TFormKNPasLibVCL::ButtonPauseClick(TObject*) {
    if (!VlcUsable())
        return;
    if (player_->IsPlaying())
        player_->Pause();
    else
        player_->Resume();
}

// Lets a nudge or a change of speed set a paused player going again. A stopped or ended one is not
// restarted.
void TFormKNPasLibVCL::ResumeWhenPaused() {
    if (player_->State() == TVlcMediaPlayer::vs_Paused)
        player_->Resume();
}

void TFormKNPasLibVCL::Nudge(std::int64_t ms) {
    if (!VlcUsable())
        return;
    ResumeWhenPaused();
    // Going back 2000 from 1500 gives 0, not -500.
    player_->SetTime(std::max<std::int64_t>(0, player_->Time() + ms));
}

void TFormKNPasLibVCL::ChangeRate(std::int32_t percent) {
    if (!VlcUsable())
        return;
    ResumeWhenPaused();
    // From 100 one step slower gives 95; at 5 the rate stays at 5.
    const std::int32_t rate = std::max(player_->RatePercent() + percent, kRateStep);
    player_->SetRatePercent(rate);
    LabelSpeed->SetCaption(MediaRateText(rate));
}

void TFormKNPasLibVCL::ButtonBackClick(TObject*) {
    Nudge(-kNudge);
}

void TFormKNPasLibVCL::ButtonForwardClick(TObject*) {
    Nudge(kNudge);
}

void TFormKNPasLibVCL::ButtonSlowerClick(TObject*) {
    ChangeRate(-kRateStep);
}

void TFormKNPasLibVCL::ButtonFasterClick(TObject*) {
    ChangeRate(kRateStep);
}

void TFormKNPasLibVCL::ButtonHelpClick(TObject*) {
    if (TDataModuleKorvane* dm = ToolDataModule())
        dm->HandleAHelpFileChoice(kHelpContext);
}

void TFormKNPasLibVCL::TrackBarPressed() {
    Trackbar_clicking = true;
}

void TFormKNPasLibVCL::TrackBarReleased(int position) {
    // Cleared even when there is nothing to seek, or the timer would stay idle from then on.
    Trackbar_clicking = false;
    // Position 40 becomes 0.4. When the player is paused the choice is dropped, and the next tick
    // puts the bar back where the player is.
    if (VlcUsable() && player_->IsPlaying())
        player_->SetPositionFraction(position / 100.0);
}

void TFormKNPasLibVCL::FormClosing() {
    // Set before Stop, so a wait still running further down the stack ends at its next test,
    // whatever state the stop leaves behind.
    video_escaping = true;
    if (player_->IsPlaying())
        player_->Stop();
}

void TFormKNPasLibVCL::closeEvent(QCloseEvent* event) {
    FormClosing();
    TTMSStyleableRepositoryForm::closeEvent(event);
}

} // namespace kn
