/*
 * Exercises the pair-finding window through its own controls, from the click on Compute to the
 * bytes of the report on disk. The fixture gives a test a fresh folder, a word list and a shown
 * window; its Compute queues answers for the dialogs, clicks the button and hands back what was
 * shown. Tests then read the report, the columns dialog, the buttons and the status panels. Some
 * tests step into the middle of a run by replacing the global yield handler, which they must put
 * back, because it outlives the window and their local variables.
 */
#include "core/devodore_stuff/devodore_holder.h"
#include "core/devodore_stuff/tests/devodore_test_support.h"
#include "core/input/TagHandlingGeneral.h"
#include "core/input/shared_chosen_files.h"
#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/ZivUdaVu.h"
#include "genpack1/my_ruZadav.h"
#include "genpack3/statusbar_panel_handlingU.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/sysutils.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/script_copies.h"
#include "platform/testing/window_checks.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt/controls.h"
#include "tindral/frame/tests/frame_fixture.h"
#include "tools/pairscan/minimal_pairsU.h"
#include "tools/pairscan/text_format_checkerU.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

namespace kn {
namespace {

namespace fs = std::filesystem;
using test_support::FrameFixture;

// The nine words after three lines of heading, so that the first row the
// columns dialog proposes (4) is the first word.
const char kWordList[] =
    "Word list\r\nword\tfreq\r\n\r\nhat\t15\r\nhit\t3\r\nhut\t6\r\nheat\t4\r\nhats\t2\r\n"
    "silt\t7\r\nslit\t9\r\nbolt\t2\r\nbelt\t3\r\n";
// Title by which a test tells the columns dialog from an ordinary message box in the transcript.
const char* const kColumnsDialog = "Choose columns and rows for processing";

// Holds the window and its private folder. Names passed to the helpers are relative to that
// folder, so a test can't touch files elsewhere by giving a plain name.
class MinimalPairsWindowTest : public FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        current_tool_var = tt_minimal_pairs;
        root_ = TempFolder() + "/minimal_pairs_window";
        // Clears what an interrupted run may have left. An old out.txt would break the tests which
        // expect that no report was written.
        fs::remove_all(root_);
        fs::create_directories(root_ + "/bin");
        Write("w.txt", kWordList);
        form_ = std::make_unique<TFormMinimalPairs>(nullptr);
        form_->Show();
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the window goes first, then the folder whose files it names,
        // then the base fixture. A test may already have reset the pointer, and a second reset
        // does nothing.
        form_.reset();
        fs::remove_all(root_);
        FrameFixture::TearDown();
    }
    // Binary mode keeps CR LF and the bytes of other encodings exactly as given. The stream is a
    // temporary, so the file is closed and complete when the statement ends; an existing file is
    // replaced.
    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }
    std::string Path(const std::string& name) const { return root_ + "/" + name; }
    UnicodeString U(const std::string& name) const { return Utf8ToUtf16(Path(name)); }
    // A file that doesn't exist reads as an empty string, because iterators on a stream that
    // failed to open are at their end at once. The test with the external editor polls on this.
    std::string Read(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The report as lines: UTF-16LE after its byte-order mark, CR LF ends.
    std::vector<UnicodeString> Report(const std::string& name) const {
        const std::string bytes = Read(name);
        // A missing report fails here and then yields no lines, so callers assert the line count
        // before they index.
        EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
        UnicodeString text;
        // Starts past the two mark bytes and joins low byte and high byte: 3A 04 becomes 0x043A,
        // the letter к. The casts to unsigned char stop a byte of 0x80 or more from being
        // sign-extended over the other half.
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
            text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                          (static_cast<unsigned char>(bytes[i + 1]) << 8));
        std::vector<UnicodeString> lines;
        std::size_t start = 0;
        // Moves past both end characters after a line. For "a\r\nb\r\n" it gives "a" and "b" and
        // leaves start at 6, the text's length; an unfinished last line leaves start short and
        // trips the check below.
        for (std::size_t end; (end = text.find(u"\r\n", start)) != UnicodeString::npos; start = end + 2)
            lines.push_back(text.substr(start, end - start));
        EXPECT_EQ(start, text.size()) << "every line ends with CR LF";
        return lines;
    }
    // The rules for the nine words, as a user sets them.
    void SetUpW(const std::string& output = "out.txt") {
        // Sets the list's input file too, so a test with another input must change it after this
        // call. The minimum length of 1 matters: the 5 that Factory Defaults sets would shut out
        // these words of three and four letters.
        form_->ElFileNameEditInput->SetText(U("w.txt"));
        form_->ElFileNameEditOutput->SetText(U(output));
        form_->SpinEditMinLength->SetValue(1);
        form_->SpinEditMaxFreq->SetValue(100);
    }
    // Presses Compute, answering the boxes and dialogs in turn; what was
    // shown.
    std::vector<ShownMessageBox> Compute(std::initializer_list<int> answers) {
        MessageBoxTestMode boxes;
        // Answers are used up in the order the boxes appear, the columns dialog included. The
        // click returns when the run is over, so callers can read the report straight away.
        boxes.QueueAnswers(answers);
        form_->ButtonCompute->Click();
        return boxes.Transcript();
    }
    UnicodeString Panel(int index) const { return form_->AdvOfficeStatusBar1->Bar().Panel(index).Text; }

    std::string root_;
    std::unique_ptr<TFormMinimalPairs> form_;
};

TEST_F(MinimalPairsWindowTest, TheWindowOpensWithItsFrameOnTheScreen) {
    // Placed at 0,0 by its own bounds, the window put its title bar above the screen.
    QCoreApplication::processEvents();
    EXPECT_TRUE(form_.get()->isVisible());
    // The helper describes what is wrong as text, so an empty string is the pass and a failure
    // prints its reason.
    EXPECT_EQ(test_support::FrameOffScreenFault(form_.get()), "");
}

TEST_F(MinimalPairsWindowTest, ComputeWritesTheUtf16ReportOfTheNineWords) {
    SetUpW();
    const std::vector<ShownMessageBox> shown = Compute({mrOk});
    // One entry, the columns dialog, means that the run raised no further box, neither for an
    // error nor for its end.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(Utf16ToUtf8(shown[0].Title), kColumnsDialog);
    EXPECT_EQ(form_->ColumnsDialog().ElSpinEditColumnStart->Value(), 1);
    EXPECT_EQ(form_->ColumnsDialog().ElSpinEditRowStart->Value(), 4);
    const std::vector<UnicodeString> lines = Report("out.txt");
    // 14 lines of heading (0 to 13), 7 result lines (14 to 20) and the closing line of asterisks.
    // Nine words give seven results because heat and hats get no line of their own: an insertion
    // is listed with the shorter word.
    ASSERT_EQ(lines.size(), 22u);
    EXPECT_EQ(lines[0],
              u"Minimal pairs analysis  " + FormatDateTime(u"ddddd", Date(), UserDefaultFormatSettings));
    EXPECT_EQ(lines[1], u"9 words in file " + U("w.txt"));
    EXPECT_EQ(lines[13], u"**************************");
    // Partners of the same length come first, then the longer ones, alphabetical within a length;
    // frequency plays no part, as hit(3) stands before hut(6).
    EXPECT_EQ(lines[14], u"1\that\t(15)\thit(3)[1-letter],hut(6)[1-letter],hats(2)[Insert],heat(4)[Insert]");
    EXPECT_EQ(lines[20], u"7\tslit\t(9)\tsilt(7)[Swap]");
    EXPECT_EQ(lines[21], u"**************************");
    EXPECT_EQ(Panel(tusp_message), u"7 lines of output");
    // The run goes on through the lengths that hold no words, so the label ends at 100 although
    // the longest word here has four letters.
    EXPECT_EQ(form_->LabelProgress->Caption(), u"word length: 100");
    EXPECT_TRUE(form_->ButtonResults->Enabled());
    EXPECT_TRUE(form_->ButtonCompute->Enabled());
    EXPECT_FALSE(form_->Computing());
}

// A Russian word list gives the same pairs in every encoding.
TEST_F(MinimalPairsWindowTest, ARussianWordListGivesItsPairsInEveryEncoding) {
    const std::string words = "Word list\r\nword\tfreq\r\n\r\nкот\t15\r\nкит\t3\r\nрот\t6\r\nкрот\t4\r\n";
    // Lines of the first encoding, against which the later ones are compared.
    std::vector<UnicodeString> first;
    for (const auto& copy : test_support::EncodedCopies(words)) {
        SCOPED_TRACE(copy.encoding);
        Write("w.txt", copy.bytes);
        SetUpW();
        ASSERT_EQ(Compute({mrOk}).size(), 1u);
        const std::vector<UnicodeString> lines = Report("out.txt");
        // More than the 14 lines of heading, so at least one line of results or closing follows
        // and the slices below are valid.
        ASSERT_GT(lines.size(), 14u);
        EXPECT_EQ(lines[1], u"4 words in file " + U("w.txt"));
        // Searches for the word with its frequency instead of at a fixed index, so a failure
        // points to wrong decoding and not to a changed order.
        EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                               [](const UnicodeString& line) {
                                   return line.find(u"\tкот\t(15)\t") != UnicodeString::npos;
                               }),
                  lines.end());
        // Leaves out the date line and the file line, the latter being checked above; rules,
        // settings and pairs remain.
        std::vector<UnicodeString> pairs(lines.begin() + 2, lines.end());
        // Filled once, by the first copy: pairs can't be empty after the size check above, so
        // later copies are compared and don't replace it.
        if (first.empty())
            first = pairs;
        EXPECT_EQ(pairs, first);
    }
}

TEST_F(MinimalPairsWindowTest, ThePreviewStartsAtTheFirstRowOfDataInTheFilesOwnForm) {
    // The row and column, both counted from 1, that the dialog should propose for the given bytes.
    struct TCase {
        const char* name;
        const char* bytes;
        int row;
        int column;
    };
    // A row whose frequency field is a number marks the start of the data: "1,234" counts as one,
    // "Freq." doesn't. In numbered.txt the first column holds running numbers, so the words are in
    // column 2. A list without numbers starts at row 1.
    const std::vector<TCase> cases = {
        {"plain.txt", "the\t100\r\nand\t80\r\na\t70\r\n", 1, 1},
        {"headed.txt", kWordList, 4, 1},
        {"one_heading.txt", "Word\tFreq.\r\nthe\t1,234\r\n", 2, 1},
        {"numbered.txt", "N\tWord\tFreq.\r\n1\tthe\t12\r\n2\tand\t9\r\n", 2, 2},
        {"no_numbers.txt", "the\r\nand\r\n", 1, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        Write(c.name, c.bytes);
        SetUpW();
        // Must follow SetUpW, which puts w.txt into the same field.
        form_->ElFileNameEditInput->SetText(U(c.name));
        // Cancel is enough here, as the dialog belongs to the window and keeps its proposed values
        // after it closes.
        const std::vector<ShownMessageBox> shown = Compute({mrCancel});
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(form_->ColumnsDialog().ElSpinEditRowStart->Value(), c.row);
        EXPECT_EQ(form_->ColumnsDialog().ElSpinEditColumnStart->Value(), c.column);
    }
    // OK with what the preview showed reads every word of a plain list.
    SetUpW();
    form_->ElFileNameEditInput->SetText(U("plain.txt"));
    Compute({mrOk});
    const std::vector<UnicodeString> lines = Report("out.txt");
    ASSERT_GE(lines.size(), 2u);
    // Three words, so the first row was not mistaken for a heading and the one-letter word "a"
    // passed the minimum length of 1.
    EXPECT_EQ(lines[1], u"3 words in file " + U("plain.txt"));
}

TEST_F(MinimalPairsWindowTest, NamesThatCannotServeAreRefusedBeforeAnythingIsRead) {
    // Gives the second case an output name that exists but is a folder.
    fs::create_directories(Path("folder"));
    struct Case {
        std::string input;
        UnicodeString output;
        const char16_t* message;
    };
    // One name is bad in each case and the other would serve, so the message can be put down to
    // that one. The blank output is three spaces, which shows that a name of blanks counts as
    // none.
    const Case cases[] = {
        {"w.txt", u"   ", u"Output filename needed"},
        {"w.txt", U("folder"), u"Output filename needed"},
        {"missing.txt", U("out.txt"), u"Devodore TXT filename needed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.output) + " " + c.input);
        form_->ElFileNameEditInput->SetText(U(c.input));
        form_->ElFileNameEditOutput->SetText(c.output);
        const std::vector<ShownMessageBox> shown = Compute({mrOk});
        // A single box, with the text checked below, means the click ended before the columns
        // dialog was reached.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].Text, c.message);
        EXPECT_FALSE(fs::exists(Path("out.txt")));
    }
    // Checked after the loop: none of the refused clicks may enable the button that opens a
    // report.
    EXPECT_FALSE(form_->ButtonResults->Enabled());
}

TEST_F(MinimalPairsWindowTest, ACancelledDialogEndsTheClickSilently) {
    SetUpW();
    const std::vector<ShownMessageBox> shown = Compute({mrCancel});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(Utf16ToUtf8(shown[0].Title), kColumnsDialog);
    EXPECT_FALSE(fs::exists(Path("out.txt")));
    // The button must come back after a cancel, or the user could not try again.
    EXPECT_TRUE(form_->ButtonCompute->Enabled());
}

TEST_F(MinimalPairsWindowTest, AFailureWhileTheLinesAreExaminedNamesTheInput) {
    SetUpW();
    // The handler is global, so it is restored both when Compute throws and when it returns. Left
    // in place, it would make later tests call a lambda that refers to this window's dialog.
    const TYieldProcessProc saved = Global_YieldProcessProc;
    // The lines fail once the columns are chosen.
    TFormChooseColsAndRows& dialog = form_->ColumnsDialog();
    // The yield may also be called before the dialog is answered; waiting for mrOk puts the
    // failure after that point.
    auto failing = [&dialog] {
        if (dialog.ModalResult() == mrOk)
            throw std::runtime_error("damaged line");
    };
    Global_YieldProcessProc = TYieldProcessProc::Of(failing);
    std::vector<ShownMessageBox> shown;
    try {
        // The first answer is for the columns dialog, the second for the box that reports the
        // failure.
        shown = Compute({mrOk, mrOk});
    } catch (...) {
        Global_YieldProcessProc = saved;
        throw;
    }
    Global_YieldProcessProc = saved;
    // On a wrong count the last box's text is printed, with a guard because back() on an empty
    // vector is undefined.
    ASSERT_EQ(shown.size(), 2u) << (shown.empty() ? "" : Utf16ToUtf8(shown.back().Text));
    EXPECT_EQ(shown[1].Text, u"Problem with \"" + U("w.txt") + u"\", or Stop was pressed.");
    EXPECT_FALSE(fs::exists(Path("out.txt")));
    // The window is ready for the next run.
    ASSERT_EQ(Compute({mrOk}).size(), 1u);
    // The same 22 lines as an undisturbed run, so nothing from the failed attempt is mixed in.
    EXPECT_EQ(Report("out.txt").size(), 22u);
}

TEST_F(MinimalPairsWindowTest, AListThatCannotBeLoadedGivesThePlatformsMessage) {
    // The list is there when Compute looks for it and while the columns are
    // chosen; then, before it is loaded, it is gone or a folder stands in
    // its place. Neither depends on file modes, which do not stop every user.
    struct Case {
        const char* what;
        void (*take_away)(const std::string& path);
        const char16_t* reason;
    };
    const Case cases[] = {
        {"vanished", [](const std::string& path) { fs::remove(path); }, u"No such file or directory"},
        {"a folder in its place",
         [](const std::string& path) {
             fs::remove(path);
             fs::create_directory(path);
         },
         u"Is a directory"},
    };
    for (const Case& c : cases) {
        SetUpW();
        // Clears whatever stands at this name, be it a file, a folder or nothing. A folder left
        // there would keep Write from creating the list.
        fs::remove_all(Path("gone.txt"));
        Write("gone.txt", kWordList);
        form_->ElFileNameEditInput->SetText(U("gone.txt"));
        const std::string path = Path("gone.txt");
        // Acts on the columns dialog alone, which comes after Compute has found the file and
        // before it loads it. Taking the file away earlier would give the "filename needed"
        // message instead.
        SetMessageBoxTestListener([&](const ShownMessageBox& entry) {
            if (entry.Title == Utf8ToUtf16(kColumnsDialog))
                c.take_away(path);
        });
        const std::vector<ShownMessageBox> shown = Compute({mrOk, mrOk, mrOk});
        // The listener refers to c and path of this round, so it must be removed before they go
        // out of scope.
        SetMessageBoxTestListener(nullptr);
        // The dialog's preview finds nothing to show, then the load gives
        // the platform's message with its reason.
        ASSERT_EQ(shown.size(), 3u) << c.what;
        EXPECT_EQ(shown[0].Title, Utf8ToUtf16(kColumnsDialog)) << c.what;
        EXPECT_EQ(shown[1].Icon, TMsgDlgIcon::Error) << c.what;
        EXPECT_EQ(shown[2].Icon, TMsgDlgIcon::Error) << c.what;
        EXPECT_EQ(shown[2].Text, u"Cannot open file \"" + U("gone.txt") + u"\". " + c.reason)
            << c.what << ": " << Utf16ToUtf8(shown[2].Text);
        EXPECT_TRUE(form_->ButtonCompute->Enabled()) << c.what;
        EXPECT_FALSE(fs::exists(Path("out.txt"))) << c.what;
    }
}

TEST_F(MinimalPairsWindowTest, AStartOfZeroComparesFromTheFirstLetter) {
    SetUpW();
    form_->SpinEditStartMatch->SetValue(0);
    Compute({mrOk});
    const std::vector<UnicodeString> lines = Report("out.txt");
    ASSERT_EQ(lines.size(), 22u);
    // The 0 from the control has become 1 by the time the heading is written, and the pairs below
    // equal those of a run that starts at 1.
    EXPECT_EQ(lines[8], u"\tMinimum match letters: 1");
    EXPECT_EQ(lines[14], u"1\that\t(15)\thit(3)[1-letter],hut(6)[1-letter],hats(2)[Insert],heat(4)[Insert]");
}

TEST_F(MinimalPairsWindowTest, StopDuringTheRunEndsTheReportWithTheStopLine) {
    SetUpW();
    const TYieldProcessProc saved = Global_YieldProcessProc;
    // Stop is pressed as the first word of four letters is compared, and a
    // second Compute meanwhile is refused.
    auto stop_at_four = [this] {
        // Both conditions are needed: the label tells how far the run has come, and Computing()
        // that a run is in progress, as the label keeps its text afterwards.
        if (form_->LabelProgress->Caption() == u"word length: 4" && form_->Computing()) {
            form_->ButtonCompute->Click();
            form_->ButtonStop->Click();
        }
    };
    Global_YieldProcessProc = TYieldProcessProc::Of(stop_at_four);
    // The spare answer would be taken by a second columns dialog, so a count of one below shows
    // that none was opened.
    std::vector<ShownMessageBox> shown = Compute({mrOk, mrOk});
    Global_YieldProcessProc = saved;
    EXPECT_EQ(shown.size(), 1u) << "the second Compute opened nothing";
    const std::vector<UnicodeString> lines = Report("out.txt");
    // 14 lines of heading, the three results for the three-letter words, the stop line and the
    // closing line. The results found before the stop are kept.
    ASSERT_EQ(lines.size(), 19u);
    EXPECT_EQ(lines[16], u"3\thut\t(6)\that(15)[1-letter],hit(3)[1-letter]");
    EXPECT_EQ(lines[17], u"***** stopped");
    EXPECT_EQ(lines[18], u"**************************");
}

TEST_F(MinimalPairsWindowTest, FactoryDefaultsLeaveTheOutputSwitchesAsTheyWere) {
    // The settings changed here are moved away from their defaults first, so the checks after the
    // click can't pass by chance. These first three are the ones the click must leave alone.
    form_->CheckBoxShowFrequency->SetChecked(false);
    form_->CheckBoxShowRule->SetChecked(false);
    form_->CheckBoxAllWords->SetChecked(true);
    form_->SpinEditMinLength->SetValue(9);
    form_->SpinEditMaxFreq->SetValue(77);
    form_->SpinEditStartMatch->SetValue(3);
    form_->CheckBoxAnagrams->SetChecked(true);
    form_->CheckBoxInsertions->SetChecked(false);
    form_->CheckBoxNumberOutput->SetChecked(false);
    form_->EditSuffixes->SetText(u"s");
    form_->AdvComboBoxSeparator->SetItemIndex(2);
    form_->ButtonFactoryDefaults->Click();
    EXPECT_EQ(form_->SpinEditMinLength->Value(), 5);
    EXPECT_EQ(form_->ElSpinEditMinFreq->Value(), 1);
    EXPECT_EQ(form_->SpinEditMaxFreq->Value(), 10);
    EXPECT_EQ(form_->SpinEditStartMatch->Value(), 1);
    EXPECT_FALSE(form_->CheckBoxAnagrams->Checked());
    EXPECT_TRUE(form_->CheckBoxInsertions->Checked());
    EXPECT_TRUE(form_->CheckBoxNumberOutput->Checked());
    EXPECT_EQ(form_->EditSuffixes->Text(), u"");
    EXPECT_EQ(form_->AdvComboBoxSeparator->ItemIndex(), 0);
    // The combo's item and the character used for output must agree: item 0 stands for the comma.
    EXPECT_EQ(form_->settings.separator, u',');
    EXPECT_EQ(Panel(tusp_message), u"Factory Defaults");
    const UnicodeString output = form_->ElFileNameEditOutput->Text();
    EXPECT_TRUE(output.ends_with(u"/temp/typos.txt")) << Utf16ToUtf8(output);
    // The folder of the proposed output file must exist, or the next Compute would have nowhere to
    // write.
    EXPECT_TRUE(DirectoryExists(ExtractFilePath(output)));
    EXPECT_FALSE(form_->CheckBoxShowFrequency->Checked());
    EXPECT_FALSE(form_->CheckBoxShowRule->Checked());
    EXPECT_TRUE(form_->CheckBoxAllWords->Checked());
}

TEST_F(MinimalPairsWindowTest, TheSeparatorComboAndTheStartLettersSwitchSetTheirControls) {
    // The comma comes last, so its step has to change the separator back from the tab and can't
    // pass on a starting value.
    const std::pair<int, char16_t> separators[] = {{1, u' '}, {2, u'\t'}, {0, u','}};
    for (const auto& [item, separator] : separators) {
        form_->AdvComboBoxSeparator->SetItemIndex(item);
        // Calls the handler directly, so the test doesn't depend on whether setting the index
        // raises a change by itself.
        form_->AdvComboBoxSeparatorChange(form_->AdvComboBoxSeparator);
        EXPECT_EQ(form_->settings.separator, separator) << item;
    }
    // Here setting the box must be enough by itself, in both directions, and the label must follow
    // its spin edit.
    form_->CheckBoxAllWords->SetChecked(true);
    EXPECT_FALSE(form_->SpinEditMaxFreq->Enabled());
    EXPECT_FALSE(form_->LabelMaxWordFreq->Enabled());
    form_->CheckBoxAllWords->SetChecked(false);
    EXPECT_TRUE(form_->SpinEditMaxFreq->Enabled());
    EXPECT_TRUE(form_->LabelMaxWordFreq->Enabled());
}

TEST_F(MinimalPairsWindowTest, ResultsOpensTheReportInTheEditorOnceThereIsOne) {
    // A small script takes the editor's place and appends the arguments it was started with, one
    // to a line, to a file the test can read.
    Write("bin/kn-editor", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + Path("editor-args.txt") + "'\n");
    // Includes the right to execute, without which the script couldn't be started.
    fs::permissions(Path("bin/kn-editor"), fs::perms::owner_all);
    const ScopedEnv editor("VISUAL", Path("bin/kn-editor"));
    EXPECT_FALSE(form_->ButtonResults->Enabled());
    SetUpW();
    Compute({mrOk});
    ASSERT_TRUE(form_->ButtonResults->Enabled());
    form_->ButtonResults->Click();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The editor is a separate process, so its output may come after the click has returned. The
    // loop looks again every 20 ms and gives up after 20 seconds, leaving the comparison below to
    // fail.
    while (Read("editor-args.txt").empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The editor gets one argument, the full path of the report.
    EXPECT_EQ(Read("editor-args.txt"), Path("out.txt") + "\n");
}

TEST_F(MinimalPairsWindowTest, TheWindowIsSetUpAsTheUserFirstSeesIt) {
    EXPECT_EQ(form_->InputFilter,
              u"Word List files (*.lst)|*.lst|Text files (*.txt)|*.txt|All files (*.*)|*.*|");
    EXPECT_EQ(form_->OutputFilter, u"Text files (*.txt)|*.txt|All files (*.*)|*.*|");
    // The widths below are in pixels and hold for this density, so another density stops the test
    // here.
    ASSERT_EQ(form_->PixelsPerInch(), 96);
    for (int panel = 1; panel <= 3; ++panel)
        EXPECT_EQ(form_->AdvOfficeStatusBar1->Bar().Panel(panel).Width, 72) << panel;
    EXPECT_EQ(form_->PageControl1->ActivePageIndex(), 0);
    // Intervals are in milliseconds: one minute for the remaining time, one second for the elapsed
    // time.
    EXPECT_EQ(form_->Timer1.Interval(), 60000);
    EXPECT_EQ(form_->Timer2.Interval(), 1000);
    EXPECT_TRUE(Told(4601));
    // Destroys the window early, because the next check is about what happens when it goes.
    // TearDown copes with the empty pointer.
    form_.reset();
    EXPECT_TRUE(Told(4600));
}

TEST_F(MinimalPairsWindowTest, TheTimersShowElapsedAndRemainingTimeOnlyWhileComputing) {
    SetUpW();
    // No run is in progress, so both handlers must leave their panels empty.
    form_->Timer1Timer();
    form_->Timer2Timer();
    EXPECT_EQ(Panel(1), u"");
    EXPECT_EQ(Panel(3), u"");
    const TYieldProcessProc saved = Global_YieldProcessProc;
    bool ticked = false;
    std::vector<UnicodeString> panels;
    auto tick = [&] {
        // Does its work once, at the first yield inside a run. The flag is set before the timer
        // handlers are called, so a yield from within them would return at once.
        if (ticked || !form_->Computing())
            return;
        ticked = true;
        // A run that began just now shows no remaining time yet.
        form_->Timer1Timer();
        panels.push_back(Panel(3));
        // 60 s after the start with 100 of 1,000 words handled.
        form_->start_time = Now() - 60.0 / 86400;
        form_->words_handled = 100;
        form_->n_words = 1000;
        form_->Timer1Timer();
        form_->Timer2Timer();
        panels.push_back(Panel(3));
        panels.push_back(Panel(1));
        // An estimate of a day or more leaves the panel as it was.
        form_->words_handled = 1;
        // One word a minute leaves 999,999 minutes, far beyond a day, so the panel must still show
        // the nine minutes from before.
        form_->n_words = 1000000;
        form_->Timer1Timer();
        panels.push_back(Panel(3));
    };
    Global_YieldProcessProc = TYieldProcessProc::Of(tick);
    Compute({mrOk});
    Global_YieldProcessProc = saved;
    // Four entries prove that the handler ran inside the run; without them the checks below would
    // index an empty vector.
    ASSERT_EQ(panels.size(), 4u);
    EXPECT_EQ(panels[0], u"");
    EXPECT_EQ(panels[1], FormatDateTime(u"tt", EncodeTime(0, 9, 0, 0)));
    EXPECT_EQ(panels[2], FormatDateTime(u"tt", EncodeTime(0, 1, 0, 0)));
    EXPECT_EQ(panels[3], panels[1]);
    const UnicodeString elapsed = Panel(1);
    form_->Timer2Timer();
    EXPECT_EQ(Panel(1), elapsed) << "no elapsed time after the run";
}

TEST_F(MinimalPairsWindowTest, ASavedWordListIsReadAsTextFromThePrivateTemporaryFolder) {
    test_support::UseEnglishWordListSettings();
    Write("fish.txt", "red fish blue fish one fish");
    TTextTagHandler tags(1033, 1252);
    TKNFileDetails chosen(false, tt_devodore);
    ASSERT_TRUE(chosen.ToolAddAFile(U("fish.txt")));
    {
        T_WholeDevodoreHolder holder(nullptr, nullptr, lt_word_list, false, false, &tags, nullptr);
        std::int32_t converted = -1;
        ASSERT_TRUE(holder.MakeDevodore(chosen, simple_list, lt_word_list, converted));
        ASSERT_TRUE(holder.SaveToFile(U("fish.lst"), 0, 0, 0));
    }
    SetUpW();
    form_->ElFileNameEditInput->SetText(U("fish.lst"));
    // Cancel suffices, as the list has been turned into text before the dialog opens and the
    // dialog keeps the name of that text.
    const std::vector<ShownMessageBox> shown = Compute({mrCancel});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(Utf16ToUtf8(shown[0].Title), kColumnsDialog);
    TFormChooseColsAndRows& dialog = form_->ColumnsDialog();
    const UnicodeString text = dialog.filename;
    EXPECT_TRUE(text.starts_with(GeneralRuntime1Const::my_temp_path())) << Utf16ToUtf8(text);
    EXPECT_TRUE(text.ends_with(u".txt")) << Utf16ToUtf8(text);
    TStringList lines;
    lines.LoadFromFile(text);
    // The exported words are in capitals with a tab before the frequency; fish occurs three times
    // in the sentence.
    EXPECT_NE(lines.Text().find(u"FISH\t3"), UnicodeString::npos) << Utf16ToUtf8(lines.Text());
    // The preview starts at the first word of the exported list, in its
    // column, with its frequency beside it.
    const int row = dialog.ElSpinEditRowStart->Value();
    const int column = dialog.ElSpinEditColumnStart->Value();
    // Row is counted from 1 and the list from 0, so both bounds are checked before row - 1 is
    // used.
    ASSERT_GE(row, 1);
    ASSERT_LE(row, lines.Count());
    const std::u16string_view line = lines[row - 1];
    std::u16string_view field = line;
    // Drops the fields before the chosen column: for column 2, "1\tBLUE\t1" becomes "BLUE\t1". If
    // there is no tab, npos + 1 wraps to 0 and nothing is removed, so the comparison below fails
    // without reading out of bounds.
    for (int skipped = 1; skipped < column; ++skipped)
        field.remove_prefix(std::min(field.size(), field.find(u'\t') + 1));
    EXPECT_TRUE(field.starts_with(u"BLUE\t1")) << row << ", " << column << ":\n" << Utf16ToUtf8(lines.Text());
}

} // namespace
} // namespace kn
