// The text chooser's hand-over on the main road: the controller's main
// window (in this process) with its chooser, a partner tool program
// registered as Tindral, a choice of a plain file, a folder's texts and a zip
// archive's members, and OK, after which the partner reads the choice as a
// tool does.
#include "core/input/shared_chosen_files.h"
#include "core/shell/kvane_minimal.h"
#include "engine_api/KN_shell_Only_Unit.h"
#include "genpack1/Kdef.h"
#include "genpack1/kdef_mini.h"
#include "genpack1/my_types.h"
#include "genpack3/statusbar_panel_handlingU.h"
#include "korvane/FormMainDec2019.h"
#include "korvane/Korvane_file_chooseU.h"
#include "korvane/tests/controller_window_test_state.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/sysutils.h"
#include "platform/testing/qt_application.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/ui/message_box.h"
#include "platform/win/messages.h"
#include "platform/win/programs.h"
#include "platform/win/tests/cross_process.h"
#include "platform/zip/zip_archive.h"
#include "sharedbuf/sharedbuf.h"
#include "sharedbuf/sharedbuf_tables.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <vector>

// Drives the text chooser through its controls and follows a choice until another process has read
// it. The chooser gathers texts into a list for the current tool; its OK button writes that list
// to a hand-over file, puts the file's name and count in the tool's shared entry and messages the
// tool. The main test compares three views of one choice: the chooser's list, the shared entry and
// the record written by the partner process. The other tests need no partner and look at empty
// choices, a file that cannot be written and the messages shown to the user.
extern char** environ;

namespace kn {
namespace {

using test_support::PumpUntil;
namespace fs = std::filesystem;

class ChooserHandOverTest : public TempFileFixture {
protected:
    ChooserHandOverTest() : TempFileFixture(u"korvane_chooser_handover") {}

    // Making b/sub makes b too, and b becomes the default folder before the main window is built,
    // so the chooser starts in a folder that holds another folder but no texts.
    void SetUp() override {
        TempFileFixture::SetUp();
        test_support::StartControllerWindowTestState();
        CreateToolWindowLists();
        SetUserHasUsedKvane(true);
        fs::create_directories(Utf16ToUtf8(Path(u"b/sub")));
        SetDefaultTextFolder(Path(u"b").c_str());
        SetControllerToolStarter([](tool_type, const std::vector<UnicodeString>&) { return true; });
        main_ = std::make_unique<TFormMainDec2019>(nullptr);
        ASSERT_FALSE(main_->TurnedAway());
        chooser_ = main_->TextChooser();
        ASSERT_NE(chooser_, nullptr);
    }
    void TearDown() override {
        // partner_ stays 0 in tests that start no partner, and kill with 0 would signal this
        // process's whole group, the test included. The waitpid reaps the killed child so that no
        // zombie is left.
        if (partner_ > 0) {
            kill(partner_, SIGKILL);
            waitpid(partner_, nullptr, 0);
        }
        main_.reset();
        SetControllerToolStarter(nullptr);
        FreeToolWindowLists();
        SetShellWnd(0);
        global_own_HWnd = 0;
        TempFileFixture::TearDown();
    }

    // The partner as Tindral: it registers, says it is the active tool and
    // records the chosen texts it is told to reload.
    void StartPartner() {
        record_ = Utf16ToUtf8(Path(u"partner.txt"));
        const std::string program = Utf16ToUtf8(ProgramFolder()) + "test_tool";
        std::vector<std::string> arguments{program, "1", record_, "chosen", "post", "0x4E4", "1", "-2"};
        std::vector<char*> argv;
        // argv only points into the strings of arguments, so that vector must stay unchanged until
        // the spawn call returns; posix_spawn needs the null entry to find the end.
        for (std::string& a : arguments)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ASSERT_EQ(posix_spawn(&partner_, program.c_str(), nullptr, nullptr, argv.data(), environ), 0);
        // Registering and becoming the active tool are separate steps, so both are awaited; events
        // are processed meanwhile so that the main window can take the partner's messages.
        ASSERT_TRUE(PumpUntil([&] {
            QApplication::processEvents();
            return GetToolsOpen(tt_tindral) == 1 && main_->Hub().LastActiveTool() == tt_tindral;
        })) << Record();
    }
    std::string Record() const { return test_support::ReadWholeFile(record_); }

    void File(std::u16string_view name, const std::string& bytes) { Write(name, bytes); }
    // The folder entry 2001/ is a member of its own, with the directory attribute 0x10. Members
    // are numbered from 1 and it counts too, so 2001/jan/a.txt is 2, 2001/b.txt is 3 and c.txt is
    // 4.
    void Corpus(std::u16string_view name) {
        TZipArchive zip;
        zip.Create(Path(name));
        for (const auto& [member, bytes] : std::vector<std::pair<const char16_t*, const char*>>{
                 {u"2001/", ""}, {u"2001/jan/a.txt", "aaa"}, {u"2001/b.txt", "bbbb"}, {u"c.txt", "c"}})
            zip.AddMember(member, bytes, EncodeDate(2021, 3, 4),
                          std::u16string_view(member).ends_with(u"/") ? 0x10 : 0x20);
        zip.Close();
    }
    void SelectRows(const std::vector<UnicodeString>& captions) {
        std::vector<std::int32_t> rows;
        for (int32_t row = 0; row < chooser_->ListView_Shell->ItemsCount(); ++row)
            for (const UnicodeString& caption : captions)
                if (chooser_->ListView_Shell->RowData(row).Caption == caption)
                    rows.push_back(row);
        // A caption that matches no row leaves the count short and stops here, rather than letting
        // a test go on with a smaller choice.
        ASSERT_EQ(rows.size(), captions.size());
        chooser_->SelectShellRows(rows);
    }
    static TFilenameWideStringAndInteger SharedEntry(tool_type tool) {
        TFilenameWideStringAndInteger entry{};
        GetChosenTextFiles(tool, entry);
        return entry;
    }
    // What a tool finds: member number, size and full name, one a line.
    static std::string TextLines(TSharedChosenFilesClass& list) {
        // The partner's record uses this same form, so the two lists can be compared as plain
        // text.
        std::string lines;
        for (std::int32_t i = 0; i < list.FileCount(); ++i) {
            const TChosenFileDetailsFullRec details = list.GetFullFileDetails(i);
            lines += "text " + std::to_string(details.basics.Zip_Num) + " " +
                     std::to_string(details.basics.Size) + " " + Utf16ToUtf8(list.FullFilename(i)) + "\n";
        }
        return lines;
    }

    std::unique_ptr<TFormMainDec2019> main_;
    TFormChooseTexts* chooser_ = nullptr;
    pid_t partner_ = 0;
    std::string record_;
};

TEST_F(ChooserHandOverTest, OKHandsTheChoiceToTheToolWhichReadsTheSameTexts) {
    File(u"b/plain.txt", "plain text");
    File(u"b/sub/one.txt", "one");
    File(u"b/sub/two.txt", "two two");
    File(u"b/sub/skipped.doc", "not a text");
    Corpus(u"b/corpus.zip");
    StartPartner();

    // Tindral asks the controller for the chooser.
    ASSERT_TRUE(PostMessage(main_->Handle(), kMsgCommand, 1240u | 1u << 16, 0));
    ASSERT_TRUE(PumpUntil([&] {
        QApplication::processEvents();
        return chooser_->isVisible();
    }));
    EXPECT_EQ(chooser_->ToolBoxTool(), tt_tindral);

    // Every file is shown; the folder's texts are taken by "*.txt".
    chooser_->AdvOfficeComboBoxFileSpecs->SetText(u"*.*");
    chooser_->LMDShellComboBox1->SetText(Path(u"b"));
    chooser_->PathBoxEnter();
    // The filter changes after the rows are loaded, so corpus.zip can still be selected while the
    // folder sub yields only its .txt files. That gives 2 texts from sub without skipped.doc,
    // plain.txt and 3 from the archive, 6 in all.
    chooser_->AdvOfficeComboBoxFileSpecs->SetText(u"*.txt");
    SelectRows({u"sub", u"plain.txt", u"corpus.zip"});
    MessageBoxTestMode boxes;
    // Queued before the click, whose handler asks both questions before it returns; the Yes
    // answers the second, about the archive.
    boxes.QueueAnswers({mrOk, mrYes});
    chooser_->ButtonStore->Click();
    ASSERT_EQ(boxes.Transcript().size(), 2u);
    EXPECT_EQ(boxes.Transcript()[1].Text.find(u"include corpus.zip?") != UnicodeString::npos, true)
        << Utf16ToUtf8(boxes.Transcript()[1].Text);

    TKNFileDetails& chosen = *chooser_->Logic().ChosenTexts[tt_tindral];
    // The folder's two texts, the plain file and the archive's three members.
    ASSERT_EQ(chosen.FileCount(), 6);
    // Kept as text because the tool's list is emptied further down, and the list read back is
    // compared with this.
    const std::string expected = TextLines(chosen);
    EXPECT_NE(expected.find("text 3 4 " + Utf16ToUtf8(Path(u"b/corpus.zip")) + "\\2001/b.txt\n"),
              std::string::npos)
        << expected;

    chooser_->ButtonClose->Click();
    EXPECT_FALSE(chooser_->isVisible());
    // Taken after OK, to be matched with the name the shared entry gives the tool.
    const UnicodeString handover = chosen.TempFilename();
    EXPECT_EQ(ExtractFileName(handover), u"Tindral.chosen_texts");
    const TFilenameWideStringAndInteger entry = SharedEntry(tt_tindral);
    EXPECT_EQ(FixedWideText(entry.filename), handover);
    EXPECT_EQ(entry.filecount, 6);
    EXPECT_TRUE(GetNewChoiceOfTextFiles(tt_tindral));

    // The line the partner should record for the message it gets: number, then 1241 in the low
    // word with 16 above it, then the main window's handle as a signed 32-bit number.
    const std::string told = "1025 " + std::to_string(1241u | 16u << 16) + " " +
                             std::to_string(static_cast<std::int32_t>(main_->Handle()));
    ASSERT_TRUE(PumpUntil([&] { return Record().find("chosen ") != std::string::npos; })) << Record();
    const std::string record = Record();
    EXPECT_NE(record.find(told + "\n"), std::string::npos) << record;
    EXPECT_NE(record.find("chosen 6\n" + expected), std::string::npos) << record << "----\n" << expected;

    // A tool that saved its texts has the controller read them back (561
    // from Tindral); the chooser's panel becomes a picture button.
    chooser_->Logic().NewChosenList(tt_tindral);
    ASSERT_EQ(chooser_->Logic().ChosenTexts[tt_tindral]->FileCount(), 0);
    ASSERT_TRUE(PostMessage(main_->Handle(), kMsgCommand, 561u | 1u << 16, 0));
    ASSERT_TRUE(PumpUntil([&] { return chooser_->Logic().ChosenTexts[tt_tindral]->FileCount() == 6; }));
    EXPECT_EQ(TextLines(*chooser_->Logic().ChosenTexts[tt_tindral]), expected);
    EXPECT_EQ(main_->StatusBar->Bar().Panels[tusp_typein_button].ImageIndex, 38);
}

TEST_F(ChooserHandOverTest, AnEmptyChoiceIsHandedOverAndAFileThatCannotBeWrittenLeavesTheEntryEmpty) {
    // The chooser's status panel of the main window shows it and hides it.
    EXPECT_FALSE(chooser_->isVisible());
    main_->StatusBarPanelClick(main_->StatusBar, tusp_typein_button);
    EXPECT_TRUE(chooser_->isVisible());
    main_->StatusBarPanelClick(main_->StatusBar, tusp_typein_button);
    EXPECT_FALSE(chooser_->isVisible());

    chooser_->Show();
    chooser_->AdvOfficeComboBoxTool->SetItemIndex(1);
    // The test calls the change handler itself after setting the index. Item 1 stands for
    // tt_devodore, whose file is named Voxtal, and item 2 for tt_zuruvizo, whose file is named
    // Prominor.
    chooser_->ToolBoxChange(chooser_->AdvOfficeComboBoxTool);
    ASSERT_EQ(chooser_->ToolBoxTool(), tt_devodore);
    // The tool chosen becomes the controller's last active tool.
    EXPECT_EQ(main_->Hub().LastActiveTool(), tt_devodore);
    {
        // The folder shown holds only a folder: the chooser says why no
        // texts reach the tool (as the next test checks), then hands over.
        MessageBoxTestMode boxes;
        boxes.QueueAnswer(mrOk);
        chooser_->ButtonClose->Click();
        EXPECT_EQ(boxes.Transcript().size(), 1u);
    }
    const UnicodeString voxtal = chooser_->Logic().ChosenTexts[tt_devodore]->TempFilename();
    EXPECT_EQ(ExtractFileName(voxtal), u"Voxtal.chosen_texts");
    EXPECT_TRUE(FileExists(voxtal));
    EXPECT_EQ(FixedWideText(SharedEntry(tt_devodore).filename), voxtal);
    EXPECT_EQ(SharedEntry(tt_devodore).filecount, 0);

    // A folder where Prominor's hand-over file should go cannot be written.
    chooser_->Show();
    chooser_->AdvOfficeComboBoxTool->SetItemIndex(2);
    chooser_->ToolBoxChange(chooser_->AdvOfficeComboBoxTool);
    const UnicodeString prominor = chooser_->Logic().ChosenTexts[tt_zuruvizo]->TempFilename();
    // Whatever stands at this path is removed first, since create_directories cannot make a folder
    // where a file already is.
    fs::remove_all(Utf16ToUtf8(prominor));
    fs::create_directories(Utf16ToUtf8(prominor));
    // An earlier name and count are put in the entry, so that finding it empty below shows that
    // the failed hand-over cleared it.
    SetChosenTextFiles(tt_zuruvizo, u"earlier.chosen_texts", 5);
    MessageBoxTestMode boxes;
    // The first box reports that the folder has no texts, the second names the file that could not
    // be written.
    boxes.QueueAnswers({mrOk, mrOk});
    chooser_->ButtonClose->Click();
    // Cleared before the checks, since a failed ASSERT would leave the test early with the folder
    // still in place.
    fs::remove_all(Utf16ToUtf8(prominor));
    ASSERT_EQ(boxes.Transcript().size(), 2u);
    EXPECT_NE(boxes.Transcript()[1].Text.find(prominor), UnicodeString::npos)
        << Utf16ToUtf8(boxes.Transcript()[1].Text);
    EXPECT_EQ(FixedWideText(SharedEntry(tt_zuruvizo).filename), u"");
    EXPECT_EQ(SharedEntry(tt_zuruvizo).filecount, 0);
    EXPECT_FALSE(chooser_->isVisible());
}

TEST_F(ChooserHandOverTest, OkOverAFolderWithoutTextsSaysSoAndOverUnstoredTextsSaysNothing) {
    fs::create_directories(Utf16ToUtf8(Path(u"empty")));
    fs::create_directories(Utf16ToUtf8(Path(u"texts")));
    std::ofstream(Utf16ToUtf8(Path(u"texts/a.txt"))) << "a text";
    struct Case {
        const char16_t* folder;
        bool told;
    };
    // The folder empty holds nothing and b only the folder sub, so both bring the message. The
    // folder texts holds a.txt, which was never stored as a choice, and OK passes over that in
    // silence.
    for (const Case& c : {Case{u"empty", true}, Case{u"b", true}, Case{u"texts", false}}) {
        chooser_->Show();
        chooser_->Logic().GoToFolder(Path(c.folder));
        // A new one for each case, so the transcript holds only this case's boxes; in the silent
        // case the queued answer goes unused.
        MessageBoxTestMode boxes;
        boxes.QueueAnswer(mrOk);
        chooser_->ButtonClose->Click();
        const auto shown = boxes.Transcript();
        if (!c.told) {
            EXPECT_TRUE(shown.empty()) << Utf16ToUtf8(c.folder);
            continue;
        }
        ASSERT_EQ(shown.size(), 1u) << Utf16ToUtf8(c.folder);
        EXPECT_EQ(shown[0].Title, u"Information");
        EXPECT_TRUE(shown[0].Text.starts_with(u"There are no texts in the folder " + Path(c.folder)))
            << Utf16ToUtf8(shown[0].Text);
        EXPECT_TRUE(shown[0].Text.ends_with(u", so none were chosen.")) << Utf16ToUtf8(shown[0].Text);
        // The empty choice still reaches the tool, as OK always hands over.
        EXPECT_FALSE(chooser_->isVisible());
    }
}

} // namespace
} // namespace kn
