/*
 * Checks the language list: its text file form, its sorting, and how the main language and
 * CurrentLangNum behave as entries come and go. Most tests build records with Lang, put them in a
 * TLinguaKvane and read them back by index. File tests write to the temporary folder, some
 * comparing exact bytes and others loading the file again. Only the fixture that replaces the
 * global locale lookup changes shared state, and it puts the old lookup back.
 */
#include "genpack1/locale_utilities.h"
#include "genpack3/LinguasNoSistemaU.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/ustring.h"
#include "platform/testing/utf16_bytes.h"
#include "platform/win/instance.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>

namespace kn {
namespace {

// Zeroing first makes every unset field 0 and ends the name, as the copy adds no terminator; the
// name must fit in nome with room for one.
Tfixed_lang_details32 Lang(std::u16string_view name, Tlang_preference pref, uint32_t lcid = 0) {
    Tfixed_lang_details32 d;
    std::memset(&d, 0, sizeof(d));
    std::copy(name.begin(), name.end(), d.nome);
    d.preference = pref;
    d.lcid = lcid;
    return d;
}

std::unique_ptr<TStringList> Lines(std::initializer_list<const char16_t*> texts) {
    auto lines = std::make_unique<TStringList>();
    for (const char16_t* t : texts) {
        lines->Add(t);
    }
    return lines;
}

UnicodeString NameAt(const TLinguaKvane& list, int i) {
    return LanguageNameOf(list.GetALingua(i));
}

// Binary mode keeps the byte order mark and the line ends as they are on disk; a file that cannot
// be opened gives an empty string.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string TempPath(const char* name) {
    return TempFolder() + "/" + name;
}

// Answers the system's name for locale 1046 only, so tests do not depend on
// the machine's interface language.
UnicodeString FakeLocaleData(uint32_t lcid, uint32_t) {
    return lcid == 1046 ? u"Portuguese (Brazil)" : u"";
}

// GetLocaleDataProc is global, so the old value is saved and restored to keep the fake away from
// other tests.
class LinguasNoSistemaULocaleNames : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = GetLocaleDataProc;
        GetLocaleDataProc = FakeLocaleData;
    }
    void TearDown() override { GetLocaleDataProc = saved_; }
    TGetLocaleDataProc saved_ = nullptr;
};

TEST(LinguasNoSistemaU, FileHoldsBomSectionsOfTwelveKeyLinesInTableOrder) {
    TLinguaKvane list;
    Tfixed_lang_details32 d = Lang(u"English", lang_a_preferida, 2057);
    d.hyphen_breaks_word = 1;
    d.win_codepage = 1252;
    d.dos_codepage = 850;
    std::u16string_view font = u"Arial";
    // No terminator is copied; the zeros from Lang end the font name.
    std::copy(font.begin(), font.end(), d.new_win_font.fontname);
    d.new_win_font.charset = 0;
    d.new_win_font.fontsize = 12;
    d.allowable_middle_letters[0] = u'\'';
    d.allow_middles_at_right = 1;
    list.AddALanguage(d);
    const std::string path = TempPath("languages.txt");
    ASSERT_TRUE(list.SavedToFile(Utf8ToUtf16(path)));

    // The flags come out as YES or NO: allow_middles_at_right was set to 1, while the flag for the
    // start of a word was left at 0.
    const std::u16string expected =
        u"[English]\r\nlanguage name=English\r\nsort as in=2057\r\npreference=main language\r\n"
        u"hyphen breaks word=YES\r\nWindows codepage=1252\r\nDos codepage=850\r\n"
        u"font name=Arial\r\nfont character set=0\r\nfont size=12\r\n"
        u"extra ANSI symbols within a word='\r\nallow extra symbols at start of word=NO\r\n"
        u"allow extra symbols at end of word=YES\r\n\r\n";
    // FF FE is the UTF-16 little-endian byte order mark, written once ahead of the text.
    EXPECT_EQ(ReadBytes(path), "\xFF\xFE" + Utf16LeBytes(expected));
}

TEST(LinguasNoSistemaU, EmptyListWritesOnlyTheByteOrderMark) {
    TLinguaKvane list;
    const std::string path = TempPath("empty_languages.txt");
    ASSERT_TRUE(list.SavedToFile(Utf8ToUtf16(path)));
    EXPECT_EQ(ReadBytes(path), std::string("\xFF\xFE"));
}

TEST(LinguasNoSistemaU, PreferenceTextsInTheFile) {
    const std::pair<Tlang_preference, const char16_t*> cases[] = {
        {lang_a_preferida, u"main language"},
        {lang_rank_2, u"alternative language"},
        {lang_instalada, u"available language"},
        {lang_nao_instalada, u"language not installed in system"}};
    for (const auto& [pref, text] : cases) {
        TLinguaKvane list;
        list.AddALanguage(Lang(u"X", pref));
        TStringList lines;
        ASSERT_TRUE(list.SavedToText(lines));
        EXPECT_EQ(lines[3], UnicodeString(u"preference=") + text);
    }
}

// The entries go in out of order so that the sort must show: main, then alternative, available and
// not installed, with names in order inside each group.
TEST(LinguasNoSistemaU, ReadingSortsByPreferenceThenNameAndPointsAtTheMainLanguage) {
    TLinguaKvane source;
    source.AddALanguage(Lang(u"zulu", lang_instalada));
    source.AddALanguage(Lang(u"Welsh", lang_nao_instalada));
    source.AddALanguage(Lang(u"basque", lang_rank_2));
    source.AddALanguage(Lang(u"Spanish", lang_a_preferida));
    source.AddALanguage(Lang(u"Arabic", lang_rank_2));
    source.AddALanguage(Lang(u"Catalan", lang_instalada));
    const std::string path = TempPath("round_trip.txt");
    ASSERT_TRUE(source.SavedToFile(Utf8ToUtf16(path)));

    TLinguaKvane list;
    // This entry must be gone after loading, which shows that a load replaces the list rather than
    // adding to it.
    list.AddALanguage(Lang(u"left over", lang_a_preferida));
    ASSERT_TRUE(list.LoadedFromFile(Utf8ToUtf16(path)));
    ASSERT_EQ(list.Count(), 6);
    const char16_t* expected[] = {u"Spanish", u"Arabic", u"basque", u"Catalan", u"zulu", u"Welsh"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(NameAt(list, i), expected[i]) << i;
    }
    EXPECT_EQ(list.CurrentLangNum, 0);
    // Tabs stand between the names only, with none at the end.
    EXPECT_EQ(list.NamesOfAllLanguages(), u"Spanish\tArabic\tbasque\tCatalan\tzulu\tWelsh");
}

TEST(LinguasNoSistemaU, ReadsKeyLinesOfEachSection) {
    TLinguaKvane list;
    // Section A has spaces around a key and its value, and a font size that is no number. Section
    // B has a short "Y", an empty font name, a key in capitals and a line without "=".
    const auto lines = Lines(
        {u"hyphen breaks word=yes", // before any section: ignored
         u"[A]", u"language name=A", u"hyphen breaks word=yes", u"  Windows codepage = 1250  ",
         u"font size=abc", u"preference=Main language", u"allow extra symbols at end of word=Yes", u"[B]",
         u"language name=B", u"hyphen breaks word=Y", u"font name=", u"font character set=238",
         u"Dos codepage=852", u"sort as in=abc", u"preference=alternative language",
         u"extra ANSI symbols within a word=abcdefghijklmnop", u"HYPHEN BREAKS WORD=yes", u"no key at all"});
    ASSERT_TRUE(list.GotFromText(*lines));
    ASSERT_EQ(list.Count(), 2);
    // "Main language" is not one of the exact texts, so A stays not installed
    // and sorts after the alternative B.
    const Tfixed_lang_details32 b = list.GetALingua(0);
    const Tfixed_lang_details32 a = list.GetALingua(1);
    EXPECT_EQ(LanguageNameOf(a), u"A");
    // "yes" and "Yes" both count as set, whatever their case.
    EXPECT_EQ(a.hyphen_breaks_word, 1);
    EXPECT_EQ(a.win_codepage, 1250);
    // Text that is no number reads as 0, as does the sort locale of B.
    EXPECT_EQ(a.new_win_font.fontsize, 0);
    EXPECT_EQ(a.preference, lang_nao_instalada);
    EXPECT_EQ(a.allow_middles_at_right, 1);
    EXPECT_EQ(LanguageNameOf(b), u"B");
    // "Y" is not "yes", and the later line in capitals is not taken as this key, so the flag stays
    // 0.
    EXPECT_EQ(b.hyphen_breaks_word, 0);
    EXPECT_EQ(b.new_win_font.fontname[0], 0);
    EXPECT_EQ(b.new_win_font.charset, 238);
    EXPECT_EQ(b.dos_codepage, 852);
    EXPECT_EQ(b.lcid, 0u);
    EXPECT_EQ(b.preference, lang_rank_2);
    // Sixteen letters were given and the first ten are kept.
    EXPECT_EQ(UnicodeString(b.allowable_middle_letters), u"abcdefghij");
    // Neither section has the main preference, so there is no current language.
    EXPECT_EQ(list.CurrentLangNum, -1);
}

TEST(LinguasNoSistemaU, LongNamesKeepTheirFirstFiftyCharacters) {
    TLinguaKvane list;
    const UnicodeString long_name(60, u'n');
    TStringList lines;
    lines.Add(u"[x]");
    // The name comes from this line and not from the section header, which holds only "x".
    lines.Add(u"language name=" + long_name);
    list.GotFromText(lines);
    EXPECT_EQ(NameAt(list, 0), long_name.substr(0, 50));
}

TEST_F(LinguasNoSistemaULocaleNames, KnownSortLocaleGivesTheSystemsNameForIt) {
    TLinguaKvane list;
    ASSERT_TRUE(list.GotFromText(*Lines({u"[Brazilian]", u"language name=Brazilian", u"sort as in=1046",
                                         u"[Other]", u"language name=Other", u"sort as in=999999"})));
    ASSERT_EQ(list.Count(), 2);
    // Neither entry has a preference, so names decide the order, and the replaced name is the one
    // that counts: "Brazilian" would have sorted before "Other", "Portuguese (Brazil)" sorts after
    // it.
    EXPECT_EQ(NameAt(list, 0), u"Other");
    // The lookup has no name for 999999, so the entry keeps both its own name and the number.
    EXPECT_EQ(list.GetALingua(0).lcid, 999999u);
    EXPECT_EQ(NameAt(list, 1), u"Portuguese (Brazil)");
    EXPECT_EQ(list.GetALingua(1).lcid, 1046u);
}

TEST(LinguasNoSistemaU, AllLcidsFollowTheLocaleTable) {
    ASSERT_FALSE(all_LCIDs.empty());
    // 1033 is English (United States) and 1046 is Portuguese (Brazil).
    EXPECT_NE(std::find(all_LCIDs.begin(), all_LCIDs.end(), 1033u), all_LCIDs.end());
    EXPECT_NE(std::find(all_LCIDs.begin(), all_LCIDs.end(), 1046u), all_LCIDs.end());
}

TEST(LinguasNoSistemaU, RemovingTheOnlyMainLanguageMakesTheFirstRemainingOneMain) {
    TLinguaKvane list;
    list.AddALanguage(Lang(u"English", lang_a_preferida));
    list.AddALanguage(Lang(u"French", lang_rank_2));
    list.AddALanguage(Lang(u"German", lang_instalada));
    list.SetCurrentNumToPreferred();
    // An unknown name answers false and removes nothing.
    EXPECT_FALSE(list.RemoveALanguage(u"Dutch"));
    // The name is matched without regard to case.
    EXPECT_TRUE(list.RemoveALanguage(u"ENGLISH"));
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(NameAt(list, 0), u"French");
    // French was only an alternative and is raised to main, so a list with entries left still has
    // a main language.
    EXPECT_EQ(list.GetALingua(0).preference, lang_a_preferida);
    EXPECT_EQ(list.CurrentLangNum, 0);
    list.RemoveALanguage(u"French");
    list.RemoveALanguage(u"German");
    EXPECT_EQ(list.Count(), 0);
    // With nothing left to point at, the number falls back to -1.
    EXPECT_EQ(list.CurrentLangNum, -1);
}

TEST(LinguasNoSistemaU, RemovingAnotherLanguageFollowsTheMainOne) {
    TLinguaKvane list;
    list.AddALanguage(Lang(u"French", lang_rank_2));
    list.AddALanguage(Lang(u"English", lang_a_preferida));
    list.SetCurrentNumToPreferred();
    EXPECT_EQ(list.CurrentLangNum, 1);
    list.RemoveALanguage(u"French");
    // English moved from index 1 to 0 when French was removed, and the number must move with it.
    EXPECT_EQ(list.CurrentLangNum, 0);
    EXPECT_EQ(list.GetALingua(0).preference, lang_a_preferida);
}

TEST(LinguasNoSistemaU, MakingALanguageMainDemotesTheOldMainAndKeepsTheCurrentNumber) {
    TLinguaKvane list;
    list.AddALanguage(Lang(u"English", lang_a_preferida));
    list.AddALanguage(Lang(u"French", lang_instalada));
    list.SetCurrentNumToPreferred();
    list.SetLangPreference(u"french", lang_a_preferida);
    // The old main language drops to alternative, so there is one main language at a time.
    EXPECT_EQ(list.GetALingua(0).preference, lang_rank_2);
    EXPECT_EQ(list.GetALingua(1).preference, lang_a_preferida);
    // The number still points at English although French is now main; SetCurrentNumToPreferred is
    // the call that moves it.
    EXPECT_EQ(list.CurrentLangNum, 0);
    // An unknown name must change nothing; above all it must not demote the present main language.
    list.SetLangPreference(u"Klingon", lang_a_preferida);
    EXPECT_EQ(list.GetALingua(1).preference, lang_a_preferida);
    // Giving another entry a lower preference leaves the main one alone.
    list.SetLangPreference(u"English", lang_instalada);
    EXPECT_EQ(list.GetALingua(0).preference, lang_instalada);
    EXPECT_EQ(list.GetALingua(1).preference, lang_a_preferida);
}

TEST(LinguasNoSistemaU, RecordsCopyInAndOutAndBadIndexesRaise) {
    TLinguaKvane list;
    // Adding answers the index of the new entry.
    EXPECT_EQ(list.AddALanguage(Lang(u"English", lang_a_preferida, 2057)), 0);
    EXPECT_EQ(list.AddALanguage(Lang(u"Greek", lang_rank_2)), 1);
    EXPECT_EQ(list.Items(0).TheLCID(), 2057u);
    // Greek went in with locale 0, so reading 1032 back shows that the whole record was replaced.
    list.SetALingua(1, Lang(u"Greek", lang_rank_2, 1032));
    EXPECT_EQ(list.GetALingua(1).lcid, 1032u);
    EXPECT_EQ(list.IndexOfLanguageName(u"greek"), 1);
    // Only a full name matches, not its beginning.
    EXPECT_EQ(list.IndexOfLanguageName(u"Gree"), -1);
    // Two entries make index 2 the first one past the end.
    EXPECT_THROW(list.GetALingua(2), EListError);
    EXPECT_THROW(list.SetALingua(-1, Lang(u"x", lang_rank_2)), EListError);
    // Set to a valid index so that the reset made by Clear can be seen.
    list.CurrentLangNum = 0;
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.CurrentLangNum, -1);
    // The global list is not filled by these tests, so it still has its starting value.
    EXPECT_EQ(LinguasKvane.CurrentLangNum, -1);
}

TEST(LinguasNoSistemaU, FileWithoutByteOrderMarkIsReadInTheSystemCodePage) {
    const std::string path = TempPath("ansi_languages.txt");
    {
        // The inner block closes the stream, so the file is fully written before it is loaded.
        std::ofstream out(path, std::ios::binary);
        // The literals are split after \xE7 because the "a" that follows is a hex digit and would
        // be read as part of the escape.
        out << "[Fran\xE7"
               "ais]\r\nlanguage name=Fran\xE7"
               "ais\r\npreference=main language\r\n";
    }
    TLinguaKvane list;
    ASSERT_TRUE(list.LoadedFromFile(Utf8ToUtf16(path)));
    ASSERT_EQ(list.Count(), 1);
    // Byte E7 is this letter in code page 1252, so the check expects a system code page that maps
    // it the same way.
    EXPECT_EQ(NameAt(list, 0), u"Fran\u00E7ais");
    EXPECT_EQ(list.CurrentLangNum, 0);
}

} // namespace
} // namespace kn
