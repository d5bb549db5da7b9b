/*
 * Runs the text chooser's logic without its window: a fake view holds selections, ticks and
 * answers, a fake shell gives types and icons, and message boxes are answered from a queue, while
 * files, folders and archives are real ones in a temporary folder. A test sets the view, lists a
 * folder, queues the answers and then calls a command, in that order, because the logic reads the
 * view and asks its questions during the call. Results are read from the view, the chosen list,
 * the shared buffer and the disk. Derived fixtures add message windows for the hand-over and extra
 * texts for the commands.
 */
#include "core/shell/kvane_minimal.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/JulianDateRoutines.h"
#include "genpack1/Kdef.h"
#include "genpack1/ZivUdaVu.h"
#include "genpack1/file_utils_folders.h"
#include "genpack1/julian_date_and_time.h"
#include "genpack1/kdef_mini.h"
#include "genpack1/my_types.h"
#include "genpack1/my_types_mini.h"
#include "korvane/Korvane_file_chooseU_logic.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/sysutils.h"
#include "platform/testing/file_size_limit.h"
#include "platform/testing/mode_bits_bind_root.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_dialog.h"
#include "platform/win/file_services.h"
#include "platform/win/messages.h"
#include "platform/zip/zip_archive.h"
#include "sharedbuf/sharedbuf.h"
#include "sharedbuf/sharedbufShareUnit1.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_tables.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <set>
#include <sys/stat.h>

namespace kn {
namespace {

// The window as the logic sees it: selections, boxes and answers set by the
// test, and what the logic showed kept for it.
class FakeView : public TChooseTextsView {
public:
    // Selections are kept as row numbers into the current listing. A test may set them directly or
    // let the logic do so, and a new listing can make old numbers point at other rows.
    std::vector<std::int32_t> SelectedShellRows() override { return shell_selected; }
    void SelectShellRows(const std::vector<std::int32_t>& rows) override { shell_selected = rows; }
    void SetShellRowCount(std::int32_t count) override { shell_rows = count; }
    void MakeShellRowVisible(std::int32_t) override {}
    std::vector<std::int32_t> SelectedChosenRows() override { return chosen_selected; }
    void SelectChosenRows(const std::vector<std::int32_t>& rows) override { chosen_selected = rows; }
    void SetChosenRowCount(std::int32_t count) override { chosen_rows = count; }
    void MakeChosenRowVisible(std::int32_t) override {}
    void RepaintLists() override {}
    tool_type ToolBoxTool() override { return tool_box; }
    void SetToolBoxTool(tool_type tool) override { tool_box = tool; }
    void ShowShellFolder(const UnicodeString& folder) override { path_box = folder; }
    bool SubFoldersTicked() override { return sub_folders; }
    bool ZipFilesTicked() override { return zip_files; }
    UnicodeString FileSpecText() override { return spec; }
    UnicodeString NotesText() override { return notes; }
    void SetNotesText(const UnicodeString& text) override { notes = text; }
    void SetPanelText(TUtilitiesStatusPanels panel, const UnicodeString& text) override {
        // Keeps the last text of each panel. Reading a panel that was never set gives an empty
        // text, because the map adds the missing entry.
        panels[panel] = text;
    }
    void SetProgress(std::int32_t) override {}
    void SetStopPanelVisible(bool) override {}
    void EnableClearAndOK(bool clear, bool ok) override {
        clear_enabled = clear;
        ok_enabled = ok;
    }
    void FocusOn(TChooserControl control) override { focus = control; }
    // Counts instead of keeping a flag, so nested waits cancel out and a balanced run ends at 0.
    void SetHourglass(bool on) override { hourglass += on ? 1 : -1; }
    bool RunOpenDialog(TChooserFileRequest& request) override { return Answer(request); }
    bool RunSaveDialog(TChooserFileRequest& request) override { return Answer(request); }
    // No text_answer stands for Cancel, which is different from an empty text typed and accepted.
    // The caller's answer is left alone in that case.
    bool AskText(const UnicodeString&, const UnicodeString& prompt, UnicodeString& answer) override {
        EXPECT_EQ(prompt, u"How many?");
        if (!text_answer)
            return false;
        answer = *text_answer;
        return true;
    }
    void OpenDateDialog() override {}
    void PrintChosenList(tool_type) override {}
    bool ToolWindowsOpen() override { return false; }
    HWND ToolListActiveWindow(tool_type) override { return 0; }
    void BringToForeground(HWND) override {}
    void HideChooser() override { hidden = true; }
    void* DialogOwner() override { return nullptr; }

    // A file dialog takes the next queued name (with its filter index);
    // an empty queue is Cancel.
    bool Answer(TChooserFileRequest& request) {
        // Recorded before the answer is filled in, so requests holds what the logic proposed, such
        // as its filter index, and not what the test answered.
        requests.push_back(request);
        if (file_answers.empty())
            return false;
        request.FileName = file_answers.front().first;
        request.FilterIndex = file_answers.front().second;
        file_answers.pop_front();
        return true;
    }

    std::vector<std::int32_t> shell_selected;
    std::vector<std::int32_t> chosen_selected;
    // -1 means the logic has not set a row count yet; an empty list sets 0.
    std::int32_t shell_rows = -1;
    std::int32_t chosen_rows = -1;
    tool_type tool_box = tt_tindral;
    UnicodeString path_box;
    bool sub_folders = false;
    bool zip_files = false;
    UnicodeString spec = u"*.txt";
    UnicodeString notes;
    std::map<TUtilitiesStatusPanels, UnicodeString> panels;
    bool clear_enabled = false;
    bool ok_enabled = false;
    TChooserControl focus = TChooserControl::PathBox;
    int hourglass = 0;
    std::deque<std::pair<UnicodeString, std::int32_t>> file_answers;
    std::vector<TChooserFileRequest> requests;
    std::optional<UnicodeString> text_answer;
    bool hidden = false;
};

// Archives show icon 5, folders 1, other files 2.
class FakeShell : public TShellInformation {
public:
    void Describe(const UnicodeString& full_name, bool is_folder, UnicodeString& type_name,
                  int32_t& icon_index) override {
        // The extension is lowered both here and for the icon, so ".ZIP" and ".zip" give the same
        // type and icon. The folder test comes first, so a folder named like an archive still gets
        // the folder icon.
        type_name = is_folder ? u"folder" : u"type " + LowerCase(ExtractFileExt(full_name));
        icon_index = is_folder ? 1 : LowerCase(ExtractFileExt(full_name)) == u".zip" ? 5 : 2;
    }
};

// The seconds are even on purpose: zip archives keep times in steps of two seconds, so an odd
// second would not come back equal in the checks of FileDate.
const TDateTime kStamp = EncodeDate(2019, 5, 6) + EncodeTime(7, 8, 10, 0);

// The archive the tests store from; the first member is refused.
void WriteCorpus(const UnicodeString& path, bool with_b = true) {
    // The order of the members matters. They are numbered from 1 in the order added, folders and
    // the refused first one included, so a.txt is member 4, b.txt 5 and c.txt 6. Inserting a
    // member above these changes the numbers that the store test expects.
    TZipArchive zip;
    zip.Create(path);
    zip.AddMember(u"../evil.txt", "evil", kStamp, 0x20);
    zip.AddMember(u"2001/", "", kStamp, 0x10);
    zip.AddMember(u"2001/jan/", "", kStamp, 0x10);
    zip.AddMember(u"2001/jan/a.txt", "aaaaa", kStamp, 0x20);
    // The other name takes the same place in the archive, so b.txt disappears while the members
    // after it keep their numbers.
    zip.AddMember(with_b ? u"2001/b.txt" : u"2001/other.txt", "bb", kStamp, 0x20);
    zip.AddMember(u"c.txt", "c", kStamp, 0x20);
    zip.AddMember(u"inner.zip", "zip bytes", kStamp, 0x20);
    zip.AddMember(u"empty.txt", "", kStamp, 0x20);
    zip.Close();
}

// Gives each test a fresh folder with two texts and an archive, shared settings at their defaults
// and a logic made on demand. The helpers name rows by file name, because row numbers change with
// each listing.
class ChooserLogicTest : public TempFileFixture {
protected:
    ChooserLogicTest() : TempFileFixture(u"chooser_logic") {}
    void SetUp() override {
        TempFileFixture::SetUp();
        SetupSharedbufSharing();
        SetAllDefaults();
        SetUserHasUsedKvane(true);
        // The icon numbers are globals. They are saved and set to unknown so that no test starts
        // from numbers found by an earlier one, and TearDown puts them back.
        saved_zip_ = ZipIconIndex;
        saved_folder_ = FolderIconIndex;
        ZipIconIndex = kIconIndexUnknown;
        FolderIconIndex = kIconIndexUnknown;
        // Kept without the closing delimiter, the form in which ShellFolder and the "not found"
        // message give the folder.
        base_ = ExcludeTrailingPathDelimiter(folder_);
        Write(u"plain.txt", "plain text");
        Write(u"notes.txt", "some notes");
        WriteCorpus(Path(u"corpus.zip"));
        // Has to come before the logic is made, since a new logic lists the default folder at
        // once; the files above must exist by then to be counted.
        SetDefaultTextFolder(base_.c_str());
    }
    void TearDown() override {
        // The logic goes first, while the folder it worked in and the icon globals it used are
        // still as it knew them.
        logic_.reset();
        ZipIconIndex = saved_zip_;
        FolderIconIndex = saved_folder_;
        TempFileFixture::TearDown();
    }

    // Making the logic on first use lets a test set the view beforehand, for example the file
    // spec, so that the first listing already follows it.
    TChooseTextsLogic& Logic() {
        if (!logic_)
            logic_ = std::make_unique<TChooseTextsLogic>(view_, shell_);
        return *logic_;
    }
    // Starts again with a new logic, which forgets the questions already answered and the chosen
    // texts. The view is not reset: spec, ticks and selections carry over from before.
    void Fresh() {
        logic_.reset();
        boxes_.ClearTranscript();
        Logic();
    }
    void MakeFolder(std::u16string_view name) {
        std::filesystem::create_directories(Utf16ToUtf8(Path(name)));
    }

    // Finds the row by its name in the present listing. A missing name is reported as a failure
    // and gives -1, so call it only after the folder that holds the name has been listed.
    std::int32_t Row(std::u16string_view shortname) {
        for (int i = 0; i < Logic().FListOfAFolder.Count(); ++i)
            if (Logic().FListOfAFolder.GetDetails(i).Shortname == shortname)
                return i;
        ADD_FAILURE() << "not listed: " << Utf16ToUtf8(shortname);
        return -1;
    }
    std::vector<UnicodeString> Listed() {
        std::vector<UnicodeString> names;
        for (int i = 0; i < Logic().FListOfAFolder.Count(); ++i)
            names.push_back(Logic().FListOfAFolder.GetDetails(i).Shortname);
        return names;
    }
    // Lists the folder again and stores the named rows; the no-tool-window
    // question is answered OK before the others given.
    void Store(std::initializer_list<std::u16string_view> names, std::initializer_list<int> answers = {}) {
        // The order of the queue is the order of the boxes: the no-tool-window question comes
        // before the ones about folders, archives or documents.
        boxes_.QueueAnswer(mrOk);
        boxes_.QueueAnswers(answers);
        StoreListed(names);
    }
    void StoreListed(std::initializer_list<std::u16string_view> names) {
        view_.shell_selected.clear();
        for (auto name : names)
            view_.shell_selected.push_back(Row(name));
        Logic().StoreSelectedItems();
        // An answer left over means that an expected question was not asked. The answers given to
        // Store are therefore a claim about how many boxes appear, not just a convenience.
        EXPECT_EQ(boxes_.PendingAnswers(), 0u);
    }
    // The texts of the boxes shown since the last call, without the
    // no-tool-window question.
    std::vector<UnicodeString> Questions() {
        std::vector<UnicodeString> texts;
        for (const ShownMessageBox& box : boxes_.Transcript())
            if (box.Text.find(u"window is open") == UnicodeString::npos)
                texts.push_back(box.Text);
        // Emptied so that the next call reports just the boxes shown after this one.
        boxes_.ClearTranscript();
        return texts;
    }
    // Full names in list order. Tests that cannot rely on the order sort the result before
    // comparing.
    std::vector<UnicodeString> Chosen() {
        std::vector<UnicodeString> names;
        const TKNFileDetails& list = Logic().CurrentList();
        for (std::int32_t i = 0; i < list.FileCount(); ++i)
            names.push_back(list.FullFilename(i));
        return names;
    }

    MessageBoxTestMode boxes_;
    FakeView view_;
    FakeShell shell_;
    // Declared after the view and the shell it refers to, so it is destroyed before them even if
    // TearDown did not reset it.
    std::unique_ptr<TChooseTextsLogic> logic_;
    UnicodeString base_;
    int32_t saved_zip_ = kIconIndexUnknown;
    int32_t saved_folder_ = kIconIndexUnknown;
};

using Names = std::vector<UnicodeString>;

TEST(ChooserTexts, ToolsCountsSizesAndAttributes) {
    // Tool numbers up to 9 are kept, and 10 and 16 fall back to 0, the controller's own choice.
    EXPECT_EQ(ChooserTool(16), 0);
    EXPECT_EQ(ChooserTool(10), 0);
    EXPECT_EQ(ChooserTool(9), 9);
    EXPECT_EQ(FileCountText(2), u"2 files");
    // A single one is called a "text" while other counts are "files". Thousands are grouped with a
    // comma.
    EXPECT_EQ(FileCountText(1), u"1 text");
    EXPECT_EQ(FileCountText(1500), u"1,500 files");
    EXPECT_EQ(FolderCountText(0), u"0 folders");
    EXPECT_EQ(FolderCountText(1), u"1 folder");

    // A larger unit is used only above twice its size: 2048 bytes stay bytes and 2049 becomes 2Kb,
    // while 2097152 is still 2,048Kb and 3145728 becomes 3Mb. Folders show no size. Among the
    // attributes Z comes first, followed by F for a folder or by the file's own letters, as in ZR.
    const struct {
        TFileItemType kind;
        std::int64_t size;
        std::uint32_t attributes;
        const char16_t* size_text;
        const char16_t* attribute_text;
    } rows[] = {
        {tf_ordinary_file, 3145728, 0, u"3Mb", u""},
        {tf_ordinary_file, 1000, faReadOnly | faHidden, u"1,000 bytes", u"RH"},
        {tf_ordinary_file, 10240, faArchive, u"10Kb", u"A"},
        {tf_ordinary_file, 2097152, 0, u"2,048Kb", u""},
        {tf_ordinary_file, 2048, faSysFile, u"2,048 bytes", u"S"},
        {tf_ordinary_file, 1, 0, u"1 byte", u""},
        {tf_ordinary_file, 0, 0, u"0 bytes", u""},
        {tf_ordinary_file, 2049, 0, u"2Kb", u""},
        {tf_folder, 4096, 0, u"", u""},
        {tf_folder_in_zip, 0, 0, u"", u"ZF"},
        {tf_file_in_zip, 5, 0, u"5 bytes", u"Z"},
        {tf_zip_file, 5, faReadOnly, u"5 bytes", u"ZR"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.size);
        TKNFileItemRec item;
        item.ItemType = row.kind;
        item.Size = row.size;
        item.Attributes = row.attributes;
        EXPECT_EQ(ShellSizeText(item), row.size_text);
        EXPECT_EQ(ShellAttributesText(item), row.attribute_text);
    }
}

TEST_F(ChooserLogicTest, ShowingWorksOnToolZeroForTheControllerAndAnotherToolStartsEmpty) {
    std::vector<tool_type> written;
    // Collects each tool number the logic reports, so the last entry shows what Shown settled on
    // after starting from tt_shell.
    Logic().OnLastActiveToolWritten = [&](tool_type tool) { written.push_back(tool); };
    Logic().SetLastActiveTool(tt_shell);
    Logic().Shown();
    EXPECT_EQ(view_.tool_box, 0);
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written.back(), 0);

    Store({u"plain.txt"});
    EXPECT_EQ(Logic().ChosenTexts[0]->FileCount(), 1);
    // The tool box picks Tindral, then Voxtal again: each starts afresh.
    view_.tool_box = tt_tindral;
    Logic().SelectTool(tt_tindral, true);
    EXPECT_EQ(Logic().CurrentTool(), tt_tindral);
    EXPECT_EQ(view_.chosen_rows, 0);
    // Going back to tool 0 must empty its list too, although it held plain.txt when Tindral was
    // picked.
    view_.tool_box = static_cast<tool_type>(0);
    Logic().SelectTool(static_cast<tool_type>(0), true);
    EXPECT_EQ(Logic().ChosenTexts[0]->FileCount(), 0);
    // Showing again while the box shows the last active tool keeps the list.
    Store({u"plain.txt"});
    Logic().Shown();
    EXPECT_EQ(Logic().ChosenTexts[0]->FileCount(), 1);
}

TEST_F(ChooserLogicTest, ListingShowsItsCountsAndWalksIntoAndOutOfAnArchive) {
    view_.spec = u"*.txt";
    // Making the logic is enough to list the folder. With "*.txt" the two texts count and
    // corpus.zip does not.
    Logic();
    EXPECT_EQ(view_.panels[tusp_entries], u"2 files");
    EXPECT_EQ(view_.panels[tusp_info], u"0 folders");
    MakeFolder(u"only/one");
    Logic().GoToFolder(Path(u"only"));
    EXPECT_EQ(view_.panels[tusp_entries], u"0 files");
    EXPECT_EQ(view_.panels[tusp_info], u"1 folder");
    Logic().Back();
    EXPECT_EQ(Logic().ShellFolder(), base_);
    EXPECT_EQ(view_.focus, TChooserControl::ShellList);

    // With "*.txt" the archive would not be listed, and Row could not find it to open it.
    view_.spec = u"*.*";
    Logic().ListShellFolder();
    Logic().OpenShellRow(Row(u"corpus.zip"));
    EXPECT_TRUE(Logic().InZipMode());
    // The folder comes first and the files follow in archive order. The member whose name climbs
    // out with "../" is missing from the list.
    EXPECT_EQ(Listed(), (Names{u"2001", u"c.txt", u"inner.zip", u"empty.txt"}));
    EXPECT_EQ(Logic().ShellCellText(Row(u"2001"), 4), u"ZF");
    EXPECT_EQ(Logic().ShellCellText(Row(u"c.txt"), 1), u"1 byte");
    {
        // Dated in the desktop's short date, whatever the suite's defaults.
        const TFormatSettings desktop = UserDefaultFormatSettings;
        UserDefaultFormatSettings.ShortDateFormat = u"yyyy-mm-dd";
        const UnicodeString shown = Logic().ShellCellText(Row(u"c.txt"), 3);
        const UnicodeString expected = FormatDateTime(u"ddddd t", kStamp, UserDefaultFormatSettings);
        UserDefaultFormatSettings = desktop;
        EXPECT_EQ(shown, expected);
        // Comparing the first ten characters with the date in the changed format shows that the
        // format was really used; the check above could also pass if both sides ignored it.
        EXPECT_EQ(shown.substr(0, 10), FormatDateTime(u"yyyy-mm-dd", kStamp)) << Utf16ToUtf8(shown);
    }
    EXPECT_EQ(Logic().ShellCellText(Row(u"2001"), 3), u"");
    EXPECT_EQ(Logic().ShellRowLook(Row(u"c.txt")).Colour, TShellRowColour::Zip);
    Logic().OpenShellRow(Row(u"2001"));
    EXPECT_EQ(Listed(), (Names{u"jan", u"b.txt"}));
    // One step below the top of the archive. Back then undoes one step at a time: first to the top
    // of the archive, then out of it to the folder on disk.
    EXPECT_EQ(Logic().SelectedShellItem.ziplevel, 1);
    Logic().Back();
    EXPECT_EQ(Listed(), (Names{u"2001", u"c.txt", u"inner.zip", u"empty.txt"}));
    Logic().Back();
    EXPECT_FALSE(Logic().InZipMode());
    EXPECT_EQ(Listed(), (Names{u"only", u"corpus.zip", u"notes.txt", u"plain.txt"}));
}

TEST_F(ChooserLogicTest, FoldersAndArchivesAskOneQuestionOnce) {
    MakeFolder(u"sub");
    Write(u"sub/s.txt", "sub text");
    // Listed with "*.*" so that the archive has a row, then switched to "*.txt" before storing.
    // The spec in force during the store decides which files are taken, and no new listing happens
    // in between. Several tests below use the same two steps.
    view_.spec = u"*.*";
    Logic().ListShellFolder();
    view_.spec = u"*.txt";
    view_.sub_folders = true;
    view_.zip_files = true;
    // One answer is queued for two rows. The folder and the archive share a single question that
    // names the spec, the sub-folders and the archives together.
    Store({u"sub", u"corpus.zip"}, {mrOk});
    EXPECT_EQ(Questions(),
              (Names{u"Store *.txt files\rand with ones from any sub-folders\rand with contents of "
                     u".zip files?"}));
    // A member's name is the archive's path, a backslash and then the path inside the archive with
    // forward slashes. The empty member is left out although it fits the mask.
    EXPECT_EQ(Chosen(), (Names{Path(u"sub/s.txt"), Path(u"corpus.zip") + u"\\2001/jan/a.txt",
                               Path(u"corpus.zip") + u"\\2001/b.txt", Path(u"corpus.zip") + u"\\c.txt"}));
    EXPECT_EQ(Logic().fPathContentsAdded, 1);
    EXPECT_TRUE(view_.clear_enabled);
    EXPECT_TRUE(view_.ok_enabled);
    // Storing an archive leaves the listing inside it, so the folder has to be shown again before
    // its rows can be named.
    Logic().GoToFolder(base_);
    Store({u"sub", u"plain.txt"});
    EXPECT_TRUE(Questions().empty());

    // Silencing the no-tool-window question makes later stores ask nothing.
    Fresh();
    // Answers OK and asks not to be reminded in one press. The following store queues no answer,
    // and the transcript still holds one box.
    boxes_.QueueAnswer(mrOk + mrScriptedDontRemind);
    StoreListed({u"plain.txt"});
    EXPECT_TRUE(Logic().NoToolsOpenWarning);
    StoreListed({u"notes.txt"});
    EXPECT_EQ(boxes_.Transcript().size(), 1u);
    EXPECT_EQ(Chosen(), (Names{Path(u"plain.txt"), Path(u"notes.txt")}));
}

TEST_F(ChooserLogicTest, AStoredArchiveAddsItsMemberFilesByArchiveFolderAndNumber) {
    // A second archive with the same members shows that texts are told apart by the archive they
    // come from: 3 + 3 gives 6 below.
    std::filesystem::copy_file(Utf16ToUtf8(Path(u"corpus.zip")), Utf16ToUtf8(Path(u"second.zip")));
    view_.spec = u"*.*";
    Logic().ListShellFolder();
    view_.spec = u"*.txt";
    // Without the zip tick the archive asks its own yes or no question, instead of the combined
    // one with OK.
    Store({u"corpus.zip"}, {mrYes});
    EXPECT_EQ(Questions().size(), 1u);
    const TKNFileDetails& list = Logic().CurrentList();
    ASSERT_EQ(list.FileCount(), 3);
    const struct {
        const char16_t* name;
        const char16_t* folder;
        std::int32_t number;
        std::int64_t size;
    } want[] = {
        {u"a.txt", u"\\2001/jan/", 4, 5},
        {u"b.txt", u"\\2001/", 5, 2},
        {u"c.txt", u"\\", 6, 1},
    };
    for (std::int32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list.Files().Get(i).ShortFileName, want[i].name);
        // The folder name already ends with a separator, so the full name is just folder plus
        // short name, even at the top of the archive, where the folder is a lone backslash.
        EXPECT_EQ(list.FolderName(i), Path(u"corpus.zip") + want[i].folder);
        EXPECT_EQ(list.FullFilename(i), Path(u"corpus.zip") + want[i].folder + want[i].name);
        EXPECT_EQ(list.Files().Get(i).data.Zip_Num, want[i].number);
        EXPECT_EQ(list.Files().Get(i).data.Size, want[i].size);
        EXPECT_EQ(list.Files().Get(i).data.FileDate, kStamp);
    }
    // A member opens as its own text, unpacked.
    TStringList unpacked;
    // The member is unpacked to a file of its own, whose name the call returns. Loading it shows
    // that the right member was picked, since only a.txt holds "aaaaa".
    unpacked.LoadFromFile(list.TempFilewithZipOpened(0));
    ASSERT_EQ(unpacked.Count(), 1);
    EXPECT_EQ(unpacked[0], u"aaaaa");
    EXPECT_TRUE(Logic().InZipMode());
    // Set before Back, because leaving the archive lists the folder again and second.zip needs a
    // row.
    view_.spec = u"*.*";
    Logic().Back();
    EXPECT_FALSE(Logic().InZipMode());
    Store({u"second.zip"});
    EXPECT_TRUE(Questions().empty());
    EXPECT_EQ(Logic().CurrentList().FileCount(), 6);
    // Declining the question stores nothing of that archive.
    Fresh();
    view_.spec = u"*.*";
    Logic().ListShellFolder();
    // A refusal must not be remembered as consent, so WarnedAboutZips stays false.
    Store({u"corpus.zip"}, {mrNo});
    EXPECT_EQ(Logic().CurrentList().FileCount(), 0);
    EXPECT_FALSE(Logic().WarnedAboutZips);
}

TEST_F(ChooserLogicTest, InsideAnOpenedArchiveOnlyFoldersStore) {
    view_.spec = u"*.*";
    Logic().ListShellFolder();
    Logic().OpenShellRow(Row(u"corpus.zip"));
    // Inside an opened archive a selected file is passed over, whether it is a text or another
    // archive. The spec is "*.*", so the mask is not what keeps them out.
    Store({u"c.txt", u"inner.zip"});
    EXPECT_TRUE(Chosen().empty());
    Store({u"2001"});
    EXPECT_EQ(Chosen(),
              (Names{Path(u"corpus.zip") + u"\\2001/jan/a.txt", Path(u"corpus.zip") + u"\\2001/b.txt"}));
    // Taking everything below 2001 must not move the listing: it is still at the top of the
    // archive, with no path items and level 0.
    EXPECT_TRUE(Logic().SelectedShellItem.zippath_items.empty());
    EXPECT_EQ(Logic().SelectedShellItem.ziplevel, 0);
}

TEST_F(ChooserLogicTest, EachDocumentAsksAndDuplicatesStayOut) {
    Write(u"one.pdf", "%PDF one");
    Write(u"two.pdf", "%PDF two");
    MakeFolder(u"holder");
    std::filesystem::copy_file(Utf16ToUtf8(Path(u"corpus.zip")), Utf16ToUtf8(Path(u"holder/corpus.zip")));
    view_.spec = u"*.*";
    Logic().ListShellFolder();
    // The documents are asked about one by one in row order, so the second answer concerns two.pdf
    // alone and the first file stays stored.
    Store({u"one.pdf", u"two.pdf"}, {mrYes, mrNo});
    EXPECT_EQ(Questions(), (Names{u"Are you sure you want to include PDFs, Word and RTF documents?",
                                  u"Are you sure you want to include PDFs, Word and RTF documents?"}));
    EXPECT_EQ(Chosen(), (Names{Path(u"one.pdf")}));

    Store({u"plain.txt"});
    // The same text stored twice keeps one entry, and no message is shown about it.
    Store({u"plain.txt"});
    EXPECT_EQ(Chosen(), (Names{Path(u"one.pdf"), Path(u"plain.txt")}));

    Logic().ClearAllClick();
    view_.zip_files = true;
    Store({u"holder"}, {mrOk});
    // The second walk asks nothing and adds nothing, since each member is already in the list.
    Store({u"holder"});
    std::vector<UnicodeString> chosen = Chosen();
    // Sorted because the order in which a folder is walked is not what this test is about.
    std::sort(chosen.begin(), chosen.end());
    const UnicodeString archive = Path(u"holder/corpus.zip");
    // The folder walk takes every member the mask fits, archives inside it
    // and empty members too.
    EXPECT_EQ(chosen, (Names{archive + u"\\2001/b.txt", archive + u"\\2001/jan/a.txt", archive + u"\\c.txt",
                             archive + u"\\empty.txt", archive + u"\\inner.zip"}));
}

TEST_F(ChooserLogicTest, AStoreThatFindsNothingSaysSoUnlessEverythingWasAsked) {
    MakeFolder(u"xml");
    view_.spec = u"*.*";
    Logic().ListShellFolder();
    view_.spec = u"*.xml";
    // The first extra answer is for the question about storing the folder, the second closes the
    // box that says nothing was found. The empty folder makes sure that no file fits "*.xml".
    Store({u"xml"}, {mrOk, mrOk});
    EXPECT_EQ(Logic().CurrentList().FileCount(), 0);
    const std::vector<UnicodeString> shown = Questions();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], u"\"*.xml\" not found in \"" + base_ + u"\"");
    // Under "*.*" an empty result gets no message. The storing question was agreed to above and is
    // not asked again either.
    view_.spec = u"*.*";
    Store({u"xml"});
    EXPECT_TRUE(Questions().empty());
}

// A clock that moves on by a set number of seconds each time it is read.
double g_clock_now = 46000.25;
// Zero keeps the clock still. The test raises it just for the store, so listing and setting up
// cost no time.
double g_clock_step_seconds = 0;
// Moves on before it answers, so two readings, one at the start and one at the end of a store, lie
// exactly one step apart.
TDateTime SteppingClock() {
    g_clock_now += g_clock_step_seconds / 86400.0;
    return g_clock_now;
}

TEST_F(ChooserLogicTest, AStoreThatTookLongerThanFiveSecondsSaysHowLong) {
    SetTimingClock(&SteppingClock);
    const struct {
        double step;
        // A step of 7 is reported as 7 seconds, so the store reads the clock once at each end.
        // Exactly 5 is not reported. A null text means that no time may be mentioned.
        const char16_t* took;
    } cases[] = {{7, u"1 stored (took 7 seconds)"}, {5, nullptr}, {0, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        Fresh();
        Logic().ListShellFolder();
        g_clock_step_seconds = c.step;
        Store({u"plain.txt"});
        g_clock_step_seconds = 0;
        ASSERT_EQ(Logic().CurrentList().FileCount(), 1);
        const UnicodeString& message = view_.panels[tusp_message];
        if (c.took != nullptr)
            EXPECT_TRUE(message.ends_with(c.took)) << Utf16ToUtf8(message);
        else
            EXPECT_EQ(message.find(u"took"), UnicodeString::npos) << Utf16ToUtf8(message);
    }
    // The fixture's TearDown does not touch the clock, so it has to be put back here.
    SetTimingClock(nullptr);
}

TEST_F(ChooserLogicTest, DeleteRemovesTheSelectedRowAndSelectsItsSuccessor) {
    Write(u"third.txt", "third");
    Logic().ListShellFolder();
    Store({u"notes.txt", u"plain.txt", u"third.txt"});
    ASSERT_EQ(Chosen().size(), 3u);
    view_.chosen_selected = {1};
    Logic().RemoveSelected();
    EXPECT_EQ(Chosen(), (Names{Path(u"notes.txt"), Path(u"third.txt")}));
    // Row 1 is now third.txt, which moved up into the place of the removed one.
    EXPECT_EQ(view_.chosen_selected, (std::vector<std::int32_t>{1}));
    view_.chosen_selected = {1};
    Logic().RemoveSelected();
    // The removed row was the last, so there is no successor to select.
    EXPECT_TRUE(view_.chosen_selected.empty());
    // Every row, or none, selected empties the list.
    view_.chosen_selected = {0};
    Logic().RemoveSelected();
    EXPECT_TRUE(Chosen().empty());
    Store({u"notes.txt", u"plain.txt"});
    view_.chosen_selected.clear();
    Logic().RemoveSelected();
    EXPECT_TRUE(Chosen().empty());
}

// Adds two windows of this process, one as the controller and one as the Tindral tool, and enters
// both in the shared tables, so the hand-over can be followed from the button to the message that
// arrives.
class ChooserHandOverTest : public ChooserLogicTest {
protected:
    void SetUp() override {
        ChooserLogicTest::SetUp();
        saved_tool_ = current_tool_var;
        current_tool_var = tt_shell;
        controller_ = AllocateHWnd([](TMessage&) {});
        // Copies the message's fields into told_. The window refers to this fixture, so TearDown
        // has to remove it while the fixture still exists.
        tool_window_ = AllocateHWnd([this](TMessage& m) { told_.push_back({m.Msg, m.WParam, m.LParam}); });
        SetShellWnd(controller_);
        SetActiveChildToolWindow(tt_tindral, tool_window_);
    }
    void TearDown() override {
        // The shared entry is cleared before the window goes, so nothing can look up a handle that
        // no longer exists.
        SetActiveChildToolWindow(tt_tindral, 0);
        DeallocateHWnd(tool_window_);
        DeallocateHWnd(controller_);
        current_tool_var = saved_tool_;
        ChooserLogicTest::TearDown();
    }
    struct Told {
        std::uint32_t msg;
        std::uint32_t wparam;
        std::int32_t lparam;
    };
    tool_type saved_tool_ = tt_shell;
    HWND controller_ = 0;
    HWND tool_window_ = 0;
    std::vector<Told> told_;
};

TEST_F(ChooserHandOverTest, OkWritesTheToolsFileRecordsItAndTellsTheTool) {
    MakeFolder(u"sub");
    Write(u"sub/s1.txt", "first");
    Write(u"sub/s2.txt", "second one");
    Logic().SetLastActiveTool(tt_tindral);
    Logic().Shown();
    view_.spec = u"*.*";
    Logic().ListShellFolder();
    view_.spec = u"*.txt";
    // The folder brings two texts and plain.txt one; the archive in the next store brings three,
    // which makes the six counted below.
    Store({u"plain.txt", u"sub"}, {mrOk});
    Store({u"corpus.zip"}, {mrYes});
    const TKNFileDetails& chosen = Logic().CurrentList();
    ASSERT_EQ(chosen.FileCount(), 6);

    Logic().ButtonCloseClick();
    EXPECT_TRUE(view_.hidden);
    TFilenameWideStringAndInteger record{};
    // Read from the shared buffer, as the tool would do it. The name must be the file just written
    // and the count must match the list.
    GetChosenTextFiles(tt_tindral, record);
    const UnicodeString file = chosen.TempFilename();
    EXPECT_EQ(file, IncludeTrailingPathDelimiter(Utf8ToUtf16(TempFolder())) + u"Tindral.chosen_texts");
    EXPECT_EQ(FixedWideText(record.filename), file);
    EXPECT_EQ(record.filecount, 6);
    EXPECT_TRUE(GetNewChoiceOfTextFiles(tt_tindral));

    // The notice is posted, not sent, so told_ stays empty until the messages are pumped.
    PumpMessages();
    ASSERT_EQ(told_.size(), 1u);
    EXPECT_EQ(told_[0].msg, 0x401u);
    // The command is in the low 16 bits and the sender's tool number, 16, in the high ones.
    EXPECT_EQ(told_[0].wparam, 1241u | 16u << 16);
    // The message carries the controller's window, so the receiver knows whom to answer.
    EXPECT_EQ(static_cast<HWND>(told_[0].lparam), controller_);

    // Reads the file into a new list, which shows that names, member numbers and sizes all survive
    // being written and read, not just that a file exists.
    TKNFileDetails read(false, tt_tindral);
    ASSERT_EQ(read.ReadChosenFromFile(file), tvl_KN_Format);
    ASSERT_EQ(read.FileCount(), chosen.FileCount());
    for (std::int32_t i = 0; i < read.FileCount(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read.FullFilename(i), chosen.FullFilename(i));
        EXPECT_EQ(read.Files().Get(i).data.Zip_Num, chosen.Files().Get(i).data.Zip_Num);
        EXPECT_EQ(read.Files().Get(i).data.Size, chosen.Files().Get(i).data.Size);
    }
    // The last entry is the archive member, whose name has to come back with both the archive's
    // path and its path inside.
    EXPECT_EQ(read.FullFilename(5), Path(u"corpus.zip") + u"\\c.txt");
}

TEST_F(ChooserHandOverTest, AnEmptyChoiceIsHandedOverAndAFailedSaveLeavesTheEntryEmpty) {
    view_.tool_box = static_cast<tool_type>(0);
    Logic().SetLastActiveTool(static_cast<tool_type>(0));
    // An empty list is still a choice: the file is written and recorded with a count of 0.
    Logic().ButtonCloseClick();
    TFilenameWideStringAndInteger record{};
    GetChosenTextFiles(0, record);
    EXPECT_TRUE(FixedWideText(record.filename).ends_with(u"/Voxtal.chosen_texts"));
    EXPECT_EQ(record.filecount, 0);
    EXPECT_TRUE(FileExists(FixedWideText(record.filename)));

    // A folder in the file's place cannot be replaced by the file.
    Logic().SetLastActiveTool(tt_tindral);
    view_.tool_box = tt_tindral;
    // Lowered first, so the check at the end can show that a failed save did not raise it.
    SetNewChoiceOfTextFiles(tt_tindral, false);
    const UnicodeString file = Logic().CurrentList().TempFilename();
    std::filesystem::remove_all(Utf16ToUtf8(file));
    // The folder is given something inside, because an empty one could more easily be replaced.
    std::filesystem::create_directories(Utf16ToUtf8(file) + "/in_the_way");
    boxes_.QueueAnswer(mrOk);
    Logic().ButtonCloseClick();
    // Removed before the checks, so that a failing ASSERT does not leave a folder where the tool's
    // file belongs.
    std::filesystem::remove_all(Utf16ToUtf8(file));
    const std::vector<ShownMessageBox> shown = boxes_.Transcript();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].Text.find(file), UnicodeString::npos);
    GetChosenTextFiles(tt_tindral, record);
    // The record still held Voxtal's file name from above, so an empty name here must have come
    // from the shared entry.
    EXPECT_TRUE(FixedWideText(record.filename).empty());
    EXPECT_EQ(record.filecount, 0);
    EXPECT_FALSE(GetNewChoiceOfTextFiles(tt_tindral));
}

TEST_F(ChooserLogicTest, TotalsAboveFourGibibytesShowAsTheMostTheSharedFieldHolds) {
    for (const char16_t* name : {u"big1.txt", u"big2.txt"}) {
        Write(name, "");
        // Growing the file this way sets its size without writing 3 GiB of data on file systems
        // that support holes.
        std::filesystem::resize_file(Utf16ToUtf8(Path(name)), 3ull << 30);
    }
    Logic().ListShellFolder();
    Store({u"big1.txt"});
    EXPECT_EQ(static_cast<std::uint32_t>(GetTotalBytes()), 3u << 30);
    Store({u"big2.txt"});
    // Two files of 3 GiB make 6442450944 bytes, more than 32 bits hold. The total has to stop at
    // 4294967295; wrapping round would show 2147483648.
    EXPECT_EQ(static_cast<std::uint32_t>(GetTotalBytes()), 4294967295u);
}

// ---------------------------------------------------------------------------
// Commands

class ChooserCommandTest : public ChooserLogicTest {
protected:
    void SetUp() override {
        ChooserLogicTest::SetUp();
        // Each file holds its own name as its text. They are written before the listing below, so
        // their rows exist when a test starts.
        for (const char16_t* name : {u"t1.txt", u"t2.txt", u"t3.txt"})
            Write(name, Utf16ToUtf8(name));
        Logic().ListShellFolder();
    }
    // The UTF-16 file's lines, without its byte-order mark.
    Names Lines(const UnicodeString& file) {
        const std::string bytes = Read(ExtractFileName(file));
        EXPECT_GE(bytes.size(), 2u);
        // The mark is checked on the raw bytes first, because loading the lines would hide whether
        // it was there. Read takes a bare name, so the file has to lie in the test's folder.
        EXPECT_EQ(bytes.substr(0, 2), std::string("\xFF\xFE"));
        TStringList lines;
        lines.LoadFromFile(file);
        Names names;
        for (int i = 0; i < lines.Count(); ++i)
            names.push_back(lines[i]);
        return names;
    }
};

TEST_F(ChooserCommandTest, SavedAsTextWithoutMissingTextsAndReadBackAsFavourites) {
    Store({u"t1.txt", u"t2.txt", u"t3.txt"});
    // Marks t2.txt as unwanted without removing it. It stays in the list on screen but has to be
    // missing from the saved file.
    Logic().CurrentList().Files().Get(1).data.Wanted = cf_unwanted;
    const UnicodeString file = Path(u"favourites.txt");
    view_.file_answers.push_back({file, 2});
    boxes_.QueueAnswer(mrOk);
    Logic().ButtonSaveFavouritesClick(true);
    // This is the filter the logic proposed. Asking for text favourites has to preselect the
    // second one, whatever the test answers.
    EXPECT_EQ(view_.requests.back().FilterIndex, 2);
    EXPECT_EQ(Lines(file), (Names{Path(u"t1.txt"), Path(u"t3.txt")}));

    Logic().ClearAllClick();
    view_.file_answers.push_back({file, 2});
    // Reading favourites shows two boxes, while saving them showed one.
    boxes_.QueueAnswers({mrOk, mrOk});
    Logic().ButtonFavouritesGetClick();
    EXPECT_EQ(Chosen(), (Names{Path(u"t1.txt"), Path(u"t3.txt")}));
    EXPECT_EQ(view_.chosen_rows, 2);

    // The favourites stream keeps the notes.
    view_.notes = u"my corpus";
    const UnicodeString stream = Path(u"favourites.dat");
    view_.file_answers.push_back({stream, 1});
    boxes_.QueueAnswer(mrOk);
    Logic().ButtonSaveFavouritesClick();
    Logic().ClearAllClick();
    // Emptied so that the notes checked below can have come only from the stream.
    view_.notes.clear();
    view_.file_answers.push_back({stream, 1});
    boxes_.QueueAnswers({mrOk, mrOk});
    Logic().ButtonFavouritesGetClick();
    EXPECT_EQ(Chosen(), (Names{Path(u"t1.txt"), Path(u"t3.txt")}));
    EXPECT_EQ(TrimRight(view_.notes), u"my corpus");
    EXPECT_EQ(boxes_.PendingAnswers(), 0u);
}

// Both plain-text saves of the chooser ("save list" and favourites as
// text) on a disk that fills up, and on /dev/full: the failure is shown,
// never the count of texts saved, and an older list stays whole.
TEST_F(ChooserCommandTest, APlainTextListThatCannotBeWrittenIsReportedAndTheOldOneKept) {
    Store({u"t1.txt", u"t2.txt", u"t3.txt"});
    const UnicodeString file = Path(u"list.txt");
    Write(u"list.txt", "an older list");
    // The message names the file and the system's reason.
    const UnicodeString failed =
        Format(GeneralRuntime2Const::KNFailedToSaveX(), {file}) + u"\rFile too large";
    // Both commands go through the same checks, so neither can lose the older list or report
    // success in its own way.
    const std::function<void()> commands[] = {
        [&] {
            view_.file_answers.push_back({file, 1});
            Logic().ButtonSaveTextListClick();
        },
        [&] {
            view_.file_answers.push_back({file, 2});
            Logic().ButtonSaveFavouritesClick(true);
        },
    };
    for (const auto& command : commands) {
        boxes_.ClearTranscript();
        boxes_.QueueAnswer(mrOk);
        {
            // Writing past 8 bytes fails with "File too large", and the list is longer than that.
            // The block ends the limit right after the command, so the checks and later writes are
            // not affected.
            ScopedFileSizeLimit limit(8);
            command();
        }
        // The older text must be whole, which rules out writing straight over the file.
        EXPECT_EQ(Read(u"list.txt"), "an older list");
        ASSERT_EQ(boxes_.Transcript().size(), 1u);
        EXPECT_EQ(boxes_.Transcript()[0].Text, failed);
        EXPECT_EQ(boxes_.PendingAnswers(), 0u);
    }
    // Nothing half-written is left beside it.
    for (const auto& entry : std::filesystem::directory_iterator(Utf16ToUtf8(base_)))
        EXPECT_FALSE(entry.path().filename().string().starts_with("list.txt.")) << entry.path();

    // "All files" keeps the name as typed.
    boxes_.ClearTranscript();
    // Writes to this device fail as if the disk were full. It cannot be written beside and swapped
    // in like an ordinary file, so this tests the other way of saving.
    boxes_.QueueAnswer(mrOk);
    view_.file_answers.push_back({u"/dev/full", 2});
    Logic().ButtonSaveTextListClick();
    ASSERT_EQ(boxes_.Transcript().size(), 1u);
    EXPECT_EQ(boxes_.Transcript()[0].Text,
              Format(GeneralRuntime2Const::KNFailedToSaveX(), {u"/dev/full"}) + u"\rNo space left on device");
    EXPECT_EQ(Logic().CurrentList().FileCount(), 3);
}

// A list saved under a link goes to the file the link leads to, but only
// where the system would follow the link and that file's folder takes a new
// file: otherwise the message names the link, or that folder and file, and
// the file keeps its older list.
TEST_F(ChooserCommandTest, AListSavedThroughALinkThatCannotBeUsedSaysWhyAndKeepsTheFileItLeadsTo) {
    namespace fs = std::filesystem;
    Store({u"t1.txt", u"t2.txt", u"t3.txt"});
    const std::string root = Utf16ToUtf8(Path(u""));
    for (const char* folder : {"locked", "open", "shared"})
        fs::create_directory(root + folder);
    Write(u"locked/list.txt", "an older list");
    Write(u"open/list.txt", "an older list");
    // The target is given relative to the link's own folder, while the message expected below
    // names the full path.
    fs::create_symlink("locked/list.txt", root + "list link.txt");
    // Without write permission the folder takes no new file, even if the list inside it could
    // itself be written.
    ASSERT_EQ(chmod((root + "locked").c_str(), 0555), 0);
    struct Case {
        UnicodeString saved_as;
        UnicodeString reason;
    };
    std::vector<Case> cases{
        {Path(u"list link.txt"), u"The folder \"" + Path(u"locked") +
                                     u"\" would not take the new version of \"" + Path(u"locked/list.txt") +
                                     u"\", the file the link leads to (Permission denied); \"" +
                                     Path(u"locked/list.txt") + u"\" was left as it was."}};
    // Only root can give the link in the shared folder another owner.
    if (geteuid() == 0) {
        fs::create_symlink("../open/list.txt", root + "shared/list.txt");
        // Changes the owner of the link and not of the file it leads to; -1 leaves the group as it
        // is.
        ASSERT_EQ(lchown((root + "shared/list.txt").c_str(), 12345, static_cast<gid_t>(-1)), 0);
        // Everyone may write here and the sticky bit is set, the kind of folder in which another
        // user's link is not to be followed. The folder "open" would take a file, so the link's
        // owner is the one thing that stops this save.
        ASSERT_EQ(chmod((root + "shared").c_str(), 01777), 0);
        cases.push_back(
            {Path(u"shared/list.txt"), u"\"" + Path(u"shared/list.txt") +
                                           u"\" is a link of another user's in a folder that everyone "
                                           u"may write; it was not followed and nothing was written."});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.saved_as));
        boxes_.ClearTranscript();
        boxes_.QueueAnswer(mrOk);
        view_.file_answers.push_back({c.saved_as, 1});
        {
            // Root is normally not held back by mode bits, so without this the locked folder would
            // accept the file when the tests run as root.
            ScopedModeBitsBindRoot bound;
            Logic().ButtonSaveTextListClick();
        }
        ASSERT_EQ(boxes_.Transcript().size(), 1u);
        EXPECT_EQ(boxes_.Transcript()[0].Text,
                  Format(GeneralRuntime2Const::KNFailedToSaveX(), {c.saved_as}) + u"\r" + c.reason);
    }
    EXPECT_EQ(Read(u"locked/list.txt"), "an older list");
    EXPECT_EQ(Read(u"open/list.txt"), "an older list");
    // The save must not have put an ordinary file in the link's place.
    EXPECT_TRUE(fs::is_symlink(root + "list link.txt"));
    // Made writable again so the folder's contents can be removed afterwards.
    chmod((root + "locked").c_str(), 0755);
}

TEST_F(ChooserCommandTest, CheckingRemovesVanishedFilesAndMembers) {
    Store({u"t1.txt", u"t2.txt"});
    view_.spec = u"*.*";
    Logic().ListShellFolder();
    Store({u"corpus.zip"}, {mrYes});
    // Two texts from disk and three members of the archive.
    ASSERT_EQ(Chosen().size(), 5u);
    std::filesystem::remove(Utf16ToUtf8(Path(u"t2.txt")));
    std::filesystem::remove(Utf16ToUtf8(Path(u"corpus.zip")));
    // The archive exists again under the same name but without b.txt, so the check has to look
    // inside it. Of the five, t2.txt and b.txt are gone.
    WriteCorpus(Path(u"corpus.zip"), false);
    boxes_.ClearTranscript();
    boxes_.QueueAnswer(mrOk);
    Logic().ButtonCheckFilesClick();
    const UnicodeString archive = Path(u"corpus.zip");
    EXPECT_EQ(Chosen(), (Names{Path(u"t1.txt"), archive + u"\\2001/jan/a.txt", archive + u"\\c.txt"}));
    ASSERT_EQ(boxes_.Transcript().size(), 1u);
    EXPECT_EQ(boxes_.Transcript()[0].Text, u"3 of the 5 texts checked are present on disk.");
    EXPECT_EQ(view_.chosen_rows, 3);
}

TEST_F(ChooserCommandTest, RandomSelectionKeepsOnlyAWholeNumberBelowTheCount) {
    Write(u"t4.txt", "4");
    Write(u"t5.txt", "5");
    Logic().ListShellFolder();
    Store({u"t1.txt", u"t2.txt", u"t3.txt", u"t4.txt", u"t5.txt"});
    const Names before = Chosen();
    // The count itself, 5, would change nothing and is refused like 0, a negative number, text
    // with trailing letters and Cancel. After each one the list must be as before, in the same
    // order.
    for (const auto& answer :
         std::vector<std::optional<UnicodeString>>{u"5", u"0", u"x", u"-1", u"2x", std::nullopt}) {
        SCOPED_TRACE(answer ? Utf16ToUtf8(*answer) : "cancel");
        view_.text_answer = answer;
        Logic().RandomSelectionClick();
        EXPECT_EQ(Chosen(), before);
    }
    view_.text_answer = u"2";
    Logic().RandomSelectionClick();
    const Names kept = Chosen();
    ASSERT_EQ(kept.size(), 2u);
    // The choice is random, so the test can ask only for two different names that were in the list
    // before.
    EXPECT_NE(kept[0], kept[1]);
    for (const UnicodeString& name : kept)
        EXPECT_NE(std::find(before.begin(), before.end(), name), before.end());
    EXPECT_EQ(view_.panels[tusp_message], u"2 randomly sorted files");
}

TEST_F(ChooserCommandTest, RandomOrderLeavesTheListedFoldersInPlace) {
    for (const char16_t* name : {u"f1", u"f2", u"f3"})
        MakeFolder(name);
    // Twenty more files make it very unlikely that a shuffle of all rows would leave the three
    // folders in front by chance.
    for (int i = 0; i < 20; ++i)
        Write(u"r" + IntToStr(i) + u".txt", "r");
    Logic().ListShellFolder();
    Store({u"t1.txt", u"t2.txt", u"t3.txt"});
    const Names listed = Listed();
    ASSERT_EQ((Names{listed[0], listed[1], listed[2]}), (Names{u"f1", u"f2", u"f3"}));
    Logic().RandomClick();
    const Names shuffled = Listed();
    EXPECT_EQ((Names{shuffled[0], shuffled[1], shuffled[2]}), (Names{u"f1", u"f2", u"f3"}));
    // Compared without regard to order, so a lost or doubled row is noticed while any shuffle is
    // accepted.
    EXPECT_EQ(std::multiset<UnicodeString>(shuffled.begin(), shuffled.end()),
              std::multiset<UnicodeString>(listed.begin(), listed.end()));
    std::vector<UnicodeString> chosen = Chosen();
    std::sort(chosen.begin(), chosen.end());
    EXPECT_EQ(chosen, (Names{Path(u"t1.txt"), Path(u"t2.txt"), Path(u"t3.txt")}));
}

TEST_F(ChooserCommandTest, DatesComeFromTheDiskTheDialogOrAList) {
    Store({u"t1.txt", u"t2.txt", u"t3.txt"});
    TKNFileDetails& list = Logic().CurrentList();
    // Gives the texts a wrong date first, so equal dates afterwards prove that they were read from
    // the disk again.
    for (std::int32_t i = 0; i < 3; ++i)
        list.SetFileDate(i, 1.0);
    Logic().RereadChosenDates();
    // Each file's date and time of day, as when the text was chosen.
    for (std::int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(list.TextualDateAndTime(i),
                  JulianDateRoutines::DateAndTimeToJulianAddingConst(GetFileAge(list.FullFilename(i))));

    const double before = list.TextualDateAndTime(1);
    // Row 1 is left out on purpose: its date must stay as it was while its neighbours change.
    view_.chosen_selected = {0, 2};
    Logic().SetSelectedChosenDates(4500.0 + 2451545.0);
    EXPECT_EQ(list.TextualDateAndTime(0), 4500.0 + 2451545.0);
    EXPECT_EQ(list.TextualDateAndTime(1), before);
    EXPECT_EQ(list.TextualDateAndTime(2), 4500.0 + 2451545.0);
}

TEST_F(ChooserCommandTest, MixedFormatsAreConvertedOnlyWhenTheUserAgrees) {
    Write(u"utf8.txt", "caf\xC3\xA9 au lait");
    // The same word in a single-byte form, E9, against the two bytes C3 A9 above. The two files
    // therefore differ in format and the command has to ask.
    Write(u"ansi.txt", "caf\xE9 au lait");
    Logic().ListShellFolder();
    Store({u"utf8.txt", u"ansi.txt"});
    boxes_.ClearTranscript();
    // No comes first, because Yes rewrites the files and leaves nothing to ask about.
    for (const int pressed : {mrNo, mrYes}) {
        boxes_.QueueAnswer(pressed);
        Logic().ButtonUnicodeTestClick();
        ASSERT_EQ(boxes_.Transcript().size(), 1u);
        boxes_.ClearTranscript();
        for (const char16_t* name : {u"utf8.txt", u"ansi.txt"})
            EXPECT_EQ(Read(name).substr(0, 2) == "\xFF\xFE", pressed == mrYes) << Utf16ToUtf8(name);
    }
    const TKNFileDetails& list = Logic().CurrentList();
    // The list's record of each format has to follow the conversion; otherwise the call below
    // would ask again.
    EXPECT_EQ(list.KindOfFile(0), fc_UTF16);
    EXPECT_EQ(list.KindOfFile(1), fc_UTF16);
    // Texts all in one Unicode form ask nothing.
    Logic().ButtonUnicodeTestClick();
    EXPECT_TRUE(boxes_.Transcript().empty());
}

TEST_F(ChooserCommandTest, ViewersStartOncePerTextForAtMostTen) {
    for (int i = 0; i < 8; ++i)
        Write(u"v" + IntToStr(i) + u".txt", "v");
    Logic().ListShellFolder();
    boxes_.QueueAnswer(mrOk);
    view_.shell_selected.clear();
    for (int i = 0; i < Logic().FListOfAFolder.Count(); ++i)
        if (Logic().FListOfAFolder.GetDetails(i).ItemType == tf_ordinary_file)
            view_.shell_selected.push_back(i);
    Logic().StoreSelectedItems();
    // Eight written here, t1 to t3, and the two texts every chooser test starts with.
    ASSERT_EQ(Logic().CurrentList().FileCount(), 13);

    std::vector<std::vector<UnicodeString>> starts;
    std::uint32_t window = 7000;
    // Replaces the starting of programs, so no viewer runs. Each start is recorded and registers a
    // new window, as a viewer that had opened would do.
    SetToolProgramStarter({[](const UnicodeString&) { return true; },
                           [&](const UnicodeString& name, const std::vector<UnicodeString>& arguments) {
                               EXPECT_EQ(name, GetFullToolFilename(tt_file_viewer));
                               starts.push_back(arguments);
                               SetActiveMainToolWindow(tt_file_viewer, ++window);
                               return 33;
                           }});
    // Clicking a chosen row makes the chosen list the one that ViewClick works from, so the eleven
    // rows selected next are taken from it.
    Logic().ChosenRowClicked(0);
    view_.chosen_selected.clear();
    for (std::int32_t i = 0; i < 11; ++i)
        view_.chosen_selected.push_back(i);
    Logic().ViewClick(tt_file_viewer);
    // Put back before the ASSERT, which may end the test early, because the starter refers to
    // local variables.
    SetToolProgramStarter({});
    SetActiveMainToolWindow(tt_file_viewer, 0);
    // Eleven rows were selected and ten viewers started, in list order; the eleventh is left out.
    ASSERT_EQ(starts.size(), 10u);
    for (std::int32_t i = 0; i < 10; ++i)
        EXPECT_EQ(starts[i], (std::vector<UnicodeString>{Logic().CurrentList().FullFilename(i)}));
}

TEST_F(ChooserCommandTest, AViewedTextReachesTheViewerAsExactlyOneArgument) {
    // Names a command line would split, trim or read as switches.
    const Names names = {
        u"a\" -F \"b.txt", u" two  words .txt", u"-F.txt", u"q\\\".txt", u"Z\u00fcrich \u6771\u4eac.txt",
        u"end\\"};
    for (const UnicodeString& name : names)
        Write(name, "v");
    view_.spec = u"*.*";
    Logic().ListShellFolder();
    view_.shell_selected.clear();
    Names want;
    std::string listed;
    // Gathers the names in listing order, the order in which the viewers will start, so the two
    // lists can be compared directly.
    for (std::int32_t i = 0; i < Logic().FListOfAFolder.Count(); ++i) {
        const UnicodeString shortname = Logic().FListOfAFolder.GetDetails(i).Shortname;
        // Kept for the failure message, where brackets make leading or trailing blanks in a name
        // visible.
        listed += "[" + Utf16ToUtf8(shortname) + "]";
        if (std::find(names.begin(), names.end(), shortname) != names.end()) {
            view_.shell_selected.push_back(i);
            want.push_back(Path(shortname));
        }
    }
    ASSERT_EQ(want.size(), names.size()) << listed;
    // Tells the logic that the folder list is now the one in use; the selection was set in the
    // view without its knowledge.
    Logic().ShellSelectionChanged();

    Names started;
    std::uint32_t window = 7100;
    SetToolProgramStarter({[](const UnicodeString&) { return true; },
                           [&](const UnicodeString&, const std::vector<UnicodeString>& arguments) {
                               EXPECT_EQ(arguments.size(), 1u);
                               // Arguments are joined in one list, so a name split in two would
                               // fail both the count above and the comparison below.
                               started.insert(started.end(), arguments.begin(), arguments.end());
                               SetActiveMainToolWindow(tt_file_viewer, ++window);
                               return 33;
                           }});
    Logic().ViewClick(tt_file_viewer);
    SetToolProgramStarter({});
    SetActiveMainToolWindow(tt_file_viewer, 0);
    EXPECT_EQ(started, want);
}

TEST_F(ChooserCommandTest, HighlightAllTogglesEveryRowButThePlainFolders) {
    MakeFolder(u"f1");
    view_.spec = u"*.*";
    Logic().ListShellFolder();
    Logic().HighlightAllClick();
    std::vector<std::int32_t> want;
    for (int i = 0; i < Logic().FListOfAFolder.Count(); ++i)
        if (Logic().FListOfAFolder.GetDetails(i).ItemType != tf_folder)
            want.push_back(i);
    EXPECT_EQ(view_.shell_selected, want);
    // The archive and five texts. The folder f1 is the one row left out.
    EXPECT_EQ(want.size(), 6u);
    EXPECT_EQ(view_.panels[tusp_this], u"6");
    // With everything already selected, the same command clears the selection.
    Logic().HighlightAllClick();
    EXPECT_TRUE(view_.shell_selected.empty());

    // Inside an archive its folders are selected too.
    Logic().OpenShellRow(Row(u"corpus.zip"));
    Logic().HighlightAllClick();
    // The folder 2001 and the three files c.txt, inner.zip and empty.txt.
    EXPECT_EQ(view_.shell_selected.size(), 4u);
}

} // namespace
} // namespace kn
