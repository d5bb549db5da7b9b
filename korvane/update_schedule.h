// When the controller checks for a newer version of the suite, and which
// proxy the system's internet settings name. Free of the user interface, so
// that the main window only asks.
#pragma once

#include "platform/rtl/dateutils.h"
#include "platform/rtl/ustring.h"

#include <cstdint>

namespace kn {

// The update check frequencies of the settings page.
inline constexpr std::uint8_t kUpdateCheckAtStart = 0;
inline constexpr std::uint8_t kUpdateCheckWeekly = 1;
inline constexpr std::uint8_t kUpdateCheckMonthly = 2;
inline constexpr std::uint8_t kUpdateCheckNever = 3;

// Users are spread over the days by the code of their name's first
// character (1 for an empty name): weekly on day c mod 7 + 1 (1 = Monday
// ... 7 = Sunday), monthly on day c mod 28 + 1 of the month.
std::int32_t WeeklyUpdateCheckDay(std::u16string_view user_name);
std::int32_t MonthlyUpdateCheckDay(std::u16string_view user_name);

// Whether the check is due today by the frequency; never for a copy run
// from the network or a developer's copy, nor for an unknown frequency.
bool UpdateCheckDue(std::uint8_t frequency, std::u16string_view user_name, TDateTime today, bool network_copy,
                    bool developer_copy);

// The server and port of a proxy setting "server:port" (with "http=...;"
// lists, the http entry's): both empty unless the text ends in digits
// following a ":" after a server name.
void ProxyFromSettingText(std::u16string_view setting, UnicodeString& server, UnicodeString& port);
// The same for the "ProxyServer" value of the system's internet settings.
void ProxyFromInternetSettings(UnicodeString& server, UnicodeString& port);

} // namespace kn
