/*
 * Checks a control file for a newer build and downloads the archives it lists. NewVersionAvailable
 * fetches and parses the file and keeps its bytes; DoUpdate later has RunDownloads fetch it again
 * and go on only when the bytes are equal, so a successful check must come first. Fetch and
 * DownloadArchive both go through Transfer, the one place that drives libcurl, and differ in the
 * TTransfer they hand it. Transfer leaves its outcome in the last_* members, which the next
 * transfer overwrites. During DoUpdate a worker thread does the fetching and queues events, and
 * the calling thread runs the handlers.
 */
#include "platform/web/web_update.h"

#include "platform/rtl/loaded_library.h"
#include "platform/rtl/sha256.h"
#include "platform/rtl/sysutils.h"

#include <cerrno>
#include <cstdlib>
#include <curl/curl.h>
#include <deque>
#include <fcntl.h>
#include <future>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace kn {

namespace {

constexpr std::u16string_view kHttps = u"https://";
constexpr std::u16string_view kFile = u"file:";

bool StartsWithNoCase(std::u16string_view text, std::u16string_view start) {
    // The size test comes first so that a text shorter than `start` is refused instead of compared
    // in part.
    return text.size() >= start.size() && SameText(text.substr(0, start.size()), start);
}

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

std::u16string_view TrimmedView(std::u16string_view s) {
    while (!s.empty() && (s.front() == u' ' || s.front() == u'\t'))
        s.remove_prefix(1);
    // The carriage return is dropped only at the end, so lines ending in CR LF read the same as
    // lines ending in LF.
    while (!s.empty() && (s.back() == u' ' || s.back() == u'\t' || s.back() == u'\r'))
        s.remove_suffix(1);
    return s;
}

// A whole number of `digits` digits exactly; -1 otherwise.
int FixedNumber(std::u16string_view s, size_t digits) {
    if (s.size() != digits)
        return -1;
    // Only digits get this far, so a result is never negative and -1 stays free to mean failure:
    // "07" gives 7, "7" with two digits wanted gives -1. The callers ask for at most four digits,
    // which an int holds.
    int n = 0;
    for (const char16_t c : s) {
        if (!IsDigit(c))
            return -1;
        n = n * 10 + (c - u'0');
    }
    return n;
}

bool ParseIsoDate(std::u16string_view text, TDateTime& date) {
    // The fixed length and dash positions keep the three substr calls below in range: "2024-03-09"
    // is cut into 2024, 03 and 09.
    if (text.size() != 10 || text[4] != u'-' || text[7] != u'-')
        return false;
    const int year = FixedNumber(text.substr(0, 4), 4);
    const int month = FixedNumber(text.substr(5, 2), 2);
    const int day = FixedNumber(text.substr(8, 2), 2);
    // The -1 of a failed FixedNumber must be caught before the casts below, which would turn it
    // into 65535. A month or day of 0 passes here and is left to TryEncodeDate.
    if (year < 1 || month < 0 || day < 0)
        return false;
    return TryEncodeDate(static_cast<std::uint16_t>(year), static_cast<std::uint16_t>(month),
                         static_cast<std::uint16_t>(day), date);
}

UnicodeString& ExtraTrustedCertificates() {
    // The environment is read once, at the first call, and a later change of the variable has no
    // effect. SetExtraTrustedCertificates writes through the returned reference and so replaces
    // the environment's value.
    static UnicodeString file = [] {
        const char* value = std::getenv("KORVANE_TEST_CA_FILE");
        return value == nullptr ? UnicodeString() : Utf8ToUtf16(value);
    }();
    return file;
}

std::u16string_view NextLine(std::u16string_view& rest) {
    // Without a line feed `end` is npos: the whole remainder becomes the line and `rest` becomes
    // empty, which ends the callers' loops. The returned view points into the caller's text, which
    // must outlive it.
    const size_t end = rest.find(u'\n');
    const std::u16string_view line = TrimmedView(rest.substr(0, end));
    rest = end == std::u16string_view::npos ? std::u16string_view() : rest.substr(end + 1);
    return line;
}

bool IsArchiveNameCharacter(char16_t c) {
    // Slash, colon, percent sign and blank are left out, so a name can be appended to the folder
    // address and to the download folder unescaped without adding a path step.
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || IsDigit(c) || c == u'.' || c == u'_' ||
           c == u'-';
}

// A bare file name that names no folder: "." and ".." are not names.
bool IsArchiveName(std::u16string_view name) {
    if (name.empty() || name == u"." || name == u"..")
        return false;
    for (const char16_t c : name)
        if (!IsArchiveNameCharacter(c))
            return false;
    return true;
}

// "file=<name> sha256=<digest>" with exactly one blank between the two.
bool ParseFileEntry(std::u16string_view line, TUpdateFileEntry& entry) {
    constexpr std::u16string_view digest_key = u" sha256=";
    // The caller must have checked that the line starts with "file="; a shorter line would make
    // remove_prefix undefined.
    line.remove_prefix(std::u16string_view(u"file=").size());
    // The key brings its own leading blank. With two blanks before "sha256=" the second one
    // matches, the first stays at the end of the name, and IsArchiveName refuses it.
    const size_t at = line.find(digest_key);
    if (at == std::u16string_view::npos)
        return false;
    const std::u16string_view name = line.substr(0, at);
    const std::string digest = Utf16ToUtf8(UnicodeString(line.substr(at + digest_key.size())));
    if (!IsArchiveName(name) || !IsSha256Hex(digest))
        return false;
    entry.name = UnicodeString(name);
    entry.sha256.clear();
    // DownloadArchive compares digests as plain strings, so the letters are brought to one case
    // here.
    for (const char c : digest)
        entry.sha256 += static_cast<char>(c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c);
    return true;
}

// The address of the folder that holds the file an address names.
UnicodeString FolderAddress(const UnicodeString& url) {
    return url.substr(0, url.rfind(u'/') + 1);
}

// The transfer library's entry points. It is opened at the first fetch:
// loading it with the program (it loads the TLS and protocol libraries in
// turn) would slow every start for a rare use.
struct TCurlApi {
    TLoadedLibrary library;
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_perform) easy_perform = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;

    // The order matters: the library is opened first, and global_init is called last, through the
    // pointer bound just before. The first step that fails ends the chain with false.
    bool Loaded() {
        return library.Open("libcurl.so.4") && library.Bind(global_init, "curl_global_init") &&
               library.Bind(easy_init, "curl_easy_init") && library.Bind(easy_cleanup, "curl_easy_cleanup") &&
               library.Bind(easy_setopt, "curl_easy_setopt") &&
               library.Bind(easy_perform, "curl_easy_perform") &&
               library.Bind(easy_getinfo, "curl_easy_getinfo") &&
               library.Bind(easy_strerror, "curl_easy_strerror") &&
               global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    }
};

// The transfer library, set up once; nullptr when it cannot be loaded.
const TCurlApi* Curl() {
    // Initialisation of function statics is thread-safe, so the first fetch may come from any
    // thread. A failed load is remembered as well and not tried again while the program runs.
    static TCurlApi api;
    static const bool loaded = api.Loaded();
    return loaded ? &api : nullptr;
}

// The cleanup function is known only at run time, so the deleter carries the table it is called
// through. unique_ptr does not call it for a null handle.
struct TCurlDeleter {
    const TCurlApi* api = nullptr;
    void operator()(CURL* curl) const { api->easy_cleanup(curl); }
};

} // namespace

bool ParseOverallBuild(std::u16string_view text, TOverallBuild& build) {
    // The numbers are gathered here and copied at the end, so `build` keeps its old value when the
    // text is refused.
    TOverallBuild parts{};
    size_t part = 0;
    size_t digits = 0;
    std::uint32_t value = 0;
    for (const char16_t c : text) {
        if (c == u'.') {
            // A dot needs a digit before it, and at part 3 the last number is being read, so one
            // more dot is refused. This also keeps the index below inside the array.
            if (digits == 0 || part == 3)
                return false;
            parts[part++] = static_cast<std::uint16_t>(value);
            digits = 0;
            value = 0;
        } else if (IsDigit(c)) {
            value = value * 10 + static_cast<std::uint32_t>(c - u'0');
            // "65535" passes and "65536" does not. The digit count also bounds leading zeros:
            // "00001" is 1, "000001" is refused.
            if (++digits > 5 || value > 0xFFFF)
                return false;
        } else {
            return false;
        }
    }
    // The last number has no dot after it and is stored below the loop. "1.2.3" ends with part at
    // 2 and "1.2.3." ends with part at 3 but no digits, so both fail.
    if (digits == 0 || part != 3)
        return false;
    parts[3] = static_cast<std::uint16_t>(value);
    build = parts;
    return true;
}

bool ParseUpdateControlFile(std::string_view bytes, TUpdateControlInfo& info, UnicodeString* why) {
    // Puts the reason and the false answer into one return; `why` may be null. `info` is written
    // only after every check, so a refusal leaves it alone.
    const auto refuse = [why](const char16_t* reason) {
        if (why != nullptr)
            *why = reason;
        return false;
    };
    if (bytes.size() > kMostControlFileBytes)
        return refuse(u"larger than 64 KB");
    // Left in place, the mark would stand before the first line's key and that line would not be
    // recognised.
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    const UnicodeString text = Utf8ToUtf16(std::string(bytes));
    TUpdateControlInfo found;
    bool have_date = false;
    bool have_build = false;
    // `rest` and each `line` are views into `text`, which therefore has to stay alive and
    // unchanged through the loop.
    std::u16string_view rest = text;
    while (!rest.empty()) {
        const std::u16string_view line = NextLine(rest);
        constexpr std::u16string_view date_key = u"version date=";
        constexpr std::u16string_view build_key = u"overall build=";
        // Once a key has been read, further lines with it are skipped, even malformed ones. A
        // malformed first one refuses the whole file; no later line makes up for it.
        if (!have_date && line.starts_with(date_key)) {
            if (!ParseIsoDate(TrimmedView(line.substr(date_key.size())), found.version_date))
                return refuse(u"the version date is no date of the form YYYY-MM-DD");
            have_date = true;
        } else if (!have_build && line.starts_with(build_key)) {
            if (!ParseOverallBuild(TrimmedView(line.substr(build_key.size())), found.overall_build))
                return refuse(u"the overall build is not four whole numbers of at most 65535");
            have_build = true;
        }
    }
    if (!have_date)
        return refuse(u"it has no version date line");
    if (!have_build)
        return refuse(u"it has no overall build line");
    info = found;
    return true;
}

bool ParseUpdateFileEntries(std::string_view bytes, std::vector<TUpdateFileEntry>& files) {
    if (bytes.size() > kMostControlFileBytes)
        return false;
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    const UnicodeString text = Utf8ToUtf16(std::string(bytes));
    // The list is all or nothing: one bad "file=" line drops the entries gathered so far, so that
    // no partial set is downloaded. A control file without such lines gives true and an empty
    // list. Repeated names are kept as separate entries.
    std::vector<TUpdateFileEntry> found;
    std::u16string_view rest = text;
    while (!rest.empty()) {
        const std::u16string_view line = NextLine(rest);
        if (!line.starts_with(u"file="))
            continue;
        TUpdateFileEntry entry;
        if (!ParseFileEntry(line, entry))
            return false;
        found.push_back(std::move(entry));
    }
    files = std::move(found);
    return true;
}

void SetExtraTrustedCertificates(const UnicodeString& ca_file) {
    // Transfer reads this at each call, so a change counts from the next transfer on. Set it while
    // no download runs, since the worker thread reads it without a lock.
    ExtraTrustedCertificates() = ca_file;
}

bool TWebUpdate::SetURL(const UnicodeString& url) {
    // Only the scheme is judged here. The result of an earlier check stays in place until
    // NewVersionAvailable runs again.
    if (!StartsWithNoCase(url, kHttps) && !StartsWithNoCase(url, kFile))
        return false;
    url_ = url;
    return true;
}

UnicodeString TWebUpdate::NewOverallBuild() const {
    const TOverallBuild& b = new_info_.overall_build;
    return Format(u"%d.%d.%d.%d", {b[0], b[1], b[2], b[3]});
}

UnicodeString TWebUpdate::NewVersionDateText() const {
    // Works on a copy, so the program-wide settings keep their separator. Only the first character
    // of DateSeparator counts, and an empty one leaves the global separator in force.
    TFormatSettings settings = FormatSettings;
    if (!DateSeparator.empty())
        settings.DateSeparator = DateSeparator[0];
    return FormatDateTime(DateFormat, new_info_.version_date, settings);
}

// What one transfer does with the bytes it receives.
struct TWebUpdate::TTransfer {
    std::function<bool(std::string_view)> sink; // false ends the transfer
    std::size_t limit = 0;
    std::function<void(std::int64_t received, std::int64_t size)> progress;
    long stall_seconds = 0; // 0: the whole transfer has kFetchTimeoutSeconds
    std::size_t received = 0;
    bool too_large = false;
    std::atomic<bool>* cancelled = nullptr;
};

namespace {

size_t Collect(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<TWebUpdate::TTransfer*>(user);
    const size_t n = size * count;
    // Tested before the sink sees the piece, so the sink never gets more than the limit. With a
    // limit of 65536 and 60000 bytes received, a piece of 8000 would make 68000 and is refused
    // whole.
    if (transfer->received + n > transfer->limit) {
        transfer->too_large = true;
        return 0; // ends the transfer with a write error
    }
    transfer->received += n;
    // Any count other than n tells libcurl to stop with a write error, which is how a sink's false
    // ends the transfer.
    return transfer->sink(std::string_view(data, n)) ? n : 0;
}

// libcurl calls this regularly, also while no data moves, so a cancel takes effect on a stalled
// connection too. It passes the total before the received count, the reverse of `progress`; a
// total of 0 means the size is not known.
int Progress(void* user, curl_off_t size, curl_off_t received, curl_off_t, curl_off_t) {
    auto* transfer = static_cast<TWebUpdate::TTransfer*>(user);
    if (transfer->progress)
        transfer->progress(received, size);
    // A non-zero answer makes easy_perform return CURLE_ABORTED_BY_CALLBACK, which Transfer
    // reports as "cancelled".
    return transfer->cancelled->load() ? 1 : 0;
}

} // namespace

bool TWebUpdate::Fetch(const UnicodeString& url, std::size_t limit, std::string& bytes) {
    bytes.clear();
    TTransfer transfer;
    transfer.sink = [&bytes](std::string_view piece) {
        bytes.append(piece);
        return true;
    };
    transfer.limit = limit;
    if (Transfer(url, transfer))
        return true;
    // Drops what arrived before the failure, so a caller cannot take part of a file for the whole.
    bytes.clear();
    return false;
}

bool TWebUpdate::Transfer(const UnicodeString& url, TTransfer& transfer) {
    // Reset before anything can fail, so that the three members describe this transfer and not the
    // one before.
    last_error_.clear();
    last_status_ = 0;
    last_too_large_ = false;
    const bool https = StartsWithNoCase(url, kHttps);
    if (!https && !StartsWithNoCase(url, kFile)) {
        last_error_ = u"only https addresses are fetched";
        cancelled_ = false;
        return false;
    }
    const TCurlApi* api = Curl();
    if (api == nullptr) {
        last_error_ = u"the transfer library (libcurl) cannot be loaded";
        return false;
    }
    const std::unique_ptr<CURL, TCurlDeleter> curl(api->easy_init(), TCurlDeleter{api});
    if (!curl) {
        last_error_ = u"no transfer handle";
        return false;
    }
    CURL* c = curl.get();
    transfer.cancelled = &cancelled_;
    char error[CURL_ERROR_SIZE] = {};
    const std::string address = Utf16ToUtf8(url);
    // easy_setopt is variadic and called through a pointer, so nothing converts or checks its last
    // argument. Numbers must have exactly the type the option expects: long, hence 1L, or
    // curl_off_t for the _LARGE options.
    api->easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    api->easy_setopt(c, CURLOPT_URL, address.c_str());
    // The scheme of the address is the only one allowed, redirections
    // included: an https fetch never turns into http or file.
    api->easy_setopt(c, CURLOPT_PROTOCOLS_STR, https ? "https" : "file");
    api->easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    // Up to five redirections are followed; one more ends the transfer with an error.
    api->easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    api->easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    // The first option checks the certificate's chain; the value 2 in the second demands that the
    // certificate also names the host.
    api->easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    api->easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    const std::string extra_ca = Utf16ToUtf8(ExtraTrustedCertificates());
    // This option replaces libcurl's default bundle instead of adding to it.
    if (!extra_ca.empty()) {
        // The system's certificates stay trusted through their folder.
        api->easy_setopt(c, CURLOPT_CAINFO, extra_ca.c_str());
        api->easy_setopt(c, CURLOPT_CAPATH, "/etc/ssl/certs");
    }
    // Without this a status of 400 or above would count as success and the server's error page
    // would reach the sink as the file.
    api->easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    // An archive may rightly take long: 1 GiB at 10 MB a second needs about 107 seconds. So with
    // stall_seconds set only connecting is bounded, together with the time spent below one byte a
    // second. A small fetch has one limit for everything.
    if (transfer.stall_seconds > 0) {
        api->easy_setopt(c, CURLOPT_CONNECTTIMEOUT, kFetchTimeoutSeconds);
        api->easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
        api->easy_setopt(c, CURLOPT_LOW_SPEED_TIME, transfer.stall_seconds);
    } else {
        api->easy_setopt(c, CURLOPT_TIMEOUT, kFetchTimeoutSeconds);
    }
    // Transfers also run on DoUpdate's worker thread, and libcurl's use of signals for timeouts
    // does not suit a program with several threads.
    api->easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // Lets libcurl refuse a size the server announces; Collect counts what really arrives, for
    // when none is announced.
    api->easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer.limit));
    api->easy_setopt(c, CURLOPT_WRITEFUNCTION, &Collect);
    api->easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
    // Zero switches the progress callback on. Without it Cancel could not reach a running
    // transfer.
    api->easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    api->easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &Progress);
    api->easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
    // A positive Port overrides one written in the address.
    if (https && Port > 0)
        api->easy_setopt(c, CURLOPT_PORT, static_cast<long>(Port));
    const std::string user = Utf16ToUtf8(UserID);
    const std::string password = Utf16ToUtf8(Password);
    if (https && !user.empty()) {
        api->easy_setopt(c, CURLOPT_USERNAME, user.c_str());
        api->easy_setopt(c, CURLOPT_PASSWORD, password.c_str());
    }
    // "gate" and "3128" give "gate:3128".
    const std::string proxy =
        Utf16ToUtf8(ProxyServer.empty() ? UnicodeString() : ProxyServer + u":" + ProxyPort);
    const std::string proxy_user = Utf16ToUtf8(ProxyUserID);
    const std::string proxy_password = Utf16ToUtf8(ProxyPassword);
    // An empty proxy is none at all: the environment's proxy variables
    // never apply.
    api->easy_setopt(c, CURLOPT_PROXY, proxy.c_str());
    if (!proxy.empty() && !proxy_user.empty()) {
        api->easy_setopt(c, CURLOPT_PROXYUSERNAME, proxy_user.c_str());
        api->easy_setopt(c, CURLOPT_PROXYPASSWORD, proxy_password.c_str());
    }
    // A Cancel given before the transfer skips it and takes the same result code as one given
    // during it, so both end in the same branch below.
    const bool cancelled_before = cancelled_.load();
    const CURLcode result = cancelled_before ? CURLE_ABORTED_BY_CALLBACK : api->easy_perform(c);
    // One Cancel stops one transfer: the flag is used up here whatever the result. RunDownloads
    // looks at run_cancelled_ to end the whole run.
    cancelled_ = false;
    long status = 0;
    // Read before the result is judged, so that a failure such as 404 still leaves its status for
    // OnStatus. A file: address has none and keeps 0.
    if (https)
        api->easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    last_status_ = static_cast<std::int32_t>(status);
    if (result == CURLE_OK)
        return true;
    // A stop by Collect comes back as a plain write error, so `too_large` is asked first.
    // NewVersionAvailable needs the distinction to choose its answer.
    last_too_large_ = transfer.too_large || result == CURLE_FILESIZE_EXCEEDED;
    if (last_too_large_)
        last_error_ = Format(u"more than %d bytes", {static_cast<std::int32_t>(transfer.limit)});
    else if (result == CURLE_ABORTED_BY_CALLBACK)
        last_error_ = u"cancelled";
    else
        last_error_ = Utf8ToUtf16(error[0] != 0 ? error : api->easy_strerror(result));
    return false;
}

std::int32_t TWebUpdate::NewVersionAvailable() {
    std::string bytes;
    // Cleared before anything can fail: after a failed check DoUpdate has nothing to match and
    // refuses to download.
    checked_control_file_.clear();
    if (url_.empty()) {
        last_error_ = u"no address";
        return -1;
    }
    if (!Fetch(url_, kMostControlFileBytes, bytes))
        // A file that came too large was had, but is no control file.
        return last_too_large_ ? kControlFileUnreadable : -1;
    TUpdateControlInfo info;
    if (!ParseUpdateControlFile(bytes, info, &last_error_))
        return kControlFileUnreadable;
    // Kept before the installed build is looked at, so the new build and date can be shown even
    // when the answer is kLocalBuildUnknown.
    new_info_ = info;
    checked_control_file_ = std::move(bytes);
    // Parsed only to tell an unknown build from one that is up to date, as NewBuildIsAboveLocal
    // answers false to both.
    TOverallBuild local{};
    if (!ParseOverallBuild(LocalOverallBuild, local)) {
        last_error_ = u"the installed build is not known";
        return kLocalBuildUnknown;
    }
    return NewBuildIsAboveLocal() ? 1 : 0;
}

// Call this before the updater's next transfer, which would replace the LastError used here. The
// two special codes are handled first, so any other negative answer is worded as a failed
// connection.
UnicodeString UpdateCheckFailureText(const TWebUpdate& updater, std::int32_t answer) {
    if (answer == kControlFileUnreadable)
        return u"the update control file " + ExtractFileName(updater.URL()) + u" cannot be read: " +
               updater.LastError();
    if (answer == kLocalBuildUnknown)
        return u"the build of the installed programs cannot be read, so no update can be compared with it: " +
               updater.LastError();
    if (answer >= 0)
        return {};
    return u"failed to connect to the update server " + updater.URL() + u"\n\n" + updater.LastError() +
           u"\n\nPlease check that this computer is online, that the proxy in the system's network settings "
           u"is right (or that none is set when none is needed), and that no firewall keeps the version "
           u"checker from reaching the server over https.";
}

bool TWebUpdate::NewBuildIsAboveLocal() const {
    TOverallBuild local{};
    return ParseOverallBuild(LocalOverallBuild, local) && new_info_.overall_build > local;
}

namespace {

// Makes the download folder, private to the user, when it is missing; false
// when it is not a folder of this user's that only the user may enter.
bool PrivateDownloadFolder(const UnicodeString& folder) {
    const std::string path = Utf16ToUtf8(folder);
    // A folder that already exists is no failure here, but it must pass the same checks as a new
    // one. Only the last level of the path is made.
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    // Any right for group or others refuses the folder: 0755 leaves 0055 under the mask, 0700
    // leaves 0.
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
           (st.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

} // namespace

bool TWebUpdate::DownloadArchive(const UnicodeString& url, const TUpdateFileEntry& entry,
                                 const UnicodeString& file,
                                 const std::function<void(std::function<void()>)>& raise) {
    const std::string path = Utf16ToUtf8(file);
    // O_EXCL below refuses an existing file, so a leftover of an earlier run has to go first. A
    // missing file is the usual case, hence the ignored result.
    unlink(path.c_str());
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        last_error_ = u"cannot write " + file;
        return false;
    }
    TSha256 hash;
    TTransfer transfer;
    transfer.limit = kMostArchiveBytes;
    transfer.stall_seconds = kArchiveStallSeconds;
    transfer.sink = [fd, &hash](std::string_view piece) {
        // Hashing the pieces as they arrive saves reading the archive again. The loop then goes on
        // until the whole piece is written, because write may take only part: of 16384 bytes it
        // may take 10000 and leave 6384.
        hash.Add(piece);
        while (!piece.empty()) {
            const ssize_t n = write(fd, piece.data(), piece.size());
            if (n <= 0)
                return false;
            piece.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    };
    // Progress is called even when nothing new came, and repeats would fill the event queue.
    // Starting at -1 lets the first report, of 0 bytes, through.
    std::int64_t last_reported = -1;
    transfer.progress = [&](std::int64_t received, std::int64_t size) {
        if (received == last_reported)
            return;
        last_reported = received;
        // The event runs later on another thread, so it holds copies of the name and the numbers.
        raise([this, name = entry.name, received, size] {
            if (OnFileProgress)
                OnFileProgress(name, received, size);
        });
    };
    bool ok = Transfer(url, transfer);
    // close stands first so that && cannot skip it after a failed transfer. It can also report a
    // write error that shows up late.
    ok = close(fd) == 0 && ok;
    if (ok && DigestToHex(hash.Finish()) != entry.sha256) {
        // RunDownloads looks for "SHA-256" in this text to choose kUpdateErrorDigest, so the words
        // must stay.
        last_error_ = entry.name + u": the SHA-256 digest does not match";
        ok = false;
    }
    if (!ok)
        unlink(path.c_str());
    return ok;
}

// Runs on the worker thread and calls no handler itself: each one is wrapped in an event and
// handed to `raise`. Every failure returns through `fail`, so a run ends with either one OnStatus
// or OnSuccess.
void TWebUpdate::RunDownloads(const std::function<void(std::function<void()>)>& raise) {
    const auto fail = [&](const UnicodeString& text, std::int32_t status, std::int32_t error) {
        raise([this, text, status, error] {
            if (OnStatus)
                OnStatus(text, status, error);
        });
    };
    std::string bytes;
    std::vector<TUpdateFileEntry> files;
    if (!Fetch(url_, kMostControlFileBytes, bytes))
        return fail(last_error_, last_status_, run_cancelled_ ? kUpdateErrorCancelled : kUpdateErrorTransfer);
    // Equal bytes also mean that new_info_ still describes this file, so its build need not be
    // parsed again.
    if (checked_control_file_.empty() || bytes != checked_control_file_)
        return fail(u"the update control file changed since the check", 0, kUpdateErrorControlFile);
    if (!NewBuildIsAboveLocal())
        return fail(LocalOverallBuild.empty()
                        ? u"the installed build is not known"
                        : Format(u"the update's build %s is not newer than the installed build %s",
                                 {NewOverallBuild(), LocalOverallBuild}),
                    0, kUpdateErrorControlFile);
    if (!ParseUpdateFileEntries(bytes, files))
        return fail(u"the update control file lists a file wrongly", 0, kUpdateErrorControlFile);
    // The control file is reported by its bare name, the archives further down by their full path.
    const UnicodeString control_name = url_.substr(url_.rfind(u'/') + 1);
    raise([this, control_name] {
        if (OnFileDownloaded)
            OnFileDownloaded(control_name);
    });
    const UnicodeString folder = IncludeTrailingPathDelimiter(TempDirectory);
    if (!PrivateDownloadFolder(folder))
        return fail(u"the download folder is not a private folder: " + folder, 0, kUpdateErrorFolder);
    for (std::size_t i = 0; i < files.size(); ++i) {
        const TUpdateFileEntry& entry = files[i];
        const UnicodeString url = FolderAddress(url_) + entry.name;
        // Waits for the handler, so that a Cancel it gives stops this
        // archive before any byte of it is fetched.
        std::promise<void> handled;
        // `handled` may be captured by reference because this thread stays in the wait below until
        // the event has set it. The next step therefore depends on DoUpdate's loop running events
        // meanwhile.
        raise([this, i, url, &handled] {
            if (OnBeforeFileDownload)
                OnBeforeFileDownload(static_cast<std::int32_t>(i), url);
            handled.set_value();
        });
        handled.get_future().wait();
        if (run_cancelled_) {
            // Cancel set both flags and no transfer follows to use this one up; left set, it would
            // stop the next unrelated fetch.
            cancelled_ = false;
            return fail(u"cancelled", 0, kUpdateErrorCancelled);
        }
        if (!DownloadArchive(url, entry, folder + entry.name, raise)) {
            const bool digest = last_error_.find(u"SHA-256") != UnicodeString::npos;
            return fail(last_error_, last_status_,
                        run_cancelled_ ? kUpdateErrorCancelled
                        : digest       ? kUpdateErrorDigest
                                       : kUpdateErrorTransfer);
        }
        raise([this, name = folder + entry.name] {
            if (OnFileDownloaded)
                OnFileDownloaded(name);
        });
    }
    // Catches a Cancel that came after the last transfer ended, so that OnSuccess is not raised
    // for a cancelled run.
    if (run_cancelled_) {
        cancelled_ = false;
        return fail(u"cancelled", 0, kUpdateErrorCancelled);
    }
    raise([this] {
        if (OnSuccess)
            OnSuccess();
    });
}

void TWebUpdate::DoUpdate(const std::function<void()>& pump) {
    // A Cancel from an earlier run must not end this one.
    run_cancelled_ = false;
    std::mutex lock;
    std::deque<std::function<void()>> events;
    std::atomic<bool> finished{false};
    const auto raise = [&](std::function<void()> event) {
        const std::lock_guard guard(lock);
        events.push_back(std::move(event));
    };
    const auto raise_queued = [&] {
        for (;;) {
            std::function<void()> event;
            {
                // The lock covers only taking the event out. The handler runs without it, so the
                // worker can go on queueing meanwhile. Events run in the order they were queued.
                const std::lock_guard guard(lock);
                if (events.empty())
                    return;
                event = std::move(events.front());
                events.pop_front();
            }
            event();
        }
    };
    std::thread worker([&] {
        RunDownloads(raise);
        finished = true;
    });
    // Handlers and `pump` get their turn about every 5 milliseconds; `pump` may be empty.
    while (!finished) {
        raise_queued();
        if (pump)
            pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The worker uses this function's locals by reference, so it must be joined before they go.
    // The queue is then emptied once more, since the last events, OnSuccess among them, may have
    // come after the loop's final look.
    worker.join();
    raise_queued();
}

} // namespace kn
