/*
 * Plays a media file through libvlc, which is loaded at run time, so a program can start without
 * it and learn from Available whether it is there. Open builds the chain of library, instance,
 * media and player, and ReleaseMedia takes the last two down again while the instance stays for
 * the next file. Start, end, position and display are only stored until Play hands them to libvlc.
 * Events come in on libvlc's threads and wait in a locked queue until TakeEvents collects them.
 */
#include "platform/ui/media_player_vlc.h"

#include <algorithm>
#include <cmath>
#include <dlfcn.h>
#include <map>
#include <mutex>
#include <utility>

namespace kn {

namespace {

// The leading fields of libvlc's description of one track of a file; only
// the kind is read, through the pointers libvlc hands out.
struct VlcTrackHead {
    // The fields before type are there to put it at the right offset. The structs are never
    // created here, only read through libvlc's pointers, so the order and types must match
    // libvlc's.
    std::uint32_t codec;
    std::uint32_t original_fourcc;
    int id;
    int type;
};
constexpr int kVlcVideoTrack = 1;

// The head of libvlc's event record: its kind, its sender, then the
// event's own fields, of which only the first (an int) is read.
struct VlcEventHead {
    // The layout must match the start of libvlc's own record, because Heard reads it directly from
    // the pointer it is passed.
    int type;
    void* sender;
    int first_field;
};
using VlcEventCallback = void (*)(const VlcEventHead*, void*);
// libvlc's numbers for the player's events.
constexpr int kVlcPlaying = 0x104;
constexpr int kVlcPaused = 0x105;
constexpr int kVlcEndReached = 0x109;
constexpr int kVlcError = 0x10A;
constexpr int kVlcPausableChanged = 0x10E;
// Attaching and detaching both walk this list, so an event added here is also detached. It needs a
// case in Heard as well, or it is ignored.
constexpr int kVlcEventsWatched[] = {kVlcPlaying, kVlcPaused, kVlcEndReached, kVlcError, kVlcPausableChanged};

// Seconds with three decimals and a "." whatever the locale, as libvlc's
// time options are read.
std::string SecondsText(std::int64_t ms) {
    ms = std::max<std::int64_t>(ms, 0);
    std::string frac = std::to_string(ms % 1000);
    // Pads the milliseconds to three digits: 61005 gives "61" and "5", hence "61.005". Without the
    // zeros it would read as 61.5 seconds. Negative times were raised to 0 above, so no minus sign
    // can appear.
    return std::to_string(ms / 1000) + "." + std::string(3 - frac.size(), '0') + frac;
}

// libvlc unloads its plug-ins when its last instance is released, and some
// plug-ins leave blocks behind that only their own data pointed to. One
// instance of each library, made before the first player's and kept for the
// life of the process (as is the library), keeps the plug-ins loaded, so
// those blocks stay reachable and a later player does not load the plug-ins
// again.
void KeepPluginsLoaded(const std::string& library_name) {
    static std::mutex lock;
    // Never destroyed, so that the instances are still held at exit.
    static auto* const instances = new std::map<std::string, void*>;
    // Held while the library loads and the instance is made, so a second player opening at the
    // same time waits until the plug-ins are held.
    std::lock_guard guard(lock);
    // The entry is made before loading is tried and stays null on failure, so each library name is
    // tried once per process.
    if (!instances->emplace(library_name, nullptr).second)
        return;
    void* library = dlopen(library_name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return;
    using NewInstance = void* (*)(int, const char* const*);
    if (auto make = reinterpret_cast<NewInstance>(dlsym(library, "libvlc_new"))) {
        const char* const quiet[] = {"--quiet"};
        (*instances)[library_name] = make(1, quiet);
    }
    // Closes the library only when no instance came of it. Otherwise the handle is left open on
    // purpose, since the kept instance needs the library's code.
    if ((*instances)[library_name] == nullptr)
        dlclose(library);
}

} // namespace

// The loaded library and its entry points. The pointer types are written by hand and dlsym cannot
// check them, so each must agree with libvlc's C declaration.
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
    const char* (*libvlc_get_version)() = nullptr;
    int (*libvlc_media_player_is_playing)(void*) = nullptr;
    int (*libvlc_media_player_get_state)(void*) = nullptr;
    void (*libvlc_media_player_set_pause)(void*, int) = nullptr;
    std::int64_t (*libvlc_media_player_get_time)(void*) = nullptr;
    void (*libvlc_media_player_set_time)(void*, std::int64_t) = nullptr;
    float (*libvlc_media_player_get_position)(void*) = nullptr;
    void (*libvlc_media_player_set_position)(void*, float) = nullptr;
    float (*libvlc_media_player_get_fps)(void*) = nullptr;
    float (*libvlc_media_player_get_rate)(void*) = nullptr;
    int (*libvlc_media_player_set_rate)(void*, float) = nullptr;
    void* (*libvlc_media_player_event_manager)(void*) = nullptr;
    int (*libvlc_event_attach)(void*, int, VlcEventCallback, void*) = nullptr;
    void (*libvlc_event_detach)(void*, int, VlcEventCallback, void*) = nullptr;

    // Also runs when Load fails halfway, which closes a library that lacks an entry point. What
    // was made with the library must be released before this.
    ~Api() {
        if (library != nullptr)
            dlclose(library);
    }

    // Takes the pointer's type from the member passed in, so the symbol is cast to whatever that
    // member declares. False means the library has no such symbol.
    template <class F> bool Bind(F& entry, const char* name) {
        entry = reinterpret_cast<F>(dlsym(library, name));
        return entry != nullptr;
    }

    // Every entry point must be there: a partial library is no library.
    bool Load(const std::string& name) {
        library = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
            return false;
        // The chain stops at the first missing symbol and leaves the later members null. Available
        // then discards the whole object, so no half-filled table is used. A new entry point needs
        // both a member and a line here.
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
               Bind(libvlc_media_player_set_xwindow, "libvlc_media_player_set_xwindow") &&
               Bind(libvlc_get_version, "libvlc_get_version") &&
               Bind(libvlc_media_player_is_playing, "libvlc_media_player_is_playing") &&
               Bind(libvlc_media_player_get_state, "libvlc_media_player_get_state") &&
               Bind(libvlc_media_player_set_pause, "libvlc_media_player_set_pause") &&
               Bind(libvlc_media_player_get_time, "libvlc_media_player_get_time") &&
               Bind(libvlc_media_player_set_time, "libvlc_media_player_set_time") &&
               Bind(libvlc_media_player_get_position, "libvlc_media_player_get_position") &&
               Bind(libvlc_media_player_set_position, "libvlc_media_player_set_position") &&
               Bind(libvlc_media_player_get_fps, "libvlc_media_player_get_fps") &&
               Bind(libvlc_media_player_get_rate, "libvlc_media_player_get_rate") &&
               Bind(libvlc_media_player_set_rate, "libvlc_media_player_set_rate") &&
               Bind(libvlc_media_player_event_manager, "libvlc_media_player_event_manager") &&
               Bind(libvlc_event_attach, "libvlc_event_attach") &&
               Bind(libvlc_event_detach, "libvlc_event_detach");
    }
};

// Events arrive on libvlc's threads; they wait here until the owner's
// thread takes them.
struct TVlcMediaPlayer::Events {
    // Guards pending, which libvlc's threads fill and the owner empties. The callback does not
    // touch manager.
    std::mutex lock;
    std::vector<TVlcEvent> pending;
    // Null while nothing is attached; DetachEvents relies on this to do nothing before the first
    // Open or on a second call.
    void* manager = nullptr;

    // A static function, because libvlc takes a plain function pointer; data is the Events object
    // given when attaching. It runs on a libvlc thread, so it only translates and queues the event
    // and calls nothing of the player.
    static void Heard(const VlcEventHead* event, void* data) {
        auto* self = static_cast<Events*>(data);
        TVlcEvent kind;
        switch (event->type) {
        case kVlcPlaying:
            kind = ve_Playing;
            break;
        case kVlcPaused:
            kind = ve_Paused;
            break;
        case kVlcEndReached:
            kind = ve_EndReached;
            break;
        case kVlcError:
            kind = ve_Error;
            break;
        case kVlcPausableChanged:
            // This one event carries a value and becomes two kinds: 0 queues ve_NotPausable,
            // anything else ve_Pausable.
            kind = event->first_field != 0 ? ve_Pausable : ve_NotPausable;
            break;
        default:
            return;
        }
        // The lock is taken only now, so events of no interest return without it.
        std::lock_guard guard(self->lock);
        self->pending.push_back(kind);
    }
};

// Loads nothing yet; the library is first looked for when Available, Open or Version is called.
// Events lives on the heap, so the address given to libvlc stays fixed.
TVlcMediaPlayer::TVlcMediaPlayer(std::string library_name)
    : library_name_(std::move(library_name)), events_(std::make_unique<Events>()) {}

TVlcMediaPlayer::~TVlcMediaPlayer() {
    // The player and media go first, then the instance they were made from. The library is closed
    // last, when api_ is destroyed after this body. An instance exists only if api_ was loaded, so
    // api_ needs no check here.
    ReleaseMedia();
    if (instance_ != nullptr)
        api_->libvlc_release(instance_);
}

bool TVlcMediaPlayer::Available() {
    // The search is made once per object. A failure is remembered too, so a library installed
    // later is not noticed by this player.
    if (!load_tried_) {
        load_tried_ = true;
        auto api = std::make_unique<Api>();
        if (api->Load(library_name_))
            api_ = std::move(api);
    }
    return api_ != nullptr;
}

// Records the code with libvlc's own message for the last error. Without the library, or when
// libvlc has no message, the text is left empty instead of keeping an older one.
void TVlcMediaPlayer::Fail(int error) {
    error_ = error;
    error_message_.clear();
    if (api_ != nullptr) {
        if (const char* text = api_->libvlc_errmsg())
            error_message_ = Utf8ToUtf16(text);
    }
}

void TVlcMediaPlayer::ReleaseMedia() {
    // Comes first because the event manager belongs to the player and must not be used once that
    // is released. Each pointer is set to null after its release, so calling this again does
    // nothing.
    DetachEvents();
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

// Puts the per-file settings back to their defaults, where an end of -1 means playing to the end
// of the file. The file name, the visibility, the library and the instance are kept, so Open can
// follow directly.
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
    // Opening again replaces the current file, even when the new one then fails to open.
    ReleaseMedia();
    if (!Available()) {
        Fail(kMediaNoLibrary);
        return;
    }
    if (instance_ == nullptr) {
        // Must run before this player's own instance is made, so that the plug-ins are already
        // held when that instance is released.
        KeepPluginsLoaded(library_name_);
        // Borrows the strings of start_options_ for the call below. The instance is made once and
        // reused, so options changed after that have no effect on this player.
        std::vector<const char*> arguments;
        for (const std::string& option : start_options_)
            arguments.push_back(option.c_str());
        instance_ = api_->libvlc_new(static_cast<int>(arguments.size()), arguments.data());
    }
    if (instance_ != nullptr)
        media_ = api_->libvlc_media_new_path(instance_, Utf16ToUtf8(file_name_).c_str());
    // Also covers a failed instance, since media_ is still null from ReleaseMedia in that case.
    if (media_ == nullptr) {
        Fail(kMediaOpenFailed);
        return;
    }
    // Reading the file's head gives its length and tracks before it plays.
    api_->libvlc_media_parse(media_);
    player_ = api_->libvlc_media_player_new_from_media(media_);
    // On failure the media stays open without a player: Length and UsesWindow can still answer,
    // while Play reports the error. The next Open, Close or the destructor releases it.
    if (player_ == nullptr)
        Fail(kMediaOpenFailed);
    else
        AttachEvents();
}

bool TVlcMediaPlayer::UsesWindow() const {
    if (media_ == nullptr)
        return false;
    // Starts as null so the list is released only if libvlc handed one out. The release needs the
    // same count as was returned. A file with no tracks, or with sound only, answers false.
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
    // libvlc answers -1 when the length is unknown; callers get 0 for that, the same as with no
    // file open.
    return std::max<std::int64_t>(api_->libvlc_media_get_duration(media_), 0);
}

void TVlcMediaPlayer::SetStartPos(std::int64_t ms) {
    start_ = ms;
}

void TVlcMediaPlayer::SetEndPos(std::int64_t ms) {
    end_ = ms;
}

void TVlcMediaPlayer::SetPosition(std::int64_t ms) {
    // Only stored for the next Play; SetTime moves a file that is already playing.
    position_ = ms;
}

void TVlcMediaPlayer::Play() {
    if (player_ == nullptr) {
        // An earlier error, such as a failed Open, is kept, so the caller sees the cause and not
        // merely that nothing is open.
        if (error_ == 0)
            error_ = kMediaNotOpen;
        return;
    }
    // libvlc takes the part to play as options of the file, read when
    // playing starts.
    api_->libvlc_media_add_option(media_,
                                  (":start-time=" + SecondsText(std::max(start_, position_))).c_str());
    // A negative end adds no stop option. With a start of 2000, a position of 5000 and an end of
    // 9500, the options are ":start-time=5.000" and ":stop-time=9.500": the later of start and
    // position wins.
    if (end_ >= 0)
        api_->libvlc_media_add_option(media_, (":stop-time=" + SecondsText(end_)).c_str());
    // A given window takes the picture, whatever visible_ says. Without one, a hidden player turns
    // video off, as libvlc would otherwise open a window of its own; a visible one lets it do so.
    if (display_ != 0)
        api_->libvlc_media_player_set_xwindow(player_, static_cast<std::uint32_t>(display_));
    else if (!visible_)
        api_->libvlc_media_add_option(media_, ":no-video");
    if (api_->libvlc_media_player_play(player_) != 0)
        Fail(kMediaPlayFailed);
}

// --- Control while playing

void TVlcMediaPlayer::AttachEvents() {
    events_->manager = api_->libvlc_media_player_event_manager(player_);
    // Without a manager the file can still play, but TakeEvents has nothing to report.
    if (events_->manager == nullptr)
        return;
    for (const int type : kVlcEventsWatched)
        api_->libvlc_event_attach(events_->manager, type, &Events::Heard, events_.get());
}

void TVlcMediaPlayer::DetachEvents() {
    if (events_->manager == nullptr)
        return;
    // Detaching waits for a callback under way, so none runs afterwards.
    for (const int type : kVlcEventsWatched)
        api_->libvlc_event_detach(events_->manager, type, &Events::Heard, events_.get());
    // Cleared after all callbacks are detached, and the queue emptied next, so events of the old
    // file are not taken for the next one's.
    events_->manager = nullptr;
    std::lock_guard guard(events_->lock);
    events_->pending.clear();
}

UnicodeString TVlcMediaPlayer::Version() {
    if (!Available())
        return {};
    const char* text = api_->libvlc_get_version();
    return text != nullptr ? Utf8ToUtf16(text) : UnicodeString();
}

bool TVlcMediaPlayer::IsPlaying() const {
    return player_ != nullptr && api_->libvlc_media_player_is_playing(player_) != 0;
}

TVlcMediaPlayer::TVlcState TVlcMediaPlayer::State() const {
    if (player_ == nullptr)
        return vs_NothingSpecial;
    const int state = api_->libvlc_media_player_get_state(player_);
    // A number outside the known range becomes vs_Error, so callers never get a TVlcState without
    // a name.
    return state >= vs_NothingSpecial && state <= vs_Error ? static_cast<TVlcState>(state) : vs_Error;
}

void TVlcMediaPlayer::Stop() {
    // Keeps the player and media, unlike Close, so the file is still open afterwards.
    if (player_ != nullptr)
        api_->libvlc_media_player_stop(player_);
}

void TVlcMediaPlayer::Pause() {
    // Sets the state instead of toggling it, so pausing twice leaves the file paused.
    if (player_ != nullptr)
        api_->libvlc_media_player_set_pause(player_, 1);
}

void TVlcMediaPlayer::Resume() {
    if (player_ != nullptr)
        api_->libvlc_media_player_set_pause(player_, 0);
}

std::int64_t TVlcMediaPlayer::Time() const {
    // libvlc's -1 for no time becomes 0, so callers never see a negative time.
    return player_ != nullptr ? std::max<std::int64_t>(api_->libvlc_media_player_get_time(player_), 0) : 0;
}

void TVlcMediaPlayer::SetTime(std::int64_t ms) {
    if (player_ != nullptr)
        api_->libvlc_media_player_set_time(player_, std::max<std::int64_t>(ms, 0));
}

double TVlcMediaPlayer::PositionFraction() const {
    // libvlc answers a negative position when it has none; the clamp keeps the result between 0
    // and 1.
    return player_ != nullptr ? std::clamp<double>(api_->libvlc_media_player_get_position(player_), 0, 1) : 0;
}

void TVlcMediaPlayer::SetPositionFraction(double fraction) {
    if (player_ != nullptr)
        api_->libvlc_media_player_set_position(player_, static_cast<float>(std::clamp(fraction, 0.0, 1.0)));
}

double TVlcMediaPlayer::Fps() const {
    // 0 stands for an unknown frame rate as well as for no player, so check it before dividing by
    // it.
    return player_ != nullptr ? std::max<double>(api_->libvlc_media_player_get_fps(player_), 0) : 0;
}

std::int32_t TVlcMediaPlayer::RatePercent() const {
    if (player_ == nullptr)
        return 100;
    // Rounded because the rate is a float: 0.7 is held as slightly less, and cutting off 69.99999
    // would give 69 instead of 70.
    return static_cast<std::int32_t>(std::lround(api_->libvlc_media_player_get_rate(player_) * 100.0));
}

void TVlcMediaPlayer::SetRatePercent(std::int32_t percent) {
    // Zero and negative values are ignored and leave the rate as it is; 150 is passed on as 1.5.
    if (player_ != nullptr && percent > 0)
        api_->libvlc_media_player_set_rate(player_, static_cast<float>(percent) / 100.0f);
}

std::vector<TVlcMediaPlayer::TVlcEvent> TVlcMediaPlayer::TakeEvents() {
    std::lock_guard guard(events_->lock);
    // Swaps in an empty queue under the lock, so each event is handed out once, in the order it
    // arrived, and those arriving later wait for the next call.
    return std::exchange(events_->pending, {});
}

} // namespace kn
