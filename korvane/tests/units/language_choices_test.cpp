/*
 * Checks how saved language choices fill the language box and which language becomes current.
 * WriteChoices puts a list into the folder's file; FillLanguageList reads it into the global
 * LinguasKvane, selects an entry and makes it the current one in the shared record, where Current
 * looks. Both the list and the record outlive a test, so SetUp stores a known language and
 * TearDown empties the list.
 */
#include "genpack3/LinguasNoSistemaU.h"
#include "korvane/language_choices.h"
#include "korvane/language_helpers.h"
#include "platform/testing/temp_file_fixture.h"
#include "sharedbuf/sharedbuf.h"
#include "sharedbuf/sharedbuf_records.h"

#include <cstring>
#include <gtest/gtest.h>

namespace kn {
namespace {

Tfixed_lang_details32 Lang(std::u16string_view name, Tlang_preference preference, std::uint32_t lcid) {
    Tfixed_lang_details32 d;
    // Zeroes the whole record, so that no field holds leftover bytes.
    std::memset(&d, 0, sizeof d);
    SetFixedWideText(d.nome, name);
    d.preference = preference;
    d.lcid = lcid;
    // A mark derived from the lcid, such as 49 for 1049 and 31 for 1031. It shows that the whole
    // record was made current and not just the lcid.
    d.new_win_font.fontsize = static_cast<std::uint8_t>(lcid % 50);
    return d;
}

class LanguageChoices : public TempFileFixture {
protected:
    LanguageChoices() : TempFileFixture(u"language_choices") {}
    void SetUp() override {
        TempFileFixture::SetUp();
        SetupSharedbufSharing();
        SetLangDetails(Lang(u"Current", lang_instalada, 7));
    }
    void TearDown() override {
        LinguasKvane.Clear();
        TempFileFixture::TearDown();
    }

    void WriteChoices(std::initializer_list<Tfixed_lang_details32> languages) {
        TLinguaKvane list;
        for (const auto& language : languages)
            list.AddALanguage(language);
        ASSERT_TRUE(list.SavedToFile(LanguageChoicesFile(folder_)));
    }
    static Tfixed_lang_details32 Current() {
        Tfixed_lang_details32 current{};
        GetCurrentLanguageDetails(current);
        return current;
    }
    static std::vector<UnicodeString> Names(const TLanguageBox& box) {
        std::vector<UnicodeString> names;
        for (const auto& item : box.items)
            names.push_back(item.name);
        return names;
    }
};

TEST_F(LanguageChoices, ThePreferredLanguageIsSelectedAndCurrent) {
    // The preferred language is not the first one written, so falling back to the first would be
    // noticed.
    WriteChoices({Lang(u"English", lang_instalada, 2057), Lang(u"Russian", lang_a_preferida, 1049),
                  Lang(u"German", lang_rank_2, 1031)});
    const TLanguageBox box = FillLanguageList(folder_);
    EXPECT_TRUE(LanguageChoicesLoaded());
    ASSERT_GE(box.selected, 0);
    EXPECT_EQ(box.items[static_cast<std::size_t>(box.selected)].lcid, 1049U);
    EXPECT_EQ(box.items.size(), 3U);
    EXPECT_EQ(Current().lcid, 1049U);
    EXPECT_EQ(Current().new_win_font.fontsize, 1049 % 50);
    // The shared record hears of every language, in the list's order.
    UnicodeString names;
    for (const UnicodeString& name : Names(box))
        names += (names.empty() ? u"" : u"\t") + name;
    // The shared names are one string with tabs between them, in the order of the box and not that
    // of the file.
    EXPECT_EQ(UnicodeString(GetNamesOfFavouriteLanguages()), names);

    // Choosing another in the box makes it current; an unknown one changes
    // nothing.
    EXPECT_TRUE(ChooseLanguageByLcid(1031));
    EXPECT_EQ(Current().lcid, 1031U);
    EXPECT_FALSE(ChooseLanguageByLcid(9999));
    EXPECT_EQ(Current().lcid, 1031U);
    EXPECT_EQ(Current().new_win_font.fontsize, 1031 % 50);
}

TEST_F(LanguageChoices, WithoutAPreferredLanguageTheFirstIsChosen) {
    // Written with Welsh first, yet Basque heads the box: the first choice is the first of the
    // box, not of the file.
    WriteChoices({Lang(u"Welsh", lang_instalada, 1106), Lang(u"Basque", lang_instalada, 1069)});
    const TLanguageBox box = FillLanguageList(folder_);
    ASSERT_EQ(box.selected, 0);
    EXPECT_EQ(Current().lcid, box.items[0].lcid);
    EXPECT_EQ(Current().lcid, 1069U);
}

TEST_F(LanguageChoices, WithoutTheFileTheBoxHoldsOnlyTheCurrentLanguage) {
    WriteChoices({Lang(u"English", lang_a_preferida, 2057)});
    // English is loaded once before its file is removed, so a list that is not emptied by the
    // later failed load would show up in the box.
    ASSERT_TRUE(LoadLanguageChoices(folder_));
    ASSERT_TRUE(std::filesystem::remove(Utf16ToUtf8(LanguageChoicesFile(folder_))));
    // Puts the starting language back, since the box should now hold what the shared record says.
    SetLangDetails(Lang(u"Current", lang_instalada, 7));

    const TLanguageBox box = FillLanguageList(folder_);
    EXPECT_FALSE(LanguageChoicesLoaded());
    EXPECT_EQ(Names(box), std::vector<UnicodeString>{u"Current"});
    EXPECT_EQ(box.selected, 0);
    EXPECT_EQ(Current().lcid, 7U);
    EXPECT_EQ(LinguasKvane.Count(), 0);
    EXPECT_EQ(UnicodeString(GetNamesOfFavouriteLanguages()), u"");
}

} // namespace
} // namespace kn
