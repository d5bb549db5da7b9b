/*
 * Decides from the date and the user's name whether an update check is due, and splits a proxy
 * setting into server and port. The due test keeps no state: the weekly and monthly days are
 * recomputed from the name at each call and compared with today's date. The proxy half reads the
 * registry value and hands it to the text parser.
 */
#include "korvane/update_schedule.h"

#include "platform/rtl/sysutils.h"
#include "platform/win/registry_store.h"

#include <cmath>

namespace kn {

namespace {

std::int32_t FirstCharacterCode(std::u16string_view user_name) {
    return user_name.empty() ? 1 : static_cast<std::int32_t>(user_name.front());
}

// Monday 1 ... Sunday 7.
std::int32_t IsoDayOfWeek(TDateTime date) {
    // DayOfWeek counts from Sunday as 1, so Monday gives (2 + 5) % 7 + 1 = 1 and Sunday (1 + 5) %
    // 7 + 1 = 7.
    return (DayOfWeek(date) + 5) % 7 + 1;
}

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

} // namespace

std::int32_t WeeklyUpdateCheckDay(std::u16string_view user_name) {
    return FirstCharacterCode(user_name) % 7 + 1;
}

std::int32_t MonthlyUpdateCheckDay(std::u16string_view user_name) {
    // The result stays within 1 to 28, so the day exists in February too: "A" (65) gives 65 % 28 +
    // 1 = 10.
    return FirstCharacterCode(user_name) % 28 + 1;
}

bool UpdateCheckDue(std::uint8_t frequency, std::u16string_view user_name, TDateTime today, bool network_copy,
                    bool developer_copy) {
    if (network_copy || developer_copy)
        return false;
    switch (frequency) {
    case kUpdateCheckAtStart:
        return true;
    case kUpdateCheckWeekly:
        return IsoDayOfWeek(today) == WeeklyUpdateCheckDay(user_name);
    case kUpdateCheckMonthly: {
        std::uint16_t year = 0, month = 0, day = 0;
        DecodeDate(today, year, month, day);
        return day == MonthlyUpdateCheckDay(user_name);
    }
    default:
        return false;
    }
}

void ProxyFromSettingText(std::u16string_view setting, UnicodeString& server, UnicodeString& port) {
    // Cleared first, so that each early return below leaves both empty.
    server.clear();
    port.clear();
    UnicodeString text = Trim(UnicodeString(setting));
    // In a list of proxies by protocol only the http entry counts, up to the
    // next entry.
    if (const size_t http = text.find(u"http="); http != UnicodeString::npos) {
        text.erase(0, http + 5);
        if (const size_t end = text.find(u';'); end != UnicodeString::npos)
            text.resize(end);
    } else if (text.find(u'=') != UnicodeString::npos) {
        return; // a list by protocol without an http entry
    }
    // Scans back over the trailing digits: "proxy:8080" stops at 6, just after the colon.
    size_t digits = text.size();
    while (digits > 0 && IsDigit(text[digits - 1]))
        --digits;
    // The test for 0 must precede the look at digits - 1, which would otherwise wrap around.
    if (digits == text.size() || digits == 0 || text[digits - 1] != u':')
        return;
    const UnicodeString name = Trim(text.substr(0, digits - 1));
    if (name.empty())
        return;
    server = name;
    port = Trim(text.substr(digits));
}

void ProxyFromInternetSettings(UnicodeString& server, UnicodeString& port) {
    ProxyFromSettingText(
        RegistryReadString(u"\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings",
                           u"ProxyServer"),
        server, port);
}

} // namespace kn
