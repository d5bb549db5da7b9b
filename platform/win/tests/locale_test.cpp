/*
 * Checks the locale table and what is built on it: code pages, names, casing, measurement and
 * format settings. A locale number leads to a table row, directly or through its primary language,
 * and the row supplies the tag and the code pages. The system code page is chosen from an
 * environment variable, then the configured language, then 1252. Those two settings and ICU's
 * default locale are shared by the whole process, so tests that change them use LocaleEnvironment,
 * which starts them from a known state and restores them. Casing is checked both on chosen texts
 * and over the whole basic plane.
 */
#include "platform/rtl/dateutils.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/codepages.h"
#include "platform/win/locale.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <string>
#include <unicode/locid.h>
#include <utility>

namespace kn {
namespace {

// Sets KORVANE_ANSI_CODEPAGE, the configured language and ICU's default
// locale for one test and puts all three back afterwards.
class LocaleEnvironment : public testing::Test {
protected:
    void SetUp() override {
        // The value is copied into a string because the pointer does not outlive changes to the
        // environment. A variable that was not set leaves the optional empty, so that TearDown
        // removes it and does not set it to an empty text.
        if (const char* value = std::getenv("KORVANE_ANSI_CODEPAGE")) {
            savedCodePage_ = value;
        }
        unsetenv("KORVANE_ANSI_CODEPAGE");
        savedLanguage_ = ConfiguredLanguage();
        SetConfiguredLanguage(0);
        savedDefault_ = icu::Locale::getDefault();
    }
    void TearDown() override {
        if (savedCodePage_) {
            setenv("KORVANE_ANSI_CODEPAGE", savedCodePage_->c_str(), 1);
        } else {
            unsetenv("KORVANE_ANSI_CODEPAGE");
        }
        SetConfiguredLanguage(savedLanguage_);
        SetIcuDefault(savedDefault_);
    }
    // The function returns void because ASSERT_TRUE leaves it with a plain return.
    static void SetIcuDefault(const icu::Locale& locale) {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(locale, status);
        ASSERT_TRUE(U_SUCCESS(status));
    }

private:
    std::optional<std::string> savedCodePage_;
    LCID savedLanguage_ = 0;
    icu::Locale savedDefault_;
};

struct CodePageCase {
    LCID lcid;
    const char* tag;
    // Zero in either code page field means that the language has no 8-bit code page and is written
    // in Unicode only.
    uint32_t ansi;
    uint32_t oem;
};

TEST(LocaleTable, GivesTheWindowsCodePagesOfCommonLocales) {
    const CodePageCase cases[] = {
        {0x0409, "en-US", 1252, 437}, {0x0809, "en-GB", 1252, 850},      {0x0419, "ru-RU", 1251, 866},
        {0x041F, "tr-TR", 1254, 857}, {0x042C, "az-Latn-AZ", 1254, 857}, {0x0408, "el-GR", 1253, 737},
        {0x040D, "he-IL", 1255, 862}, {0x0401, "ar-SA", 1256, 720},      {0x0801, "ar-IQ", 1256, 720},
        {0x0429, "fa-IR", 1256, 720}, {0x0425, "et-EE", 1257, 775},      {0x042A, "vi-VN", 1258, 1258},
        {0x041E, "th-TH", 874, 874},  {0x0411, "ja-JP", 932, 932},       {0x0804, "zh-CN", 936, 936},
        {0x0412, "ko-KR", 949, 949},  {0x0404, "zh-TW", 950, 950},       {0x0415, "pl-PL", 1250, 852},
        {0x0439, "hi-IN", 0, 0},      {0x0463, "ps-AF", 0, 0},           {0x0437, "ka-GE", 0, 0},
    };
    for (const CodePageCase& c : cases) {
        SCOPED_TRACE(c.tag);
        // The tag is exact, with the script where the table has one, as in az-Latn-AZ.
        EXPECT_EQ(LocaleTag(c.lcid), c.tag);
        EXPECT_EQ(LocaleAnsiCodePage(c.lcid), c.ansi);
        EXPECT_EQ(LocaleOemCodePage(c.lcid), c.oem);
    }
}

TEST(LocaleTable, DropsSortBitsAndFallsBackToThePrimaryLanguage) {
    // The sort order lies above the low 16 bits. Without it 0x00010407 is 0x0407, German as used
    // in Germany.
    EXPECT_EQ(LocaleTag(0x00010407), "de-DE"); // German phone-book sort
    EXPECT_EQ(LocaleTag(0x0019), "ru-RU");     // Russian without a sub-language
    // The low ten bits name the primary language and the six above them the sub-language. 0x7C09
    // splits into 0x1F and 0x09, and since no row has that pair, English answers with its default
    // row.
    EXPECT_EQ(LocaleTag(0x7C09), "en-US");     // a sub-language the table lacks
    // The code pages take the same fallback: 0x7C19 has the primary language 0x19, Russian, hence
    // 1251.
    EXPECT_EQ(LocaleAnsiCodePage(0x7C19), 1251u);
}

TEST(LocaleTable, KnowsNothingOfAnUnknownLanguage) {
    // Primary language 0xFF has no row to fall back to, so the result is null and callers must
    // check it. The tag is then empty and the code page 0, not those of some default locale.
    EXPECT_EQ(FindLocale(0x04FF), nullptr);
    EXPECT_EQ(LocaleTag(0x04FF), "");
    EXPECT_EQ(LocaleAnsiCodePage(0x04FF), 0u);
}

TEST(LocaleTable, CoversEveryLanguageTheSuiteNames) {
    // Primary languages: those with combining characters, those that need
    // Unicode, right-to-left ones, and others the suite's texts mention.
    const uint16_t primaries[] = {
        0x01, 0x04, 0x05, 0x07, 0x08, 0x09, 0x0D, 0x0E, 0x11, 0x12, 0x15, 0x18, 0x19, 0x1A, 0x1B, 0x1E, 0x1F,
        0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x29, 0x2A, 0x2B, 0x2C, 0x37, 0x39, 0x45, 0x47, 0x48, 0x49, 0x4A,
        0x4B, 0x4C, 0x50, 0x51, 0x53, 0x54, 0x5A, 0x5B, 0x5C, 0x5E, 0x61, 0x63, 0x64, 0x6A, 0x02};
    for (uint16_t primary : primaries) {
        SCOPED_TRACE(primary);
        // Adding 0x0400 picks the default sub-language: 0x19 becomes 0x0419.
        EXPECT_NE(FindLocale(0x0400 | primary), nullptr);
    }
}

TEST(LocaleTable, EveryRowIsUniqueAndFoundAgainFromItsTag) {
    std::set<uint16_t> seen;
    for (const TLocaleEntry& row : LocaleTable()) {
        SCOPED_TRACE(row.Tag);
        // The second member is false when the number was already in the set, which is how a
        // duplicate row shows.
        EXPECT_TRUE(seen.insert(row.LangId).second);
        // The addresses are compared, so FindLocale has to return the table's own row, and a row
        // hidden behind an earlier one would be noticed.
        EXPECT_EQ(FindLocale(row.LangId), &row);
        // The invariant locale belongs to no language, so the checks of its tag are left out.
        if (row.LangId != LOCALE_INVARIANT) {
            UErrorCode status = U_ZERO_ERROR;
            const icu::Locale locale = icu::Locale::forLanguageTag(row.Tag, status);
            EXPECT_TRUE(U_SUCCESS(status));
            // Success alone is not enough: a tag such as "und" parses well and still has no
            // language.
            EXPECT_STRNE(locale.getLanguage(), "");
            // The way back from the tag must reach the same row, so two rows may not share a tag.
            EXPECT_EQ(LCIDFromLocaleName(row.Tag), row.LangId);
        }
    }
}

TEST(LocaleNames, MapPosixAndLanguageTagNamesToTheirLocale) {
    // The encoding after the dot does not matter, but "@latin" does, since it tells the two
    // Serbian rows apart. de_AT has a row of its own, while de_BE has none and falls back to
    // German as 0x0407. A bare "pt" means Brazil. An unknown language and an empty name give 0,
    // unlike C and POSIX, which stand for US English.
    const std::pair<const char*, LCID> cases[] = {
        {"tr_TR.UTF-8", 0x041F},
        {"C", 0x0409},
        {"POSIX", 0x0409},
        {"C.UTF-8", 0x0409},
        {"de_AT", 0x0C07},
        {"de_BE", 0x0407},
        {"zh_TW", 0x0404},
        {"zh-Hant-TW", 0x0404},
        {"sr_RS@latin", 0x241A},
        {"sr_RS", 0x281A},
        {"es_ES", 0x0C0A},
        {"pt", 0x0416},
        {"en-GB", 0x0809},
        {"ru_RU.KOI8-R", 0x0419},
        {"xx_YY", 0},
        {"", 0},
    };
    for (const auto& [name, lcid] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(LCIDFromLocaleName(name), lcid);
    }
}

TEST_F(LocaleEnvironment, SystemCodePageComesFromTheVariableThenTheLanguageThen1252) {
    // SetUp has cleared both the variable and the language, so this is the last resort.
    EXPECT_EQ(SystemAnsiCodePage(), 1252u);
    SetConfiguredLanguage(0x0419);
    EXPECT_EQ(SystemAnsiCodePage(), 1251u);
    setenv("KORVANE_ANSI_CODEPAGE", "1250", 1);
    // The language is still Russian, so the variable is seen to win over it.
    EXPECT_EQ(SystemAnsiCodePage(), 1250u);
    setenv("KORVANE_ANSI_CODEPAGE", "12x", 1); // not a number: ignored
    // A refused value falls back to the configured language, 1251, and not straight to 1252.
    EXPECT_EQ(SystemAnsiCodePage(), 1251u);
    setenv("KORVANE_ANSI_CODEPAGE", "70000", 1); // no such code page
    EXPECT_EQ(SystemAnsiCodePage(), 1251u);
    unsetenv("KORVANE_ANSI_CODEPAGE");
    SetConfiguredLanguage(0x0439); // Hindi has no 8-bit code page
    EXPECT_EQ(SystemAnsiCodePage(), 1252u);
}

TEST_F(LocaleEnvironment, ACodePageThatCannotBeConvertedIsRefusedWithAMessage) {
    // 12345 cannot be converted and is refused; the other two are usable and must be taken without
    // a message.
    for (const char* value : {"12345", "28591", "1361"}) {
        setenv("KORVANE_ANSI_CODEPAGE", value, 1);
        // The capture has to surround the first call made with a value, because the message is not
        // repeated.
        testing::internal::CaptureStderr();
        const uint32_t used = SystemAnsiCodePage();
        const std::string message = testing::internal::GetCapturedStderr();
        if (std::string(value) == "12345") {
            EXPECT_EQ(used, 1252u);
            EXPECT_NE(message.find("KORVANE_ANSI_CODEPAGE=12345"), std::string::npos) << message;
        } else {
            EXPECT_EQ(used, std::stoul(value));
            EXPECT_EQ(message, "");
        }
    }
    // The loop has already reported 12345, and the values set in between do not make it news
    // again. The message would also be missing from the loop if another test in the same process
    // had used this number before.
    setenv("KORVANE_ANSI_CODEPAGE", "12345", 1);
    SetConfiguredLanguage(0x0419);
    testing::internal::CaptureStderr();
    EXPECT_EQ(SystemAnsiCodePage(), 1251u);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "said once per value";
}

TEST_F(LocaleEnvironment, UnicodePagesAreRefusedAsTheSystemEightBitCodePage) {
    // Each would decode every 8-bit text as UTF-16 or UTF-32.
    for (const char* value : {"1200", "1201", "12000", "12001"}) {
        setenv("KORVANE_ANSI_CODEPAGE", value, 1);
        testing::internal::CaptureStderr();
        EXPECT_EQ(SystemAnsiCodePage(), 1252u) << value;
        const std::string message = testing::internal::GetCapturedStderr();
        EXPECT_NE(message.find(std::string("KORVANE_ANSI_CODEPAGE=") + value + " is not a code page"),
                  std::string::npos)
            << message;
        // The conversion under CP_ACP has to follow the same refusal: read as 1252, byte E9 is one
        // character, whereas UTF-16 would join the four bytes into two units.
        EXPECT_EQ(CodePageToUnicode(CP_ACP, "caf\xE9"), u"caf\u00E9") << value;
    }
}

TEST_F(LocaleEnvironment, UnicodeOnlyAndUnknownLocalesUseTheSystemCodePage) {
    // Greek makes the system code page 1253, which differs from the 1252 of last resort, so the
    // two fallbacks below can be told apart.
    SetConfiguredLanguage(0x0408);
    EXPECT_EQ(AnsiCodePageOrSystem(0x0419), 1251u);
    // Hindi is in the table with code page 0, and 0x04FF is not in it at all; both end at the
    // system's 1253.
    EXPECT_EQ(AnsiCodePageOrSystem(0x0439), 1253u);
    EXPECT_EQ(AnsiCodePageOrSystem(0x04FF), 1253u);
}

TEST_F(LocaleEnvironment, UserLocaleFollowsIcuWithCAndPosixAsEnglishUS) {
    // en_US_POSIX is ICU's name for the C locale.
    SetIcuDefault(icu::Locale("en_US_POSIX"));
    EXPECT_EQ(UserDefaultLCID(), 0x0409u);
    SetIcuDefault(icu::Locale("tr_TR"));
    EXPECT_EQ(UserDefaultLCID(), 0x041Fu);
    EXPECT_EQ(ResolvedLCID(LOCALE_USER_DEFAULT), 0x041Fu);
    // The neutral locale resolves to the user's, just as LOCALE_USER_DEFAULT does.
    EXPECT_EQ(ResolvedLCID(LOCALE_NEUTRAL), 0x041Fu);
    SetIcuDefault(icu::Locale("xx_YY"));
    // A language the table lacks becomes US English here, not 0, so callers get a usable locale.
    EXPECT_EQ(UserDefaultLCID(), 0x0409u);
}

TEST_F(LocaleEnvironment, SystemLocaleIsTheConfiguredLanguageElseTheUsers) {
    SetIcuDefault(icu::Locale("de_DE"));
    // No language is configured yet, so the system locale follows the user's German.
    EXPECT_EQ(SystemDefaultLCID(), 0x0407u);
    SetConfiguredLanguage(0x0419);
    EXPECT_EQ(SystemDefaultLCID(), 0x0419u);
    EXPECT_EQ(ResolvedLCID(LOCALE_SYSTEM_DEFAULT), 0x0419u);
    // The placeholder number is resolved to Russian first and then looked up; it has no code page
    // of its own.
    EXPECT_EQ(LocaleAnsiCodePage(LOCALE_SYSTEM_DEFAULT), 1251u);
}

// Both results are made from the text itself; lower is not made from upper.
struct CaseMapping {
    LCID lcid;
    std::u16string text;
    std::u16string upper;
    std::u16string lower;
};

TEST(LinguisticCasing, MapsEachCharacterKeepingTheLength) {
    // One unit has to give one unit, since the casing is done in place. So U+00DF stays in upper
    // case, where the full mapping would be "SS", and U+0130 becomes a plain "i" in English
    // without a combining dot. Turkish and Azeri pair the dotted and the dotless letters. The
    // final sigma is kept in lower case, and both sigmas share one capital.
    const CaseMapping cases[] = {
        {0x041F, u"istanbul", u"\u0130STANBUL", u"istanbul"},
        {0x041F, u"ISTANBUL \u0131i", u"ISTANBUL I\u0130", u"\u0131stanbul \u0131i"},
        {0x042C, u"bir", u"B\u0130R", u"bir"},
        {0x0409, u"istanbul", u"ISTANBUL", u"istanbul"},
        {0x0409, u"\u0130I", u"\u0130I", u"ii"},
        {0x0407, u"stra\u00DFe", u"STRA\u00DFE", u"stra\u00DFe"},
        {0x0408, u"\u03C3\u03C2\u0386", u"\u03A3\u03A3\u0386", u"\u03C3\u03C2\u03AC"},
        {0x0419, u"\u041C\u043E\u0441\u043A\u0432\u0430", u"\u041C\u041E\u0421\u041A\u0412\u0410",
         u"\u043C\u043E\u0441\u043A\u0432\u0430"},
        // Deseret letters lie outside the basic plane; an unpaired surrogate stays.
        {0x0409, u"\U00010428x\xD800", u"\U00010400X\xD800", u"\U00010428x\xD800"},
    };
    for (const CaseMapping& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.lcid << " case " << (&c - cases));
        EXPECT_EQ(LinguisticUpperCase(c.lcid, c.text), c.upper);
        EXPECT_EQ(LinguisticLowerCase(c.lcid, c.text), c.lower);
    }
}

TEST(LinguisticCasing, MapsOnlyTheGivenLengthInPlace) {
    // The length is given because the literal holds a NUL, at which the string would otherwise
    // end.
    std::u16string text(u"abc\0def", 7);
    // Units past the third are not the function's to touch, so "def" behind the NUL must stay in
    // lower case.
    LinguisticUpperCaseInPlace(0x0409, text.data(), 3);
    EXPECT_EQ(text.substr(0, 3), u"ABC");
    EXPECT_EQ(text.substr(4), u"def");
}

TEST(LinguisticCasing, SplitSurrogatePairAtTheEndIsLeftAlone) {
    std::u16string text = u"\U00010428";
    // The letter takes two units, but the length covers only the first. The function may not look
    // at the second to complete the pair, so it leaves the half as it is.
    LinguisticUpperCaseInPlace(0x0409, text.data(), 1);
    EXPECT_EQ(text, u"\U00010428");
}

// The in-place casing looks the basic plane's units up in tables; every
// unit but the surrogates must come out as the mapping of its code point
// gives it, one unit for one (a case that takes two units is not made),
// under the plain rule, the Turkish and Azeri ones, Greek and Lithuanian.
TEST(LinguisticCasing, EveryUnitOfTheBasicPlaneCasesAsItsCodePoint) {
    using CaseOf = char32_t (*)(LCID, char32_t);
    using InPlace = void (*)(LCID, char16_t*, size_t);
    // Each in-place function is paired with the one that maps a single code point, which serves as
    // the reference.
    const std::pair<InPlace, CaseOf> casings[] = {{LinguisticUpperCaseInPlace, LinguisticUpperCaseOf},
                                                  {LinguisticLowerCaseInPlace, LinguisticLowerCaseOf}};
    for (const LCID lcid : {0x0409u, 0x041Fu, 0x042Cu, 0x0408u, 0x0427u}) {
        for (const auto& [in_place, case_of] : casings) {
            SCOPED_TRACE(testing::Message() << std::hex << "language " << lcid << ", "
                                            << (in_place == LinguisticUpperCaseInPlace ? "upper" : "lower"));
            std::u16string plane;
            // The counter is wider than 16 bits because a char16_t would wrap from 0xFFFF to 0 and
            // the loop would not end. Without the 2048 surrogates 63488 units remain.
            for (char32_t c = 0; c <= 0xFFFF; ++c)
                if (c < 0xD800 || c > 0xDFFF)
                    plane += static_cast<char16_t>(c);
            std::u16string cased = plane;
            in_place(lcid, cased.data(), cased.size());
            int differing = 0;
            for (size_t i = 0; i < plane.size(); ++i) {
                const char32_t mapped = case_of(lcid, plane[i]);
                // A result above 0xFFFF would need two units, so the original unit is expected to
                // stay.
                const char16_t expected = mapped <= 0xFFFF ? static_cast<char16_t>(mapped) : plane[i];
                // Only the first five differences are printed, but all are counted, so a broken
                // table does not flood the log.
                if (cased[i] != expected && ++differing <= 5)
                    ADD_FAILURE() << std::hex << "U+" << static_cast<uint32_t>(plane[i]) << " gives U+"
                                  << static_cast<uint32_t>(cased[i]) << ", its code point U+"
                                  << static_cast<uint32_t>(mapped);
            }
            EXPECT_EQ(differing, 0);
        }
    }
    // The tables keep the rules of the languages that have them.
    EXPECT_EQ(LinguisticUpperCaseOf(0x041F, U'i'), U'\u0130');
    EXPECT_EQ(LinguisticLowerCaseOf(0x041F, U'I'), U'\u0131');
    EXPECT_EQ(LinguisticUpperCaseOf(0x0409, U'i'), U'I');
    // The final sigma has the ordinary capital sigma as its upper case.
    EXPECT_EQ(LinguisticUpperCaseOf(0x0408, U'\u03C2'), U'\u03A3');
    EXPECT_EQ(LinguisticUpperCaseOf(0x0407, U'\u1E9E'), U'\u00DF');
}

// Units of the basic plane between pairs and lone surrogates are cased by
// the table, the pairs by their code points, and neither is split.
TEST(LinguisticCasing, PairsAndLoneSurrogatesAmongTableCasedUnits) {
    // The lone low surrogate follows a letter and the lone high one ends the text, so neither has
    // a partner. The high one is also the first half of the valid pair earlier on, which shows
    // that a pair is judged by both its units.
    std::u16string text = u"a\U00010428\u0431\xDC00i\xD801";
    // Turkish is used so that the "i" between the surrogates shows the language's own table at
    // work.
    LinguisticUpperCaseInPlace(0x041F, text.data(), text.size());
    EXPECT_EQ(text, u"A\U00010400\u0411\xDC00\u0130\xD801");
}

TEST(LocaleMeasurement, OnlyTheUSMeasuresInInches) {
    EXPECT_TRUE(LocaleUsesUSMeasurement(0x0409));
    EXPECT_FALSE(LocaleUsesUSMeasurement(0x0809));
    EXPECT_FALSE(LocaleUsesUSMeasurement(0x0407));
}

TEST(LocaleFormatSettings, EnglishUSMatchesTheWindowsDefaults) {
    // In these patterns "nn" stands for minutes, because M is the month. The name arrays count
    // from 0: months begin with January and days with Sunday.
    const TFormatSettings s = LocaleFormatSettings(0x0409);
    EXPECT_EQ(s.DecimalSeparator, u'.');
    EXPECT_EQ(s.ThousandSeparator, u',');
    EXPECT_EQ(s.ListSeparator, u',');
    EXPECT_EQ(s.DateSeparator, u'/');
    EXPECT_EQ(s.TimeSeparator, u':');
    EXPECT_EQ(s.ShortDateFormat, u"M/d/yyyy");
    EXPECT_EQ(s.LongDateFormat, u"dddd, MMMM d, yyyy");
    EXPECT_EQ(s.ShortTimeFormat, u"h:nn AMPM");
    EXPECT_EQ(s.LongTimeFormat, u"h:nn:ss AMPM");
    EXPECT_EQ(s.TimeAMString, u"AM");
    EXPECT_EQ(s.CurrencyString, u"$");
    // Format 0 puts the sign before the amount without a space, as in "$1".
    EXPECT_EQ(s.CurrencyFormat, 0);
    EXPECT_EQ(s.CurrencyDecimals, 2);
    EXPECT_EQ(s.ShortMonthNames[0], u"Jan");
    EXPECT_EQ(s.LongMonthNames[11], u"December");
    EXPECT_EQ(s.ShortDayNames[0], u"Sun");
    EXPECT_EQ(s.LongDayNames[6], u"Saturday");
}

TEST(LocaleFormatSettings, GermanAndRussianUseTheirOwnSeparatorsAndNames) {
    const TFormatSettings de = LocaleFormatSettings(0x0407);
    EXPECT_EQ(de.DecimalSeparator, u',');
    EXPECT_EQ(de.ThousandSeparator, u'.');
    // The comma is taken by the decimals, so lists are separated by semicolons.
    EXPECT_EQ(de.ListSeparator, u';');
    EXPECT_EQ(de.DateSeparator, u'.');
    EXPECT_EQ(de.ShortDateFormat, u"dd.MM.yyyy");
    EXPECT_EQ(de.ShortTimeFormat, u"hh:nn");
    // Index 2 is March.
    EXPECT_EQ(de.LongMonthNames[2], u"M\u00E4rz");
    EXPECT_EQ(de.CurrencyString, u"\u20AC");
    EXPECT_EQ(de.CurrencyFormat, 3); // "1 €"

    const TFormatSettings ru = LocaleFormatSettings(0x0419);
    EXPECT_EQ(ru.DecimalSeparator, u',');
    EXPECT_EQ(ru.LongMonthNames[0], u"\u044F\u043D\u0432\u0430\u0440\u044C"); // nominative "январь"
}

TEST(LocaleFormatSettings, PatternsFormatDatesThroughTheRunTimeLibrary) {
    // The single-digit day, month, minute and second show the padding: "dd.MM" gives 05.03 and
    // "M/d" gives 3/5. The afternoon hour tells the clocks apart, 14 with "hh" alone and 2 once
    // AMPM is in the pattern.
    const TDateTime when = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 0);
    const TFormatSettings de = LocaleFormatSettings(0x0407);
    // The settings are passed along with the pattern because the separators and the AM and PM
    // texts come from them.
    EXPECT_EQ(FormatDateTime(de.ShortDateFormat, when, de), u"05.03.2024");
    EXPECT_EQ(FormatDateTime(de.LongTimeFormat, when, de), u"14:07:09");
    const TFormatSettings us = LocaleFormatSettings(0x0409);
    EXPECT_EQ(FormatDateTime(us.ShortDateFormat, when, us), u"3/5/2024");
    EXPECT_EQ(FormatDateTime(us.LongTimeFormat, when, us), u"2:07:09 PM");
}

TEST_F(LocaleEnvironment, UserFormatSettingsOfThePosixLocaleAreEnglishUS) {
    SetIcuDefault(icu::Locale("en_US_POSIX"));
    const TFormatSettings s = UserLocaleFormatSettings();
    EXPECT_EQ(s.ThousandSeparator, u',');
    EXPECT_EQ(s.ShortDateFormat, u"M/d/yyyy");
    SetIcuDefault(icu::Locale("fr_FR"));
    // The new default takes effect on the next call, so the settings of the first call are not
    // kept for later ones.
    EXPECT_EQ(UserLocaleFormatSettings().DecimalSeparator, u',');
}

} // namespace
} // namespace kn
