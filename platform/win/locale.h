// Locales as the suite names them: Windows locale identifiers (LCIDs), mapped
// to ICU locales and to the 8-bit code pages of those locales by one table.
//
// Linux has no system code page, so the suite's one is a setting: the
// environment variable KORVANE_ANSI_CODEPAGE (when it names a code page that
// can be converted), else the code page of the configured language, else 1252.
#pragma once

#include "platform/rtl/ustring.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kn {

struct TFormatSettings;

using LCID = uint32_t;

// Identifiers that stand for another locale rather than naming one.
constexpr LCID LOCALE_NEUTRAL = 0x0000;
constexpr LCID LOCALE_INVARIANT = 0x007F;
constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;

// One row of the locale table.
struct TLocaleEntry {
    uint16_t LangId;       // the LCID's low 16 bits (primary language and sub-language)
    const char* Tag;       // BCP 47 tag as ICU takes it
    uint16_t AnsiCodePage; // 0: the locale has no 8-bit code page (Unicode only)
    uint16_t OemCodePage;  // 0 likewise
};

// The whole table, grouped by primary language, each group led by its main
// locale.
std::span<const TLocaleEntry> LocaleTable();

// The locale an identifier stands for: 0, LOCALE_USER_DEFAULT and
// LOCALE_SYSTEM_DEFAULT become the user's or the system's locale, and the
// sort bits above the low 16 are dropped.
LCID ResolvedLCID(LCID lcid);

// The table row of a locale (after ResolvedLCID); when the exact locale is
// not in the table, the row of its primary language's main locale; nullptr
// when the language is unknown.
const TLocaleEntry* FindLocale(LCID lcid);

// BCP 47 tag of a locale ("tr-TR"); empty when unknown.
std::string LocaleTag(LCID lcid);

// The identifier of a BCP 47 or POSIX locale name ("tr-TR", "tr_TR.UTF-8",
// "sr-Latn-RS"); "C" and "POSIX" give en-US (0x0409). 0 when unknown.
LCID LCIDFromLocaleName(std::string_view name);

// The locale's default ANSI / OEM code page from the table; 0 for unknown
// and Unicode-only locales.
uint32_t LocaleAnsiCodePage(LCID lcid);
uint32_t LocaleOemCodePage(LCID lcid);

// The locale's ANSI code page, or the system ANSI code page when the locale
// has none.
uint32_t AnsiCodePageOrSystem(LCID lcid);

// The system ANSI code page: KORVANE_ANSI_CODEPAGE when it names a code page
// that can be converted, else the configured language's code page, else 1252.
// A variable that names none is refused with a message on the error output.
uint32_t SystemAnsiCodePage();
// Sets the configured language (0 forgets it).
void SetConfiguredLanguage(LCID lcid);
LCID ConfiguredLanguage();

// The user's locale, from ICU's default locale (taken from the environment);
// the C and POSIX locales count as en-US. A language missing from the table
// also gives en-US.
LCID UserDefaultLCID();
// The configured language when set, else the user's locale.
LCID SystemDefaultLCID();

// True when the locale measures in inches (the US system).
bool LocaleUsesUSMeasurement(LCID lcid);

// Linguistic casing that keeps the length of the text: each code point is
// mapped by its simple Unicode case mapping, and Turkish and Azeri map
// i <-> U+0130 and U+0131 <-> I. Mappings that would need more code units,
// such as German sharp s to "SS", are not made (sharp s stays, and the
// capital sharp s upper-cases to it, so both spellings are one word).
void LinguisticUpperCaseInPlace(LCID lcid, char16_t* text, size_t length);
void LinguisticLowerCaseInPlace(LCID lcid, char16_t* text, size_t length);
UnicodeString LinguisticUpperCase(LCID lcid, std::u16string_view text);
UnicodeString LinguisticLowerCase(LCID lcid, std::u16string_view text);
// The case of one code point as the casing above maps it (ICU's simple case
// mapping with the language's rules), whatever its length in units. The
// casing in place looks the basic plane's units up in a table built from
// this and must give the same for each of them.
char32_t LinguisticUpperCaseOf(LCID lcid, char32_t c);
char32_t LinguisticLowerCaseOf(LCID lcid, char32_t c);

// What a search that ignores case compares each character of a text with,
// unit for unit: the text upper-cased as above (as the word list counts
// words), and two further characters that upper-case to the same one (the
// upper case's own lower case first; Greek sigma, final sigma; I, i and
// dotless i where the language does not tell them apart). Where there are
// fewer, the last form found is repeated, so all three have the length of
// the text.
struct TCaseForms {
    UnicodeString upper, lower, other;
};
TCaseForms CaseFormsForMatching(LCID lcid, std::u16string_view text);

// Number, date and time formats of a locale from ICU.
TFormatSettings LocaleFormatSettings(LCID lcid);
// The same for the user's locale.
TFormatSettings UserLocaleFormatSettings();

} // namespace kn
