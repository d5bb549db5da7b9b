// Facts about a locale, as the operating system's locale information call
// gives them, answered from the locale table (platform/win/locale.h) and
// ICU's locale data.
#pragma once

#include "platform/rtl/ustring.h"
#include "platform/win/locale.h"

#include <cstdint>

namespace kn {

// The information types that are answered.
constexpr uint32_t LOCALE_SLANGUAGE = 0x0002;            // full name in the user's language
constexpr uint32_t LOCALE_IDEFAULTCODEPAGE = 0x000B;     // OEM code page, as a number
constexpr uint32_t LOCALE_SCURRENCY = 0x0014;            // local currency symbol
constexpr uint32_t LOCALE_SENGLISHDISPLAYNAME = 0x0072;  // full name in English ("German (Germany)")
constexpr uint32_t LOCALE_SENGLANGUAGE = 0x1001;         // English name of the language
constexpr uint32_t LOCALE_SENGCOUNTRY = 0x1002;          // English name of the country
constexpr uint32_t LOCALE_IDEFAULTANSICODEPAGE = 0x1004; // ANSI code page, as a number

// The text of one information type of a locale (0 and the default locales
// stand for the user's or the system's locale). Empty when the locale is not
// in the table or the type is not one of the above. The full name is given
// in the language of the user's default locale.
UnicodeString LocaleInfoText(LCID lcid, uint32_t info_type);

} // namespace kn
