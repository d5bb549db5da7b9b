/*
 * Checks the chooser's rules on plain records and lists, without opening a window. The Lang helper
 * builds the language details, the tests pass them or plain values to the rule functions, and the
 * results are compared with exact texts, indexes and fields. The tests share no state with one
 * another. The available languages come from the locale table, so that test compares sizes and
 * order instead of a fixed list.
 */
#include "genpack1/Kdef_selection.h"
#include "platform/win/locale.h"
#include "tools/langdef/ChooseOrAddKNLanguage7_logic.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace kn::choose_langs {
namespace {

// Value initialisation zeroes what is not set here, so the symbols allowed in words start empty.
Tfixed_lang_details32 Lang(const char16_t* name, std::uint32_t lcid, std::uint8_t preference) {
    Tfixed_lang_details32 details{};
    SetFixedWideText(details.nome, name);
    details.lcid = lcid;
    details.preference = preference;
    details.hyphen_breaks_word = 1;
    details.new_win_font.fontsize = 10;
    SetFixedWideText(details.new_win_font.fontname, u"Arial");
    return details;
}

TEST(ChooseLangsLogic, TheCloseQuestionDependsOnTheMainLanguageAndTheChanges) {
    // Nothing changed, nothing to ask, with a main language or without.
    EXPECT_EQ(CloseQuestion(true, false), u"");
    EXPECT_EQ(CloseQuestion(false, false), u"");
    EXPECT_EQ(CloseQuestion(true, true), u"Do you want to save selection first?");
    EXPECT_EQ(CloseQuestion(false, true),
              u"Do you want to select one language as main #1 default by right-clicking\r and save selection "
              u"first?");
}

TEST(ChooseLangsLogic, AnEditThatChangesNothingIsNoChangeAndTheSymbolsCompareInTheirWorkForm) {
    Tfixed_lang_details32 details = Lang(u"English", 0x0409, lang_a_preferida);
    // The record holds a real tab while the control shows "{CHR(9)}". Applying must turn the text
    // back before comparing, or untouched controls would count as an edit.
    StringToTenWidechar(u"\t'", details.allowable_middle_letters);
    TDetailControls controls = ControlsOfDetails(details);
    EXPECT_EQ(controls.symbols_within_word, u"{CHR(9)}'");
    EXPECT_FALSE(ApplyDetailControls(controls, details));

    // A size below 8 is kept at 8; no selected font leaves the font alone.
    controls.size = 5;
    controls.font.clear();
    // Control and field are opposites: hyphens allowed means hyphen_breaks_word becomes 0.
    controls.hyphens_allowed = true;
    EXPECT_TRUE(ApplyDetailControls(controls, details));
    EXPECT_EQ(details.new_win_font.fontsize, 8);
    EXPECT_EQ(FixedWideText(details.new_win_font.fontname), u"Arial");
    EXPECT_EQ(details.hyphen_breaks_word, 0);
}

TEST(ChooseLangsLogic, AvailableLanguagesAreTheLocaleTableSortedAndAddedOnceWithTheirIdentifier) {
    const std::vector<TAvailableLanguage> languages = AvailableLanguages();
    EXPECT_EQ(languages.size(), LocaleTable().size());
    EXPECT_TRUE(std::is_sorted(languages.begin(), languages.end(),
                               [](const auto& a, const auto& b) { return a.name < b.name; }));

    TLinguaKvane langs;
    langs.AddALanguage(Lang(u"German (Germany)", 0x0407, lang_rank_2));
    const Tfixed_lang_details32 model = Lang(u"English", 0x0409, lang_a_preferida);
    // German is already listed by name and is skipped, so the result is 1 although two were
    // passed. French is appended at index 1, and without a font_of function it keeps the model's
    // font.
    EXPECT_EQ(
        AddAvailableLanguages(langs, model, {{u"German (Germany)", 0x0407}, {u"French (France)", 0x040C}}),
        1);
    ASSERT_EQ(langs.Count(), 2);
    const Tfixed_lang_details32 french = langs.GetALingua(1);
    EXPECT_EQ(FixedWideText(french.nome), u"French (France)");
    EXPECT_EQ(french.lcid, 0x040Cu);
    // The model is the main language, but the copy must not be, or the list would hold two.
    EXPECT_EQ(french.preference, lang_rank_2);
}

TEST(ChooseLangsLogic, FontChoiceFallsBackToTahomaThenToTheFirst) {
    const std::vector<UnicodeString> with_tahoma = {u"Arial", u"Tahoma", u"Verdana"};
    EXPECT_EQ(FontToSelect(with_tahoma, u"Verdana"), 2);
    EXPECT_EQ(FontToSelect(with_tahoma, u"Arial"), 0);
    EXPECT_EQ(FontToSelect(with_tahoma, u"Missing"), 1);
    EXPECT_EQ(FontToSelect({u"Arial", u"Verdana"}, u"Missing"), 0);
    EXPECT_EQ(FontToSelect({}, u"Arial"), -1);
    // The desktop's font comes before "Tahoma" when the language's is missing.
    EXPECT_EQ(FontToSelect(with_tahoma, u"Missing", u"Verdana"), 2);
    EXPECT_EQ(FontToSelect(with_tahoma, u"Arial", u"Verdana"), 0);
    // The language's font, the desktop's font and "Tahoma" are all absent, so the first entry is
    // taken, however odd its name.
    EXPECT_EQ(FontToSelect({u"C059 [UKWN]", u"Arial"}, u"Missing", u"Not There"), 0);
}

} // namespace
} // namespace kn::choose_langs
