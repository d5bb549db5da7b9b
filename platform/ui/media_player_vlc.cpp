#include "platform/ui/media_player_vlc.h"

#include <algorithm>
#include <dlfcn.h>

namespace kn {

namespace {

// The leading fields of libvlc's description of one track of a file; only
// the kind is read, through the pointers libvlc hands out.
struct VlcTrackHead {
    std::uint32_t codec;
    std::uint32_t original_fourcc;
    int id;
    int type;
};
constexpr int kVlcVideoTrack = 1;

// Seconds with three decimals and a "." whatever the locale, as libvlc's
// time options are read.
std::string SecondsText(std::int64_t ms) {
    ms = std::max<std::int64_t>(ms, 0);
    std::string frac = std::to_string(ms % 1000);
    return std::to_string(ms / 1000) + "." + std::string(3 - frac.size(), '0') + frac;
}

} // namespace

struct TVlcMediaPlayer::Api {
    void* library = nullptr;
    void* (*libvlc_new)(int, const char* const*) = nullptr;
    void (*libvlc_release)(void*) = nullptr;
    const char* (*libvlc_errmsg)() = nullptr;
    void* (*libvlc_media_new_path)(void*, const char*) = nullptr;
    void (*libvlc_media_release)(void*) = nullptr;
    void (*libvlc_media_add_option)(void*, const char*) = nullptr;
    void (*libvlc_media_parse)(void*) = nullptr;
    std::int64_t (*libvlc_media_get_duration)(void*) = nullptr;
    unsigned (*libvlc_media_tracks_get)(void*, VlcTrackHead***) = nullptr;
    void (*libvlc_media_tracks_release)(VlcTrackHead**, unsigned) = nullptr;
    void* (*libvlc_media_player_new_from_media)(void*) = nullptr;
    void (*libvlc_media_player_release)(void*) = nullptr;
    int (*libvlc_media_player_play)(void*) = nullptr;
    void (*libvlc_media_player_stop)(void*) = nullptr;
    void (*libvlc_media_player_set_xwindow)(void*, std::uint32_t) = nullptr;

    ~Api() {
        if (library != nullptr)
            dlclose(library);
    }

    template <class F> bool Bind(F& entry, const char* name) {
        entry = reinterpret_cast<F>(dlsym(library, name));
        return entry != nullptr;
    }

    // Every entry point must be there: a partial library is no library.
    bool Load(const std::string& name) {
        library = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
            return false;
        return Bind(libvlc_new, "libvlc_new") && Bind(libvlc_release, "libvlc_release") &&
               Bind(libvlc_errmsg, "libvlc_errmsg") && Bind(libvlc_media_new_path, "libvlc_media_new_path") &&
               Bind(libvlc_media_release, "libvlc_media_release") &&
               Bind(libvlc_media_add_option, "libvlc_media_add_option") &&
               Bind(libvlc_media_parse, "libvlc_media_parse") &&
               Bind(libvlc_media_get_duration, "libvlc_media_get_duration") &&
               Bind(libvlc_media_tracks_get, "libvlc_media_tracks_get") &&
               Bind(libvlc_media_tracks_release, "libvlc_media_tracks_release") &&
               Bind(libvlc_media_player_new_from_media, "libvlc_media_player_new_from_media") &&
               Bind(libvlc_media_player_release, "libvlc_media_player_release") &&
               Bind(libvlc_media_player_play, "libvlc_media_player_play") &&
               Bind(libvlc_media_player_stop, "libvlc_media_player_stop") &&
               Bind(libvlc_media_player_set_xwindow, "libvlc_media_player_set_xwindow");
    }
};

TVlcMediaPlayer::TVlcMediaPlayer(std::string library_name) : library_name_(std::move(library_name)) {}

TVlcMediaPlayer::~TVlcMediaPlayer() {
    ReleaseMedia();
    if (instance_ != nullptr)
        api_->libvlc_release(instance_);
}

bool TVlcMediaPlayer::Available() {
    if (!load_tried_) {
        load_tried_ = true;
        auto api = std::make_unique<Api>();
        if (api->Load(library_name_))
            api_ = std::move(api);
    }
    return api_ != nullptr;
}

void TVlcMediaPlayer::Fail(int error) {
    error_ = error;
    error_message_.clear();
    if (api_ != nullptr) {
        if (const char* text = api_->libvlc_errmsg())
            error_message_ = Utf8ToUtf16(text);
    }
}

void TVlcMediaPlayer::ReleaseMedia() {
    if (player_ != nullptr) {
        api_->libvlc_media_player_stop(player_);
        api_->libvlc_media_player_release(player_);
        player_ = nullptr;
    }
    if (media_ != nullptr) {
        api_->libvlc_media_release(media_);
        media_ = nullptr;
    }
}

void TVlcMediaPlayer::Close() {
    ReleaseMedia();
    display_ = 0;
    start_ = 0;
    end_ = -1;
    position_ = 0;
    error_ = 0;
    error_message_.clear();
}

void TVlcMediaPlayer::SetVisible(bool visible) {
    visible_ = visible;
}

void TVlcMediaPlayer::SetFileName(const UnicodeString& file_name) {
    file_name_ = file_name;
}

void TVlcMediaPlayer::Open() {
    ReleaseMedia();
    if (!Available()) {
        Fail(kMediaNoLibrary);
        return;
    }
    if (instance_ == nullptr)
        instance_ = api_->libvlc_new(0, nullptr);
    if (instance_ != nullptr)
        media_ = api_->libvlc_media_new_path(instance_, Utf16ToUtf8(file_name_).c_str());
    if (media_ == nullptr) {
        Fail(kMediaOpenFailed);
        return;
    }
    // Reading the file's head gives its length and tracks before it plays.
    api_->libvlc_media_parse(media_);
    player_ = api_->libvlc_media_player_new_from_media(media_);
    if (player_ == nullptr)
        Fail(kMediaOpenFailed);
}

bool TVlcMediaPlayer::UsesWindow() const {
    if (media_ == nullptr)
        return false;
    VlcTrackHead** tracks = nullptr;
    const unsigned count = api_->libvlc_media_tracks_get(media_, &tracks);
    bool video = false;
    for (unsigned i = 0; i < count && !video; ++i)
        video = tracks[i] != nullptr && tracks[i]->type == kVlcVideoTrack;
    if (tracks != nullptr)
        api_->libvlc_media_tracks_release(tracks, count);
    return video;
}

void TVlcMediaPlayer::SetDisplay(std::intptr_t window_id) {
    display_ = window_id;
}

std::int64_t TVlcMediaPlayer::Length() const {
    if (media_ == nullptr)
        return 0;
    return std::max<std::int64_t>(api_->libvlc_media_get_duration(media_), 0);
}

void TVlcMediaPlayer::SetStartPos(std::int64_t ms) {
    start_ = ms;
}

void TVlcMediaPlayer::SetEndPos(std::int64_t ms) {
    end_ = ms;
}

void TVlcMediaPlayer::SetPosition(std::int64_t ms) {
    position_ = ms;
}

void TVlcMediaPlayer::Play() {
    if (player_ == nullptr) {
        if (error_ == 0)
            error_ = kMediaNotOpen;
        return;
    }
    // libvlc takes the part to play as options of the file, read when
    // playing starts.
    api_->libvlc_media_add_option(media_,
                                  (":start-time=" + SecondsText(std::max(start_, position_))).c_str());
    if (end_ >= 0)
        api_->libvlc_media_add_option(media_, (":stop-time=" + SecondsText(end_)).c_str());
    if (display_ != 0)
        api_->libvlc_media_player_set_xwindow(player_, static_cast<std::uint32_t>(display_));
    else if (!visible_)
        api_->libvlc_media_add_option(media_, ":no-video");
    if (api_->libvlc_media_player_play(player_) != 0)
        Fail(kMediaPlayFailed);
}

} // namespace kn
