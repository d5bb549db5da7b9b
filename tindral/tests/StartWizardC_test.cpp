// The start wizard made in this process over chosen texts of the test's
// own: context horizons, batches, markup in the boxes, search-word files and
// characters offered by other programs.
#include "core/input/shared_chosen_files.h"
#include "core/shell/kvane_minimal.h"
#include "core/shell/ui/tests/menu_test_support.h"
#include "genpack1/kdef_mini.h"
#include "genpack1/my_types_tools.h"
#include "platform/testing/window_checks.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt/menu_extras.h"
#include "platform/win/messages.h"
#include "platform/win/programs.h"
#include "sharedbuf/sharedbufShareUnit1.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_records.h"
#include "tindral/StartWizardC.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenu>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace kn {
namespace {

using Posted = std::pair<std::uint32_t, std::int32_t>;

// Gives each test a wizard off screen over one chosen text. Its owner is a window made here, which
// gathers the start messages in posted_. Message boxes take the answers a test queues.
class StartWizardTest : public test_support::MenuRecordFixture {
protected:
    void SetUp() override {
        MenuRecordFixture::SetUp();
        saved_tool_ = current_tool_var;
        current_tool_var = tt_tindral;
        folder_ = TempFolder() + "/start_wizard";
        // The folder is emptied for each test, so nothing an earlier one saved there, such as the
        // histories, is read back.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        SetUserReadWriteFolder(Utf8ToUtf16(folder_).c_str());
        // Only the start message is kept. The handler writes to the fixture, so the window must be
        // taken down before the fixture goes.
        main_window_ = AllocateHWnd([this](TMessage& m) {
            if (m.Msg == kMsgStartZudedevance)
                posted_.emplace_back(m.WParam, static_cast<std::int32_t>(m.LParam));
        });
        ASSERT_NE(main_window_, 0u);
        chosen_ = std::make_unique<TKNFileDetails>(false, tt_tindral);
        const std::string text = folder_ + "/text.txt";
        test_support::WriteFileWhole(text, "a night sky");
        ASSERT_TRUE(chosen_->ToolAddAFile(Utf8ToUtf16(text)));
        wizard_ = std::make_unique<TFormStartWizardC>(nullptr, main_window_);
        wizard_->Widget()->setAttribute(Qt::WA_DontShowOnScreen);
        // The wizard gets a plain pointer and does not own the files, so TearDown destroys the
        // wizard before chosen_.
        wizard_->SetChosenFiles(chosen_.get());
        boxes_.emplace();
    }
    void TearDown() override {
        boxes_.reset();
        wizard_.reset();
        chosen_.reset();
        DeallocateHWnd(main_window_);
        current_tool_var = saved_tool_;
        MenuRecordFixture::TearDown();
    }
    void ShowWizard() { wizard_->Show(); }
    // What a user's typing does: the box's text, then its change.
    void Type(TComboBox* box, const char16_t* text) {
        // Setting the text alone gathers nothing into the choices, so the change handler is called
        // after it.
        box->SetText(text);
        wizard_->BoxChange(box);
    }
    void ClickExact(int index) {
        wizard_->ListExact->SetItemIndex(index);
        wizard_->HorizonClick(wizard_->ListExact);
    }
    std::vector<Posted> Delivered() {
        // Posted messages wait in a queue until they are pumped. The exchange then empties
        // posted_, so each call gives only what came since the one before.
        PumpMessages();
        return std::exchange(posted_, {});
    }
    static TConcSettingsRec32 Stored() {
        // Reads the shared settings record, which shows what OK stored and not what the wizard
        // holds.
        TConcSettingsRec32 stored{};
        GetConcSaveRec(stored);
        return stored;
    }
    void UseMarkupCharacters() {
        // The settings are read first and written back whole, so only the markup characters
        // change. The opening one goes into slot 0 and the closing one into slot 6.
        TTextsett_rec32 text_settings{};
        GetTextSettings(text_settings);
        text_settings.ignore_tags.fill(0);
        text_settings.ignore_tags[0] = u'<';
        text_settings.ignore_tags[6] = u'>';
        SetTextSettings(text_settings);
    }

    std::string folder_;
    HWND main_window_ = 0;
    std::vector<Posted> posted_;
    std::unique_ptr<TKNFileDetails> chosen_;
    std::unique_ptr<TFormStartWizardC> wizard_;
    std::optional<MessageBoxTestMode> boxes_;
    tool_type saved_tool_ = tt_shell;
};

TEST_F(StartWizardTest, AnExactPositionGivesItsGapAndOneSidedHorizonsUntilASpanIsChosen) {
    ShowWizard();
    Type(wizard_->ComboBoxSearchWord, u"night");
    Type(wizard_->ComboBoxContext, u"sky");
    // Index 25 is five places left of the centre, so the gap is -5 and only the left horizon is
    // set, to 5.
    ClickExact(25); // L5
    EXPECT_TRUE(wizard_->RadioExact->Checked());
    EXPECT_EQ(wizard_->Choices().context_exact_gap_required, -5);
    EXPECT_EQ(wizard_->Choices().context_horizons.to_left, 5);
    EXPECT_EQ(wizard_->Choices().context_horizons.to_right, 0);
    // Item 0 is the search word; the context word follows with its position.
    EXPECT_EQ(wizard_->ListBoxChosen->Items()[1], u"sky @ L5");
    ClickExact(39); // R10
    // Choosing a position on the other side sets the left horizon back to 0.
    EXPECT_EQ(wizard_->Choices().context_exact_gap_required, 10);
    EXPECT_EQ(wizard_->Choices().context_horizons.to_left, 0);
    EXPECT_EQ(wizard_->Choices().context_horizons.to_right, 10);

    wizard_->RadioSpan->SetChecked(true);
    wizard_->ButtonOK->Click();
    // A span has no exact gap, so the 10 chosen above must not be stored.
    EXPECT_EQ(Stored().context_exact_gap_required, 0);
    EXPECT_EQ(Stored().with_context, 1);
    EXPECT_FALSE(wizard_->WizardContextWordItems->require_one_context_word_position);
}

TEST_F(StartWizardTest, OKPostsTheStartWithTheBatchChosen) {
    // Each row picks its radio button through a pointer to member, so one loop serves all three.
    struct Case {
        TRadioButton* TFormStartWizardC::*radio;
        std::uint32_t wparam;
        bool sw_batch;
    } const cases[] = {
        {&TFormStartWizardC::RadioTextBatch, 1, false},
        {&TFormStartWizardC::RadioSWBatch, 1, true},
        {&TFormStartWizardC::RadioOne, 0, false},
    };
    for (const Case& c : cases) {
        ShowWizard();
        Type(wizard_->ComboBoxSearchWord, u"night");
        ((*wizard_).*(c.radio))->SetChecked(true);
        wizard_->ButtonOK->Click();
        // The message tells only whether a batch was chosen: wParam is 1 for both kinds and 0 for
        // a single run. Which kind it is stands in SWBatch.
        EXPECT_EQ(Delivered(), (std::vector<Posted>{{c.wparam, 10}})) << c.wparam << c.sw_batch;
        EXPECT_EQ(wizard_->SWBatch, c.sw_batch);
    }
}

TEST_F(StartWizardTest, OKWithoutASearchWordDoesNothing) {
    ShowWizard();
    // A word of spaces alone counts as no word.
    Type(wizard_->ComboBoxSearchWord, u"   ");
    wizard_->ButtonOK->Click();
    EXPECT_TRUE(Delivered().empty());
}

TEST_F(StartWizardTest, MarkupCharactersInABoxAreQuotedUnlessTheyAreTags) {
    UseMarkupCharacters();
    ShowWizard();
    // No means that the brackets are text to look for. Each one is then put in double quotes by
    // itself, and the b between them stays bare.
    boxes_->QueueAnswer(mrNo);
    Type(wizard_->ComboBoxSearchWord, u"<b>");
    wizard_->ButtonOK->Click();
    EXPECT_EQ(wizard_->ComboBoxSearchWord->Text(), u"\"<\"b\">\"");
    EXPECT_EQ(Stored().zudedevancing_tags, 0);
    ASSERT_EQ(boxes_->Transcript().size(), 1u);

    ShowWizard();
    // Yes leaves the text as typed and stores that tags are wanted. The transcript goes on from
    // the first round, so its two entries are one question for each OK.
    boxes_->QueueAnswer(mrYes);
    Type(wizard_->ComboBoxSearchWord, u"<b>");
    wizard_->ButtonOK->Click();
    EXPECT_EQ(wizard_->ComboBoxSearchWord->Text(), u"<b>");
    EXPECT_EQ(Stored().zudedevancing_tags, 1);
    EXPECT_EQ(boxes_->Transcript().size(), 2u);
}

TEST_F(StartWizardTest, ASearchWordFileTakesThePlaceOfTheBoxUntilCleared) {
    const std::string file = folder_ + "/words.txt";
    test_support::WriteFileWhole(file, "night\r\nsky\r\nmoon\r\n");
    ShowWizard();
    wizard_->EditSWFile->SetText(Utf8ToUtf16(file));
    wizard_->ButtonLoadSWFile->Click();
    // The button's caption carries the number of words loaded, one for each line here, and the box
    // is off while the file is in use.
    EXPECT_EQ(wizard_->ButtonLoadSWFile->Caption(), u"Clear 3");
    EXPECT_FALSE(wizard_->ComboBoxSearchWord->Enabled());
    EXPECT_EQ(wizard_->ListBoxChosen->Items().Count(), 3);
    EXPECT_EQ(UnicodeString(GetZudedevanceSWFilename()), Utf8ToUtf16(file));
    // The same button now clears the file and turns the box on again.
    wizard_->ButtonLoadSWFile->Click();
    EXPECT_EQ(wizard_->ButtonLoadSWFile->Caption(), u"Load");
    EXPECT_TRUE(wizard_->ComboBoxSearchWord->Enabled());
}

TEST_F(StartWizardTest, AMissingOrEmptySearchWordFileLeavesTheButtonOnLoad) {
    const std::string empty = folder_ + "/empty.txt";
    // A file with just a blank line has no words in it and is treated as a missing one is.
    test_support::WriteFileWhole(empty, "\r\n");
    ShowWizard();
    for (const std::string& file : {folder_ + "/missing.txt", empty}) {
        wizard_->EditSWFile->SetText(Utf8ToUtf16(file));
        wizard_->ButtonLoadSWFile->Click();
        EXPECT_EQ(wizard_->ButtonLoadSWFile->Caption(), u"Load") << file;
        EXPECT_TRUE(wizard_->ComboBoxSearchWord->Enabled()) << file;
    }
}

TEST_F(StartWizardTest, CharactersFromAnotherProgramKeepTheFourteenNewest) {
    ShowWizard();
    const HWND wizard = wizard_->Handle();
    // Does what another program does: puts the character in the shared record, then posts the
    // command to the wizard. The message is pumped at once because the next offer would replace
    // the character before the wizard had read it.
    auto offer = [&](char16_t c) {
        SetTempOne32char(c);
        ASSERT_TRUE(PostMessage(wizard, kMsgCommand, kCommandSingleChars, 0));
        PumpMessages();
    };
    // These are the fifteen letters a to o, one more than the menu keeps, so a falls out.
    for (char16_t c = u'a'; c < u'a' + 15; ++c)
        offer(c);
    // The repeat adds no second item and does not move c to the front, where o stays.
    offer(u'c'); // already there
    TMenuItem* root = wizard_->PopupMenu1->Items();
    std::vector<UnicodeString> chars;
    bool paste = false;
    // Items with tag 1 are the offered characters. The plain paste item shares the menu and must
    // still be there after the oldest character is dropped.
    for (int i = 0; i < root->Count(); ++i) {
        if (root->Items(i)->Tag() == 1)
            chars.push_back(root->Items(i)->Caption());
        paste = paste || root->Items(i) == wizard_->PasteItem;
    }
    ASSERT_EQ(chars.size(), 14u);
    EXPECT_EQ(chars.front(), u"Paste o");
    EXPECT_EQ(chars.back(), u"Paste b") << "the oldest, a, is dropped";
    EXPECT_TRUE(paste);

    Type(wizard_->ComboBoxSearchWord, u"nigh");
    // Item 0 is the newest character, o, which goes in at the end of the typed text.
    root->Items(0)->Click();
    EXPECT_EQ(wizard_->ComboBoxSearchWord->Text(), u"nigho");
}

TEST_F(StartWizardTest, TheHistoriesAreSavedAndReadBack) {
    ShowWizard();
    Type(wizard_->ComboBoxSearchWord, u"night");
    Type(wizard_->ComboBoxContext, u"sky");
    Type(wizard_->ComboBoxExclusion, u"moon");
    wizard_->ButtonOK->Click();
    // Added straight to the box's list and never used for a start, so it can be read back only if
    // SaveHistoryLists saves the list as it stands.
    wizard_->ComboBoxContext->Items().Add(u"star");
    wizard_->SaveHistoryLists();
    // The first wizard is gone before the second is made, so what the second lists was read back
    // when it was constructed.
    wizard_.reset();
    wizard_ = std::make_unique<TFormStartWizardC>(nullptr, main_window_);
    EXPECT_EQ(wizard_->ComboBoxSearchWord->Items()[0], u"night");
    EXPECT_GE(wizard_->ComboBoxContext->Items().IndexOf(u"star"), 0);
    EXPECT_GE(wizard_->ComboBoxExclusion->Items().IndexOf(u"moon"), 0);
}

TEST_F(StartWizardTest, PasteInsertsTheClipboardsTextIntoTheBox) {
    // A clipboard of the test's own keeps it off the user's. The backend in use before is put back
    // at the end.
    const auto previous = SetClipboardBackend(PrivateClipboard());
    Clipboard()->SetText(u" sky");
    ShowWizard();
    Type(wizard_->ComboBoxSearchWord, u"night");
    // A wrong caption is set so that the check shows the popup handler writing the right one.
    wizard_->PasteItem->SetCaption(u"Paste x");
    wizard_->PopupMenu1Popup(wizard_->PopupMenu1);
    EXPECT_EQ(wizard_->PasteItem->Caption(), u"Paste");
    wizard_->PasteItem->Click();
    EXPECT_EQ(wizard_->ComboBoxSearchWord->Text(), u"night sky");
    SetClipboardBackend(previous);
}

TEST_F(StartWizardTest, ARightClickedBoxsPopupInsertsIntoThatBoxAndTakesNoNewCharacterWhileOpen) {
    ShowWizard();
    SetTempOne32char(u'\u00e9');
    wizard_->AddAnySingleCharsToPopupMenu();
    // Both boxes hold text, so a character put into the wrong one would show in the checks below.
    Type(wizard_->ComboBoxSearchWord, u"night");
    Type(wizard_->ComboBoxContext, u"caf");
    {
        // The menu made for the context box holds its actions only while it lives, so the block
        // covers all that is done with the popup open. After the block the flag must be off again.
        const std::unique_ptr<QMenu> menu = wizard_->BoxPopupMenu(wizard_->ComboBoxContext);
        EXPECT_TRUE(wizard_->FPopupActive);
        const QList<QAction*> actions = menu->actions();
        ASSERT_EQ(actions.size(), 2);
        EXPECT_EQ(actions[0]->text(), QString::fromUtf8("Paste \u00e9"));
        EXPECT_EQ(actions[1]->text(), QStringLiteral("Paste"));
        // A character offered while the popup is open waits.
        SetTempOne32char(u'x');
        wizard_->AddAnySingleCharsToPopupMenu();
        // The two items are the character offered first and the plain paste item. The x gets in
        // only with the call after the popup has closed, which brings the count to 3.
        EXPECT_EQ(wizard_->PopupMenu1->Items()->Count(), 2);
        actions[0]->trigger();
    }
    EXPECT_EQ(wizard_->ComboBoxContext->Text(), u"caf\u00e9");
    EXPECT_EQ(wizard_->ComboBoxSearchWord->Text(), u"night");
    EXPECT_FALSE(wizard_->FPopupActive);
    wizard_->AddAnySingleCharsToPopupMenu();
    EXPECT_EQ(wizard_->PopupMenu1->Items()->Count(), 3);
}

TEST_F(StartWizardTest, LeavingABoxOrChoosingAnotherPageGathersTheChoices) {
    ShowWizard();
    const auto listed = [&](const char16_t* word) {
        return wizard_->WizardSearchWordItems->TypeInIndexOf(word) >= 0;
    };
    wizard_->ComboBoxSearchWord->SetText(u"cat");
    // The new text is in the box but not yet among the choices.
    EXPECT_FALSE(listed(u"cat"));
    auto* combo = wizard_->ComboBoxSearchWord->Widget()->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    ASSERT_NE(combo->lineEdit(), nullptr);
    // The event is sent straight to the line edit inside the combo box, so the test does not
    // depend on a window off screen getting real focus.
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(combo->lineEdit(), &leave);
    EXPECT_TRUE(listed(u"cat"));
    // Leaving the box also puts the word at the top of its history.
    EXPECT_EQ(wizard_->ComboBoxSearchWord->Items()[0], u"cat");

    wizard_->ComboBoxSearchWord->SetText(u"dog");
    // Choosing another page gathers the text without the box losing focus first.
    wizard_->PageControl1->SetActivePageIndex(TFormStartWizardC::wp_advanced);
    EXPECT_TRUE(listed(u"dog"));
    // Pages the wizard shows itself gather nothing.
    wizard_->ComboBoxSearchWord->SetText(u"eel");
    wizard_->ShowTextsState();
    EXPECT_EQ(wizard_->PageControl1->ActivePageIndex(), TFormStartWizardC::wp_search_word);
    EXPECT_FALSE(listed(u"eel"));
}

TEST_F(StartWizardTest, ChooseTextsNowWithoutAControllerStartsItOrSaysWhyItCannot) {
    // With no controller window on record, the button has to try starting the program.
    SetShellWnd(0);
    std::vector<UnicodeString> started;
    // The first function answers whether the program's file is there, and the second starts it.
    // Here the file is found but the start returns 0, a failure.
    SetToolProgramStarter({[](const UnicodeString&) { return true; },
                           [&started](const UnicodeString& name, const std::vector<UnicodeString>&) {
                               started.push_back(name);
                               return 0;
                           }});
    boxes_->QueueAnswer(mrOk);
    ShowWizard();
    wizard_->ButtonChooseTexts->Click();
    // The starter refers to a local of this test, so it is taken out before a failed check can end
    // the test early.
    SetToolProgramStarter({});
    ASSERT_EQ(started.size(), 1u);
    // The starter is given the name with .exe, while the message shows the path from
    // SuiteFilePath, which ends without it.
    EXPECT_TRUE(started[0].ends_with(u"/korvane.exe")) << Utf16ToUtf8(started[0]);
    const auto shown = boxes_->Transcript();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Title, u"Can't start the controller");
    EXPECT_EQ(shown[0].Text,
              u"The program " + SuiteFilePath(u"korvane.exe") + u" is there but did not start.");
    EXPECT_TRUE(SuiteFilePath(u"korvane.exe").ends_with(u"/korvane"));
}

TEST_F(StartWizardTest, ChooseTextsNowWithTheControllerMissingNamesItAsTheProgramsOwnStartDoes) {
    SetShellWnd(0);
    std::vector<UnicodeString> started;
    // The file is reported as missing, so the starting function must not be called at all and
    // started stays empty.
    SetToolProgramStarter({[](const UnicodeString&) { return false; },
                           [&started](const UnicodeString& name, const std::vector<UnicodeString>&) {
                               started.push_back(name);
                               return 0;
                           }});
    boxes_->QueueAnswer(mrOk);
    ShowWizard();
    wizard_->ButtonChooseTexts->Click();
    // Kept in a local because boxes_ is made anew below, which starts an empty transcript for the
    // second start.
    const auto by_the_wizard = boxes_->Transcript();
    // The program's own start of a missing controller says the same.
    boxes_.emplace();
    boxes_->QueueAnswer(mrOk);
    EXPECT_FALSE(StartToolProgramOrSay(tt_shell, {}));
    const auto at_the_start = boxes_->Transcript();
    SetToolProgramStarter({});
    EXPECT_TRUE(started.empty());
    ASSERT_EQ(by_the_wizard.size(), 1u);
    EXPECT_EQ(by_the_wizard[0].Title, u"Can't start the controller");
    EXPECT_EQ(by_the_wizard[0].Text,
              u"The program " + ToolProgramFile(tt_shell) +
                  u" is missing. Build the suite's programs with ./run.sh in the folder "
                  u"of the suite's source.");
    ASSERT_EQ(at_the_start.size(), 1u);
    EXPECT_EQ(at_the_start[0].Title, by_the_wizard[0].Title);
    EXPECT_EQ(at_the_start[0].Text, by_the_wizard[0].Text);
    EXPECT_EQ(at_the_start[0].Icon, by_the_wizard[0].Icon);
}

// The shared record names the window of a controller whose process has
// ended, and the controller started in its place ends as soon as it has
// named its window: the command cannot reach it, and the button ("Change
// Selection" while texts are chosen, "Choose Texts Now" before) says so in
// place of doing nothing.
TEST_F(StartWizardTest, ChooseTextsNowWithAControllerThatHasEndedSaysItDoesNotAnswer) {
    // A child that ends at once and has been waited for leaves a process id with no live process
    // behind it. Without the wait it would linger as a zombie, which still holds its id.
    const pid_t ended = fork();
    ASSERT_GE(ended, 0);
    if (ended == 0)
        _exit(0);
    ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
    // The handle is the process id times 256, plus 1: process 1000 would give 256001. The check
    // after it makes sure that the handle counts as one of a process that has ended.
    const HWND dead = static_cast<HWND>(ended) * 256 + 1;
    ASSERT_FALSE(WindowProcessAlive(dead));
    SetShellWnd(dead);
    const HWND saved_own = global_own_HWnd;
    global_own_HWnd = main_window_;
    int starts = 0;
    SetToolProgramStarter({[](const UnicodeString&) { return true; },
                           [&starts, dead](const UnicodeString&, const std::vector<UnicodeString>&) {
                               // Counted because the wizard should start the controller once and
                               // then report, not go on trying.
                               ++starts;
                               SetShellWnd(dead);
                               SetActiveMainToolWindow(tt_shell, dead);
                               // 33 counts as started, as results above 32 do with ShellExecute,
                               // so the wizard goes on to send its command.
                               return 33;
                           }});
    boxes_->QueueAnswer(mrOk);
    ShowWizard();
    wizard_->ButtonChooseTexts->Click();
    // All the shared state is put back before the first check that could end the test.
    SetToolProgramStarter({});
    global_own_HWnd = saved_own;
    SetShellWnd(0);
    SetActiveMainToolWindow(tt_shell, 0);
    EXPECT_EQ(starts, 1);
    const auto shown = boxes_->Transcript();
    ASSERT_EQ(shown.size(), 1u);
    // The title is the button's caption, which reads so because the fixture has a text chosen.
    EXPECT_EQ(shown[0].Title, u"Change Selection");
    EXPECT_EQ(shown[0].Text, Tool_Name(tt_shell) +
                                 u" does not answer, so the texts cannot be chosen now. Close " +
                                 Tool_Name(tt_shell) + u" and start it again.");
    EXPECT_EQ(shown[0].Icon, TMsgDlgIcon::Warning);
}

TEST_F(StartWizardTest, TheChoosersAnswerGoesOnToTheMainWindowThatHoldsTheTexts) {
    std::vector<std::uint32_t> told;
    // Keeps the low word of wParam, where the command number stands.
    const HWND main = AllocateHWnd([&told](TMessage& m) {
        if (m.Msg == kMsgCommand)
            told.push_back(m.WParam & 0xFFFF);
    });
    TFormStartWizardC wizard(nullptr, main);
    wizard.Widget()->setAttribute(Qt::WA_DontShowOnScreen);
    wizard.Show();
    // The command 1241 is in the low word and 16 in the high word, so the handler above has to
    // mask it to find 1241 again.
    ASSERT_TRUE(PostMessage(wizard.Handle(), kMsgCommand, 1241 | 16u << 16, 0));
    // The wizard's own message, then the one it passes on.
    for (int round = 0; round < 10 && told.empty(); ++round)
        PumpMessages();
    EXPECT_EQ(told, std::vector<std::uint32_t>{1241});
    DeallocateHWnd(main);
}

TEST_F(StartWizardTest, WithoutTextsTheWizardLooksFinished) {
    // The texts are cleared before the showing, since the button's caption depends on whether
    // texts are chosen.
    chosen_->ClearThem();
    wizard_->resize(640, 480);
    ShowWizard();
    // The hotkey mark is taken out of the caption, so the check does not depend on which letter
    // has it.
    EXPECT_EQ(StripHotkey(wizard_->ButtonChooseTexts->Caption()), u"Choose Texts Now");
    const std::vector<std::string> faults = test_support::LayoutFaults(wizard_.get());
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
    EXPECT_TRUE(test_support::SaveWindowPicture(wizard_.get(), KN_TINDRAL_SHOTS "/start-wizard.png"));
    wizard_->hide();
}

} // namespace
} // namespace kn
