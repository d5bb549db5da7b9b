// The media player of the tool windows: sound and video files played through
// libvlc, which is loaded when first needed and bound entry point by entry
// point. A machine without libvlc (or with one that lacks an entry point)
// still runs: the player is then not available and every Open fails with an
// error, which the caller reports. Times are in milliseconds.
//
// This interface has no Qt in it; the display is a native window id.
#pragma once

#include "platform/rtl/ustring.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kn {

// Errors of the player; 0 means none.
inline constexpr int kMediaNoLibrary = 1;
inline constexpr int kMediaOpenFailed = 2;
inline constexpr int kMediaNotOpen = 3;
inline constexpr int kMediaPlayFailed = 4;

class TVlcMediaPlayer {
public:
    // The library is looked up by this name the first time it is needed.
    explicit TVlcMediaPlayer(std::string library_name = "libvlc.so.5");
    ~TVlcMediaPlayer();
    TVlcMediaPlayer(const TVlcMediaPlayer&) = delete;
    TVlcMediaPlayer& operator=(const TVlcMediaPlayer&) = delete;

    // Loads the library if that has not been tried yet; false when it is
    // absent or lacks an entry point.
    bool Available();

    // Stops and forgets the current file, and clears the error.
    void Close();
    // Without a display, a player that is not visible shows no video.
    void SetVisible(bool visible);
    void SetFileName(const UnicodeString& file_name);
    void Open();
    // Whether the opened file has pictures to show.
    bool UsesWindow() const;
    void SetDisplay(std::intptr_t window_id);
    // The opened file's length; 0 when unknown or nothing is open.
    std::int64_t Length() const;
    // The part that Play plays: from the position (at least the start) to
    // the end position, or to the file's end when none was set.
    void SetStartPos(std::int64_t ms);
    void SetEndPos(std::int64_t ms);
    void SetPosition(std::int64_t ms);
    void Play();
    int Error() const { return error_; }
    // libvlc's own text for the last error, when it gave one.
    UnicodeString ErrorMessage() const { return error_message_; }

    // --- Control while playing (the media player window)
    // The player's states, numbered as libvlc numbers them.
    enum TVlcState : int {
        vs_NothingSpecial = 0,
        vs_Opening = 1,
        vs_Buffering = 2,
        vs_Playing = 3,
        vs_Paused = 4,
        vs_Stopped = 5,
        vs_Ended = 6,
        vs_Error = 7
    };
    // What the player told about itself, gathered on libvlc's threads and
    // handed over by TakeEvents on the caller's.
    enum TVlcEvent : std::uint8_t { ve_Playing, ve_Paused, ve_Pausable, ve_NotPausable, ve_Error, ve_EndReached };
    // libvlc's version text; empty without the library.
    UnicodeString Version();
    // The options libvlc starts with (such as "--aout=dummy"); they count
    // from the next Open after the library was started, so set them first.
    void SetStartOptions(std::vector<std::string> options) { start_options_ = std::move(options); }
    const std::vector<std::string>& StartOptions() const { return start_options_; }
    bool IsPlaying() const;
    // vs_NothingSpecial when nothing is open.
    TVlcState State() const;
    void Stop();
    void Pause();
    void Resume();
    // The playing position in milliseconds, and as a fraction of the length.
    std::int64_t Time() const;
    void SetTime(std::int64_t ms);
    double PositionFraction() const;
    void SetPositionFraction(double fraction);
    // Frames per second of the video; 0 for sound.
    double Fps() const;
    // The speed, 100 being normal.
    std::int32_t RatePercent() const;
    void SetRatePercent(std::int32_t percent);
    std::vector<TVlcEvent> TakeEvents();

private:
    struct Api;
    struct Events;
    void AttachEvents();
    void DetachEvents();
    void Fail(int error);
    void ReleaseMedia();

    std::string library_name_;
    std::unique_ptr<Api> api_;
    bool load_tried_ = false;
    void* instance_ = nullptr;
    void* media_ = nullptr;
    void* player_ = nullptr;
    UnicodeString file_name_;
    bool visible_ = true;
    std::intptr_t display_ = 0;
    std::int64_t start_ = 0;
    std::int64_t end_ = -1;
    std::int64_t position_ = 0;
    int error_ = 0;
    UnicodeString error_message_;
    std::vector<std::string> start_options_;
    std::unique_ptr<Events> events_;
};

} // namespace kn
