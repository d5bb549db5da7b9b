/*
 * Checks what is derived from a Windows locale number: script needs, code pages, names,
 * currencies, country lists and the split of system language names. The pure functions run as
 * plain tests. Those that query locale data use a fixture that fixes ICU's default locale, and
 * some swap the query function GetLocaleDataProc for a stub. Both are process-wide, so the fixture
 * resets them after each test.
 */
#include "genpack1/locale_utilities.h"
#include "platform/win/locale_facts.h"

#include <array>
#include <gtest/gtest.h>
#include <unicode/locid.h>

namespace kn {
namespace {

TEST(LocaleUtilities, CombiningCharactersAndUnicodeNeedGoByPrimaryLanguage) {
    struct Case {
        uint32_t lcid;
        bool combining, unicode;
    };
    // The primary language is the low ten bits: 0x041E and 0x141E both leave 0x1E and so expect
    // equal answers.
    const Case cases[] = {
        {0x041E, true, true},  {0x0439, true, false},  {0x0409, false, false}, {0x0804, false, true},
        {0x0412, false, true}, {0x0407, false, false}, {0x0401, true, true},   {0x141E, true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LanguageHasCombiningCharacters(c.lcid), c.combining) << std::hex << c.lcid;
        EXPECT_EQ(LanguageRequiresUnicode(c.lcid), c.unicode) << std::hex << c.lcid;
    }
}

class LocaleUtilitiesFacts : public ::testing::Test {
protected:
    void SetUp() override {
        // Display names depend on ICU's default locale, so it is pinned to en_US to make the
        // expected English texts hold on any machine.
        saved_ = icu::Locale::getDefault();
        UErrorCode err = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale("en_US"), err);
    }
    void TearDown() override {
        // Undoes the stubs that single tests install; without it a stub would answer the queries
        // of later tests.
        GetLocaleDataProc = LocaleInfoText;
        UErrorCode err = U_ZERO_ERROR;
        icu::Locale::setDefault(saved_, err);
    }
    icu::Locale saved_;
};

TEST_F(LocaleUtilitiesFacts, NamesCountriesCurrenciesAndCodePages) {
    EXPECT_EQ(WindowsCodepageFromLCID(0x0419), 1251);
    EXPECT_EQ(DOSCodepageFromLCID(0x0419), 866);
    EXPECT_EQ(EnglishLanguageNameFromLCID(0x0419), u"Russian");
    EXPECT_EQ(CountryFromLCID(0x0409), u"United States");
    EXPECT_EQ(CurrencyFromLCID(0x0809), u"\u00A3");
    EXPECT_EQ(LocalLanguageNameFromLCID(0x0409), u"English (United States)");
}

TEST_F(LocaleUtilitiesFacts, AFailedQueryGivesEmptyTextsAndCodePagesZero) {
    EXPECT_EQ(EnglishLanguageNameFromLCID(0x7C09), u"");
    EXPECT_EQ(WindowsCodepageFromLCID(0x7C09), 0);
    // The stub answers, but with text that is not a number, and the code page must still come out
    // as 0.
    GetLocaleDataProc = [](uint32_t, uint32_t) { return UnicodeString(u"n/a"); };
    EXPECT_EQ(DOSCodepageFromLCID(0x0409), 0);
}

TEST_F(LocaleUtilitiesFacts, CurrenciesOfTheSameLanguageAreListedOnce) {
    const std::array<uint32_t, 4> lcids = {0x0409, 0x0809, 0x0C09, 0x0407};
    // 0x0C09 brings a second "$", which is dropped, and 0x0407 has another primary language.
    EXPECT_EQ(LCIDAllCurrencyString(0x0409, lcids), u"$,\u00A3");
    GetLocaleDataProc = [](uint32_t lcid, uint32_t type) {
        if (type != LOCALE_SCURRENCY)
            return UnicodeString();
        return UnicodeString(lcid == 0x0409 ? u"US$" : u"$");
    };
    // The plain "$" of the other English locales adds no entry, as it already occurs within "US$".
    EXPECT_EQ(LCIDAllCurrencyString(0x0409, lcids), u"US$");
}

TEST_F(LocaleUtilitiesFacts, SubVarietiesAreTheSortedCountriesWithTheirLCIDs) {
    const std::array<uint32_t, 4> lcids = {0x0409, 0x0809, 0x0407, 0x0409};
    const auto list = LCIDSubVarieties(0x0409, lcids);
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(list->Strings(0), u"United Kingdom");
    // The object slot holds the LCID itself cast to a pointer, so it must not be dereferenced.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(list->Objects(0)), 0x0809u);
    EXPECT_EQ(list->Strings(1), u"United States");
    EXPECT_EQ(reinterpret_cast<uintptr_t>(list->Objects(1)), 0x0409u);
}

TEST(LocaleUtilities, SystemLanguageNamesSplitAtTheVariantMark) {
    struct Case {
        const char16_t* name;
        const char16_t* shortened;
        const char16_t* variant;
    };
    // Without the "(xxx " mark the short name stays whole; the variant loses its parentheses in
    // either case.
    const Case cases[] = {
        {u"English (United States)", u"English (United States)", u"English United States"},
        {u"Serbian (xxx Latin)", u"Serbian", u"Latin"},
        {u"Serbian (xxx Latin (Serbia))", u"Serbian", u"Latin Serbia"},
        {u"", u"", u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShortenedSysLanguageName(c.name), c.shortened);
        EXPECT_EQ(SysLanguageVariantName(c.name), c.variant);
    }
}

} // namespace
} // namespace kn
