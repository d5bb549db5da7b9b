// The "Tag files" dialog made offscreen and used as a user does: tag files
// loaded, shown and cleared, the tag treatments stored with OK, and a custom
// set applied, with a partner tool that records what it is told.
#include "core/input/my_TagSwapLists.h"
#include "genpack1/my_string_functions.h"
#include "korvane/AdvancedSettingsForm_Dec2019.h"
#include "korvane/Select_IN_EX_EntitityTagsU.h"
#include "korvane/Wmessage.h"
#include "korvane/tests/tag_dialogs_test_fixture.h"
#include "platform/rtl/utf16_bytes.h"
#include "platform/testing/file_size_limit.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt/help_contexts.h"
#include "sharedbuf/sharedbuf_records.h"

#include <QEventLoop>
#include <QTimer>
#include <functional>
#include <string>

namespace kn {
namespace {

using test_support::PumpUntil;

// `n` tags "<t0>", "<t1>", ... one a line.
std::string NumberedTags(int n, const std::string& before = "<t", const std::string& after = ">") {
    // The numbers start at 0, so the last tag carries n - 1: NumberedTags(201, "<n", ">*</n>")
    // ends with "<n200>*</n>". Every line ends with a newline, the last one too, and n = 0 gives
    // an empty text.
    std::string text;
    for (int i = 0; i < n; ++i)
        text += before + std::to_string(i) + after + "\n";
    return text;
}

// Drives the form through its own edits and buttons and then reads the results from three places:
// the shared settings, the button captions and the list window. The form is made at the first call
// of Form(), not in SetUp, so that a test can first put settings in place, start the partner or
// queue answers. A tlk_ kind is also the index of its file name edit and its load button.
class TagFilesDialogTest : public test_support::TagDialogsTest {
protected:
    // The form is destroyed first, while what the base fixture set up is still there for its
    // destructor to use.
    void TearDown() override {
        form_.reset();
        TagDialogsTest::TearDown();
    }
    // Makes and shows the form when there is none. After form_.reset() the next call therefore
    // gives a new form, which has to take its state from the stored settings again.
    TFormSelect_IN_EX_Entity_Tags& Form() {
        if (!form_) {
            form_ = std::make_unique<TFormSelect_IN_EX_Entity_Tags>(nullptr);
            form_->Show();
        }
        return *form_;
    }
    static void SetTagTreatments(std::uint8_t tindral, std::uint8_t voxtal) {
        // The whole record is read, changed in two places and written back, so that the other text
        // settings keep their values. Call this before Form() where the form should open with
        // these treatments.
        TTextsett_rec32 settings{};
        GetTextSettings(settings);
        settings.Tindral_tag_Handling.treatment = tindral;
        settings.Devodore_tag_treatment = voxtal;
        SetTextSettings(settings);
    }
    // Names the file in the kind's field and clicks its "Load" button.
    void Load(std::int32_t kind, const UnicodeString& file) {
        // The name goes in before the click, since the click works on what the field holds at that
        // moment. When the kind's list is already loaded, the same button clears it.
        Form().FileNameEdits[static_cast<std::size_t>(kind)]->SetText(file);
        Form().LoadButtons[static_cast<std::size_t>(kind)]->Click();
    }
    UnicodeString Caption(std::int32_t kind) {
        return Form().LoadButtons[static_cast<std::size_t>(kind)]->Caption();
    }
    static std::vector<UnicodeString> ListLines() {
        // Copies the lines out of the shared list window, which keeps them after it has closed.
        // The window must have been made by then, as the pointer is used without a test.
        std::vector<UnicodeString> lines;
        for (int i = 0; i < WMessageDialogue->Lines().Count(); ++i)
            lines.push_back(WMessageDialogue->Lines().Strings(i));
        return lines;
    }
    // The include file of the issue: 12 tags, "<b>" and "</b>" among them.
    UnicodeString TwelveTags() {
        Write(u"twelve.tag", "<b>\n</b>\n" + NumberedTags(10));
        return Path(u"twelve.tag");
    }

    // Stands in for the user at modal windows. An answer is queued before the click that brings up
    // its window, and the transcript goes on growing through the test unless it is cleared.
    MessageBoxTestMode dialogs_;
    std::unique_ptr<TFormSelect_IN_EX_Entity_Tags> form_;
};

TEST_F(TagFilesDialogTest, LoadingAnIncludeFileHandsItOverShowsItAndSwitchesTheTagsOn) {
    // Both treatments start at 0, before the form is made, so that the 1 found after the load can
    // come only from the load.
    SetTagTreatments(0, 0);
    StartPartner();
    const UnicodeString file = TwelveTags();
    EXPECT_EQ(Form().RadioGroupTindralTags->ItemIndex(), 0);
    dialogs_.QueueAnswer(mrOk);
    Load(tlk_include, file);

    EXPECT_EQ(Form().RadioGroupTindralTags->ItemIndex(), 1);
    EXPECT_EQ(Form().RadioGroupVoxtalTags->ItemIndex(), 1);
    TTextsett_rec32 settings{};
    GetTextSettings(settings);
    EXPECT_EQ(settings.Tindral_tag_Handling.treatment, 1);
    EXPECT_EQ(settings.Devodore_tag_treatment, 1);
    EXPECT_EQ(UnicodeString(GetTagsToIncludeFilename()), file);
    EXPECT_TRUE(GetTagModified());
    // A fresh list reads the hand-over file back. This checks the 12 tags as they were written,
    // apart from the count that GetTagsWanted reports.
    TTagsToKeepList handed_over(0x0409, 1252);
    ASSERT_TRUE(handed_over.LoadFromTempFile());
    EXPECT_EQ(handed_over.Count(), 12);
    EXPECT_EQ(GetTagsWanted(), 12);
    // One load changes the file name, the count and both treatments, yet the partner is told a
    // single time.
    EXPECT_EQ(SettledTimesTold(233), 1);
    EXPECT_EQ(Caption(tlk_include), u"(12) Clear");

    const auto shown = dialogs_.Transcript();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Title, u"tag file: 12 entries found");
    EXPECT_EQ(HelpContextOf(*WMessageDialogue), 1850);
    const std::vector<UnicodeString> lines = ListLines();
    ASSERT_EQ(lines.size(), 12u);
    // The start and the end of the line are checked and the part between is left open. The two
    // lines name each other: "<b>" gives "</b>" as its off tag and "</b>" gives "<b>" as its on
    // tag.
    EXPECT_TRUE(lines[0].starts_with(u"\"<b>\"\t")) << Utf16ToUtf8(lines[0]);
    EXPECT_TRUE(lines[0].ends_with(u" (on; off = </b>)")) << Utf16ToUtf8(lines[0]);
    EXPECT_TRUE(lines[1].ends_with(u" (off; on = <b>)")) << Utf16ToUtf8(lines[1]);

    // The button now clears: no file is read, no window shows.
    Form().LoadButtons[0]->Click();
    EXPECT_EQ(Caption(tlk_include), u"Load");
    EXPECT_EQ(GetTagsWanted(), 0);
    // The number runs on from the load: one telling for loading and one for clearing.
    EXPECT_EQ(SettledTimesTold(233), 2);
    EXPECT_EQ(dialogs_.Transcript().size(), 1u);
}

TEST_F(TagFilesDialogTest, UnusualLinesAreCountedFirst) {
    Write(u"odd.tag", "<a>\nnote\n<c>\nremark\n");
    // "note" and "remark" are not tags, so two answers of No come before the OK for the list
    // window.
    dialogs_.QueueAnswers({mrNo, mrNo, mrOk});
    Load(tlk_include, Path(u"odd.tag"));
    const std::vector<UnicodeString> lines = ListLines();
    // One line for the unusual ones together, then "<a>" and "<c>", makes 3. The caption counts
    // the tags alone and so says 2.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], u"Unusual line: (2)");
    EXPECT_TRUE(lines[1].starts_with(u"\"<a>\"\t"));
    EXPECT_EQ(Caption(tlk_include), u"(2) Clear");
}

TEST_F(TagFilesDialogTest, AMissingFileDoesNothing) {
    // A count other than 0 shows that the failed load leaves the earlier value alone and does not
    // reset it. No answer is queued because no window may appear.
    SetTagsWanted(5);
    Load(tlk_include, Path(u"absent.tag"));
    EXPECT_EQ(Caption(tlk_include), u"Load");
    EXPECT_EQ(GetTagsWanted(), 5);
    EXPECT_EQ(UnicodeString(GetTagsToIncludeFilename()), u"");
    EXPECT_TRUE(dialogs_.Transcript().empty());
}

TEST_F(TagFilesDialogTest, AFailedHandOverLoadsNothingAndSaysWhichFile) {
    StartPartner();
    const UnicodeString file = TwelveTags();
    dialogs_.QueueAnswer(mrOk);
    {
        // The limit holds just for the load. The tag file is written before it, so what fails is
        // the writing of the hand-over file, and the checks below run without the limit.
        ScopedFileSizeLimit limit(64);
        Load(tlk_include, file);
    }
    // The load is undone as a whole: no file name, no count, no telling and a button that still
    // loads. A partner told at this point would look for tags that were not handed over.
    EXPECT_EQ(UnicodeString(GetTagsToIncludeFilename()), u"");
    EXPECT_EQ(GetTagsWanted(), 0);
    EXPECT_EQ(SettledTimesTold(233), 0);
    EXPECT_EQ(Caption(tlk_include), u"Load");
    const auto shown = dialogs_.Transcript();
    // The one queued answer went to the failure message. A list window after it would make this 2.
    ASSERT_EQ(shown.size(), 1u) << "no list window";
    EXPECT_NE(shown[0].Text.find(u"tags_to_keep.dat"), UnicodeString::npos) << Utf16ToUtf8(shown[0].Text);
}

TEST_F(TagFilesDialogTest, TheListWindowShowsAtMostItsShareOfEachKind) {
    struct TCase {
        std::int32_t kind;
        std::string text;
        // The lines that hold entries, without the closing "..." line, which `dots` adds to the
        // expected total.
        std::size_t entry_lines;
        bool dots;
        const char16_t* caption;
    };
    // The include list shows 1001 entries, so 1234 tags give 1001 lines and the dots; the number
    // also brings the thousands separator into the caption. For the other two kinds the edge is
    // 201: 202 entities lose one and get the dots, while 201 excluded tags just fit and get none.
    // The captions count what was loaded, not what is shown.
    const TCase cases[] = {
        {tlk_include, NumberedTags(1234), 1001, true, u"(1,234) Clear"},
        {tlk_entities, NumberedTags(202, "&e", "; #233"), 201, true, u"(202) Clear"},
        {tlk_exclude, NumberedTags(201, "<n", ">*</n>"), 201, false, u"(201) Clear"},
    };
    for (const TCase& c : cases) {
        const UnicodeString name = u"list" + IntToStr(c.kind) + u".txt";
        Write(name, c.text);
        dialogs_.QueueAnswer(mrOk);
        Load(c.kind, Path(name));
        const std::vector<UnicodeString> lines = ListLines();
        ASSERT_EQ(lines.size(), c.entry_lines + (c.dots ? 1 : 0)) << c.kind;
        EXPECT_EQ(lines.back() == u"...", c.dots) << c.kind;
        EXPECT_EQ(Caption(c.kind), c.caption);
    }
    // Each case added one window to the transcript, so index 1 is the entities case. The list
    // window itself still holds the lines of the last case, the excluded tags.
    EXPECT_EQ(dialogs_.Transcript()[1].Title, u"tags to translate: 202 entries found");
    // The 201st tag, as the file holds it, is the last line.
    EXPECT_EQ(ListLines()[200], u"<n200>*</n>");
}

TEST_F(TagFilesDialogTest, OKStoresTheTreatmentsAndDescriptionsAndTellsTheToolsOnce) {
    SetTagTreatments(0, 0);
    StartPartner();
    // Three values change here, the two treatments and the descriptions, but OK stores them
    // together and the partner is told once.
    Form().RadioGroupTindralTags->SetItemIndex(2);
    Form().RadioGroupVoxtalTags->SetItemIndex(3);
    Form().CheckBoxShowDescriptions->SetChecked(true);
    Form().ButtonOK->Click();
    TTextsett_rec32 settings{};
    GetTextSettings(settings);
    EXPECT_EQ(settings.Tindral_tag_Handling.treatment, 2);
    EXPECT_EQ(settings.Devodore_tag_treatment, 3);
    TTagPreferencesRec preferences{};
    GetTagPreferences(preferences);
    EXPECT_EQ(preferences.DescriptionsPreferred, 1);
    EXPECT_EQ(SettledTimesTold(233), 1);

    // A new form is filled from what was just stored. Pressing OK without an edit finds no
    // difference, so the number of tellings stays at 1.
    form_.reset();
    Form().ButtonOK->Click();
    EXPECT_EQ(SettledTimesTold(233), 1) << "nothing changed, nothing told";
}

TEST_F(TagFilesDialogTest, HelpFollowsThePage) {
    std::vector<std::int32_t> asked;
    Global_HelpProc = [&asked](std::int32_t context) { asked.push_back(context); };
    // Help is asked for once on each page, so the place of a topic in `asked` is the index of its
    // page: page 0 gives 6410 and page 3 gives 6480.
    for (int page = 0; page < 4; ++page) {
        Form().AdvOfficePager1->SetActivePageIndex(page);
        Form().ButtonHelp->Click();
    }
    EXPECT_EQ(asked, (std::vector<std::int32_t>{6410, 6420, 6430, 6480}));
}

// Custom sets

class CustomSetTest : public TagFilesDialogTest {
protected:
    // Saves three sets and reads them back into the shared list. The set without a name stands in
    // the middle on purpose: it keeps its place in the list but gets no item in the combo box, so
    // "Web" is set 2 but box item 1. Code that mixes up the two indexes fails here.
    void SetUp() override {
        TagFilesDialogTest::SetUp();
        TCustomTagArray other{};
        other[tct_name] = u"Other";
        other[tct_default] = u"NO";
        other[tct_sentence_begin] = u"<s>";
        other[tct_paragraph_begin] = u"<p>";
        other[tct_paragraph_end] = u"</p>";
        TCustomTagArray unnamed{};
        TCustomTagArray web{};
        web[tct_name] = u"Web";
        web[tct_default] = u"YES";
        // Of the files this set names, "keep.tag" is written below and "ents.txt" is not, and it
        // names no exclude file. One set thus covers a file that loads, a file that is absent and
        // a name left blank.
        web[tct_tag_file] = u"keep.tag";
        web[tct_translate_file] = u"ents.txt";
        web[tct_ignore_string] = u"<*>";
        web[tct_header_string] = u"</head>";
        web[tct_sentence_begin] = u"<sent>";
        TCustomTagList sets;
        sets.Add(other);
        sets.Add(unnamed);
        sets.Add(web);
        ASSERT_TRUE(sets.SavedToText(R()));
        Write(u"keep.tag", NumberedTags(3));
        Write(u"other.tag", "<x>*</x>\n");
        // Gives the index of the set marked "YES". It must be 2, with the unnamed set counted, for
        // the tests below to mean what they say.
        CustomTagList().default_set = CustomTagList().GetCustomTagSetsFromFile(R());
        ASSERT_EQ(CustomTagList().default_set, 2);
    }
    std::vector<UnicodeString> BoxItems() {
        std::vector<UnicodeString> items;
        for (int i = 0; i < Form().ComboBoxCustomTagSettings->Items().Count(); ++i)
            items.push_back(Form().ComboBoxCustomTagSettings->Items()[i]);
        return items;
    }
    bool MarkersShown(const std::vector<UnicodeString>& texts) {
        // The markers reach the main window through the event loop, so the boxes are looked at
        // again and again until they match or the wait runs out, which gives false. As many boxes
        // as there are texts are compared, from the first on. The main window must have been made
        // before.
        return PumpUntil([&] {
            QApplication::processEvents();
            for (std::size_t i = 0; i < texts.size(); ++i)
                if (main_->TextMarkerBoxes[i]->Text() != texts[i])
                    return false;
            return true;
        });
    }
};

TEST_F(CustomSetTest, TheDefaultSetIsAppliedInOneStep) {
    StartPartner();
    dialogs_.QueueAnswer(mrOk);
    // An exclude list is loaded first, so that there is something for the default set to clear.
    // The set itself names no exclude file and would otherwise leave this one standing.
    Load(tlk_exclude, Path(u"other.tag"));
    ASSERT_EQ(Caption(tlk_exclude), u"(1) Clear");

    Form().TryToLoadCustomTagsFile();
    EXPECT_EQ(BoxItems(), (std::vector<UnicodeString>{u"Other", u"Web"}));
    // Item 1 of the box is set 2 of the list, because the unnamed set has no item.
    EXPECT_EQ(Form().ComboBoxCustomTagSettings->ItemIndex(), 1);
    EXPECT_EQ(Caption(tlk_exclude), u"Load") << "cleared first";
    EXPECT_EQ(GetTagsExcludeWanted(), 0);

    EXPECT_EQ(UnicodeString(GetTagsToIncludeFilename()), R() + u"/keep.tag");
    EXPECT_EQ(GetTagsWanted(), 3);
    EXPECT_EQ(Caption(tlk_include), u"(3) Clear");
    // The one window is that of "other.tag" above. The set's three tags were loaded without a
    // second one.
    EXPECT_EQ(dialogs_.Transcript().size(), 1u) << "no list window while a set is applied";
    // The folder is put before each file name of the set, so a blank name leaves the folder and
    // its slash.
    EXPECT_EQ(UnicodeString(GetTagsToExcludeFilename()), R() + u"/");
    EXPECT_EQ(Form().FileNameEdits[tlk_exclude]->Text(), R() + u"/");
    // "ents.txt" does not exist. Its name is recorded all the same, but nothing is counted and the
    // button still offers to load.
    EXPECT_EQ(UnicodeString(GetTagsToTranslateFilename()), R() + u"/ents.txt");
    EXPECT_EQ(GetTagsTranslateWanted(), 0);
    EXPECT_EQ(Caption(tlk_entities), u"Load");

    TTextsett_rec32 settings{};
    GetTextSettings(settings);
    EXPECT_EQ(settings.ignore_tags, StringToIgnoreTag(u"<*>"));
    EXPECT_EQ(UnicodeString(GetEndOfDocHeader()), u"</head>");
    EXPECT_EQ(UnicodeString(GetCustomLanguageTagsLoaded()), u"Web");
    EXPECT_TRUE(form_->AutoLoadCustomTagName.empty());
    // 562 reached the main window: the default set's markers show.
    EXPECT_TRUE(MarkersShown({u"<sent>", u"auto"}));
}

TEST_F(CustomSetTest, AChosenSetsMarkersReachTheTextFormatBoxes) {
    MakeMainWindow();
    Form().TryToLoadCustomTagsFile();
    Form().ComboBoxCustomTagSettings->SetItemIndex(0);
    // The handler is called by hand after the index is set, with the box as its sender, so the
    // test does not depend on whether a change made from code raises the event.
    Form().ComboBoxCustomTagSettingsChange(Form().ComboBoxCustomTagSettings);
    EXPECT_EQ(CustomTagList().chosen_set, 0);
    EXPECT_EQ(UnicodeString(GetCustomLanguageTagsLoaded()), u"Other");
    // The boxes run from sentence begin and end to paragraph begin and end. "Other" gives no
    // sentence end, so the second box says "auto", and marker 1 of the settings below has its
    // auto_process at 1.
    EXPECT_TRUE(MarkersShown({u"<s>", u"auto", u"<p>", u"</p>"}));
    TTextsett_rec32 settings{};
    GetTextSettings(settings);
    EXPECT_EQ(FixedWideText(settings.standard_markers[2].marker), u"<p>");
    EXPECT_EQ(settings.standard_markers[1].auto_process, 1);
}

// Shows korvane's main window and waits for the advanced settings window
// that its start-up opens.
TFormKorvaneAdvancedSettings* ShowMainWindowUntilAdvancedSettingsShow(TFormMainDec2019& main) {
    main.Show();
    // Start-up opens the window while events are processed, so its pointer may be null at first
    // and is tested before isVisible. A wait that runs out gives a null result, and so does a
    // window of another type; callers check for it.
    if (!PumpUntil([&] {
            QApplication::processEvents();
            return main.AdvancedSettingsWindow() != nullptr && main.AdvancedSettingsWindow()->isVisible();
        }))
        return nullptr;
    return dynamic_cast<TFormKorvaneAdvancedSettings*>(main.AdvancedSettingsWindow());
}

// Lets the event loop wait once, the moment the application is idle.
void LetTheApplicationIdle() {
    // processEvents returns when nothing is left to do and does not wait. Running a loop until a
    // timer ends it makes the application block in between, which is the moment that work kept for
    // idle time needs.
    QEventLoop loop;
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec();
}

TEST_F(CustomSetTest, AtStartUpTheDefaultSetsMarkersShowAndTheTagsPageOpens) {
    // The name is recorded before the main window is made, since start-up reads it.
    SetCustomLanguageTagsLoaded(u"Web");
    MakeMainWindow();
    TFormKorvaneAdvancedSettings* advanced = ShowMainWindowUntilAdvancedSettingsShow(*main_);
    EXPECT_TRUE(MarkersShown({u"<sent>", u"auto"}));
    ASSERT_NE(advanced, nullptr);
    EXPECT_EQ(advanced->MainPager->ActivePageIndex(), amp_tags);
}

TEST_F(CustomSetTest, AtStartUpWithItsSetRecordedTheDefaultSetsFilesLoadQuietlyAndTheWindowHidesOnce) {
    SetCustomLanguageTagsLoaded(u"Web");
    MakeMainWindow();
    TFormKorvaneAdvancedSettings* advanced = ShowMainWindowUntilAdvancedSettingsShow(*main_);
    ASSERT_NE(advanced, nullptr);
    EXPECT_EQ(GetTagsWanted(), 3);
    EXPECT_TRUE(dialogs_.Transcript().empty()) << "no list window";
    // The window was visible when the helper returned, so it is the idle moment that hides it.
    LetTheApplicationIdle();
    EXPECT_FALSE(advanced->isVisible());
    // Once only: shown again, it stays.
    advanced->Show();
    LetTheApplicationIdle();
    EXPECT_TRUE(advanced->isVisible());
}

TEST_F(CustomSetTest, AtStartUpWithNoSetRecordedTheIncludeFileShowsItsListAndTheWindowStays) {
    SetCustomLanguageTagsLoaded(u"");
    // The list window comes up during start-up, so its answer has to be waiting before the main
    // window is shown.
    dialogs_.QueueAnswer(mrOk);
    MakeMainWindow();
    TFormKorvaneAdvancedSettings* advanced = ShowMainWindowUntilAdvancedSettingsShow(*main_);
    ASSERT_NE(advanced, nullptr);
    EXPECT_EQ(GetTagsWanted(), 3);
    const auto shown = dialogs_.Transcript();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Title, u"tag file: 3 entries found");
    EXPECT_EQ(UnicodeString(GetCustomLanguageTagsLoaded()), u"");
    // The same idle moment that hides the window in the test before must leave it open here.
    LetTheApplicationIdle();
    EXPECT_TRUE(advanced->isVisible());
}

} // namespace
} // namespace kn
