/*
 * Drives the chooser window from opening to closing and checks its rows, its questions, the
 * choices file and the settings it shares with the suite. A test prepares the file, the fonts or
 * the suite's language before it opens the window, because the window starts from them. Answers to
 * message boxes are queued before the step that raises the box, and the texts shown are read back
 * from a transcript. The fixture owns the folder, the message box mode and the window; a derived
 * fixture adds a desktop that lacks the application's font.
 */
#include "genpack1/Kdef_selection.h"
#include "genpack1/My_TMSStyleBase.h"
#include "genpack1/TMS_utils.h"
#include "genpack1/my_types_mini.h"
#include "genpack3/application_utilities.h"
#include "korvane/font_stuff.h"
#include "platform/testing/window_checks.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt/qt_text.h"
#include "sharedbuf/sharedbuf_records.h"
#include "tindral/frame/tests/frame_fixture.h"
#include "tools/langdef/ChooseOrAddKNLanguage7.h"

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QFontInfo>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>

namespace kn {
namespace {

namespace fs = std::filesystem;
using test_support::FrameFixture;

// Hyphens break words by default here, so a row's word letters stay empty until a test allows
// hyphens or adds symbols.
Tfixed_lang_details32 Lang(const char16_t* name, std::uint32_t lcid, std::uint8_t preference,
                           const char16_t* font = u"Arial", std::uint8_t size = 10) {
    Tfixed_lang_details32 details{};
    SetFixedWideText(details.nome, name);
    details.lcid = lcid;
    details.preference = preference;
    details.hyphen_breaks_word = 1;
    details.new_win_font.fontsize = size;
    SetFixedWideText(details.new_win_font.fontname, font);
    return details;
}

// Languages the tests write name a language without a country (0x0009 for
// English): the list's loader renames a language of a known locale after
// the locale.
class ChooseLangsTest : public FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        current_tool_var = tt_language_chooser;
        rw_ = TempFolder() + "/langdef_rw";
        // Removes what an interrupted run may have left, so that a test which writes no choices
        // file really starts without one.
        fs::remove_all(rw_);
        fs::create_directories(rw_);
        SetUserReadWriteFolder(Utf8ToUtf16(rw_).c_str());
        // The unit's own lists are made once; the test then fills them.
        StartFontStuff();
        SetFonts({u"Arial", u"Tahoma", u"Verdana"});
        // From here on message boxes take their answers from the queue and are recorded, so this
        // must stand before a window is opened.
        boxes_.emplace();
    }
    void TearDown() override {
        // The window goes first, while the message box mode and its folder still exist.
        form_.reset();
        boxes_.reset();
        fs::remove_all(rw_);
        FrameFixture::TearDown();
    }
    // The fonts of the Western character set; every other set has none.
    static void SetFonts(std::vector<UnicodeString> names) {
        // The names are captured by value, so the function handed over does not depend on this
        // parameter's lifetime.
        EnumerateFontsByCharset([names](std::uint8_t charset) {
            std::vector<TEnumeratedFont> fonts;
            // Only the character set of slot 0 gets the names. A language of another script finds
            // an empty list, which the test with Greek relies on.
            if (charset == SlotCharset(FontCharsetSlot(0)))
                for (const UnicodeString& name : names)
                    fonts.push_back(TEnumeratedFont{name});
            return fonts;
        });
    }
    std::string ChoicesFile() const { return rw_ + "/KN8_language_choices.ini"; }
    // Call it before Open, which reads the file. A failed assertion leaves only this helper; the
    // calling test goes on.
    void WriteLangs(const std::vector<Tfixed_lang_details32>& languages) {
        TLinguaKvane langs;
        for (const Tfixed_lang_details32& language : languages)
            langs.AddALanguage(language);
        ASSERT_TRUE(langs.SavedToFile(Utf8ToUtf16(ChoicesFile())));
    }
    // Pumping the events lets the window become visible and active, which is when the note about a
    // missing main language appears. An answer for that note must be queued before this call.
    void Open() {
        form_ = std::make_unique<TFormChooseLangs>(nullptr);
        form_->Show();
        Pump();
    }
    // The index in Langs also serves as the row number in ListChosen, so the helpers built on it
    // need both to keep the same order. A name that is not listed gives -1.
    int RowOf(const UnicodeString& name) const {
        for (int i = 0; i < form_->Langs.Count(); ++i)
            if (FixedWideText(form_->Langs.Items(i).data.nome) == name)
                return i;
        return -1;
    }
    TListRowData Row(const UnicodeString& name) const { return form_->ListChosen->RowData(RowOf(name)); }
    void SelectRow(const UnicodeString& name) {
        form_->ListChosen->SelectRows({RowOf(name)});
        Pump();
    }
    // Sets the state of each item, so an earlier selection is dropped and an unknown name leaves
    // nothing selected.
    void SelectAvailable(const UnicodeString& name) {
        for (int i = 0; i < form_->ListAvailable->Items().Count(); ++i)
            form_->ListAvailable->SetSelected(i, form_->ListAvailable->Items()[i] == name);
    }
    std::vector<UnicodeString> Shown() const {
        std::vector<UnicodeString> texts;
        for (const ShownMessageBox& box : boxes_->Transcript())
            texts.push_back(box.Text);
        return texts;
    }
    UnicodeString LastShown() const {
        const std::vector<UnicodeString> texts = Shown();
        return texts.empty() ? UnicodeString() : texts.back();
    }
    // Reads the whole record, replaces the language and writes it back, so the other text settings
    // keep their values.
    static void SetSuiteLanguage(const Tfixed_lang_details32& language) {
        TTextsett_rec32 settings{};
        GetTextSettings(settings);
        settings.language_info = language;
        SetTextSettings(settings);
    }
    static Tfixed_lang_details32 SuiteLanguage() {
        TTextsett_rec32 settings{};
        GetTextSettings(settings);
        return settings.language_info;
    }
    std::string FileBytes() const { return test_support::ReadWholeFile(ChoicesFile()); }
    bool WindowOpen() const { return form_->isVisible(); }

    std::string rw_;
    std::optional<MessageBoxTestMode> boxes_;
    std::unique_ptr<TFormChooseLangs> form_;
};

// One case of the closing test: the state of the list, whether a control is changed, and the exact
// question expected.
struct CloseCase {
    bool main_language;
    bool change;
    const char16_t* question;
};

// Cancel and No are tried in turn on the same window: the first must leave it open with its
// changes still pending, the second must close it without saving.
TEST_F(ChooseLangsTest, ClosingAsksTheRightQuestionCancelKeepsTheWindowAndNoWritesNothing) {
    const CloseCase cases[] = {
        {true, true, u"Do you want to save selection first?"},
        {false, true,
         u"Do you want to select one language as main #1 default by right-clicking\r and save selection "
         u"first?"},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.question));
        WriteLangs({Lang(u"English", 0x0009, c.main_language ? lang_a_preferida : lang_rank_2),
                    Lang(u"French", 0x000C, lang_rank_2)});
        // Taken before the window opens, so a write at any later point, not just on closing, would
        // show.
        const std::string before = FileBytes();
        // Opening a list without a main language shows a note, which uses up this answer.
        if (!c.main_language)
            boxes_->QueueAnswer(mrOk);
        Open();
        // Toggling instead of setting a fixed value makes this a change whatever the box showed.
        if (c.change)
            form_->CheckHyphens->SetChecked(!form_->CheckHyphens->Checked());
        // Drops the note from opening, so the last text recorded can only come from the closing.
        boxes_->ClearTranscript();

        boxes_->QueueAnswer(mrCancel);
        form_->Exit1->Click();
        EXPECT_EQ(LastShown(), c.question);
        // The longer text joins two matters with a line break, yet it must remain one question.
        EXPECT_EQ(std::count(c.question, c.question + std::char_traits<char16_t>::length(c.question), u'?'),
                  1);
        EXPECT_TRUE(WindowOpen());

        boxes_->QueueAnswer(mrNo);
        form_->Exit1->Click();
        EXPECT_FALSE(WindowOpen());
        EXPECT_EQ(FileBytes(), before);
        // An answer left over would mean that a box expected above never appeared.
        EXPECT_EQ(boxes_->PendingAnswers(), 0u);
        // A closed window still exists as an object. The next case needs a new one that reads the
        // newly written file.
        form_.reset();
    }
}

TEST_F(ChooseLangsTest, TheWindowOpensWithItsFrameOnTheScreen) {
    // Placed at 0,0 by its own bounds, the window put its title bar above
    // the screen.
    WriteLangs({Lang(u"English", 0x0009, lang_a_preferida)});
    Open();
    EXPECT_TRUE(WindowOpen());
    EXPECT_EQ(test_support::FrameOffScreenFault(form_.get()), "");
}

// On a small screen the window is made lower than it was laid out for
// (1024x600 leaves it about 540 pixels): its status bar, with "Help",
// stays clear of the font list and "New language", and the language lists
// give up the room.
TEST_F(ChooseLangsTest, MadeLowerTheWindowKeepsItsStatusBarClearOfEveryControl) {
    WriteLangs({Lang(u"English", 0x0009, lang_a_preferida)});
    Open();
    // One window is made steadily lower, so each step also starts from the layout the step before
    // left.
    for (const int height : {640, 560, 540, 500}) {
        SCOPED_TRACE(height);
        form_->resize(760, height);
        // The layout must have been redone before positions are measured.
        Pump();
        EXPECT_EQ(test_support::ControlsUnderStatusBars(form_.get()), std::vector<std::string>{});
        // The list gives up height but keeps at least 100 pixels, and its lower edge must not pass
        // the top of the font list below it.
        EXPECT_GE(form_->ListChosen->Height(), 100);
        EXPECT_LE(form_->ListChosen->Top() + form_->ListChosen->Height(), form_->ListFontInfo->Top());
    }
}

TEST_F(ChooseLangsTest, ClosingWithNothingChangedAsksNothingWithOrWithoutAMainLanguage) {
    for (const bool main_language : {false, true}) {
        SCOPED_TRACE(main_language);
        WriteLangs({Lang(u"English", 0x0009, main_language ? lang_a_preferida : lang_rank_2),
                    Lang(u"French", 0x000C, lang_rank_2)});
        const std::string before = FileBytes();
        // The note about the missing main language appears here too, but it is no change and must
        // not lead to a question on closing.
        if (!main_language)
            boxes_->QueueAnswer(mrOk);
        Open();
        boxes_->ClearTranscript();
        form_->Exit1->Click();
        EXPECT_FALSE(WindowOpen());
        EXPECT_TRUE(Shown().empty()) << Utf16ToUtf8(LastShown());
        EXPECT_EQ(FileBytes(), before);
        form_.reset();
    }
}

TEST_F(ChooseLangsTest, TheFontListIsHeadedByTheLanguagesName) {
    WriteLangs({Lang(u"English", 0x0009, lang_a_preferida), Lang(u"French", 0x000C, lang_rank_2)});
    Open();
    SelectRow(u"French");
    // Stops the test before item 0 is read from an empty list. That item is the heading, not a
    // font.
    ASSERT_GT(form_->ListFontInfo->Items().Count(), 0);
    EXPECT_EQ(form_->ListFontInfo->Items()[0], u"available fonts for French:");
}

TEST_F(ChooseLangsTest, YesSavesClosesStoresTheFavouritesAndTellsTheController) {
    WriteLangs({Lang(u"English", 0x0009, lang_a_preferida), Lang(u"French", 0x000C, lang_rank_2)});
    Open();
    // An edit goes to the selected language, so French is selected before the box is ticked.
    SelectRow(u"French");
    form_->CheckAtStart->SetChecked(true);
    // Forgets the messages sent while opening and editing, so the count below covers saving and
    // closing only.
    ForgetTold();

    // Yes answers the question about saving, OK the "saved OK" box that follows it.
    boxes_->QueueAnswers({mrYes, mrOk});
    form_->Exit1->Click();
    EXPECT_FALSE(WindowOpen());
    EXPECT_EQ(Shown().back(), Format(u"%s saved OK", {Utf8ToUtf16(ChoicesFile())}));
    TLinguaKvane saved;
    ASSERT_TRUE(saved.LoadedFromFile(Utf8ToUtf16(ChoicesFile())));
    EXPECT_EQ(saved.Items(saved.IndexOfLanguageName(u"French")).data.allow_middles_at_left, 1);
    // The names are held in one string, separated by tabs.
    EXPECT_EQ(UnicodeString(GetNamesOfFavouriteLanguages()), u"English\tFrench");
    // The window is destroyed and the events pumped before counting, so messages sent on the way
    // out are included.
    form_.reset();
    Pump();
    std::vector<std::uint32_t> wparams;
    for (const TMessage& m : told_)
        if (m.Msg == 0x401)
            wparams.push_back(static_cast<std::uint32_t>(m.WParam));
    ASSERT_EQ(wparams.size(), 2u);
    // The low 16 bits hold 560 and the high 16 bits hold 10, which makes 655920.
    EXPECT_EQ(wparams[0], 560u | (10u << 16));
    // Only the low half of the second message is compared; its high half is left open.
    EXPECT_EQ(wparams[1] & 0xFFFF, 4600u);
}

TEST_F(ChooseLangsTest, ANewLanguageNeedsAFreeNameAndIsACopyOfTheCurrentOne) {
    WriteLangs({Lang(u"English", 0x0009, lang_a_preferida, u"Verdana", 12)});
    Open();

    // The blanks are trimmed before the name is compared, otherwise " English " would pass as a
    // free name. The trimmed text is also put back into the box.
    form_->EditNewName->SetText(u" English ");
    boxes_->QueueAnswer(mrOk);
    form_->ButtonNewOK->Click();
    EXPECT_EQ(LastShown(), u"\"English\" is already in use\rChoose another");
    EXPECT_EQ(form_->EditNewName->Text(), u"English");
    // A refused name must add nothing to the list.
    EXPECT_EQ(form_->Langs.Count(), 1);

    form_->EditNewName->SetText(u"Esperanto");
    boxes_->QueueAnswer(mrYes);
    form_->ButtonNewOK->Click();
    EXPECT_EQ(LastShown(), u"OK to create new language based on English?");
    ASSERT_EQ(form_->ListChosen->ItemsCount(), 2);
    const TListRowData esperanto = Row(u"Esperanto");
    // Font and size come from English, but the status is "*" and not "#1", because a copy starts
    // as an alternative. The last column is empty since hyphens break words and no symbols are
    // allowed.
    EXPECT_EQ(esperanto.SubItems, (std::vector<UnicodeString>{u"*", u"Verdana", u"12", u""}));
    // The identifier is copied as well: a name typed by the user brings none of its own.
    EXPECT_EQ(form_->Langs.Items(RowOf(u"Esperanto")).data.lcid, 0x0009u);

    form_->EditNewLanguage1->Click();
    // The text names the current language, so English is still the current one after Esperanto was
    // added.
    EXPECT_EQ(form_->EditNewName->Text(), u"based on English");
    EXPECT_FALSE(form_->Delete1->Enabled());
}

TEST_F(ChooseLangsTest, RowsShowStatusFontSizeAndWordLetters) {
    WriteLangs({Lang(u"English", 0x0009, lang_a_preferida, u"Arial", 12),
                Lang(u"French", 0x000C, lang_rank_2), Lang(u"Welsh", 0x0052, lang_instalada)});
    Open();
    // The three preferences give the three status texts: "#1" for the main language, "*" for an
    // alternative and nothing for lang_instalada.
    EXPECT_EQ(Row(u"English").SubItems, (std::vector<UnicodeString>{u"#1", u"Arial", u"12", u""}));
    EXPECT_EQ(Row(u"French").SubItems[0], u"*");
    EXPECT_EQ(Row(u"Welsh").SubItems[0], u"");
}

TEST_F(ChooseLangsTest, EditsOfTheSuitesLanguageReachTheSharedRecordOthersStayInTheirRows) {
    WriteLangs({Lang(u"English", 0x0009, lang_a_preferida), Lang(u"French", 0x000C, lang_rank_2)});
    SetSuiteLanguage(Lang(u"English", 0x0009, lang_a_preferida));
    Open();
    SelectRow(u"English");
    // Cleared after the selection, so the flag checked below can only have been set by the two
    // edits.
    form_->modificado = false;
    form_->CheckHyphens->SetChecked(true);
    form_->EditSymbols->SetText(u"'");
    EXPECT_TRUE(form_->modificado);
    // The hyphen comes first because hyphens no longer break words, then the allowed symbol.
    EXPECT_EQ(Row(u"English").SubItems[3], u"-'");
    EXPECT_EQ(FixedWideText(SuiteLanguage().nome), u"English");
    EXPECT_EQ(SuiteLanguage().hyphen_breaks_word, 0);
    EXPECT_EQ(FixedWideText(SuiteLanguage().allowable_middle_letters), u"'");

    // French is edited in its row: the suite goes on in English.
    SelectRow(u"French");
    form_->CheckAtStart->SetChecked(true);
    EXPECT_EQ(form_->Langs.GetALingua(RowOf(u"French")).allow_middles_at_left, 1);
    EXPECT_EQ(FixedWideText(SuiteLanguage().nome), u"English");
    EXPECT_EQ(SuiteLanguage().allow_middles_at_left, 0);

    // A font chosen, then an edit that changes nothing more: still changed.
    auto* fonts = form_->FontBox->findChild<QComboBox*>();
    // Setting the index from code does not emit activated in Qt, which reports only a user's
    // choice, so the test emits it. Index 2 is "Verdana" in the fixture's font list.
    ASSERT_NE(fonts, nullptr);
    fonts->setCurrentIndex(2);
    Q_EMIT fonts->activated(2);
    EXPECT_EQ(Row(u"French").SubItems[1], u"Verdana");
    // Puts the same value back. An edit that finds no difference must leave the changed flag as
    // the font choice set it, not reset it.
    form_->SizeEdit->SetValue(form_->SizeEdit->Value());
    boxes_->QueueAnswer(mrCancel);
    form_->Exit1->Click();
    EXPECT_EQ(LastShown(), u"Do you want to save selection first?");

    // Saving keeps it so; French made the main language becomes the suite's.
    boxes_->QueueAnswer(mrOk);
    form_->Save1->Click();
    EXPECT_EQ(FixedWideText(SuiteLanguage().nome), u"English");
    // French is still the selected row. Becoming the main language is what makes it the suite's
    // language; editing it did not.
    form_->SetAsMain1->Click();
    EXPECT_EQ(FixedWideText(SuiteLanguage().nome), u"French");
}

TEST_F(ChooseLangsTest, AFirstStartKeepsTheSuitesLanguageBesideTheLanguagesAdded) {
    // No choices file yet: the list shows the suite's language as its main
    // one, without a note, and languages added join it.
    SetSuiteLanguage(Lang(u"English", 0x0009, lang_instalada));
    // Every character set gets a font, since Russian or Chinese without one would raise the notice
    // about missing fonts and need an answer.
    EnumerateFontsByCharset([](std::uint8_t) { return std::vector<TEnumeratedFont>{{u"Arial"}}; });
    Open();
    ASSERT_EQ(form_->ListChosen->ItemsCount(), 1);
    EXPECT_EQ(Row(u"English").Caption, u"English");
    // The suite's record came with lang_instalada, which would show an empty status. Joining an
    // empty list made it the main language.
    EXPECT_EQ(Row(u"English").SubItems[0], u"#1");
    EXPECT_TRUE(Shown().empty()) << Utf16ToUtf8(LastShown());

    for (const char16_t* name : {u"Russian (Russia)", u"Chinese (China)"}) {
        SelectAvailable(name);
        form_->ButtonAdd->Click();
    }
    // Selecting a language shows its details but must not make the suite read texts in it.
    SelectRow(u"Chinese (China)");
    EXPECT_EQ(FixedWideText(SuiteLanguage().nome), u"English");

    boxes_->QueueAnswers({mrYes, mrOk});
    form_->Exit1->Click();
    EXPECT_FALSE(WindowOpen());
    TLinguaKvane saved;
    ASSERT_TRUE(saved.LoadedFromFile(Utf8ToUtf16(ChoicesFile())));
    // English, which joined by itself, and the two languages added.
    ASSERT_EQ(saved.Count(), 3);
    EXPECT_EQ(saved.Items(saved.IndexOfLanguageName(u"English")).data.preference, lang_a_preferida);
    EXPECT_EQ(UnicodeString(GetNamesOfFavouriteLanguages()), u"English\tRussian (Russia)\tChinese (China)");
    EXPECT_EQ(FixedWideText(SuiteLanguage().nome), u"English");
}

TEST_F(ChooseLangsTest, SettingAnotherMainLanguageDemotesTheOldOne) {
    WriteLangs({Lang(u"English", 0x0009, lang_a_preferida), Lang(u"French", 0x000C, lang_rank_2)});
    Open();
    SelectRow(u"French");
    // There is one main language at a time, so English drops from "#1" to "*" in the same step.
    form_->SetAsMain1->Click();
    EXPECT_EQ(Row(u"French").SubItems[0], u"#1");
    EXPECT_EQ(Row(u"English").SubItems[0], u"*");
    form_->PopupSetAsAlternative->Click();
    EXPECT_EQ(Row(u"French").SubItems[0], u"*");
}

TEST_F(ChooseLangsTest, DeletingFromThePopUpMenuAsksFirst) {
    WriteLangs({Lang(u"English", 0x0009, lang_a_preferida), Lang(u"French", 0x000C, lang_rank_2)});
    Open();
    SelectRow(u"French");
    // Cancel first, to show that the question comes before anything is removed.
    boxes_->QueueAnswer(mrCancel);
    form_->PopupDelete->Click();
    EXPECT_EQ(LastShown(), u"Delete French?");
    EXPECT_EQ(form_->ListChosen->ItemsCount(), 2);
    boxes_->QueueAnswer(mrOk);
    form_->PopupDelete->Click();
    EXPECT_EQ(form_->ListChosen->ItemsCount(), 1);
    // The language has left Langs as well, not just the visible rows.
    EXPECT_EQ(RowOf(u"French"), -1);
    EXPECT_TRUE(form_->modificado);
}

TEST_F(ChooseLangsTest, AvailableLanguagesAreSortedAndAddedOnceByButtonOrDrop) {
    WriteLangs({Lang(u"English", 0x0009, lang_a_preferida)});
    Open();
    const TStringList& names = form_->ListAvailable->Items();
    // Without this check the loop over neighbours would pass on an empty list.
    ASSERT_GT(names.Count(), 10);
    for (int i = 1; i < names.Count(); ++i)
        EXPECT_LE(names[i - 1], names[i]);
    EXPECT_GE(names.IndexOf(u"German (Germany)"), 0);

    SelectAvailable(u"German (Germany)");
    form_->ButtonAdd->Click();
    ASSERT_EQ(form_->ListChosen->ItemsCount(), 2);
    const Tfixed_lang_details32 german = form_->Langs.GetALingua(RowOf(u"German (Germany)"));
    // The identifier is the locale's own, not the 0x0009 of the English entry.
    EXPECT_EQ(german.lcid, 0x0407u);
    EXPECT_EQ(german.preference, lang_rank_2);
    EXPECT_TRUE(form_->modificado);
    // A chosen language stands out in the available list.
    const TColor chosen = GetABaseTMSTextColour_MOSTFREQUENT(Global_TMSStyle);
    // If both colours were equal, the comparisons below could not tell a chosen language from
    // another.
    ASSERT_NE(chosen, GetABaseTMSTextColour(Global_TMSStyle));
    EXPECT_EQ(form_->ListAvailable->ItemTextColour(names.IndexOf(u"German (Germany)")), chosen);
    EXPECT_NE(form_->ListAvailable->ItemTextColour(names.IndexOf(u"French (France)")), chosen);

    // Already chosen: nothing more.
    form_->ButtonAdd->Click();
    // German was still selected for the second click, but its name is already in the list, so the
    // count stays at 2.
    EXPECT_EQ(form_->ListChosen->ItemsCount(), 2);

    SelectAvailable(u"French (France)");
    // A drop acts on the items selected in the source list, as the button does, so the selection
    // is made first.
    EXPECT_TRUE(form_->ListChosen->DropFrom(form_->ListAvailable, 5, 5));
    EXPECT_EQ(form_->ListChosen->ItemsCount(), 3);
    EXPECT_EQ(form_->Langs.GetALingua(RowOf(u"French (France)")).lcid, 0x040Cu);
}

TEST_F(ChooseLangsTest, SaveWritesAFileThatReadsBackEqual) {
    WriteLangs({Lang(u"English", 0x0009, lang_a_preferida), Lang(u"French", 0x000C, lang_rank_2)});
    Open();
    SelectAvailable(u"German (Germany)");
    form_->ButtonAdd->Click();
    boxes_->QueueAnswer(mrOk);
    form_->Save1->Click();
    EXPECT_EQ(LastShown(), Format(u"%s saved OK", {Utf8ToUtf16(ChoicesFile())}));
    EXPECT_FALSE(form_->modificado);

    TLinguaKvane saved;
    ASSERT_TRUE(saved.LoadedFromFile(Utf8ToUtf16(ChoicesFile())));
    // English and French from the file plus German added in the window.
    EXPECT_EQ(saved.Count(), 3);
    TStringList read_back, in_window;
    ASSERT_TRUE(saved.SavedToText(read_back));
    ASSERT_TRUE(form_->Langs.SavedToText(in_window));
    // Both lists go through the same text form, so everything the file stores is compared without
    // naming the fields.
    EXPECT_EQ(read_back.Text(), in_window.Text());
}

TEST_F(ChooseLangsTest, AFailedSaveIsReportedAndTheQuestionStays) {
    WriteLangs({Lang(u"English", 0x0009, lang_a_preferida)});
    Open();
    form_->CheckAtEnd->SetChecked(true);
    // Changed after opening, so the list was loaded normally and only the save meets a folder that
    // does not exist.
    SetUserReadWriteFolder(Utf8ToUtf16(rw_ + "/missing/folder").c_str());
    boxes_->QueueAnswer(mrOk);
    form_->Save1->Click();
    EXPECT_EQ(boxes_->Transcript().back().Icon, TMsgDlgIcon::Error);
    EXPECT_NE(LastShown().find(u"missing/folder/KN8_language_choices.ini"), UnicodeString::npos)
        << Utf16ToUtf8(LastShown());
    // The flag may be cleared only by a save that succeeded; otherwise closing would drop the edit
    // without asking.
    EXPECT_TRUE(form_->modificado);
    boxes_->QueueAnswer(mrCancel);
    form_->Exit1->Click();
    EXPECT_EQ(LastShown(), u"Do you want to save selection first?");
    EXPECT_TRUE(WindowOpen());
}

TEST_F(ChooseLangsTest, LoadingADamagedFileReportsItAndAStartWithoutMainLanguageSaysSoOnce) {
    WriteLangs({Lang(u"English", 0x0009, lang_rank_2)});
    boxes_->QueueAnswer(mrOk);
    // The note stands in front of its own window: shown only once the
    // window is on the screen and the active one.
    std::vector<bool> window_in_front;
    // The listener notes the window's state at the moment a box is shown. The result must be
    // exactly one entry, true: one note, in front of a visible and active window.
    SetMessageBoxTestListener([&](const ShownMessageBox&) {
        auto* active = dynamic_cast<TFormChooseLangs*>(QApplication::activeWindow());
        window_in_front.push_back(active != nullptr && active->isVisible());
    });
    form_ = std::make_unique<TFormChooseLangs>(nullptr);
    // Creating the window must not show the note yet, as there would be nothing on the screen for
    // it to stand in front of.
    EXPECT_TRUE(Shown().empty());
    form_->Show();
    Pump();
    // Removed at once because the listener refers to a local variable of this test.
    SetMessageBoxTestListener({});
    EXPECT_EQ(Shown(), std::vector<UnicodeString>{u"No preferred language but set to English"});
    EXPECT_EQ(window_in_front, std::vector<bool>{true});

    // Replaces the file under the open window with bytes that hold no language list, so the reload
    // has to fail.
    std::ofstream(ChoicesFile(), std::ios::binary | std::ios::trunc)
        << std::string("\xFF\xFE\x01\xD8garbage", 11);
    boxes_->QueueAnswer(mrOk);
    form_->LoadCustomData1->Click();
    EXPECT_EQ(LastShown(), Format(u"%s not found or faulty", {Utf8ToUtf16(ChoicesFile())}));
    // A failed load leaves the list empty instead of keeping the earlier languages. The available
    // ones do not come from this file and remain.
    EXPECT_EQ(form_->ListChosen->ItemsCount(), 0);
    EXPECT_GT(form_->ListAvailable->Items().Count(), 10);
}

// The programs ask for the suite's own font, "Segoe UI", which this desktop
// lacks: the font system draws in the desktop's font instead, and that is
// the font a language is to name.
class ChooseLangsOnTheSuitesFontTest : public ChooseLangsTest {
protected:
    void SetUp() override {
        ChooseLangsTest::SetUp();
        SetAppFontNameAndSize();
        ASSERT_EQ(QApplication::font().family(), QStringLiteral("Segoe UI"));
        // QFont names the family asked for, QFontInfo the one the system really draws with. The
        // difference is the name expected below.
        desktop_ = FromQString(QFontInfo(QFont()).family());
        ASSERT_FALSE(desktop_.empty());
        ASSERT_NE(desktop_, u"Segoe UI")
            << "this desktop has the suite's font; the test cannot see the fault";
        // Every script has an odd font first, then the desktop's own.
        EnumerateFontsByCharset([this](std::uint8_t) {
            // The desktop's font stands last, so code that simply took the first font would show
            // up as "C059 [UKWN]".
            return std::vector<TEnumeratedFont>{{u"C059 [UKWN]"}, {u"C059 [urw]"}, {desktop_}};
        });
    }
    void TearDown() override {
        // The font belongs to the whole application, so it must not stay set for the tests that
        // follow.
        QApplication::setFont(QFont());
        ChooseLangsTest::TearDown();
    }
    // Selects all the names in one pass, clears every other item, and then adds them with a single
    // click.
    void AddAvailable(const std::vector<UnicodeString>& names) {
        for (int i = 0; i < form_->ListAvailable->Items().Count(); ++i) {
            const UnicodeString& name = form_->ListAvailable->Items()[i];
            form_->ListAvailable->SetSelected(i, std::find(names.begin(), names.end(), name) != names.end());
        }
        form_->ButtonAdd->Click();
        Pump();
    }
    UnicodeString desktop_;
};

TEST_F(ChooseLangsOnTheSuitesFontTest, ALanguageAddedNamesTheDesktopsFontAndKeepsItWhenClicked) {
    SetSuiteLanguage(Lang(u"English", 0x0009, lang_a_preferida, u"Segoe UI"));
    Open();
    // Two at once, as a user selects several.
    AddAvailable({u"Russian (Russia)", u"Chinese (China)"});
    for (const char16_t* name : {u"Russian (Russia)", u"Chinese (China)"}) {
        SCOPED_TRACE(Utf16ToUtf8(name));
        EXPECT_EQ(Row(name).SubItems[1], desktop_);
        // Showing the details fills the font box. If the row named a font missing from the list,
        // the box would fall back to another and could change the row, so the row is checked again
        // afterwards.
        SelectRow(name);
        EXPECT_EQ(form_->FontBox->Text(), desktop_);
        EXPECT_EQ(Row(name).SubItems[1], desktop_);
    }
    SelectRow(u"English");
    // English still names "Segoe UI", which is not among the fonts, so the box falls back to the
    // desktop's font.
    EXPECT_EQ(form_->FontBox->Text(), desktop_);
}

TEST_F(ChooseLangsOnTheSuitesFontTest, ALanguageAddedTakesItsOwnScriptsFontNotTheMainLanguagesFont) {
    // The main language was given a font of its own script's.
    SetSuiteLanguage(Lang(u"Russian (Russia)", 0x0419, lang_a_preferida, u"C059 [urw]"));
    Open();
    // Confirms the starting point: the main language really uses "C059 [urw]", so a plain copy of
    // it would give the new language that font.
    ASSERT_EQ(form_->FontBox->Text(), u"C059 [urw]");
    AddAvailable({u"English (United States)"});
    EXPECT_EQ(Row(u"English (United States)").SubItems[1], desktop_);
    // Adding a language must not touch the font of the one it was modelled on.
    EXPECT_EQ(Row(u"Russian (Russia)").SubItems[1], u"C059 [urw]");
}

struct FontCase {
    std::vector<UnicodeString> fonts;
    const char16_t* language_font;
    const char16_t* selected;
};

TEST_F(ChooseLangsTest, TheFontBoxSelectsTheLanguagesFontElseTahomaElseTheFirst) {
    const FontCase cases[] = {
        {{u"Arial", u"Tahoma", u"Verdana"}, u"Arial", u"Arial"},
        {{u"Arial", u"Tahoma", u"Verdana"}, u"Missing", u"Tahoma"},
        {{u"Arial", u"Verdana"}, u"Missing", u"Arial"},
    };
    for (const FontCase& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.selected));
        // The fonts are replaced before the window opens, so the box is filled from this case's
        // list.
        SetFonts(c.fonts);
        WriteLangs({Lang(u"English", 0x0009, lang_a_preferida, c.language_font)});
        Open();
        EXPECT_EQ(form_->FontBox->Text(), c.selected);
        // A missing font is replaced quietly; the notice is for a language with no fonts at all.
        EXPECT_TRUE(boxes_->Transcript().empty());
        form_.reset();
    }
}

TEST_F(ChooseLangsTest, ALanguageWithoutFontsGetsNoneAndTheNotice) {
    // The fixture gives fonts to the Western character set only, so Greek finds none.
    WriteLangs({Lang(u"Greek", 0x0008, lang_a_preferida)});
    boxes_->QueueAnswer(mrOk);
    Open();
    // With an empty list there is nothing to select, not even the first entry, and the index is
    // -1.
    EXPECT_EQ(form_->FontBox->ItemIndex(), -1);
    EXPECT_EQ(Shown(), std::vector<UnicodeString>{u"No fonts available for language Greek"});
}

} // namespace
} // namespace kn
