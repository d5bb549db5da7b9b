// The advanced settings window's "Lists", "Index" and "Tags && Markup"
// pages, used as a user does: tabs, "Load" and "Clear", the index controls,
// the markup fields, the document header and the selection dialogs.
#include "core/shell/ui/generalInput_dlgU_ui.h"
#include "korvane/AdvancedSettingsForm_Dec2019.h"
#include "korvane/Select_IN_EX_EntitityTagsU.h"
#include "korvane/custom_tags.h"
#include "korvane/mutual_info_choicesF.h"
#include "korvane/tests/settings_dialogs_fixture.h"
#include "lemmatiser/lemmatiser.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/qt/control_border.h"
#include "sharedbuf/sharedbuf_records.h"
#include "sharedbuf/sharedbuf_tables.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace kn {
namespace {

// Drives the advanced settings window through its own controls and checks the outcome in the
// shared settings, in the captions of the controls and in the command codes that Told() returns.
// SetUp empties the lists and file names of three tools, so one test's files do not show in the
// next. The window is made by the first call of Form(), which lets a test store settings
// beforehand that the window must find at creation. The tag page fixtures further down extend this
// one and run their base's SetUp before their own steps.
class AdvancedListsPagesTest : public test_support::SettingsDialogsTest {
protected:
    AdvancedListsPagesTest() : SettingsDialogsTest(u"advanced_lists_pages") {}
    void SetUp() override {
        SettingsDialogsTest::SetUp();
        // Three tools with four kinds each make twelve pairs; both the loaded list and its stored
        // file name are emptied, because the window can load a stored name again when it is made.
        for (std::int32_t tool = 0; tool < 3; ++tool)
            for (std::int32_t kind = 0; kind < 4; ++kind) {
                ClearOne(tool, kind);
                SetLemmaMatchStopFilename(tool, kind, u"");
            }
        // The recorded set name decides how the window treats the lists at creation, as the last
        // tests show, so it must not carry over from another test.
        SetCustomLanguageTagsLoaded(u"");
        // Continuous stop-listing warns at every store.
        for (std::int32_t tool = 0; tool < 3; ++tool) {
            // The record is read, changed in one field and written back whole, so the tool's other
            // stop-list settings stay. A warning box left in play would need a queued answer in
            // tests that expect none.
            TStoplistSettingsRec stop = GetStopListSettings(tool);
            stop.ContinuousStopListProcessing = 0;
            SetStopListSettings(tool, stop);
        }
    }
    void TearDown() override {
        // The window goes first, while the lists and the base fixture's state it works with still
        // exist.
        form_.reset();
        for (std::int32_t tool = 0; tool < 3; ++tool)
            for (std::int32_t kind = 0; kind < 4; ++kind)
                ClearOne(tool, kind);
        SettingsDialogsTest::TearDown();
    }
    TFormKorvaneAdvancedSettings& Form() {
        // Made and shown on first use, then the same window until TearDown. A setting that the
        // window must see at creation has to be stored before the first call.
        if (!form_) {
            form_ = std::make_unique<TFormKorvaneAdvancedSettings>(nullptr);
            form_->show();
        }
        return *form_;
    }
    // The tab index is not the tool number: tab 1 holds the lists that are stored under tool 2,
    // and tab 0 those under tool 1.
    void ShowLists(int tab) {
        Form().MainPager->SetActivePageIndex(amp_lists);
        Form().AdvOfficeTabSetListTools->SetActiveTabIndex(tab);
        // Works through the queued events, so a test looks at the page after the change of tab has
        // taken effect.
        QApplication::processEvents();
    }
    // Index 2 is the stop list in the buttons, in the file fields and in the kind argument of the
    // stored names alike; index 1 is the match list.
    TAdvGlowButton& StopButton() { return *Form().ListLoadButtons[2]; }

    std::unique_ptr<TFormKorvaneAdvancedSettings> form_;
};

// "Lists"

TEST_F(AdvancedListsPagesTest, ATabShowsItsToolsListsWithTheirCounts) {
    // Loaded before the window exists, so the "(40)" on the button has to come from the list in
    // store and not from a click.
    ASSERT_TRUE(LoadedOne(2, WordFile(u"stop40.txt", 40).c_str(), 2, nullptr, nullptr, nullptr, nullptr, 1033,
                          0, false));
    ShowLists(1);
    EXPECT_EQ(StopButton().Caption(), u"(40) Clear");
    EXPECT_EQ(Form().ListLoadButtons[0]->Caption(), u"Load");
    EXPECT_EQ(Form().ListLoadButtons[1]->Caption(), u"Load");
    EXPECT_EQ(Form().LabelStopFile->Caption(), u"stop list file (Prominor)");
    EXPECT_FALSE(Form().CheckBoxSearchWord->Visible());
    EXPECT_FALSE(Form().GroupBoxAffixes->Visible());
    // Only the agreement of the two boxes is tested here, not whether they are shown.
    EXPECT_EQ(Form().CheckBoxSubtractWordLengths->Visible(), Form().CheckBoxContinuous->Visible());
    ShowLists(0);
    EXPECT_TRUE(Form().CheckBoxSearchWord->Visible());
    EXPECT_EQ(StopButton().Caption(), u"Load") << "Tindral has no stop list";
    ShowLists(2);
    EXPECT_TRUE(Form().GroupBoxAffixes->Visible());
    EXPECT_FALSE(Form().CheckBoxSearchWord->Visible());
}

TEST_F(AdvancedListsPagesTest, ClearingALoadedListReadsNoFileAndTellsTheToolsToDropIt) {
    ASSERT_TRUE(LoadedOne(2, WordFile(u"stop40.txt", 40).c_str(), 2, nullptr, nullptr, nullptr, nullptr, 1033,
                          0, false));
    // LoadedOne was called directly, so the flag is set by hand; otherwise finding it false after
    // the click would prove nothing.
    SetLemmaMatchStopWanted(2, 2, true);
    ShowLists(1);
    // This file exists and has 3 words: a click that read it would end with "(3) Clear" instead of
    // "Load".
    Form().ListFileEdits[2]->SetText(WordFile(u"other.txt", 3));
    // Drops the codes told so far, so the exact comparison at the end sees only what the click
    // causes.
    ForgetTold();
    StopButton().Click();
    EXPECT_EQ(StopButton().Caption(), u"Load");
    EXPECT_EQ(StopListWordsCount(2), 0);
    EXPECT_FALSE(GetLemmaMatchStopWanted(2, 2));
    // Clearing the stop list is told as 239 and loading it as 238; the match list's load is told
    // as 236.
    EXPECT_EQ(Told(), std::vector<std::uint16_t>{239});
}

TEST_F(AdvancedListsPagesTest, LoadingAStopFileCountsItsWordsStoresItAndTellsTheToolsToReload) {
    ShowLists(1);
    const UnicodeString file = WordFile(u"stop25.txt", 25);
    Form().ListFileEdits[2]->SetText(file);
    ForgetTold();
    // One click has to bring three things into step: the count in the caption, the wanted flag and
    // the stored file name.
    StopButton().Click();
    EXPECT_EQ(StopButton().Caption(), u"(25) Clear");
    EXPECT_TRUE(GetLemmaMatchStopWanted(2, 2));
    EXPECT_EQ(UnicodeString(GetLemmaMatchStopFilename(2, 2)), file);
    EXPECT_EQ(Told(), std::vector<std::uint16_t>{238});
}

TEST_F(AdvancedListsPagesTest, AMissingFileLeavesTheButtonButStillPostsTheNotice) {
    ShowLists(1);
    SetLemmaMatchStopWanted(2, 2, true);
    // The failed load sets no reload kind of its own, so the notice goes out with the value put
    // here, which gives 239.
    file_reload[2] = 2;
    Form().ListFileEdits[2]->SetText(Path(u"none.txt"));
    ForgetTold();
    StopButton().Click();
    EXPECT_EQ(StopButton().Caption(), u"Load");
    EXPECT_FALSE(GetLemmaMatchStopWanted(2, 2));
    EXPECT_EQ(Told(), std::vector<std::uint16_t>{239}) << "the notice went out with the last reload kind";
}

TEST_F(AdvancedListsPagesTest, ALoadedMatchListMakesTheMatchBasisFileBased) {
    TMatchListSettingsRec match{};
    GetMatchListSettings(2, match);
    // Starts from the template basis, item 1 of the radio group, so that finding file_based
    // afterwards shows a real change made by the load.
    match.matchbasis = template_based;
    SetMatchListSettings(2, match);
    ShowLists(1);
    ASSERT_EQ(Form().RadioGroupMatchBasis->ItemIndex(), 1);
    Form().ListFileEdits[1]->SetText(WordFile(u"match.txt", 4));
    ForgetTold();
    Form().ListLoadButtons[1]->Click();
    // The local record is a copy taken before the click, so it has to be fetched again.
    GetMatchListSettings(2, match);
    EXPECT_EQ(match.matchbasis, file_based);
    EXPECT_EQ(Form().ListLoadButtons[1]->Caption(), u"(4) Clear");
    EXPECT_EQ(Told(), std::vector<std::uint16_t>{236});
}

TEST_F(AdvancedListsPagesTest, StoringATemplateKeepsTheFileNamesAndContinuousWarnsOfItsSpeed) {
    for (std::int32_t kind = 0; kind < 3; ++kind)
        SetLemmaMatchStopFilename(2, kind, (u"kept" + IntToStr(kind)).c_str());
    ShowLists(1);
    Form().RadioGroupMatchBasis->SetItemIndex(1);
    Form().EditMatchTemplate->SetText(u"abc");
    // Typing in a file field must not reach the stored name by itself: kind 0 still has to read
    // "kept0" in the loop below.
    Form().ListFileEdits[0]->SetText(u"changed");
    TMatchListSettingsRec match{};
    GetMatchListSettings(2, match);
    EXPECT_EQ(match.matchbasis, template_based);
    EXPECT_EQ(UnicodeString(match.template_), u"abc");
    for (std::int32_t kind = 0; kind < 3; ++kind)
        EXPECT_EQ(UnicodeString(GetLemmaMatchStopFilename(2, kind)), u"kept" + IntToStr(kind)) << kind;
    // The warning opens inside SetChecked, so its answer has to be waiting before the box is
    // ticked. The setting is stored all the same.
    dialogs_.QueueAnswer(mrOk);
    Form().CheckBoxContinuous->SetChecked(true);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_TRUE(GetStopListSettings(2).ContinuousStopListProcessing);
}

TEST_F(AdvancedListsPagesTest, APrefixFileShowsItsLineCountAndASecondClickLoad) {
    ShowLists(2);
    Form().EditPrefixFile->SetText(WordFile(u"prefixes.txt", 7));
    Form().ButtonLoadPrefix->Click();
    EXPECT_EQ(Form().ButtonLoadPrefix->Caption(), u"(7) Clear");
    // The same button now drops the 7 lines. Only the list goes; the stored file name stays for
    // the next load.
    Form().ButtonLoadPrefix->Click();
    EXPECT_EQ(Form().ButtonLoadPrefix->Caption(), u"Load");
    EXPECT_EQ(UnicodeString(GetPrefixFname()), Path(u"prefixes.txt"));
}

TEST_F(AdvancedListsPagesTest, AToolsCommandShowsTheTabOfThatTool) {
    ShowLists(0);
    // Sender numbers are not tab indexes: 0 goes to tab 2, 1 to tab 0, and both 2 and 5 to tab 1.
    const struct {
        std::int32_t sender;
        int tab;
    } cases[] = {{0, 2}, {2, 1}, {5, 1}, {1, 0}};
    for (const auto& c : cases) {
        Form().ShowListsOfTool(c.sender);
        EXPECT_EQ(Form().AdvOfficeTabSetListTools->ActiveTabIndex(), c.tab) << c.sender;
    }
}

// "Index"

TEST_F(AdvancedListsPagesTest, TheIndexPageShowsAndStoresTheIndexSettings) {
    TDevodore_index_settings_rec index{};
    GetDevodoreIndexSettings(index);
    // The field does not show this figure as stored: for 0.4 it comes up with 1.5.
    index.cluster_settings.max_working_percent = 0.4f;
    SetDevodoreIndexSettings(index);
    // The check box is the reverse of this flag: false shows as ticked, and taking the tick away
    // stores 1.
    SetConcSaveRecIgnoreConcTextStats(false);
    Form().MainPager->SetActivePageIndex(amp_index);
    EXPECT_EQ(Form().ComboBoxCollocateBlocker->Items().Count(), 7);
    EXPECT_DOUBLE_EQ(Form().SpinEditMaxWorkingPercent->FloatValue(), 1.5);
    EXPECT_EQ(Form().SpinEditClusterSizeMin->MaxValue(), 25);
    EXPECT_EQ(Form().SpinEditClusterSizeMax->MaxValue(), 25);
    EXPECT_TRUE(Form().CheckBoxThoroughZudedevancing->Checked());

    // The blocker is stored with the next change of the page.
    Form().ComboBoxCollocateBlocker->SetItemIndex(coll_stop_paragraph);
    Form().CheckBoxThoroughZudedevancing->SetChecked(false);
    TConcSettingsRec32 conc{};
    GetConcSaveRec(conc);
    EXPECT_EQ(conc.ignore_conc_text_stats, 1);
    EXPECT_EQ(conc.collocates_stop_at, coll_stop_paragraph);
    EXPECT_FALSE(Told().empty());
    // Only the last code is compared, which leaves open how many notices the two changes send.
    EXPECT_EQ(Told().back(), 233);
}

TEST_F(AdvancedListsPagesTest, AChosenIndexFileGetsItsFolderAndBecomesTheLastUsed) {
    Form().MainPager->SetActivePageIndex(amp_index);
    // This test makes neither "ix" nor "new", so both levels of the folder have to be created for
    // the chosen name.
    const UnicodeString name = Path(u"ix/new/corpus");
    FileDialogTestMode files;
    files.QueueAnswer(name);
    Form().ButtonChooseIndexFile->Click();
    EXPECT_TRUE(std::filesystem::is_directory(Utf16ToUtf8(Path(u"ix/new"))));
    EXPECT_EQ(UnicodeString(GetLastUsedFile(23)), name);
}

TEST_F(AdvancedListsPagesTest, RelationshipsOpensTheChoicesForTheWordListTool) {
    Form().MainPager->SetActivePageIndex(amp_index);
    dialogs_.QueueAnswer(mrCancel);
    Form().ElPopupButtonRelationsSettings->Click();
    ASSERT_EQ(Titles().size(), 1u);
    EXPECT_EQ(Titles()[0], u"Relationship choices");
    // The choices window outlives its modal run, so it can still be asked afterwards which tool
    // opened it.
    ASSERT_NE(Form().RelationshipChoices(), nullptr);
    EXPECT_EQ(Form().RelationshipChoices()->Tool_Which_Called(), tt_devodore);
}

// "Tags && Markup"

class TagsPageTest : public AdvancedListsPagesTest {
protected:
    void SetUp() override {
        AdvancedListsPagesTest::SetUp();
        // These settings feed the summary line or the highlights of the page. With all of them
        // off, a test starts from "tag treatment: no tags" and lights only what it sets itself.
        SetEndOfDocHeader(u"");
        SetIgnoreTags(TIgnore_tag{});
        SetCutStartOfTextLine(0);
        SetTextSelectingBetween(false);
        SetTextSelectingWithin(false);
        SetTagsWanted(0);
        SetTagsExcludeWanted(0);
        SetTagsTranslateWanted(0);
        TTextsett_rec32 text{};
        GetTextSettings(text);
        text.Tindral_tag_Handling.treatment = 0;
        text.Devodore_tag_treatment = 0;
        SetTextSettings(text);
    }
    bool Lit(TCustomControl& control) {
        // A control with no border colour and one set back to the grey 0xC0C0C0 both count as
        // unlit.
        return ControlBorderColour(control) != kNoBorderColour && ControlBorderColour(control) != 0xC0C0C0;
    }
    // Answers the document header dialog with a text.
    struct THeaderAnswer {
        TGeneralInputDlg* dialog = nullptr;
        UnicodeString text;
        // Runs as the dialog's OnShow handler, the moment when the test can still put text in
        // before the queued answer closes the modal dialog.
        void Answer(TObject*) { dialog->SetValue(text); }
    };
};

TEST_F(TagsPageTest, TheSummaryAndTheHighlightsFollowTheSettingsInForce) {
    EXPECT_EQ(Form().LabelTagSummary->Caption(), u"tag treatment: no tags");
    EXPECT_FALSE(Lit(*Form().ButtonDocHeading));
    EXPECT_FALSE(Lit(*Form().GroupBoxMarkupToIgnore));
    // Both values are stored directly and not through a control, so the summary read after the
    // next edit has to be built from the settings in force and not just from the field that
    // changed.
    SetEndOfDocHeader(u"</head>");
    SetCutStartOfTextLine(3);
    Form().EditIgnoreTags->SetText(u"<*>");
    EXPECT_EQ(Form().LabelTagSummary->Caption(),
              u"end of text header=</head>, tags to ignore=<*>, Cut first 3 "
              u"characters at start of EVERY line, tag treatment: no tags");
    EXPECT_TRUE(Lit(*Form().ButtonDocHeading));
    EXPECT_TRUE(Lit(*Form().GroupBoxMarkupToIgnore));
    // Selecting within is switched off in SetUp, so this highlight comes from the settings made
    // above and not from that flag.
    EXPECT_TRUE(Lit(*Form().ButtonSelectWithin));
    EXPECT_FALSE(Lit(*Form().ButtonSelectBetween));
}

TEST_F(TagsPageTest, TheDocumentHeaderIsAskedForStoredAtMost80CharactersAndToldToTheTools) {
    THeaderAnswer answer{&Form().DocHeaderDialog(), u"</front>"};
    // The handler keeps the address of the local answer, which therefore has to outlive both
    // clicks; changing its text later changes what the second showing enters.
    Form().DocHeaderDialog().SetOnShow(TNotifyEvent(&answer, &THeaderAnswer::Answer));
    dialogs_.QueueAnswer(mrOk);
    Form().ButtonDocHeading->Click();
    EXPECT_EQ(Form().DocHeaderDialog().Prompt(), u"end of text header");
    EXPECT_EQ(UnicodeString(GetEndOfDocHeader()), u"</front>");
    EXPECT_EQ(Told(), std::vector<std::uint16_t>{233});
    EXPECT_TRUE(Lit(*Form().ButtonDocHeading));

    answer.text = UnicodeString(90, u'h');
    dialogs_.QueueAnswer(mrOk);
    Form().ButtonDocHeading->Click();
    EXPECT_EQ(UnicodeString(GetEndOfDocHeader()), UnicodeString(80, u'h'));
}

TEST_F(TagsPageTest, TheSelectionButtonsOpenTheirDialogs) {
    // Each click opens and closes one dialog, so the two answers are used up in click order, and
    // the titles come in that order too.
    dialogs_.QueueAnswers({mrCancel, mrCancel});
    Form().ButtonSelectBetween->Click();
    Form().ButtonSelectWithin->Click();
    const std::vector<UnicodeString> expected = {u"Select Only text files containing...",
                                                 u"Select Only sections of text files"};
    EXPECT_EQ(Titles(), expected);
}

TEST_F(TagsPageTest, TheMediaButtonOpensItsDialog) {
    dialogs_.QueueAnswer(mrCancel);
    Form().ButtonMediaTags->Click();
    EXPECT_EQ(Titles(), std::vector<UnicodeString>{u"Media tags"});
}

// R's custom sets: "Web", the default, with an include file of 3 tags in R,
// an ignore string and an end of header.
class TagsPageWithSetsTest : public TagsPageTest {
protected:
    void SetUp() override {
        TagsPageTest::SetUp();
        // "Plain" stands first and carries no default mark, so finding index 1 chosen shows that
        // the default is found by its mark and not by its place.
        TCustomTagArray plain{};
        plain[tct_name] = u"Plain";
        TCustomTagArray web{};
        web[tct_name] = u"Web";
        web[tct_default] = u"YES";
        web[tct_tag_file] = u"keep.tag";
        web[tct_ignore_string] = u"<*>";
        web[tct_header_string] = u"</head>";
        TCustomTagList sets;
        sets.Add(plain);
        sets.Add(web);
        // Saved before any call of Form(), so the window finds both sets in the folder when it is
        // made.
        ASSERT_TRUE(sets.SavedToText(Path(u"R")));
        Write(u"R/keep.tag", "<a>\n<b>\n<c>\n");
    }
    void TearDown() override {
        // After the window is gone, the shared list of sets and its two indexes are put back,
        // because neither TagsPageTest nor AdvancedListsPagesTest resets them.
        form_.reset();
        CustomTagList().Clear();
        CustomTagList().default_set = -1;
        CustomTagList().chosen_set = -1;
        SetCustomLanguageTagsLoaded(u"");
        TagsPageTest::TearDown();
    }
};

TEST_F(TagsPageWithSetsTest, TagsToExcludeOpensTheTagFilesDialogOnItsPageWithTheSetsListed) {
    dialogs_.QueueAnswer(mrOk); // the include file's list window
    Form();
    // Takes the box shown at creation out of the record, so the titles below hold only the dialog
    // that the button opens.
    dialogs_.ClearTranscript();
    dialogs_.QueueAnswer(mrCancel);
    Form().ButtonTagsExclude->Click();
    EXPECT_EQ(Titles(), std::vector<UnicodeString>{u"Tag files"});
    TFormSelect_IN_EX_Entity_Tags& dialog = Form().TagFilesDialog();
    EXPECT_EQ(dialog.AdvOfficePager1->ActivePageIndex(), 1);
    ASSERT_EQ(dialog.ComboBoxCustomTagSettings->Items().Count(), 2);
    EXPECT_EQ(dialog.ComboBoxCustomTagSettings->Items()[1], u"Web");
    EXPECT_EQ(dialog.ComboBoxCustomTagSettings->ItemIndex(), 1);
    // The default set was applied before the dialog showed; the page shows
    // it once the dialog closed.
    EXPECT_EQ(UnicodeString(GetCustomLanguageTagsLoaded()), u"Web");
    EXPECT_EQ(GetTagsWanted(), 3);
    EXPECT_TRUE(Lit(*Form().ButtonCustomSettings));
    EXPECT_TRUE(Lit(*Form().ButtonTagsInclude));
    EXPECT_TRUE(Lit(*Form().ButtonDocHeading));
    EXPECT_NE(Form().LabelTagSummary->Caption().find(
                  u"end of text header=</head>, tags to ignore=<*>, 3 tagfile tags"),
              UnicodeString::npos)
        << Utf16ToUtf8(Form().LabelTagSummary->Caption());
}

TEST_F(TagsPageWithSetsTest, EachTagButtonOpensItsPage) {
    // Pointers to members and not to buttons, because the table is built before Form() has made
    // the window.
    const struct {
        TAdvGlowButton* TFormKorvaneAdvancedSettings::*button;
        int page;
    } cases[] = {
        {&TFormKorvaneAdvancedSettings::ButtonTagsInclude, 0},
        {&TFormKorvaneAdvancedSettings::ButtonEntitiesTranslate, 2},
        {&TFormKorvaneAdvancedSettings::ButtonCustomSettings, 3},
    };
    // Without this the creation would show the list window, which would use up the first mrCancel
    // and add a fourth entry to the transcript.
    SetCustomLanguageTagsLoaded(u"Web");
    for (const auto& one : cases) {
        dialogs_.QueueAnswer(mrCancel);
        (Form().*one.button)->Click();
        EXPECT_EQ(Form().TagFilesDialog().AdvOfficePager1->ActivePageIndex(), one.page);
    }
    EXPECT_EQ(dialogs_.Transcript().size(), 3u) << "the dialog, and no list window";
}

TEST_F(TagsPageWithSetsTest, WithTheSetRecordedTheStoredListsAndTheIncludeFileLoadQuietlyAtCreation) {
    // Only the name is stored here and nothing is loaded, so the count of 6 has to come from the
    // window reading the file as it is made.
    SetLemmaMatchStopFilename(1, 2, WordFile(u"tindral_stop.txt", 6).c_str());
    SetCustomLanguageTagsLoaded(u"Web");
    Form();
    EXPECT_EQ(StopListWordsCount(1), 6);
    EXPECT_EQ(GetTagsWanted(), 3);
    EXPECT_TRUE(Shown().empty()) << "no list window";
    EXPECT_TRUE(Lit(*Form().ButtonTagsInclude));
}

TEST_F(TagsPageWithSetsTest, WithNoSetRecordedTheIncludeFileShowsItsListAtCreation) {
    // Queued before Form(), because the list window appears while the settings window is still
    // being made.
    dialogs_.QueueAnswer(mrOk);
    Form();
    EXPECT_EQ(GetTagsWanted(), 3);
    EXPECT_EQ(Titles(), std::vector<UnicodeString>{u"tag file: 3 entries found"});
    EXPECT_EQ(UnicodeString(GetCustomLanguageTagsLoaded()), u"");
}

} // namespace
} // namespace kn
