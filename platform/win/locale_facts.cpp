/*
 * Resolves a locale identifier, finds its row in the locale table and answers one information type
 * from it. Code pages come from the row itself, while names and the currency symbol come from ICU
 * under the row's language tag. An unknown locale, an unanswered type and a failed symbol lookup
 * all give the same empty text.
 */
#include "platform/win/locale_facts.h"

#include <memory>
#include <string>
#include <unicode/dcfmtsym.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace kn {
namespace {

// Only the table's own rows: a locale the table lacks has no facts, rather
// than those of its language's main locale.
const TLocaleEntry* ExactRow(LCID lcid) {
    // Only the low 16 bits are compared: a resolved value of 0x00010407 matches a row with 0x0407.
    const auto lang_id = static_cast<uint16_t>(ResolvedLCID(lcid));
    for (const TLocaleEntry& row : LocaleTable())
        if (row.LangId == lang_id)
            return &row;
    return nullptr;
}

icu::Locale IcuLocale(const char* tag) {
    UErrorCode err = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(tag, err);
    // A tag ICU cannot parse gives the root locale, so callers get generic data instead of a bogus
    // locale.
    return U_SUCCESS(err) ? locale : icu::Locale::getRoot();
}

UnicodeString ToU16(const icu::UnicodeString& text) {
    // ICU's buffer need not end in a NUL, so the length goes with it.
    return UnicodeString(reinterpret_cast<const char16_t*>(text.getBuffer()), text.length());
}

UnicodeString NumberText(uint32_t n) {
    const std::string digits = std::to_string(n);
    return UnicodeString(digits.begin(), digits.end());
}

UnicodeString CurrencySymbol(const icu::Locale& locale) {
    UErrorCode err = U_ZERO_ERROR;
    const icu::DecimalFormatSymbols symbols(locale, err);
    if (U_FAILURE(err))
        return {};
    return ToU16(symbols.getSymbol(icu::DecimalFormatSymbols::kCurrencySymbol));
}

} // namespace

UnicodeString LocaleInfoText(LCID lcid, uint32_t info_type) {
    const TLocaleEntry* row = ExactRow(lcid);
    if (row == nullptr)
        return {};
    const icu::Locale locale = IcuLocale(row->Tag);
    // ICU fills this text and returns a reference to it, so it must live until ToU16 has read it.
    icu::UnicodeString text;
    switch (info_type) {
    case LOCALE_SLANGUAGE:
        return ToU16(locale.getDisplayName(IcuLocale(LocaleTag(UserDefaultLCID()).c_str()), text));
    case LOCALE_SENGLISHDISPLAYNAME:
        return ToU16(locale.getDisplayName(icu::Locale::getEnglish(), text));
    case LOCALE_SENGLANGUAGE:
        return ToU16(locale.getDisplayLanguage(icu::Locale::getEnglish(), text));
    case LOCALE_SENGCOUNTRY:
        return ToU16(locale.getDisplayCountry(icu::Locale::getEnglish(), text));
    case LOCALE_SCURRENCY:
        return CurrencySymbol(locale);
    case LOCALE_IDEFAULTCODEPAGE:
        return NumberText(row->OemCodePage);
    case LOCALE_IDEFAULTANSICODEPAGE:
        return NumberText(row->AnsiCodePage);
    default:
        return {};
    }
}

} // namespace kn
