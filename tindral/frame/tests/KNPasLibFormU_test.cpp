// The "Sound and Video" window: playing a stretch through libvlc (with a
// generated sound and libvlc's dummy output), its controls over a fake
// player, the paths without libvlc, and the tool frame's PlayTempMediaFile.
#include "core/shell/ui/tests/menu_test_support.h"
#include "platform/ui/message_box.h"
#include "platform/ui/tests/sine_wav.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_records.h"
#include "tindral/frame/KNPasLibFormU.h"
#include "tindral/frame/multi_tool_base.h"

#include <QTimer>
#include <deque>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace kn {
namespace {

// Dummy outputs let libvlc run its real decoding and clock on a machine without a sound card or
// display.
const std::vector<std::string> kQuietOptions = {"--aout=dummy", "--vout=dummy", "--no-video", "--quiet"};

// Plays in steps: every look at the time moves it on by `step` ms while
// playing.
class TFakeVlcPlayer : public TPasLibVlcPlayer {
public:
    bool loaded = true;
    // Well above the 2.0.4 that the window asks for, so a window over an unchanged fake opens
    // without a version message. The text after the number shows that a trailing name does no
    // harm.
    UnicodeString version = u"3.0.18 Vetinari";
    TVlcMediaPlayer::TVlcState state = TVlcMediaPlayer::vs_NothingSpecial;
    // Mutable because Time() is const in the interface yet moves the clock on.
    mutable std::int64_t time = 0;
    std::int64_t length = 60000;
    // Set to 0 to freeze the clock when a test needs exact times.
    std::int64_t step = 100;
    std::int32_t rate = 100;
    int opened = 0;
    int resumed = 0;
    std::deque<TVlcMediaPlayer::TVlcEvent> events;

    void Close() override { state = TVlcMediaPlayer::vs_NothingSpecial; }
    void SetVisible(bool) override {}
    void SetFileName(const UnicodeString&) override {}
    // Only counted, which lets a test tell a request that reached the player from one turned away
    // earlier.
    void Open() override { ++opened; }
    bool UsesWindow() const override { return false; }
    void SetDisplay(TMediaDisplay) override {}
    std::int64_t Length() const override { return length; }
    // The limits of a stretch are dropped here and in the two setters below. The fake therefore
    // never stops at an end by itself, and the window has to notice the time and pause it.
    void SetStartPos(std::int64_t) override {}
    void SetEndPos(std::int64_t) override {}
    void SetPosition(std::int64_t) override {}
    void Play() override { state = TVlcMediaPlayer::vs_Playing; }
    int Error() const override { return 0; }
    bool LibraryLoaded() override { return loaded; }
    UnicodeString Version() override { return version; }
    UnicodeString ErrorText() const override { return u"fake trouble"; }
    UnicodeString StartOptionsText() const override { return u""; }
    bool IsPlaying() const override { return state == TVlcMediaPlayer::vs_Playing; }
    TVlcMediaPlayer::TVlcState State() const override { return state; }
    void Stop() override { state = TVlcMediaPlayer::vs_Stopped; }
    void Pause() override { state = TVlcMediaPlayer::vs_Paused; }
    // Counted apart from Play, so that a button that wakes a paused player can be told from one
    // that starts it afresh.
    void Resume() override {
        ++resumed;
        state = TVlcMediaPlayer::vs_Playing;
    }
    // The step is added before the time is returned. From 1000 with a step of 100 the looks give
    // 1100, 1200 and so on, reaching 1500 at the fifth. A player that is paused, stopped or ended
    // keeps its time.
    std::int64_t Time() const override {
        if (IsPlaying())
            time += step;
        return time;
    }
    void SetTime(std::int64_t ms) override { time = ms; }
    // Reads the time directly, so asking for the fraction does not move the clock. The cast makes
    // this a floating-point division, which matters in the test that sets the length to 0.
    double PositionFraction() const override { return static_cast<double>(time) / length; }
    // With the default length of 60000 a fraction of 0.5 sets the time to 30000; anything below a
    // millisecond is cut off.
    void SetPositionFraction(double fraction) override {
        time = static_cast<std::int64_t>(fraction * length);
    }
    double Fps() const override { return 0; }
    std::int32_t RatePercent() const override { return rate; }
    void SetRatePercent(std::int32_t percent) override { rate = percent; }
    // Hands each queued event over once, in the order pushed; a second call without new events
    // returns an empty list.
    std::vector<TVlcMediaPlayer::TVlcEvent> TakeEvents() override {
        std::vector<TVlcMediaPlayer::TVlcEvent> taken(events.begin(), events.end());
        events.clear();
        return taken;
    }
};

// Gives each test an empty folder tree, the configured media extensions and a factory for quiet
// libvlc players. The tests make window_ themselves, over the fake or over libvlc, because the
// choice of player has to be settled when the window is constructed.
class MediaPlayerWindowTest : public test_support::MenuRecordFixture {
protected:
    void SetUp() override {
        MenuRecordFixture::SetUp();
        folder_ = TempFolder() + "/media_window";
        // Files left by a run that broke off would upset the tests that rely on a file being
        // absent.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ + "/texts");
        std::filesystem::create_directories(folder_ + "/downloads");
        TMediaParseRec markers{};
        const UnicodeString extensions[] = {u".wav", u".mp3", u".mp4"};
        // The extensions lie in one flat array with 11 characters to a slot, so ".mp3" starts at
        // index 11 and ".mp4" at 22. The record was value-initialised, which leaves zeros after
        // each text to end it.
        for (std::size_t slot = 0; slot < 3; ++slot)
            std::copy(extensions[slot].begin(), extensions[slot].end(),
                      markers.filename_extensions + slot * 11);
        markers.default_duration = 5;
        SetMediaMarkers(markers);
        SetPasLibVlcPlayerFactory(
            [] { return std::make_unique<TVlcPasLibPlayer>("libvlc.so.5", kQuietOptions); });
    }
    // PlayTempMediaFile makes a shared window that window_ does not own, so it is freed
    // separately. Both windows go before the folder does, since a player may still hold a sound
    // file open.
    void TearDown() override {
        FreeMediaPlayerWindow();
        SetPasLibVlcPlayerFactory(nullptr);
        window_.reset();
        std::filesystem::remove_all(folder_);
        MenuRecordFixture::TearDown();
    }
    // Writes the sound anew on each call and returns its full path. It lasts 3000 ms, the end
    // against which the starts of 2200 and 2900 below are chosen.
    UnicodeString Wav(const std::string& name) const {
        test_support::WriteSineWav(folder_ + "/" + name, 3000);
        return Utf8ToUtf16(folder_ + "/" + name);
    }
    UnicodeString Path(const std::string& name) const { return Utf8ToUtf16(folder_ + "/" + name); }
    // The reference is taken before the window takes over ownership. It stays good only until
    // window_ is replaced or reset.
    TFakeVlcPlayer& MakeWithFake() {
        auto fake = std::make_unique<TFakeVlcPlayer>();
        TFakeVlcPlayer& ref = *fake;
        window_ = std::make_unique<TFormKNPasLibVCL>(nullptr, std::move(fake));
        return ref;
    }
    // The installed libvlc, or a skip where it cannot be loaded.
    bool MakeWithVlc() {
        window_ = std::make_unique<TFormKNPasLibVCL>(nullptr);
        return window_->Player().LibraryLoaded();
    }
    // True if at least one box contains the text anywhere in its message; the boxes' order and
    // number are left to the caller.
    static bool Shows(const std::vector<ShownMessageBox>& boxes, const UnicodeString& text) {
        for (const ShownMessageBox& box : boxes)
            if (box.Text.find(text) != UnicodeString::npos)
                return true;
        return false;
    }

    std::string folder_;
    std::unique_ptr<TFormKNPasLibVCL> window_;
};

// A macro because GTEST_SKIP returns from the function it stands in; inside a helper it would
// leave only the helper and the test would carry on.
#define SKIP_WITHOUT_VLC()                                                                                   \
    if (!MakeWithVlc())                                                                                      \
    GTEST_SKIP() << "libvlc cannot be loaded here"

TEST_F(MediaPlayerWindowTest, PlaysTheStretchAndPausesAtItsEnd) {
    SKIP_WITHOUT_VLC();
    const UnicodeString wav = Wav("texts/talk.wav");
    // The call returns only when the stretch is over, so the checks below see the player already
    // paused. The wanted end is 1000 + 500 = 1500.
    const TStringIntAndBoolean r = window_->PlayASoundOrVideoFile(wav, true, 2, 0, 0, 1000, 500);
    EXPECT_EQ(r.w, wav);
    EXPECT_EQ(r.b, 1);
    EXPECT_FALSE(window_->Player().IsPlaying());
    const std::int64_t at = window_->Player().Time();
    EXPECT_GE(at, 1500);
    // Leaves a real player 700 ms to overshoot, yet stays well short of the 3000 ms end, so
    // playing on through the whole sound would fail.
    EXPECT_LT(at, 2200);
    EXPECT_EQ(window_->ButtonPause->Caption(), u"Play");
}

TEST_F(MediaPlayerWindowTest, DurationZeroPlaysToTheEndAndAStartNearTheEndReturnsWhenItEnds) {
    SKIP_WITHOUT_VLC();
    const UnicodeString wav = Wav("texts/talk.wav");
    // A duration of 0 means up to the end of the file. In the second pair 2900 + 5000 = 7900 lies
    // past the end at 3000, so the wait must finish although that time is never reached.
    for (const auto& [start, duration] : {std::pair<std::int64_t, std::int64_t>{2200, 0}, {2900, 5000}}) {
        const TStringIntAndBoolean r = window_->PlayASoundOrVideoFile(wav, true, 2, 0, 0, start, duration);
        EXPECT_EQ(r.b, 1) << start;
        EXPECT_FALSE(window_->Player().IsPlaying()) << start;
        const auto state = window_->Player().State();
        // Either outcome is accepted: libvlc reports the end, or the window pauses within the last
        // 100 ms.
        EXPECT_TRUE(state == TVlcMediaPlayer::vs_Ended || window_->Player().Time() >= 2900)
            << start << " state " << state << " at " << window_->Player().Time();
    }
}

TEST_F(MediaPlayerWindowTest, PlayTempMediaFileLooksInTheDownloadFolderAndIsSilentWhenNothingIsFound) {
    MessageBoxTestMode boxes;
    SetTempURL(Path("texts/gone.wav").c_str());
    SetTemp2Int64(T2Int64{0, 300});
    TStringIntAndBoolean r = PlayTempMediaFile();
    EXPECT_EQ(r.b, 0);
    // A failed search must not even create the window, let alone show a message.
    EXPECT_EQ(MediaPlayerWindow(), nullptr);
    EXPECT_TRUE(boxes.Transcript().empty());

    SetTempURL(u"");
    EXPECT_EQ(PlayTempMediaFile().w, u"");

    // The library is probed here and not at the top, so the checks above still run on machines
    // without libvlc.
    if (!TVlcPasLibPlayer("libvlc.so.5", kQuietOptions).LibraryLoaded())
        GTEST_SKIP() << "libvlc cannot be loaded here";
    // The sound exists only in the download folder, under the same file name as the missing one in
    // texts. The result must carry the path where it was found, not the one asked for.
    const UnicodeString downloaded = Wav("downloads/gone.wav");
    SetDownloadMediaFolder(Path("downloads").c_str());
    SetTempURL(Path("texts/gone.wav").c_str());
    r = PlayTempMediaFile();
    EXPECT_EQ(r.w, downloaded);
    EXPECT_EQ(r.b, 1);
    ASSERT_NE(MediaPlayerWindow(), nullptr);
    EXPECT_TRUE(boxes.Transcript().empty());
}

TEST_F(MediaPlayerWindowTest, ARequestWhilePlayingIsIgnored) {
    TFakeVlcPlayer& fake = MakeWithFake();
    // Set before the request, as if an earlier stretch were still running.
    fake.state = TVlcMediaPlayer::vs_Playing;
    const TStringIntAndBoolean r =
        window_->PlayASoundOrVideoFile(Wav("texts/talk.wav"), true, 2, 0, 0, 0, 500);
    EXPECT_EQ(r.b, 0);
    EXPECT_EQ(fake.opened, 0);
}

TEST_F(MediaPlayerWindowTest, AStretchEndsOnTimeOnTheEndedStateOrWhenTheWindowCloses) {
    TFakeVlcPlayer& fake = MakeWithFake();
    const UnicodeString wav = Wav("texts/talk.wav");
    TStringIntAndBoolean r = window_->PlayASoundOrVideoFile(wav, true, 2, 0, 0, 1000, 500);
    EXPECT_EQ(r.b, 1);
    EXPECT_EQ(fake.state, TVlcMediaPlayer::vs_Paused);
    EXPECT_GE(fake.time, 1500);
    // A single look adds 100, so the stop should come at 1500 or just after; 1700 would mean the
    // window looked on for too long.
    EXPECT_LT(fake.time, 1700);

    // The "+/-" seconds move every start.
    window_->SpinPlusMinus->SetValue(2);
    r = window_->PlayASoundOrVideoFile(wav, true, 2, 0, 0, 1000, 5000);
    // 1000 + 5000 = 6000 is the end before the move, so the extra seconds may not cut the stretch
    // short of it.
    EXPECT_GE(fake.time, 6000);
    window_->SpinPlusMinus->SetValue(0);

    // A player that stops moving ends the wait by its state.
    fake.step = 0;
    // With no length and a frozen clock, no comparison of times can end the wait.
    fake.length = 0;
    // The timer fires only if the waiting call keeps the Qt event loop running. A wait that
    // blocked the loop would hang here, so this also checks that the window stays responsive.
    QTimer::singleShot(50, [&fake] { fake.state = TVlcMediaPlayer::vs_Ended; });
    r = window_->PlayASoundOrVideoFile(wav, true, 2, 0, 0, 1000, 0);
    EXPECT_EQ(r.b, 1);
    EXPECT_EQ(fake.state, TVlcMediaPlayer::vs_Ended);

    // Closing in the middle of a wait must release the caller, and the player ends up stopped
    // instead of paused.
    QTimer::singleShot(50, [this] { window_->FormClosing(); });
    r = window_->PlayASoundOrVideoFile(wav, true, 2, 0, 0, 1000, 0);
    EXPECT_TRUE(window_->video_escaping);
    EXPECT_EQ(fake.state, TVlcMediaPlayer::vs_Stopped);
}

TEST_F(MediaPlayerWindowTest, SpeedAndNudgeButtonsResumeFirstAndShowTheRate) {
    TFakeVlcPlayer& fake = MakeWithFake();
    fake.state = TVlcMediaPlayer::vs_Paused;
    window_->ButtonSlowerClick(nullptr);
    // Checked between the two presses: the first one wakes the paused player. Two presses down
    // then leave 90, and two up bring back 100.
    EXPECT_EQ(fake.resumed, 1);
    window_->ButtonSlowerClick(nullptr);
    EXPECT_EQ(fake.rate, 90);
    EXPECT_EQ(window_->LabelSpeed->Caption(), u"90%");
    window_->ButtonFasterClick(nullptr);
    window_->ButtonFasterClick(nullptr);
    EXPECT_EQ(fake.rate, 100);
    // Normal speed is shown as an empty label, not as "100%".
    EXPECT_EQ(window_->LabelSpeed->Caption(), u"");

    // With the clock frozen, only the buttons can change the time, so each nudge can be checked as
    // exactly 2000 ms.
    fake.step = 0;
    fake.time = 5000;
    fake.state = TVlcMediaPlayer::vs_Paused;
    window_->ButtonBackClick(nullptr);
    EXPECT_EQ(fake.time, 3000);
    EXPECT_EQ(fake.state, TVlcMediaPlayer::vs_Playing);
    window_->ButtonForwardClick(nullptr);
    EXPECT_EQ(fake.time, 5000);
    fake.time = 1000;
    window_->ButtonBackClick(nullptr);
    // 1000 - 2000 would be negative, so the nudge stops at the start of the file.
    EXPECT_EQ(fake.time, 0);

    window_->ButtonPauseClick(nullptr);
    EXPECT_EQ(fake.state, TVlcMediaPlayer::vs_Paused);
    window_->ButtonPauseClick(nullptr);
    EXPECT_EQ(fake.state, TVlcMediaPlayer::vs_Playing);
}

TEST_F(MediaPlayerWindowTest, TheTimerShowsThePositionUnlessTheBarIsHeldOrThePlayerFailed) {
    TFakeVlcPlayer& fake = MakeWithFake();
    fake.step = 0;
    fake.time = 30000;
    fake.state = TVlcMediaPlayer::vs_Playing;
    window_->Timer1Timer(nullptr);
    EXPECT_EQ(window_->LabelTime->Caption(), u"00:00:30\r\n(30 s)");
    // 30000 of 60000 ms is half way, shown as 50 on the bar.
    EXPECT_EQ(window_->TrackBar->Position(), 50);

    window_->Trackbar_clicking = true;
    fake.time = 45000;
    window_->Timer1Timer(nullptr);
    // 45000 ms would be 75 on the bar. It stays at 50 because moving it would pull it from under
    // the user's mouse.
    EXPECT_EQ(window_->TrackBar->Position(), 50);
    window_->Trackbar_clicking = false;

    // The bar has been released first, so its return to 0 can only come from the failed state.
    fake.state = TVlcMediaPlayer::vs_Error;
    window_->Timer1Timer(nullptr);
    EXPECT_EQ(window_->LabelTime->Caption(), u"");
    EXPECT_EQ(window_->TrackBar->Position(), 0);
}

TEST_F(MediaPlayerWindowTest, PlayerEventsSetThePauseCaptionAndReportErrors) {
    MessageBoxTestMode boxes;
    TFakeVlcPlayer& fake = MakeWithFake();
    // The caption names what the next press will do, not what the player is doing: a playing
    // player shows "Pause".
    struct Case {
        TVlcMediaPlayer::TVlcEvent event;
        const char16_t* caption;
    } const cases[] = {{TVlcMediaPlayer::ve_Playing, u"Pause"},
                       {TVlcMediaPlayer::ve_Paused, u"Play"},
                       {TVlcMediaPlayer::ve_Pausable, u"Pause"},
                       {TVlcMediaPlayer::ve_NotPausable, u"Play"}};
    for (const Case& c : cases) {
        fake.events.push_back(c.event);
        window_->HandlePlayerEvents();
        EXPECT_EQ(window_->ButtonPause->Caption(), c.caption);
    }
    boxes.QueueAnswer(mrOk);
    fake.events.push_back(TVlcMediaPlayer::ve_Error);
    window_->HandlePlayerEvents();
    ASSERT_EQ(boxes.Transcript().size(), 1u);
    EXPECT_TRUE(Shows(boxes.Transcript(), u"fake trouble"));
}

TEST_F(MediaPlayerWindowTest, TheVersionIsComparedAsDottedNumbers) {
    MessageBoxTestMode boxes;
    // As text "2.0.10" would sort before "2.0.4", since 1 comes before 4; compared number by
    // number, 10 is above 4 and the version passes. 2.0.4 itself is accepted and 2.0.3 is not.
    struct Case {
        const char16_t* version;
        bool ok;
    } const cases[] = {{u"1.9.9", false}, {u"2.0.10", true}, {u"2.0.4", true}, {u"2.0.3", false}};
    for (const Case& c : cases) {
        boxes.ClearTranscript();
        if (!c.ok)
            boxes.QueueAnswer(mrOk);
        auto fake = std::make_unique<TFakeVlcPlayer>();
        // Must be set before the window is built, because the constructor does the comparison.
        fake->version = c.version;
        window_ = std::make_unique<TFormKNPasLibVCL>(nullptr, std::move(fake));
        EXPECT_EQ(window_->OK_to_show_video, c.ok) << Utf16ToUtf8(c.version);
        EXPECT_EQ(boxes.Transcript().size(), c.ok ? 0u : 1u) << Utf16ToUtf8(c.version);
        if (!c.ok) {
            EXPECT_TRUE(Shows(boxes.Transcript(), u"2.0.4"));
        }
    }
}

TEST_F(MediaPlayerWindowTest, WithoutLibvlcTheTroubleIsReportedAndSoundIsTriedExceptForMp4) {
    MessageBoxTestMode boxes;
    window_ = std::make_unique<TFormKNPasLibVCL>(
        nullptr, std::make_unique<TVlcPasLibPlayer>("libkn-no-such-vlc.so.5"));
    EXPECT_FALSE(window_->OK_to_show_video);
    // Building the window without the library stays silent; the trouble is reported only when
    // something is to be played.
    EXPECT_TRUE(boxes.Transcript().empty());

    boxes.QueueAnswers({mrOk, mrOk, mrOk});
    const UnicodeString wav = Wav("texts/talk.wav");
    TStringIntAndBoolean r = window_->PlayASoundOrVideoFile(wav, true, 2, 0, 0, 0, 500);
    EXPECT_EQ(r.w, wav);
    EXPECT_EQ(r.b, 0);
    EXPECT_EQ(r.i, 0);
    EXPECT_TRUE(Shows(boxes.Transcript(), u"VLC Media Player state = 0"));
    EXPECT_TRUE(window_->GroupSound->Visible());
    // The problem report, the state, and the sound path's own failure.
    EXPECT_EQ(boxes.Transcript().size(), 3u);

    boxes.ClearTranscript();
    boxes.QueueAnswers({mrOk, mrOk});
    // The upper-case extension checks that case is ignored. The contents do not matter, as the
    // file is refused by its kind.
    test_support::WriteFileWhole(folder_ + "/texts/film.MP4", "not really");
    r = window_->PlayASoundOrVideoFile(Path("texts/film.MP4"), true, 2, 0, 0, 0, 500);
    // The reason comes back in place of the file name. With no attempt at the sound path, there is
    // one box fewer than for the .wav.
    EXPECT_EQ(r.w, u"VLC Media Player needed for .MP4 files");
    EXPECT_EQ(r.b, 0);
    EXPECT_EQ(boxes.Transcript().size(), 2u);
}

TEST_F(MediaPlayerWindowTest, OnlyLocalMediaFilesOfTheConfiguredKindsReachThePlayer) {
    TFakeVlcPlayer& fake = MakeWithFake();
    // This file exists, so only its extension can be the reason for refusing it. The other names
    // are a missing sound, a folder and a web address.
    test_support::WriteFileWhole(folder_ + "/texts/notes.txt", "text");
    for (const UnicodeString& name : std::initializer_list<UnicodeString>{
             Path("texts/notes.txt"), Path("texts/absent.wav"), Path("texts"), u"http://example.org/a.wav"}) {
        const TStringIntAndBoolean r = window_->PlayASoundOrVideoFile(name, true, 2, 0, 0, 0, 500);
        EXPECT_EQ(r.b, 0) << Utf16ToUtf8(name);
    }
    EXPECT_EQ(fake.opened, 0);
}

} // namespace
} // namespace kn
