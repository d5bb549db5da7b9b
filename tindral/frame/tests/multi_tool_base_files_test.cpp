// Opening and saving a tool's result files through the tool window: the
// save with its notes, reopening, the question before shown data are
// closed, other tools' files, drops, the controller's hand-over, merging,
// the last-file items and opening files a result names.
#include "core/shell/korvaneholder.h"
#include "core/shell/tests/log_capture.h"
#include "core/zudedevance/whole_tindral_holder.h"
#include "genpack1/my_types.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/message_box.h"
#include "sharedbuf/sharedbuf_tables.h"
#include "tindral/frame/MainToolsF.h"
#include "tindral/frame/multi_tool_base_files.h"
#include "tindral/frame/tests/frame_fixture.h"

#include <QVariant>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace kn {
namespace {

using test_support::FrameFixture;
using test_support::LogCapture;

constexpr std::uint32_t kEnglish = 1033;

// A tool window of the zudedevancer's kind: its holder is the zudedevance
// holder, its notes sit in a memo, and it reads a file as it opens it.
class TFilesForm : public TMainToolsForm {
public:
    // The memo is made and hooked up before DoCreate, so code that runs there already gets a
    // non-null NotesMemo(). The tag handler is only borrowed and must outlive the form.
    explicit TFilesForm(TTindralTextTagHandler* tags) : TMainToolsForm(nullptr), tags_(tags) {
        SetName(u"FilesForm");
        Notes = new TMemo(this);
        Notes->SetParent(this);
        Notes->SetOnChange(TNotifyEvent(this, &TFilesForm::NotesChanged));
        DoCreate();
    }
    TMemo* Notes = nullptr;
    // Counts the reads begun, not those that succeed: it goes up once the base has agreed to the
    // opening and before the file is read. A test can thus tell a file refused beforehand (0) from
    // one that failed while being read (1).
    int reads = 0;

    TMemo* NotesMemo() override { return Notes; }
    // The base is called for what it does besides, and its result is not used. Whatever ListType
    // is asked for, the holder returned is a zudedevance one, and the caller takes ownership, as
    // NewData does through fData.reset.
    TKorvaneholder* CreateDataHolder(TKorvaneList ListType) override {
        TMainToolsForm::CreateDataHolder(ListType);
        return new T_WholeTindralHolder(lt_zudedevance_list, nullptr, tags_, false, false);
    }
    // The base decides first whether the opening may go on. After that FinishOpeningFile must run
    // on success and on failure alike, so an exception from the reader is turned into loaded =
    // false instead of leaving this method.
    bool StartOpeningFile(TForm* Form) override {
        if (!TMainToolsForm::StartOpeningFile(Form))
            return false;
        ++reads;
        bool loaded = false;
        try {
            loaded = fData->ReadWholeFromFile(fData->MainFile.filename, current_tool_var).b1 != 0;
        } catch (const std::exception&) {
            loaded = false;
        }
        FinishOpeningFile(loaded);
        return loaded;
    }
    // A new, unsaved zudedevance with a note.
    void NewData(const UnicodeString& note) {
        // This destroys the previous holder without asking anything, so a pointer taken from fData
        // earlier is no longer valid.
        fData.reset(CreateDataHolder(lt_zudedevance_list));
        fData->MainFile.ListType = lt_zudedevance_list;
        fData->MainNotes().Add(note);
        Notes->Lines().Assign(fData->MainNotes());
        // Cleared after the memo is filled, because a change in the memo runs NotesChanged, which
        // would mark fresh data as modified.
        NotesModified = false;
        SetToolWindowHasData(true);
    }

private:
    void NotesChanged(TObject*) { NotesModified = true; }
    TTindralTextTagHandler* tags_;
};

// Gives each test an empty folder, a form running as tt_tindral, and recorders for message boxes
// and file dialogs. A test queues the answers first, then acts, then reads the transcripts to see
// what was asked.
class ToolFilesTest : public FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        current_tool_var = tt_tindral;
        CurrentMainFile = TKN_MainFile_rec{};
        folder_ = TempFolder() + "/tool_files";
        // Anything left by a run that broke off is removed first, so that no test finds a file it
        // did not write.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        tags_ = std::make_unique<TTindralTextTagHandler>(kEnglish, 1252);
        form_ = std::make_unique<TFilesForm>(tags_.get());
        form_->Widget()->setAttribute(Qt::WA_DontShowOnScreen);
        form_->resize(700, 500);
        boxes_.emplace();
        files_.emplace();
        // Messages told during the set-up are dropped, so Told() in a test speaks only of what the
        // test itself caused.
        ForgetTold();
    }
    void TearDown() override {
        if (form_ != nullptr) {
            // The flag is cleared so that closing the form has no modified notes to ask about. The
            // form also goes before the two recorders, so a box or dialog raised while it closes
            // would still be caught by them.
            form_->NotesModified = false;
            form_.reset();
        }
        files_.reset();
        boxes_.reset();
        std::filesystem::remove_all(folder_);
        FrameFixture::TearDown();
    }
    UnicodeString Path(const std::string& name) const { return Utf8ToUtf16(folder_ + "/" + name); }
    // A saved zudedevance holding the note.
    UnicodeString SavedZudedevance(const std::string& name, const UnicodeString& note) {
        T_WholeTindralHolder holder(lt_zudedevance_list, nullptr, tags_.get(), false, false);
        holder.MainFile.ListType = lt_zudedevance_list;
        holder.MainNotes().Add(note);
        // The height of 300 comes before the width of 400. The test that reopens a file expects
        // these same two numbers.
        EXPECT_TRUE(holder.SaveToFile(Path(name), 300, 400, 96));
        return Path(name);
    }
    // A word list, saved as the word-list tool saves it.
    UnicodeString SavedWordList(const std::string& name) {
        // current_tool_var is global, so the running tool is kept here and put back after the
        // save. Otherwise the rest of the test would go on as tt_devodore.
        const tool_type running = current_tool_var;
        current_tool_var = tt_devodore;
        TKorvaneholder holder(nullptr, nullptr, TTextsett_rec32{}, false, false, nullptr, nullptr);
        holder.MainFile.ListType = lt_word_list;
        EXPECT_TRUE(holder.SaveToFile(Path(name), 0, 0, 96));
        current_tool_var = running;
        return Path(name);
    }
    std::vector<ShownMessageBox> Boxes() const { return boxes_->Transcript(); }
    // Reads the notes in the data holder, not the text in the memo, and needs fData to be set.
    std::string Notes() const { return Utf16ToUtf8(form_->fData->MainNotes().Text()); }

    std::string folder_;
    // Declared before form_, which keeps a plain pointer to it. Members are destroyed in reverse
    // order, so the handler outlives the form even if TearDown did not reset the form first.
    std::unique_ptr<TTindralTextTagHandler> tags_;
    std::unique_ptr<TFilesForm> form_;
    std::optional<MessageBoxTestMode> boxes_;
    std::optional<FileDialogTestMode> files_;
};

TEST_F(ToolFilesTest, ASaveAsksForANameWritesTheToolsFileAndMakesItTheLastOne) {
    LogCapture log("tool_files_save.log");
    form_->NewData(u"first note");
    // This line goes into the memo only. The holder still has just the first note until the save.
    form_->Notes->Lines().Add(u"typed later");
    const UnicodeString file = Path("a.tdr");
    files_->QueueAnswer(file);
    // One OK is queued for the single box that reports the save, and that box has to name the
    // file.
    boxes_->QueueAnswer(mrOk);
    bool saved = false;
    form_->SaveData(nullptr, saved);
    ASSERT_TRUE(saved);

    // The zudedevancer's check record: its signature and its list type.
    const std::string bytes = test_support::ReadWholeFile(Utf16ToUtf8(file));
    // ASSERT ends the test here if the file is too short, before memcpy reads from the bytes.
    ASSERT_GE(bytes.size(), 57u);
    TCheckSignature check{};
    std::memcpy(&check, bytes.data(), sizeof check);
    EXPECT_EQ(check.signature, CurrentSignature[tt_tindral]);
    EXPECT_EQ(DiskFileType(check), lt_zudedevance_list);
    EXPECT_TRUE(log.Holds("saving:" + Utf16ToUtf8(file))) << log.Text();
    const std::vector<ShownMessageBox> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].Text.find(file), UnicodeString::npos);
    // The same number 615 is expected after a successful opening, and must be absent after one
    // that failed.
    EXPECT_TRUE(Told(615));
    EXPECT_EQ(UnicodeString(GetLastMainToolFileName(tt_tindral)), file);
    EXPECT_EQ(form_->Caption(), u"a.tdr (not Unicode)");
    EXPECT_FALSE(form_->NotesModified);

    // A second save goes to the same file without asking.
    form_->Notes->Lines().Add(u"third");
    boxes_->QueueAnswer(mrOk);
    form_->SaveData(nullptr, saved);
    EXPECT_TRUE(saved);
    // The transcript still holds the dialog of the first save, so a size of 1 means the second
    // save opened none.
    EXPECT_EQ(files_->Transcript().size(), 1u);
}

TEST_F(ToolFilesTest, ReopeningShowsTheNotesAndTheSavedWindowSize) {
    LogCapture log("tool_files_open.log");
    const UnicodeString file = SavedZudedevance("b.tdr", u"the saved note");
    files_->QueueAnswer(file);
    form_->OpenChosenFile(form_.get());
    ASSERT_TRUE(form_->HasData());
    EXPECT_EQ(form_->fData->MainFile.filename, file);
    // TFilesForm does not copy notes into the memo when it reads a file, so finding the text here
    // shows that the base window does it.
    EXPECT_EQ(form_->Notes->Text().find(u"the saved note") != UnicodeString::npos, true);
    EXPECT_TRUE(log.Holds("trying to open " + Utf16ToUtf8(file))) << log.Text();
    EXPECT_TRUE(log.Holds("showing " + Utf16ToUtf8(file))) << log.Text();
    EXPECT_TRUE(Told(615));
    EXPECT_EQ(UnicodeString(GetLastMainToolFileName(tt_tindral)), file);

    form_->Show();
    Pump();
    // The saved size is neither 2000 nor the 700 by 500 the fixture gave the form, so a height of
    // 300 and a width of 400 can only have come from the file. Pump lets the resize take effect
    // before it is measured.
    form_->ApplySavedWindowSize(2000, 2000);
    Pump();
    EXPECT_EQ(form_->ClientWidget()->height(), 300);
    EXPECT_EQ(form_->ClientWidget()->width(), 400);
}

TEST_F(ToolFilesTest, OpeningOverModifiedDataAsksOnceAndCancelKeepsThem) {
    const UnicodeString other = SavedZudedevance("other.tdr", u"other");
    form_->NewData(u"mine");
    form_->NotesModified = true;
    // The address is kept so that Cancel can be shown to leave the very same holder in place, not
    // merely an equal one.
    TKorvaneholder* mine = form_->fData.get();

    files_->QueueAnswer(other);
    boxes_->QueueAnswer(mrCancel);
    form_->OpenChosenFile(form_.get());
    EXPECT_EQ(form_->fData.get(), mine);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].ButtonSet, mbYesNoCancel);
    EXPECT_EQ(form_->reads, 0);

    // A caller that has just asked (the source-text page's Open) is not
    // asked again: No there, and the file opens without a second question.
    boxes_->ClearTranscript();
    // NotesModified is still true from above, so this flag alone keeps the question away. No box
    // answer is queued for this second opening.
    form_->DataCloseAsked = true;
    files_->QueueAnswer(other);
    form_->OpenChosenFile(form_.get());
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(form_->fData->MainFile.filename, other);
}

TEST_F(ToolFilesTest, AnotherToolsFileIsRefusedNamingItsToolAndLeavesAZeroRecord) {
    const UnicodeString words = SavedWordList("words.lst");
    files_->QueueAnswer(words);
    boxes_->QueueAnswer(mrOk);
    // Starts as true so that the refusal must be seen to write false.
    bool ok = true;
    form_->ChooseFileToOpen(form_.get(), ok);
    EXPECT_FALSE(ok);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].Text.find(u"Voxtal"), UnicodeString::npos) << Utf16ToUtf8(Boxes()[0].Text);
    EXPECT_TRUE(CurrentMainFile.filename.empty());
    EXPECT_EQ(static_cast<int>(CurrentMainFile.ListType), 0);
    EXPECT_EQ(CurrentMainFile.Number_within_Zipfile, 0);

    // Dropped, it does nothing at all.
    boxes_->ClearTranscript();
    // The dialog's refusal shows a box naming the right tool, but a drop of the same file just
    // returns false.
    EXPECT_FALSE(form_->DroppedFiles({words}));
    EXPECT_FALSE(form_->HasData());
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ToolFilesTest, AFileCutShortIsReportedAndNothingOfItStaysOnShow) {
    const UnicodeString whole = SavedZudedevance("whole.tdr", u"whole");
    const std::string bytes = test_support::ReadWholeFile(Utf16ToUtf8(whole));
    const UnicodeString cut = Path("cut.tdr");
    // Eighty bytes keep enough of the beginning for the file to be taken as the tool's own. It is
    // therefore accepted and the read begins, as reads == 1 shows, and only then does it fail.
    test_support::WriteFileWhole(Utf16ToUtf8(cut), bytes.substr(0, 80));
    files_->QueueAnswer(cut);
    boxes_->QueueAnswer(mrOk);
    form_->OpenChosenFile(form_.get());
    EXPECT_EQ(form_->reads, 1);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].Text.find(cut), UnicodeString::npos);
    EXPECT_FALSE(form_->HasData());
    EXPECT_EQ(form_->Caption(), u"Tindral");
    EXPECT_FALSE(Told(615));
}

TEST_F(ToolFilesTest, OfThreeDroppedFilesOnlyTheFirstOpens) {
    const UnicodeString a = SavedZudedevance("a.tdr", u"a");
    const UnicodeString b = SavedZudedevance("b.tdr", u"b");
    const UnicodeString c = SavedZudedevance("c.tdr", u"c");
    EXPECT_TRUE(form_->DroppedFiles({a, b, c}));
    // One read means that b and c are not opened and then replaced; they are not read at all.
    EXPECT_EQ(form_->reads, 1);
    EXPECT_EQ(form_->fData->MainFile.filename, a);
}

TEST_F(ToolFilesTest, TheControllersHandOverOpensOnlyTheToolsOwnFiles) {
    // NewData leaves NotesModified false, so the hand-over accepted below replaces this data with
    // no question and needs no queued answer.
    form_->NewData(u"mine");
    TKorvaneholder* mine = form_->fData.get();
    auto hand_over = [&](const UnicodeString& file) {
        // The path does not travel in the message but through this shared name, so it has to be
        // set before the command is delivered. The message's own number packs 613 in the low 16
        // bits and 16 in the high ones.
        SetMyTempFilename(file.c_str());
        TMessage message{0x401, 613u | (16u << 16), 0, 0};
        form_->WMControllerCommand(message);
    };
    // A word list handed over is passed by silently: the holder stays the same object and no box
    // appears.
    hand_over(SavedWordList("words.lst"));
    EXPECT_EQ(form_->fData.get(), mine);
    EXPECT_TRUE(Boxes().empty());

    const UnicodeString file = SavedZudedevance("handed.tdr", u"handed");
    hand_over(file);
    EXPECT_EQ(form_->fData->MainFile.filename, file);
}

TEST_F(ToolFilesTest, AMergeRefusesTheSameFileUnderAnyNameAndNamesTheMergedDocument) {
    const UnicodeString a = SavedZudedevance("a.tdr", u"note of a");
    const UnicodeString b = SavedZudedevance("b.tdr", u"note of b");
    // The link gives a.tdr a second path. Comparing the two paths as text would miss that they are
    // one file, and a would be merged with itself.
    std::filesystem::create_symlink(folder_ + "/a.tdr", folder_ + "/link.tdr");
    files_->QueueAnswer(a);
    form_->OpenChosenFile(form_.get());
    ASSERT_TRUE(form_->HasData());

    for (const UnicodeString& same : {a, Path("link.tdr")}) {
        boxes_->ClearTranscript();
        files_->QueueAnswer(same);
        boxes_->QueueAnswer(mrOk);
        form_->MergeWithFile(nullptr);
        ASSERT_EQ(Boxes().size(), 1u) << Utf16ToUtf8(same);
        // The box names the path that was chosen, so for the second round it shows link.tdr and
        // not the a.tdr it leads to.
        EXPECT_NE(Boxes()[0].Text.find(same), UnicodeString::npos);
        EXPECT_EQ(form_->fData->MainFile.filename, a);
    }

    boxes_->ClearTranscript();
    files_->QueueAnswer(b);
    form_->MergeWithFile(nullptr);
    EXPECT_TRUE(Boxes().empty());
    // Only the first name loses its extension, and both keep their folders: /t/a.tdr and /t/b.tdr
    // give "/t/a and /t/b.tdr".
    const UnicodeString merged = ChangeFileExt(a, u"") + u" and " + b;
    EXPECT_NE(Notes().find(Utf16ToUtf8(u"procedure: merge " + b + u" with " + a)), std::string::npos)
        << Notes();
    EXPECT_EQ(form_->Caption(), merged);
    // With the file name emptied, a later save cannot silently write the merged data over a.tdr.
    EXPECT_TRUE(form_->fData->MainFile.filename.empty());

    // The next save asks, offering the merged name.
    files_->QueueAnswer(u"");
    // Starts as true, so the save must set it to false when no name is chosen.
    bool saved = true;
    form_->SaveData(nullptr, saved);
    EXPECT_FALSE(saved);
    ASSERT_FALSE(files_->Transcript().empty());
    // The dialogs of the opening and the merges are in this transcript too, so the save's dialog
    // is the last entry.
    EXPECT_EQ(files_->Transcript().back().FileName, merged);
}

TEST_F(ToolFilesTest, TheLastFileItemShowsTheFileBeforeTheOpeningAndKeepsTheRealName) {
    const UnicodeString a = SavedZudedevance("a.tdr", u"a");
    const UnicodeString b = SavedZudedevance("b.tdr", u"b");
    SetLastMainToolFileName(a.c_str());
    form_->AddLastFileItems();
    ASSERT_EQ(form_->PopupMenuLastFile->Items()->Count(), 1);
    TMenuItem* item = form_->PopupMenuLastFile->Items()->Items(0);
    files_->QueueAnswer(b);
    form_->OpenChosenFile(form_.get());
    // The item keeps offering a, the file shown before, while the stored last name has already
    // moved on to b. The item thus leads back to the previous file instead of to the one now open.
    EXPECT_EQ(LastFileItemPath(*item), a);
    EXPECT_EQ(UnicodeString(GetLastMainToolFileName(tt_tindral)), b);

    // A name holding "&" opens from its item.
    const UnicodeString amp = SavedZudedevance("rock & roll.tdr", u"amp");
    SetLastMainToolFileName(amp.c_str());
    // Storing a new last name does not change the item by itself, so it is refreshed before its
    // caption is checked.
    RefreshLastFileMenuItem(*item);
    // A single "&" in a menu caption marks a shortcut letter, so it is doubled for display. The
    // click below must still open the path with one "&".
    EXPECT_EQ(item->Caption(), Path("rock && roll.tdr"));
    form_->Lastfile1Click(item);
    EXPECT_EQ(form_->fData->MainFile.filename, amp);

    // A line break in a name shows as "\N".
    SetLastMainToolFileName(u"/x/one\ntwo.tdr");
    // This file need not exist, since only the caption and the path behind it are checked. The
    // caption holds a backslash and an N, while the path keeps the real line break.
    RefreshLastFileMenuItem(*item);
    EXPECT_EQ(item->Caption(), u"/x/one\\Ntwo.tdr");
    EXPECT_EQ(LastFileItemPath(*item), u"/x/one\ntwo.tdr");
}

TEST_F(ToolFilesTest, FilesAResultNamesOpenInTheBrowserOrEditorButNeverRun) {
    // xdg-open and the editor are the recording partner.
    const std::string bin = folder_ + "/bin";
    std::filesystem::create_directories(bin);
    std::filesystem::create_symlink(Utf16ToUtf8(ProgramFolder()) + "frame_fake_opener", bin + "/xdg-open");
    const std::string record = folder_ + "/opened.txt";
    // PATH holds only this folder, so a search for xdg-open finds the recording partner and not a
    // program of the machine. VISUAL leads to the same partner, and EDITOR is given no value.
    ScopedEnv path("PATH", bin.c_str());
    ScopedEnv opened_record("KN_FRAME_OPENED", record.c_str());
    ScopedEnv visual("VISUAL", (bin + "/xdg-open").c_str());
    ScopedEnv editor("EDITOR", nullptr);
    // The mode is set by chmod because the execute bit is what makes tool.txt differ from
    // notes.txt; the content is the same.
    auto made = [&](const std::string& name, mode_t mode) {
        const UnicodeString file = Path(name);
        test_support::WriteFileWhole(Utf16ToUtf8(file), "x");
        ::chmod(Utf16ToUtf8(file).c_str(), mode);
        return file;
    };
    const UnicodeString page = made("page.Htm", 0600);
    const UnicodeString text = made("notes.txt", 0600);
    const UnicodeString program = made("tool.txt", 0700);
    const UnicodeString entry = made("start.desktop", 0600);

    // The one Yes is for the page. The text file then opens without a question, so the count of
    // boxes stays at 1.
    boxes_->QueueAnswer(mrYes);
    OpenFileInViewer(0, page);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].ButtonSet & Buttons(mbYes), Buttons(mbYes));
    OpenFileInViewer(0, text);
    EXPECT_EQ(Boxes().size(), 1u);
    // The opener runs as a process of its own and writes its record in its own time, so the test
    // waits until both names are there.
    ASSERT_TRUE(test_support::WaitUntil([&] {
        const std::string opened = test_support::ReadWholeFile(record);
        return opened.find("page.Htm") != std::string::npos && opened.find("notes.txt") != std::string::npos;
    })) << test_support::ReadWholeFile(record);

    // Each is refused for a different reason: an execute bit in spite of the .txt ending, a
    // desktop entry, a name without its folder, and a file that does not exist. notes.txt itself
    // was opened above by its full path.
    for (const UnicodeString& refused : {program, entry, UnicodeString(u"notes.txt"), Path("missing.txt")}) {
        boxes_->ClearTranscript();
        boxes_->QueueAnswer(mrOk);
        OpenFileInViewer(0, refused);
        ASSERT_EQ(Boxes().size(), 1u) << Utf16ToUtf8(refused);
        EXPECT_NE(Boxes()[0].Text.find(refused), UnicodeString::npos);
    }
    const std::string all_opened = test_support::ReadWholeFile(record);
    EXPECT_EQ(all_opened.find("tool.txt"), std::string::npos);
    EXPECT_EQ(all_opened.find("start.desktop"), std::string::npos);
}

TEST_F(ToolFilesTest, EveryWayOfOpeningAsksOnceOverModifiedDataAndCancelKeepsThem) {
    const UnicodeString file = SavedZudedevance("wanted.tdr", u"wanted");
    struct Way {
        const char* name;
        std::function<void()> open;
    };
    TMenuItem* item = nullptr;
    const Way ways[] = {
        {"drop", [&] { form_->DroppedFiles({file}); }},
        {"hand-over",
         [&] {
             SetMyTempFilename(file.c_str());
             TMessage message{0x401, 613u | (16u << 16), 0, 0};
             form_->WMControllerCommand(message);
         }},
        {"last-file item",
         [&] {
             SetLastMainToolFileName(file.c_str());
             // Each way is called twice, so the item is added on the first call only and used
             // again on the second. The lambdas hold item and file by reference, and both outlive
             // the loop.
             if (item == nullptr) {
                 form_->AddLastFileItems();
                 item = form_->PopupMenuLastFile->Items()->Items(0);
             }
             RefreshLastFileMenuItem(*item);
             form_->Lastfile1Click(item);
         }},
    };
    for (const Way& way : ways) {
        // The way before has left its file open, so each round starts again from new, modified
        // data. NewData asks nothing itself.
        form_->NewData(u"mine");
        form_->NotesModified = true;
        const TKorvaneholder* mine = form_->fData.get();
        // The counter runs on through all the ways, so each round compares it with its own
        // starting value.
        const int reads = form_->reads;
        boxes_->ClearTranscript();
        boxes_->QueueAnswer(mrCancel);
        way.open();
        EXPECT_EQ(form_->fData.get(), mine) << way.name;
        EXPECT_EQ(form_->reads, reads) << way.name;
        ASSERT_EQ(Boxes().size(), 1u) << way.name;
        EXPECT_EQ(Boxes()[0].ButtonSet, mbYesNoCancel) << way.name;

        // No: asked once more, and the file opens.
        boxes_->ClearTranscript();
        boxes_->QueueAnswer(mrNo);
        // Cancel has left the notes modified, so the same way must ask again here, and exactly
        // once.
        way.open();
        EXPECT_EQ(Boxes().size(), 1u) << way.name;
        ASSERT_TRUE(form_->HasData()) << way.name;
        EXPECT_EQ(form_->fData->MainFile.filename, file) << way.name;
    }
}

TEST_F(ToolFilesTest, ABatchMemberReplacesTheDataOnlyWhenTheQuestionAllowsIt) {
    form_->NewData(u"mine");
    form_->NotesModified = true;
    const TKorvaneholder* mine = form_->fData.get();
    // Starts as true so that Cancel is seen to set it to false.
    bool result = true;
    boxes_->QueueAnswer(mrCancel);
    EXPECT_FALSE(form_->FinishBatchMemberOpen(false, lt_zudedevance_list, u"results.zip", 2, result));
    EXPECT_FALSE(result);
    EXPECT_EQ(form_->fData.get(), mine);

    boxes_->QueueAnswer(mrNo);
    // False as the first argument is the call made before a member is read: once the question
    // allows it, the old data go and CurrentMainFile gets the list type. The call with true below
    // comes after the reading.
    EXPECT_TRUE(form_->FinishBatchMemberOpen(false, lt_zudedevance_list, u"results.zip", 2, result));
    EXPECT_FALSE(form_->HasData());
    EXPECT_EQ(CurrentMainFile.ListType, lt_zudedevance_list);

    // The member read: shown under the batch's name, with no file of its
    // own, so that a save asks for one.
    boxes_->ClearTranscript();
    form_->NewData(u"member");
    // The name is filled in by hand, as reading a member would leave one, so that the call can be
    // seen to empty it.
    form_->fData->MainFile.filename = Path("member.tdr");
    result = true;
    EXPECT_TRUE(form_->FinishBatchMemberOpen(true, lt_zudedevance_list, u"results.zip", 2, result));
    EXPECT_TRUE(form_->HasData());
    EXPECT_TRUE(form_->fData->MainFile.filename.empty());
    EXPECT_EQ(form_->Caption(), u"Batch (results.zip) #2");
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ToolFilesTest, EachToolAcceptsItsOwnFilesAndTheAlignerTakesTextsToAlign) {
    const UnicodeString words = SavedWordList("words.lst");
    const UnicodeString conc = SavedZudedevance("conc.tdr", u"conc");
    const UnicodeString subtitles = Path("film.en_srt");
    const UnicodeString capitals = Path("NOTES.TXT");
    const UnicodeString plain = Path("plain.dat");
    // All three files hold the same text, so only their names can explain why the aligner takes
    // two of them and refuses plain.dat. The capitals in NOTES.TXT make no difference.
    for (const UnicodeString& text : {subtitles, capitals, plain})
        test_support::WriteFileWhole(Utf16ToUtf8(text), "just some text\n");
    struct Case {
        UnicodeString file;
        int tool;
        bool accepted;
        TKorvaneList list_type;
        // What the refusal says besides the file's name.
        const char16_t* refusal;
    };
    const Case cases[] = {
        {conc, tt_tindral, true, lt_zudedevance_list, nullptr},
        {words, tt_devodore, true, lt_word_list, nullptr},
        {subtitles, tt_viewer_aligner, true, lt_aligner_plaintext_list, nullptr},
        {capitals, tt_viewer_aligner, true, lt_aligner_plaintext_list, nullptr},
        // A saved word list is named as one, with where the suite reads it.
        {words, tt_tindral, false, lt_none_in_use, u"is a saved word list, a file of Voxtal"},
        {words, tt_viewer_aligner, false, lt_none_in_use, u"is a saved word list, a file of Voxtal"},
        {conc, tt_devodore, false, lt_none_in_use, u"is a file of Tindral"},
        // A file of no tool at all is not said to be another tool's.
        {subtitles, tt_tindral, false, lt_none_in_use, u"is not a Korvane file"},
        {plain, tt_viewer_aligner, false, lt_none_in_use, u"is not a Korvane file"},
    };
    for (const Case& c : cases) {
        const std::string name = Utf16ToUtf8(c.file) + " for tool " + std::to_string(c.tool);
        boxes_->ClearTranscript();
        // An answer is queued only where a box is expected, so none is left over for a later case.
        if (!c.accepted)
            boxes_->QueueAnswer(mrOk);
        TKN_MainFile_rec rec;
        rec.filename = c.file;
        // The tool is passed in, while current_tool_var stays tt_tindral for every case, so the
        // verdict has to follow the argument.
        EXPECT_EQ(AcceptFileForTool(rec, c.tool), c.accepted) << name;
        if (c.accepted) {
            EXPECT_EQ(rec.ListType, c.list_type) << name;
            EXPECT_EQ(rec.filename, c.file) << name;
            EXPECT_TRUE(Boxes().empty()) << name;
        } else {
            // Refused: reported, and the record is all zero.
            ASSERT_EQ(Boxes().size(), 1u) << name;
            // The path and the reason must stand next to each other in one sentence, so a box that
            // merely holds both somewhere fails.
            EXPECT_NE(Boxes()[0].Text.find(c.file + u" " + c.refusal), UnicodeString::npos)
                << name << ": " << Utf16ToUtf8(Boxes()[0].Text);
            EXPECT_TRUE(rec.filename.empty()) << name;
            EXPECT_EQ(static_cast<int>(rec.ListType), 0) << name;
        }
    }
}

} // namespace
} // namespace kn
