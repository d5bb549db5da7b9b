/*
 * Checks the texts given for single facts about a locale. English names, currency signs and code
 * pages are fixed per locale, while the full name follows ICU's default locale, which the second
 * test changes and puts back.
 */
#include "platform/win/locale_facts.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>

namespace kn {
namespace {

struct FactCase {
    LCID lcid;
    uint32_t info_type;
    const char16_t* expected;
};

TEST(LocaleFacts, TableLocalesAnswerEachInformationType) {
    // A language without an 8-bit code page, such as 0x0439, answers "0", but a locale that is not
    // listed answers with empty text. 0x7C09 is not replaced by another English locale here,
    // although LocaleTag does so. An unknown information type gives empty text too.
    const FactCase cases[] = {
        {0x0419, LOCALE_SENGLANGUAGE, u"Russian"},
        {0x0407, LOCALE_SENGLISHDISPLAYNAME, u"German (Germany)"},
        {0x0409, LOCALE_SENGCOUNTRY, u"United States"},
        {0x0809, LOCALE_SENGCOUNTRY, u"United Kingdom"},
        {0x0809, LOCALE_SCURRENCY, u"\u00A3"},
        {0x0409, LOCALE_SCURRENCY, u"$"},
        {0x0C09, LOCALE_SCURRENCY, u"$"},
        {0x0419, LOCALE_IDEFAULTANSICODEPAGE, u"1251"},
        {0x0419, LOCALE_IDEFAULTCODEPAGE, u"866"},
        {0x0439, LOCALE_IDEFAULTANSICODEPAGE, u"0"},
        {0x0409, 0x0003, u""},
        {0x7C09, LOCALE_SENGLANGUAGE, u""},
        {0x7C09, LOCALE_IDEFAULTANSICODEPAGE, u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LocaleInfoText(c.lcid, c.info_type), c.expected)
            << std::hex << c.lcid << " type " << c.info_type;
}

TEST(LocaleFacts, TheFullNameIsInTheUsersLanguage) {
    // The default locale belongs to the whole process, so it is kept for the end of the test.
    const icu::Locale saved = icu::Locale::getDefault();
    UErrorCode err = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("en_US"), err);
    EXPECT_EQ(LocaleInfoText(0x0409, LOCALE_SLANGUAGE), u"English (United States)");
    icu::Locale::setDefault(icu::Locale("de_DE"), err);
    EXPECT_EQ(LocaleInfoText(0x0409, LOCALE_SLANGUAGE), u"Englisch (Vereinigte Staaten)");
    icu::Locale::setDefault(saved, err);
}

} // namespace
} // namespace kn
