#include "platform/web/web_update.h"

#include "platform/rtl/sysutils.h"

#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace kn {

namespace {

constexpr std::u16string_view kHttps = u"https://";
constexpr std::u16string_view kFile = u"file:";

bool StartsWithNoCase(std::u16string_view text, std::u16string_view start) {
    return text.size() >= start.size() && SameText(text.substr(0, start.size()), start);
}

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

std::u16string_view TrimmedView(std::u16string_view s) {
    while (!s.empty() && (s.front() == u' ' || s.front() == u'\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == u' ' || s.back() == u'\t' || s.back() == u'\r'))
        s.remove_suffix(1);
    return s;
}

// A whole number of `digits` digits exactly; -1 otherwise.
int FixedNumber(std::u16string_view s, size_t digits) {
    if (s.size() != digits)
        return -1;
    int n = 0;
    for (const char16_t c : s) {
        if (!IsDigit(c))
            return -1;
        n = n * 10 + (c - u'0');
    }
    return n;
}

bool ParseIsoDate(std::u16string_view text, TDateTime& date) {
    if (text.size() != 10 || text[4] != u'-' || text[7] != u'-')
        return false;
    const int year = FixedNumber(text.substr(0, 4), 4);
    const int month = FixedNumber(text.substr(5, 2), 2);
    const int day = FixedNumber(text.substr(8, 2), 2);
    if (year < 1 || month < 0 || day < 0)
        return false;
    return TryEncodeDate(static_cast<std::uint16_t>(year), static_cast<std::uint16_t>(month),
                         static_cast<std::uint16_t>(day), date);
}

void InitialiseCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct TFetchState {
    std::string* bytes;
    std::size_t limit;
    bool too_large = false;
    std::atomic<bool>* cancelled;
};

size_t Collect(char* data, size_t size, size_t count, void* user) {
    auto* state = static_cast<TFetchState*>(user);
    const size_t n = size * count;
    if (state->bytes->size() + n > state->limit) {
        state->too_large = true;
        return 0; // ends the transfer with a write error
    }
    state->bytes->append(data, n);
    return n;
}

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<TFetchState*>(user)->cancelled->load() ? 1 : 0;
}

struct TCurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

} // namespace

bool ParseOverallBuild(std::u16string_view text, TOverallBuild& build) {
    TOverallBuild parts{};
    size_t part = 0;
    size_t digits = 0;
    std::uint32_t value = 0;
    for (const char16_t c : text) {
        if (c == u'.') {
            if (digits == 0 || part == 3)
                return false;
            parts[part++] = static_cast<std::uint16_t>(value);
            digits = 0;
            value = 0;
        } else if (IsDigit(c)) {
            value = value * 10 + static_cast<std::uint32_t>(c - u'0');
            if (++digits > 5 || value > 0xFFFF)
                return false;
        } else {
            return false;
        }
    }
    if (digits == 0 || part != 3)
        return false;
    parts[3] = static_cast<std::uint16_t>(value);
    build = parts;
    return true;
}

bool ParseUpdateControlFile(std::string_view bytes, TUpdateControlInfo& info) {
    if (bytes.size() > kMostControlFileBytes)
        return false;
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    const UnicodeString text = Utf8ToUtf16(std::string(bytes));
    TUpdateControlInfo found;
    bool have_date = false;
    bool have_build = false;
    std::u16string_view rest = text;
    while (!rest.empty()) {
        const size_t end = rest.find(u'\n');
        const std::u16string_view line = TrimmedView(rest.substr(0, end));
        rest = end == std::u16string_view::npos ? std::u16string_view() : rest.substr(end + 1);
        constexpr std::u16string_view date_key = u"version date=";
        constexpr std::u16string_view build_key = u"overall build=";
        if (!have_date && line.starts_with(date_key)) {
            if (!ParseIsoDate(TrimmedView(line.substr(date_key.size())), found.version_date))
                return false;
            have_date = true;
        } else if (!have_build && line.starts_with(build_key)) {
            if (!ParseOverallBuild(TrimmedView(line.substr(build_key.size())), found.overall_build))
                return false;
            have_build = true;
        }
    }
    if (!have_date || !have_build)
        return false;
    info = found;
    return true;
}

bool TWebUpdate::SetURL(const UnicodeString& url) {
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
    TFormatSettings settings = FormatSettings;
    if (!DateSeparator.empty())
        settings.DateSeparator = DateSeparator[0];
    return FormatDateTime(DateFormat, new_info_.version_date, settings);
}

bool TWebUpdate::Fetch(const UnicodeString& url, std::size_t limit, std::string& bytes) {
    bytes.clear();
    last_error_.clear();
    const bool https = StartsWithNoCase(url, kHttps);
    if (!https && !StartsWithNoCase(url, kFile)) {
        last_error_ = u"only https addresses are fetched";
        cancelled_ = false;
        return false;
    }
    InitialiseCurl();
    const std::unique_ptr<CURL, TCurlDeleter> curl(curl_easy_init());
    if (!curl) {
        last_error_ = u"no transfer handle";
        return false;
    }
    CURL* c = curl.get();
    TFetchState state{&bytes, limit, false, &cancelled_};
    char error[CURL_ERROR_SIZE] = {};
    const std::string address = Utf16ToUtf8(url);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(c, CURLOPT_URL, address.c_str());
    // The scheme of the address is the only one allowed, redirections
    // included: an https fetch never turns into http or file.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, https ? "https" : "file");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, kFetchTimeoutSeconds);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limit));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &state);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &Progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &state);
    if (https && Port > 0)
        curl_easy_setopt(c, CURLOPT_PORT, static_cast<long>(Port));
    const std::string user = Utf16ToUtf8(UserID);
    const std::string password = Utf16ToUtf8(Password);
    if (https && !user.empty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.c_str());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.c_str());
    }
    const std::string proxy =
        Utf16ToUtf8(ProxyServer.empty() ? UnicodeString() : ProxyServer + u":" + ProxyPort);
    const std::string proxy_user = Utf16ToUtf8(ProxyUserID);
    const std::string proxy_password = Utf16ToUtf8(ProxyPassword);
    if (!proxy.empty()) {
        curl_easy_setopt(c, CURLOPT_PROXY, proxy.c_str());
        if (!proxy_user.empty()) {
            curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, proxy_user.c_str());
            curl_easy_setopt(c, CURLOPT_PROXYPASSWORD, proxy_password.c_str());
        }
    }
    const bool cancelled_before = cancelled_.load();
    const CURLcode result = cancelled_before ? CURLE_ABORTED_BY_CALLBACK : curl_easy_perform(c);
    cancelled_ = false;
    if (result == CURLE_OK)
        return true;
    bytes.clear();
    if (state.too_large || result == CURLE_FILESIZE_EXCEEDED)
        last_error_ = Format(u"more than %d bytes", {static_cast<std::int32_t>(limit)});
    else if (result == CURLE_ABORTED_BY_CALLBACK)
        last_error_ = u"cancelled";
    else
        last_error_ = Utf8ToUtf16(error[0] != 0 ? error : curl_easy_strerror(result));
    return false;
}

std::int32_t TWebUpdate::NewVersionAvailable() {
    std::string bytes;
    if (url_.empty()) {
        last_error_ = u"no address";
        return -1;
    }
    if (!Fetch(url_, kMostControlFileBytes, bytes))
        return -1;
    TUpdateControlInfo info;
    if (!ParseUpdateControlFile(bytes, info)) {
        last_error_ = u"not an update control file";
        return -1;
    }
    new_info_ = info;
    TOverallBuild local{};
    ParseOverallBuild(LocalOverallBuild, local);
    return info.overall_build > local ? 1 : 0;
}

} // namespace kn
