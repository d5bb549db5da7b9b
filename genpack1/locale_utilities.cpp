/*
 * Answers questions about a language from its LCID. Script questions are settled by fixed tables
 * of primary languages; names, currencies and code pages are fetched as text through one
 * replaceable function pointer. Two functions gather the currencies or countries of an LCID's
 * relatives from a list the caller supplies, and two more split a language name at a marker.
 */
#include "genpack1/locale_utilities.h"

#include "genpack1/Kdef.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/locale_facts.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace kn {
namespace {

// Primary languages whose scripts use combining characters.
constexpr std::array<uint32_t, 19> kCombiningLanguages = {0x01, 0x1E, 0x29, 0x39, 0x45, 0x47, 0x48,
                                                          0x49, 0x4A, 0x4B, 0x4C, 0x51, 0x53, 0x54,
                                                          0x5B, 0x5E, 0x61, 0x63, 0x6A};
// Primary languages that cannot be written in an 8-bit code page.
constexpr std::array<uint32_t, 9> kUnicodeLanguages = {0x01, 0x04, 0x0D, 0x11, 0x12, 0x1E, 0x29, 0x2A, 0x63};

constexpr std::u16string_view kVariantMark = u" (xxx";

template <size_t N> bool PrimaryIn(uint32_t lcid, const std::array<uint32_t, N>& set) {
    return std::find(set.begin(), set.end(), PrimaryLanguage(lcid)) != set.end();
}

// Text that is not a number gives 0, so callers must take a code page of 0 as unknown.
int32_t NumberOrZero(const UnicodeString& text) {
    int32_t n = 0;
    return TryStrToInt(text, n) ? n : 0;
}

} // namespace

// The locale lookups below call through this pointer without a check, so it must never be null.
TGetLocaleDataProc GetLocaleDataProc = LocaleInfoText;

bool LanguageHasCombiningCharacters(uint32_t lcid) {
    return PrimaryIn(lcid, kCombiningLanguages);
}

bool LanguageRequiresUnicode(uint32_t lcid) {
    return PrimaryIn(lcid, kUnicodeLanguages);
}

UnicodeString LocalLanguageNameFromLCID(uint32_t lcid) {
    return GetLocaleDataProc(lcid, LOCALE_SLANGUAGE);
}

UnicodeString EnglishLanguageNameFromLCID(uint32_t lcid) {
    return GetLocaleDataProc(lcid, LOCALE_SENGLANGUAGE);
}

UnicodeString CountryFromLCID(uint32_t lcid) {
    return GetLocaleDataProc(lcid, LOCALE_SENGCOUNTRY);
}

UnicodeString CurrencyFromLCID(uint32_t lcid) {
    return GetLocaleDataProc(lcid, LOCALE_SCURRENCY);
}

int32_t DOSCodepageFromLCID(uint32_t lcid) {
    return NumberOrZero(GetLocaleDataProc(lcid, LOCALE_IDEFAULTCODEPAGE));
}

int32_t WindowsCodepageFromLCID(uint32_t lcid) {
    return NumberOrZero(GetLocaleDataProc(lcid, LOCALE_IDEFAULTANSICODEPAGE));
}

// The order of lcids matters: "US$" then "$" gives "US$", but "$" then "US$" gives "$,US$".
UnicodeString LCIDAllCurrencyString(uint32_t lcid, std::span<const uint32_t> lcids) {
    UnicodeString result;
    for (uint32_t other : lcids) {
        if (!SamePrimaryLanguage(lcid, other))
            continue;
        const UnicodeString symbol = CurrencyFromLCID(other);
        // A substring test: "$" is already there after "US$".
        if (symbol.empty() || result.find(symbol) != UnicodeString::npos)
            continue;
        if (!result.empty())
            result += u',';
        result += symbol;
    }
    return result;
}

std::unique_ptr<TStringList> LCIDSubVarieties(uint32_t lcid, std::span<const uint32_t> lcids) {
    auto list = std::make_unique<TStringList>();
    for (uint32_t other : lcids) {
        if (!SamePrimaryLanguage(lcid, other))
            continue;
        const UnicodeString country = CountryFromLCID(other);
        bool present = false;
        // Compared without regard to case; the first LCID met for a country is the one kept.
        for (int i = 0; i < list->Count() && !present; ++i)
            present = SameText(list->Strings(i), country);
        // The object slot carries the LCID itself as a number, not an address: cast it back, and
        // never dereference or free it.
        if (!present)
            list->AddObject(country, reinterpret_cast<void*>(static_cast<uintptr_t>(other)));
    }
    list->Sort();
    return list;
}

// "Serbian (xxxLatin)" leaves "Latin)" after the mark and gives "Latin". Without the mark the
// whole name is used, so "Serbian (Latin)" gives "Serbian Latin".
UnicodeString SysLanguageVariantName(std::u16string_view name) {
    const size_t mark = name.find(kVariantMark);
    const UnicodeString start = mark == std::u16string_view::npos
                                    ? UnicodeString(name)
                                    : Trim(name.substr(mark + kVariantMark.size()));
    UnicodeString result;
    for (char16_t c : start)
        if (c != u'(' && c != u')')
            result += c;
    return Trim(result);
}

UnicodeString ShortenedSysLanguageName(std::u16string_view name) {
    // With no mark, find gives npos and substr then returns the whole name.
    return UnicodeString(name.substr(0, name.find(kVariantMark)));
}

} // namespace kn
