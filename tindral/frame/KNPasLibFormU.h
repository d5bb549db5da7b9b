// "Sound and Video": the window that plays a stretch of a line's media file
// through libvlc, with pause, nudge, speed and position controls. Where
// libvlc is missing, too old or failed, the sound path of the tool windows
// (PlayMediaFile) is tried instead and the trouble reported.
#pragma once

#include "components/styledlist/baseTMSStyleable_F.h"
#include "core/input/TagHandlingGeneral.h"
#include "genpack1/basic_types.h"
#include "platform/ui/media_player_vlc.h"
#include "platform/ui/qt/controls.h"
#include "platform/ui/qt/std_controls.h"
#include "platform/ui/qt/tms_controls.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QSlider;
class QTimer;

namespace kn {

// What the window asks of the libvlc player; tests put a fake behind it.
// Its TMediaPlayer side serves the sound path.
class TPasLibVlcPlayer : public TMediaPlayer {
public:
    virtual bool LibraryLoaded() = 0;
    // Empty when the library gives none.
    virtual UnicodeString Version() = 0;
    virtual UnicodeString ErrorText() const = 0;
    virtual UnicodeString StartOptionsText() const = 0;
    virtual bool IsPlaying() const = 0;
    virtual TVlcMediaPlayer::TVlcState State() const = 0;
    virtual void Stop() = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual std::int64_t Time() const = 0;
    virtual void SetTime(std::int64_t ms) = 0;
    virtual double PositionFraction() const = 0;
    virtual void SetPositionFraction(double fraction) = 0;
    virtual double Fps() const = 0;
    virtual std::int32_t RatePercent() const = 0;
    virtual void SetRatePercent(std::int32_t percent) = 0;
    virtual std::vector<TVlcMediaPlayer::TVlcEvent> TakeEvents() = 0;
};

// The player over the installed libvlc.
class TVlcPasLibPlayer final : public TPasLibVlcPlayer {
public:
    explicit TVlcPasLibPlayer(std::string library_name = "libvlc.so.5",
                              std::vector<std::string> options = {});

    void Close() override { p_.Close(); }
    void SetVisible(bool visible) override { p_.SetVisible(visible); }
    void SetFileName(const UnicodeString& file_name) override { p_.SetFileName(file_name); }
    void Open() override { p_.Open(); }
    bool UsesWindow() const override { return p_.UsesWindow(); }
    void SetDisplay(TMediaDisplay display) override { p_.SetDisplay(display); }
    std::int64_t Length() const override { return p_.Length(); }
    void SetStartPos(std::int64_t ms) override { p_.SetStartPos(ms); }
    void SetEndPos(std::int64_t ms) override { p_.SetEndPos(ms); }
    void SetPosition(std::int64_t ms) override { p_.SetPosition(ms); }
    void Play() override { p_.Play(); }
    int Error() const override { return p_.Error(); }

    bool LibraryLoaded() override { return p_.Available(); }
    UnicodeString Version() override { return p_.Version(); }
    UnicodeString ErrorText() const override;
    UnicodeString StartOptionsText() const override;
    bool IsPlaying() const override { return p_.IsPlaying(); }
    TVlcMediaPlayer::TVlcState State() const override { return p_.State(); }
    void Stop() override { p_.Stop(); }
    void Pause() override { p_.Pause(); }
    void Resume() override { p_.Resume(); }
    std::int64_t Time() const override { return p_.Time(); }
    void SetTime(std::int64_t ms) override { p_.SetTime(ms); }
    double PositionFraction() const override { return p_.PositionFraction(); }
    void SetPositionFraction(double fraction) override { p_.SetPositionFraction(fraction); }
    double Fps() const override { return p_.Fps(); }
    std::int32_t RatePercent() const override { return p_.RatePercent(); }
    void SetRatePercent(std::int32_t percent) override { p_.SetRatePercent(percent); }
    std::vector<TVlcMediaPlayer::TVlcEvent> TakeEvents() override { return p_.TakeEvents(); }

private:
    TVlcMediaPlayer p_;
};

// The player a new window gets: by default the installed libvlc; tests
// give libvlc a dummy sound output this way.
using TPasLibVlcPlayerFactory = std::function<std::unique_ptr<TPasLibVlcPlayer>()>;
void SetPasLibVlcPlayerFactory(TPasLibVlcPlayerFactory factory);

// A position bar from 0 to 100.
class TKNTrackBar : public TCustomControl {
public:
    explicit TKNTrackBar(TComponent* owner);
    int Position() const;
    void SetPosition(int position);
    // Pressing and releasing the mouse on the bar; a release also reports
    // the position it chose.
    std::function<void()> OnPressed;
    std::function<void(int position)> OnReleased;

private:
    QSlider* slider_;
};

class TFormKNPasLibVCL : public TTMSStyleableRepositoryForm {
public:
    // Without a player, the factory's.
    explicit TFormKNPasLibVCL(TComponent* owner, std::unique_ptr<TPasLibVlcPlayer> player = nullptr);
    ~TFormKNPasLibVCL() override;

    UnicodeString video_file;
    bool Trackbar_clicking = false;
    bool video_escaping = false;
    bool OK_to_show_video = false;

    TPanel* PanelSide = nullptr;
    TLabel* LabelTime = nullptr;
    TLabel* LabelSpeed = nullptr;
    TAdvGlowButton* ButtonHelp = nullptr;
    TAdvSpinEdit* SpinPlusMinus = nullptr; // seconds added to every start
    TGroupBox* GroupVideo = nullptr;
    TPanel* PanelVideo = nullptr; // libvlc draws video into its window
    TAdvGlowButton* ButtonPause = nullptr;
    TAdvGlowButton* ButtonBack = nullptr;    // "< 1sec"
    TAdvGlowButton* ButtonForward = nullptr; // "> 1sec"
    TAdvGlowButton* ButtonSlower = nullptr;
    TAdvGlowButton* ButtonFaster = nullptr;
    TKNTrackBar* TrackBar = nullptr;
    TGroupBox* GroupSound = nullptr;

    // Plays `duration` ms (0: to the end) from `starting` ms and returns
    // with the stretch played (paused at its end), the window closed or the
    // player failed: w the file (or why it cannot play), i the sound path's
    // result, b whether libvlc played it. Ignored while playing, and for a
    // file that is not a local media file of the configured kinds. track,
    // frame and format belong to the sound path and are not used.
    TStringIntAndBoolean PlayASoundOrVideoFile(const UnicodeString& fname, bool displaying,
                                               std::int32_t format, std::int64_t track, std::int64_t frame,
                                               std::int64_t starting, std::int64_t duration);
    // The version check passed and the player is not in its error state.
    bool VlcUsable() const;
    TPasLibVlcPlayer& Player() const { return *player_; }

    void Timer1Timer(TObject* Sender);
    void ButtonPauseClick(TObject* Sender);
    void ButtonBackClick(TObject* Sender);
    void ButtonForwardClick(TObject* Sender);
    void ButtonSlowerClick(TObject* Sender);
    void ButtonFasterClick(TObject* Sender);
    void ButtonHelpClick(TObject* Sender);
    // Takes what the player told since last asked: the pause button's
    // caption follows its state; an error is reported.
    void HandlePlayerEvents();
    // The window closing ends any wait and stops the player.
    void FormClosing();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CheckVersion();
    void Nudge(std::int64_t ms);
    void ChangeRate(std::int32_t percent);
    void ResumeWhenPaused();
    TStringIntAndBoolean PlayWithoutVlc(const UnicodeString& fname, bool displaying, std::int64_t starting,
                                        std::int64_t duration);
    // Lets events through until `done` or the time-out; false on time-out.
    bool WaitUntil(const std::function<bool()>& done, std::int64_t timeout_ms);
    void TrackBarPressed();
    void TrackBarReleased(int position);

    std::unique_ptr<TPasLibVlcPlayer> player_;
    QTimer* timer_ = nullptr;
};

} // namespace kn
