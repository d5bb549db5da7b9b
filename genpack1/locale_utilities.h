// Facts about locales (Windows locale identifiers): scripts with combining
// characters, languages that need Unicode, names, country, currency and code
// pages. Every fact is read through GetLocaleDataProc, so another source can
// be put in its place.
#pragma once

#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace kn {

// Answers a locale information query as text; empty when it fails.
using TGetLocaleDataProc = UnicodeString (*)(uint32_t lcid, uint32_t info_type);
// Set at start to the platform's locale information (platform/win/locale_facts.h).
extern TGetLocaleDataProc GetLocaleDataProc;

bool LanguageHasCombiningCharacters(uint32_t lcid);
bool LanguageRequiresUnicode(uint32_t lcid);

// The full name in the user's interface language ("English (United States)").
UnicodeString LocalLanguageNameFromLCID(uint32_t lcid);
UnicodeString EnglishLanguageNameFromLCID(uint32_t lcid);
UnicodeString CountryFromLCID(uint32_t lcid);
UnicodeString CurrencyFromLCID(uint32_t lcid);
// The default OEM and ANSI code pages; 0 when the answer is not a number.
int32_t DOSCodepageFromLCID(uint32_t lcid);
int32_t WindowsCodepageFromLCID(uint32_t lcid);

// The currency symbols of the listed locales of lcid's primary language, in
// list order, joined by ","; a symbol already in the text is not added again.
UnicodeString LCIDAllCurrencyString(uint32_t lcid, std::span<const uint32_t> lcids);
// The countries of the listed locales of lcid's primary language, each once
// (case ignored) with its LCID as the entry's object, sorted.
std::unique_ptr<TStringList> LCIDSubVarieties(uint32_t lcid, std::span<const uint32_t> lcids);

// A system language name such as "Serbian (xxx Latin)": the variant part,
// without parentheses, and the name without it.
UnicodeString SysLanguageVariantName(std::u16string_view name);
UnicodeString ShortenedSysLanguageName(std::u16string_view name);

} // namespace kn
