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

private:
    struct Api;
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
};

} // namespace kn
