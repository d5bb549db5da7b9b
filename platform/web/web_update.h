// The web-update component: the address of the update control file, the
// settings the suite gives the component, whether the control file names a
// newer build than the installed one, and the download of the archives it
// lists, each checked against its SHA-256 digest.
//
// The control file is UTF-8 text (a byte-order mark is skipped), one entry a
// line, other lines ignored:
//   version date=YYYY-MM-DD
//   overall build=a.b.c.d
//   file=<name> sha256=<64 hexadecimal digits>     (one line per archive)
// An archive's name is a bare file name (letters, digits, ".", "_", "-") and
// is fetched from the control file's own folder address.
// It is fetched over https with the certificate checked; http is refused. A
// file: address is taken only as the component's own URL (never from the
// suite's base-address setting), so that a control file on disk can stand
// in for the server. A fetch gives up after 10 seconds or 64 KB.
#pragma once

#include "platform/rtl/dateutils.h"
#include "platform/rtl/ustring.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace kn {

enum class TWebUpdateAuthenticate : std::uint8_t { waNever, waAlways, waAuto };
using enum TWebUpdateAuthenticate;
enum class TWebUpdateUpdate : std::uint8_t { wuuPrompt, wuuSilent };
using enum TWebUpdateUpdate;

using TOverallBuild = std::array<std::uint16_t, 4>;

// "a.b.c.d" with four whole numbers of at most 65535; false otherwise.
bool ParseOverallBuild(std::u16string_view text, TOverallBuild& build);

struct TUpdateControlInfo {
    TDateTime version_date = 0;
    TOverallBuild overall_build{};
};
// False for a control file without a valid version date and overall build
// (the first of each counts), or larger than 64 KB; `why`, when given, then
// says what is wrong with it.
bool ParseUpdateControlFile(std::string_view bytes, TUpdateControlInfo& info, UnicodeString* why = nullptr);

inline constexpr std::size_t kMostControlFileBytes = 64 * 1024;
inline constexpr long kFetchTimeoutSeconds = 10;

// One archive the control file lists.
struct TUpdateFileEntry {
    UnicodeString name;
    std::string sha256; // lower case
};
// The "file=" lines in order; false, leaving `files` as it was, when any of
// them breaks the rule above or the control file is larger than 64 KB.
bool ParseUpdateFileEntries(std::string_view bytes, std::vector<TUpdateFileEntry>& files);

// NewVersionAvailable's answer for a control file that came but cannot be
// read.
inline constexpr std::int32_t kControlFileUnreadable = -2;
// NewVersionAvailable's answer when LocalOverallBuild is no build (the
// installed build could not be read): no build counts as newer than an
// unknown one.
inline constexpr std::int32_t kLocalBuildUnknown = -3;

// The error codes DoUpdate reports with OnStatus.
enum : std::int32_t {
    kUpdateErrorControlFile = 1,
    kUpdateErrorTransfer = 2,
    kUpdateErrorDigest = 3,
    kUpdateErrorCancelled = 4,
    kUpdateErrorFolder = 5,
};

// An archive's download stops beyond this size.
inline constexpr std::size_t kMostArchiveBytes = std::size_t{1} << 30;
// An archive's download gives up when no byte came for this long.
inline constexpr long kArchiveStallSeconds = 30;

// A certificate file whose certificates are trusted besides the system's
// (for tests with a server of their own); empty for none. The environment
// variable KORVANE_TEST_CA_FILE names one for a whole program.
void SetExtraTrustedCertificates(const UnicodeString& ca_file);

class TWebUpdate {
public:
    TWebUpdate() = default;
    TWebUpdate(const TWebUpdate&) = delete;
    TWebUpdate& operator=(const TWebUpdate&) = delete;

    // The settings the suite gives the component.
    TWebUpdateAuthenticate Authenticate = waNever;
    UnicodeString DateFormat = u"dd/mm/yyyy";
    UnicodeString DateSeparator = u"/";
    UnicodeString TimeFormat = u"hh:nn";
    UnicodeString TimeSeparator = u":";
    // 0: the address's own port (or the scheme's).
    std::int32_t Port = 0;
    // The installed suite's build, "a.b.c.d"; empty when it is not known.
    UnicodeString LocalOverallBuild;
    UnicodeString LogFileName;
    UnicodeString Signature;
    bool PostUpdateInfoEnabled = true;
    bool ShowDownloadProgress = false;
    UnicodeString TempDirectory;
    TWebUpdateUpdate UpdateUpdate = wuuPrompt;
    // The account of the server, when it asks for one; never logged or
    // shown.
    UnicodeString UserID;
    UnicodeString Password;
    // The proxy: a server name (empty for none), its port, and its account.
    UnicodeString ProxyServer;
    UnicodeString ProxyPort;
    UnicodeString ProxyUserID;
    UnicodeString ProxyPassword;
    // The date of the installed version.
    TDateTime CurVersionDate = 0;

    const UnicodeString& URL() const { return url_; }
    // Takes an https or file: address; false, changing nothing, for any other.
    bool SetURL(const UnicodeString& url);

    // Fetches the control file: -1 when it cannot be had,
    // kControlFileUnreadable when it came but cannot be read (LastError says
    // why), kLocalBuildUnknown when LocalOverallBuild is no build, 1 when it
    // names a build above the local one (part by part), 0 otherwise.
    std::int32_t NewVersionAvailable();
    // From the last control file read.
    TDateTime NewVersionDate() const { return new_info_.version_date; }
    UnicodeString NewOverallBuild() const;
    // The new version's date in DateFormat.
    UnicodeString NewVersionDateText() const;
    // Why the last fetch failed; empty after a success.
    const UnicodeString& LastError() const { return last_error_; }

    // Stops a fetch in progress, or the next one when none runs, and the
    // download run under way; may be called from any thread.
    void Cancel() {
        cancelled_ = true;
        run_cancelled_ = true;
    }

    // The download. Events are raised on the thread that called DoUpdate.
    bool ForceUpdate = false;
    std::function<void(std::int32_t index, const UnicodeString& description)> OnBeforeFileDownload;
    std::function<void(const UnicodeString& name, std::int64_t position, std::int64_t size)> OnFileProgress;
    std::function<void(const UnicodeString& name)> OnFileDownloaded;
    std::function<void(const UnicodeString& text, std::int32_t status, std::int32_t error)> OnStatus;
    std::function<void()> OnSuccess;

    // Fetches the control file again and reports it downloaded, then each
    // archive it lists, in order, into TempDirectory (made private when
    // missing), checking its SHA-256. The control file must be the very one
    // the last NewVersionAvailable read, and its build above LocalOverallBuild
    // (which must be a build): otherwise nothing is fetched (kUpdateErrorControlFile), so that a
    // server that changed its mind, or offers an older build, installs
    // nothing. The first failure (an HTTP status
    // other than 200, a transfer error, a digest mismatch, Cancel) deletes
    // that archive, raises OnStatus with a non-zero error code and ends the
    // run; when every archive arrived whole, OnSuccess is raised. The work
    // runs on a thread of its own while this thread calls `pump` (which lets
    // the window's events through) and raises the queued events.
    void DoUpdate(const std::function<void()>& pump);

    // Fetches a small file (at most `limit` bytes) from an https or file:
    // address with the component's proxy and account settings; false with
    // LastError set otherwise.
    bool Fetch(const UnicodeString& url, std::size_t limit, std::string& bytes);

    // The HTTP status of the last fetch; 0 when there was none.
    std::int32_t LastStatus() const { return last_status_; }

    // What one transfer does with the bytes it receives (inside).
    struct TTransfer;

private:
    bool Transfer(const UnicodeString& url, TTransfer& transfer);
    // Whether the update's build is above LocalOverallBuild; false when
    // that is no build.
    bool NewBuildIsAboveLocal() const;
    void RunDownloads(const std::function<void(std::function<void()>)>& raise);
    bool DownloadArchive(const UnicodeString& url, const TUpdateFileEntry& entry, const UnicodeString& file,
                         const std::function<void(std::function<void()>)>& raise);

    UnicodeString url_;
    TUpdateControlInfo new_info_;
    // The control file the last check read; empty before one.
    std::string checked_control_file_;
    UnicodeString last_error_;
    std::int32_t last_status_ = 0;
    // Whether the last fetch stopped at its limit.
    bool last_too_large_ = false;
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> run_cancelled_{false};
};

// What the user is told when NewVersionAvailable answered below 0: why the
// check failed and what to look at; empty for any other answer.
UnicodeString UpdateCheckFailureText(const TWebUpdate& updater, std::int32_t answer);

} // namespace kn
