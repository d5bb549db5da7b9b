// The update check of the web-update component: the address of the update
// control file, the settings the suite gives the component, and whether the
// control file names a newer build than the installed one. Downloading the
// files the control file lists belongs to the version checker.
//
// The control file is UTF-8 text (a byte-order mark is skipped), one entry a
// line, other lines ignored:
//   version date=YYYY-MM-DD
//   overall build=a.b.c.d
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
#include <string_view>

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
// (the first of each counts), or larger than 64 KB.
bool ParseUpdateControlFile(std::string_view bytes, TUpdateControlInfo& info);

inline constexpr std::size_t kMostControlFileBytes = 64 * 1024;
inline constexpr long kFetchTimeoutSeconds = 10;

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
    // The installed suite's build, "a.b.c.d".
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

    // Fetches the control file: -1 when it cannot be had or read, 1 when it
    // names a build above the local one (part by part), 0 otherwise.
    std::int32_t NewVersionAvailable();
    // From the last control file read.
    TDateTime NewVersionDate() const { return new_info_.version_date; }
    UnicodeString NewOverallBuild() const;
    // The new version's date in DateFormat.
    UnicodeString NewVersionDateText() const;
    // Why the last fetch failed; empty after a success.
    const UnicodeString& LastError() const { return last_error_; }

    // Stops a fetch in progress, or the next one when none runs; may be
    // called from any thread.
    void Cancel() { cancelled_ = true; }

    // Fetches a small file (at most `limit` bytes) from an https or file:
    // address with the component's proxy and account settings; false with
    // LastError set otherwise.
    bool Fetch(const UnicodeString& url, std::size_t limit, std::string& bytes);

private:
    UnicodeString url_;
    TUpdateControlInfo new_info_;
    UnicodeString last_error_;
    std::atomic<bool> cancelled_{false};
};

} // namespace kn
