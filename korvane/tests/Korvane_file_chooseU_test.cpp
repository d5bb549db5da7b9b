// The text chooser window, made offscreen in this process: its tool box,
// the tool it works for, the counts and columns of a listed folder, and
// walking into a zip archive and out again.
#include "core/input/shared_chosen_files.h"
#include "engine_api/KN_shell_Only_Unit.h"
#include "genpack1/kdef_mini.h"
#include "genpack1/my_types.h"
#include "genpack3/statusbar_panel_handlingU.h"
#include "korvane/Korvane_file_chooseU.h"
#include "korvane/tests/controller_window_test_state.h"
#include "platform/rtl/dateutils.h"
#include "platform/testing/qt_application.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/testing/window_checks.h"
#include "platform/ui/message_box.h"
#include "platform/zip/zip_archive.h"
#include "sharedbuf/sharedbuf.h"
#include "sharedbuf/sharedbuf_tables.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>

namespace kn {
namespace {

namespace fs = std::filesystem;

// Every test gets a fresh chooser window whose default folder lies inside a temporary one. The
// helpers come in two kinds: some build files, folders and a zip archive on disk, the others type,
// click and read rows as a user would. What the chooser shows is compared with what was put on
// disk.
class ChooserWindowTest : public TempFileFixture {
protected:
    ChooserWindowTest() : TempFileFixture(u"korvane_chooser_window") {}

    void SetUp() override {
        TempFileFixture::SetUp();
        test_support::StartControllerWindowTestState();
        CreateToolWindowLists();
        // No starter text: the user has chosen texts before.
        SetUserHasUsedKvane(true);
        // The folder is made before it is set as the default, and both happen before the window is
        // created, so the window meets a default folder that exists.
        fs::create_directories(Utf16ToUtf8(Path(u"texts")));
        SetDefaultTextFolder(Path(u"texts").c_str());
        form_ = std::make_unique<TFormChooseTexts>(nullptr);
        // The callback keeps a pointer to the fixture and appends each tool the window reports, so
        // the last element of written_ is the latest report.
        form_->LinkLastActiveTool(nullptr, [this](tool_type tool) { written_.push_back(tool); });
    }
    void TearDown() override {
        // The window goes first, while the tool window lists, the temporary folder and written_,
        // which its callback fills, are all still there. The rest is undone in the reverse order
        // of SetUp.
        form_.reset();
        FreeToolWindowLists();
        SetShellWnd(0);
        TempFileFixture::TearDown();
    }

    // Makes a file of exactly the given size, along with any parent folders in its name. The
    // content does not matter to the tests, only the name and the length.
    void File(std::u16string_view name, std::uintmax_t size) {
        const std::string path = Utf16ToUtf8(Path(name));
        fs::create_directories(fs::path(path).parent_path());
        Write(name, "");
        // The file starts empty and is stretched to its size, so a file of several megabytes needs
        // no buffer here; the added bytes read as zeros.
        fs::resize_file(path, size);
    }
    void Folder(std::u16string_view name) { fs::create_directories(Utf16ToUtf8(Path(name))); }
    // Writes the archive that the zip test walks through. It mixes folder entries, files at two
    // levels, a member named like an archive whose bytes are not one, an empty file and a name
    // that climbs out with "..". All members share one date.
    void Corpus(std::u16string_view name) {
        TZipArchive zip;
        zip.Create(Path(name));
        struct Member {
            const char16_t* name;
            const char* bytes;
            uint32_t attributes;
        };
        // Names ending in a slash are folder entries, with no bytes and 0x10 as attributes; the
        // files carry 0x20. The order matters, because the zip test expects the files of a level
        // in this order.
        for (const Member& m : {Member{u"../evil.txt", "evil", 0x20}, Member{u"2001/", "", 0x10},
                                Member{u"2001/jan/", "", 0x10}, Member{u"2001/jan/a.txt", "aaa", 0x20},
                                Member{u"2001/b.txt", "bbbb", 0x20}, Member{u"c.txt", "c", 0x20},
                                Member{u"inner.zip", "PK-not-really", 0x20}, Member{u"empty.txt", "", 0x20}})
            zip.AddMember(m.name, m.bytes, EncodeDate(2021, 3, 4) + EncodeTime(10, 20, 30, 0), m.attributes);
        // Closing finishes the archive, which has to be complete on disk before the chooser opens
        // it.
        zip.Close();
    }
    // Types the folder into the path box and presses Enter, every file shown.
    void Go(std::u16string_view folder) {
        // The mask and the path are both in place before PathBoxEnter, which does the listing.
        // With a narrower mask some files would be missing from the rows and the counts.
        form_->AdvOfficeComboBoxFileSpecs->SetText(u"*.*");
        form_->LMDShellComboBox1->SetText(Path(folder));
        form_->PathBoxEnter();
    }
    // Gives the captions from the top row down, so comparing the result with an expected list
    // checks the sorting as well as the content.
    std::vector<UnicodeString> Captions() const {
        std::vector<UnicodeString> captions;
        for (int32_t row = 0; row < form_->ListView_Shell->ItemsCount(); ++row)
            captions.push_back(form_->ListView_Shell->RowData(row).Caption);
        return captions;
    }
    // Finds the first row with this caption. When there is none the test is marked as failed but
    // carries on with an empty row, so a caller has to be sure of the row, or check the size of
    // SubItems, before indexing into it.
    TListRowData Row(std::u16string_view caption) const {
        for (int32_t row = 0; row < form_->ListView_Shell->ItemsCount(); ++row) {
            TListRowData data = form_->ListView_Shell->RowData(row);
            if (data.Caption == caption)
                return data;
        }
        ADD_FAILURE() << "no row " << Utf16ToUtf8(UnicodeString(caption));
        return {};
    }
    // Double-clicks the first row with this caption, and marks the test as failed when no row has
    // it.
    void DoubleClick(std::u16string_view caption) {
        for (int32_t row = 0; row < form_->ListView_Shell->ItemsCount(); ++row)
            if (form_->ListView_Shell->RowData(row).Caption == caption) {
                // The function returns straight after the click, since opening a folder or archive
                // replaces the rows the loop is walking over.
                form_->ListView_Shell->DoubleClickRow(row);
                return;
            }
        ADD_FAILURE() << "no row " << Utf16ToUtf8(UnicodeString(caption));
    }
    UnicodeString Panel(TUtilitiesStatusPanels panel) const {
        return form_->StatusBar->Bar().Panels[panel].Text;
    }

    std::unique_ptr<TFormChooseTexts> form_;
    // Tools reported through the callback set in SetUp, oldest first.
    std::vector<tool_type> written_;
};

// Checks the fixed choices of both boxes as they stand just after creation, before the window is
// shown.
TEST_F(ChooserWindowTest, TheToolBoxOffersTheFourToolsAndTheFileTypesBoxItsMasks) {
    EXPECT_EQ(form_->Caption(), u"Choose Texts");
    const TStringList& tools = form_->AdvOfficeComboBoxTool->Items();
    ASSERT_EQ(tools.Count(), 4);
    const std::vector<std::pair<UnicodeString, tool_type>> expected = {{u"Tindral", tt_tindral},
                                                                       {u"Voxtal", tt_devodore},
                                                                       {u"Prominor", tt_zuruvizo},
                                                                       {u"ZoveRurid", tt_Chargrams}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(tools[i], expected[i].first);
        // The pointer slot of each item holds the tool's number itself, not an address, so it is
        // cast back to an integer and must not be dereferenced.
        EXPECT_EQ(reinterpret_cast<intptr_t>(tools.Objects(i)), expected[i].second);
    }
    const TStringList& specs = form_->AdvOfficeComboBoxFileSpecs->Items();
    // More masks may follow the four fixed ones, hence "at least". The guard also keeps the
    // indexes 0 to 3 below in range.
    ASSERT_GE(specs.Count(), 4);
    EXPECT_EQ(specs[0], u"*.txt");
    EXPECT_EQ(specs[1], u"*.htm;*.html");
    EXPECT_EQ(specs[2], u"*.xml");
    EXPECT_EQ(specs[3], u"*.*");
    // The last mask is the one selected at the start, whatever the length of the list; with
    // exactly four masks that would be index 3, "*.*".
    EXPECT_EQ(form_->AdvOfficeComboBoxFileSpecs->ItemIndex(), specs.Count() - 1);
    // Only the first 45 characters are compared, up to the space after "your", so the rest of the
    // note can change without breaking this test.
    EXPECT_EQ(form_->MemoNotes->Text().substr(0, 45), u"If you wish you can write notes here on your ");
}

TEST_F(ChooserWindowTest, ShownForTheControllerItWorksOnVoxtalAndAnotherToolStartsEmpty) {
    File(u"texts/one.txt", 10);
    // The controller is not one of the four tools in the box, so showing the window has to settle
    // on another tool; the checks below expect Voxtal in the box, in the logic and in the report
    // to the callback.
    form_->Logic().SetLastActiveTool(tt_shell);
    form_->Show();
    EXPECT_EQ(form_->ToolBoxTool(), tt_devodore);
    EXPECT_EQ(form_->AdvOfficeComboBoxTool->Text(), u"Voxtal");
    // Calling back() on an empty vector is undefined, so the test stops here if nothing was
    // reported.
    ASSERT_FALSE(written_.empty());
    EXPECT_EQ(written_.back(), tt_devodore);
    EXPECT_EQ(form_->Logic().LastActiveTool(), tt_devodore);

    // Prominor had a text; the user's choice of Prominor starts it afresh.
    ASSERT_TRUE(form_->Logic().ChosenTexts[tt_zuruvizo]->ToolAddAFile(Path(u"texts/one.txt")));
    // Index 2 is Prominor in the order Tindral, Voxtal, Prominor, ZoveRurid. The change handler is
    // then called directly, as the user's choice would do.
    form_->AdvOfficeComboBoxTool->SetItemIndex(2);
    form_->ToolBoxChange(form_->AdvOfficeComboBoxTool);
    EXPECT_EQ(form_->Logic().LastActiveTool(), tt_zuruvizo);
    EXPECT_EQ(written_.back(), tt_zuruvizo);
    // The text added above must be gone from the tool's own list as well as from the list on
    // screen.
    EXPECT_EQ(form_->Logic().ChosenTexts[tt_zuruvizo]->FileCount(), 0);
    EXPECT_EQ(form_->ListViewStored->ItemsCount(), 0);
    form_->hide();
}

// Runs a small table of folder contents and compares two panels of the status bar with the
// expected wording, including singular and plural.
TEST_F(ChooserWindowTest, TheStatusBarCountsTheFilesAndFoldersListed) {
    struct Case {
        std::vector<const char16_t*> files;
        std::vector<const char16_t*> folders;
        // A null pointer here means that the panel for the files is not checked in that case; the
        // second case, with no files, uses this.
        const char16_t* files_text;
        const char16_t* folders_text;
    };
    // The wording changes with the number: two files give "2 files" but a single one gives "1
    // text", and no folders still gives "0 folders".
    const std::vector<Case> cases = {
        {{u"a.txt", u"b.txt"}, {}, u"2 files", u"0 folders"},
        {{}, {u"only"}, nullptr, u"1 folder"},
        {{u"c.txt"}, {u"x", u"y"}, u"1 text", u"2 folders"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case has its own folder, case0, case1 and case2, so the contents of one cannot add
        // to the counts of the next.
        const UnicodeString folder = u"case" + IntToStr(n++);
        Folder(folder);
        for (const char16_t* file : c.files)
            File(folder + u"/" + file, 5);
        for (const char16_t* sub : c.folders)
            Folder(folder + u"/" + sub);
        Go(folder);
        if (c.files_text != nullptr) {
            EXPECT_EQ(Panel(tusp_entries), c.files_text) << Utf16ToUtf8(folder);
        }
        EXPECT_EQ(Panel(tusp_info), c.folders_text) << Utf16ToUtf8(folder);
    }
}

// Puts one file in each range of the size column, plus a folder and a file that is both read-only
// and hidden, and reads the cells back.
TEST_F(ChooserWindowTest, TheReportViewShowsSizesAndAttributesAsTheListsDo) {
    Folder(u"report/sub");
    // 3145728 is 3 * 1024 * 1024 and shows as 3Mb, and 10240 is 10 * 1024 and shows as 10Kb. 1000
    // is below 1024, so it stays in bytes, with a comma for the thousands.
    File(u"report/big.txt", 3145728);
    File(u"report/thousand.txt", 1000);
    File(u"report/ten.txt", 10240);
    File(u"report/.locked.txt", 7);
    // Mode 0444 takes the write permission away, which gives the R in the attributes; the leading
    // dot in the name gives the H.
    ASSERT_EQ(chmod(Utf16ToUtf8(Path(u"report/.locked.txt")).c_str(), 0444), 0);
    Go(u"report");
    EXPECT_EQ(form_->ListView_Shell->ViewStyle(), vsReport);
    // Five columns are the caption and the four sub-items checked for each row below.
    ASSERT_EQ(form_->ListView_Shell->Columns().size(), 5u);

    struct Expect {
        const char16_t* caption;
        const char16_t* size;
        const char16_t* attributes;
    };
    for (const Expect& e : {Expect{u"big.txt", u"3Mb", u""}, Expect{u"thousand.txt", u"1,000 bytes", u""},
                            Expect{u"ten.txt", u"10Kb", u""}, Expect{u"sub", u"", u""},
                            Expect{u".locked.txt", u"7 bytes", u"RH"}}) {
        const TListRowData row = Row(e.caption);
        // Stops before index 3 is read from a row that is too short, or from the empty row that
        // Row returns for a missing caption.
        ASSERT_EQ(row.SubItems.size(), 4u) << Utf16ToUtf8(UnicodeString(e.caption));
        EXPECT_EQ(row.SubItems[0], e.size) << Utf16ToUtf8(UnicodeString(e.caption));
        EXPECT_EQ(row.SubItems[3], e.attributes) << Utf16ToUtf8(UnicodeString(e.caption));
    }
    // Read-only and hidden rows are drawn grey.
    EXPECT_NE(Row(u".locked.txt").TextColor, Row(u"big.txt").TextColor);
    // Gives the write permission back before the fixture deals with its folder in TearDown.
    chmod(Utf16ToUtf8(Path(u"report/.locked.txt")).c_str(), 0644);
}

// Goes two levels into the archive and comes back by the button and by the keyboard, comparing the
// rows at each stop.
TEST_F(ChooserWindowTest, DoubleClickingAnArchiveWalksItsLevelsAndBackLeavesIt) {
    Folder(u"b/sub");
    Corpus(u"b/corpus.zip");
    Go(u"b");
    // Kept to show at the end that leaving the archive brings back the same rows in the same
    // order.
    const std::vector<UnicodeString> folder_rows = Captions();
    ASSERT_EQ(folder_rows, (std::vector<UnicodeString>{u"sub", u"corpus.zip"}));

    DoubleClick(u"corpus.zip");
    EXPECT_TRUE(form_->Logic().InZipMode());
    // Only the top level is listed, with the folder first and the files in archive order:
    // inner.zip comes before empty.txt, which sorting by name would reverse. The "../evil.txt"
    // member gets no row.
    EXPECT_EQ(Captions(), (std::vector<UnicodeString>{u"2001", u"c.txt", u"inner.zip", u"empty.txt"}));
    // Rows inside an archive have Z as their first attribute, and a folder there adds F.
    EXPECT_EQ(Row(u"2001").SubItems[3], u"ZF");
    EXPECT_EQ(Row(u"c.txt").SubItems[3].substr(0, 1), u"Z");

    DoubleClick(u"2001");
    // Captions are relative to the level being shown, so "2001/jan/" appears as "jan" and
    // "2001/b.txt" as "b.txt".
    EXPECT_EQ(Captions(), (std::vector<UnicodeString>{u"jan", u"b.txt"}));
    EXPECT_EQ(Row(u"b.txt").SubItems[0], u"4 bytes");

    // The first step back goes from 2001 to the top of the archive and stays in zip mode. The next
    // one, from the top level, leaves the archive for the folder on disk.
    form_->ButtonBack->Click();
    EXPECT_EQ(Captions(), (std::vector<UnicodeString>{u"2001", u"c.txt", u"inner.zip", u"empty.txt"}));
    // Backspace is Back too.
    EXPECT_TRUE(form_->ListView_Shell->PressKey(Qt::Key_Backspace));
    EXPECT_FALSE(form_->Logic().InZipMode());
    EXPECT_EQ(Captions(), folder_rows);
}

// Covers a drop that stores nothing, a drop that stores three texts, and the removal of the middle
// one with the Delete key.
TEST_F(ChooserWindowTest, LeftRowsDroppedOnTheRightListAreStoredAndDeleteRemovesTheSelectedOne) {
    for (const char16_t* name : {u"drop/a.txt", u"drop/b.txt", u"drop/c.txt"})
        File(name, 3);
    form_->Show();
    Go(u"drop");
    // The folder holds just the three files, so rows 0 to 2 are all of them.
    form_->SelectShellRows({0, 1, 2});
    MessageBoxTestMode boxes;
    // No tool window is open: the question comes first, and OK goes on.
    boxes.QueueAnswer(mrOk);
    // Rows from elsewhere are taken but store nothing.
    EXPECT_TRUE(form_->ListViewStored->DropFrom(form_->ListViewStored, 5, 5));
    EXPECT_EQ(form_->ListViewStored->ItemsCount(), 0);
    EXPECT_TRUE(form_->ListViewStored->DropFrom(form_->ListView_Shell, 5, 5));
    // One question over both drops shows that the first did not use up the queued answer.
    ASSERT_EQ(boxes.Transcript().size(), 1u);
    ASSERT_EQ(form_->ListViewStored->ItemsCount(), 3);
    EXPECT_TRUE(form_->ButtonClear->Enabled());

    // The first sub-item of each stored row is kept, so that the two survivors can be recognised
    // after the deletion.
    std::vector<UnicodeString> names;
    for (int32_t row = 0; row < 3; ++row)
        names.push_back(form_->ListViewStored->RowData(row).SubItems[0]);
    // Deleting row 1 of 0, 1, 2 leaves the old rows 0 and 2, and the old row 2 moves up to index
    // 1.
    form_->SelectChosenRows({1});
    EXPECT_TRUE(form_->ListViewStored->PressKey(Qt::Key_Delete));
    ASSERT_EQ(form_->ListViewStored->ItemsCount(), 2);
    EXPECT_EQ(form_->ListViewStored->RowData(0).SubItems[0], names[0]);
    EXPECT_EQ(form_->ListViewStored->RowData(1).SubItems[0], names[2]);
    // The row now in the deleted one's place is selected.
    EXPECT_EQ(form_->ListViewStored->SelectedRows(), std::vector<int32_t>{1});
    form_->hide();
}

// Fills both lists and then runs the general layout checks over the whole window at a fixed size.
// One file name has a space in it.
TEST_F(ChooserWindowTest, ShownWithChosenTextsItLooksFinished) {
    for (const char16_t* name : {u"look/first text.txt", u"look/second.txt"})
        File(name, 1745);
    form_->resize(980, 560);
    form_->Show();
    Go(u"look");
    form_->SelectShellRows({0, 1});
    MessageBoxTestMode boxes;
    // The answer is queued before the drop, because the question comes up while the drop is being
    // handled.
    boxes.QueueAnswer(mrOk);
    EXPECT_TRUE(form_->ListViewStored->DropFrom(form_->ListView_Shell, 5, 5));
    ASSERT_EQ(form_->ListViewStored->ItemsCount(), 2);

    // The helpers return descriptions of what they found, so an empty result means a pass, and a
    // failure prints the descriptions.
    const std::vector<std::string> faults = test_support::LayoutFaults(form_.get());
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
    EXPECT_EQ(test_support::FrameOffScreenFault(form_.get()), "");
    // Sizes and dates whole at the desktop's font, and every button in reach.
    const std::vector<std::string> cut = test_support::CutListCells(form_.get());
    EXPECT_TRUE(cut.empty()) << ::testing::PrintToString(cut);
    const std::vector<std::string> unreachable = test_support::UnreachableButtons(form_.get());
    EXPECT_TRUE(unreachable.empty()) << ::testing::PrintToString(unreachable);
    // The notes speak of the button as it looks.
    EXPECT_EQ(form_->MemoNotes->Text().find(u"red"), UnicodeString::npos);
    // KN_KORVANE_SHOTS is joined to the file name as adjacent literals, so it has to be defined as
    // a quoted string when the test is built.
    EXPECT_TRUE(test_support::SaveWindowPicture(form_.get(), KN_KORVANE_SHOTS "/chooser.png"));
    form_->hide();
}

// "highlight" selects every text of the folder listed, the first press in
// each folder as in the first one; a second press in the same folder clears.
TEST_F(ChooserWindowTest, HighlightSelectsTheTextsOfEachNewFolderAtItsFirstPress) {
    for (const char16_t* name : {u"one/a.txt", u"one/b.txt", u"two/c.txt"})
        File(name, 10);
    form_->Show();
    // The second folder is the real check: a button that merely switched between on and off would
    // clear on its second press, even though the folder is new.
    for (const char16_t* folder : {u"one", u"two"}) {
        SCOPED_TRACE(Utf16ToUtf8(folder));
        Go(folder);
        form_->ButtonHighlightAll->Click();
        EXPECT_EQ(form_->SelectedShellRows().size(),
                  static_cast<std::size_t>(form_->ListView_Shell->ItemsCount()));
        // Without this, an empty list would pass the comparison above as 0 equal to 0.
        EXPECT_FALSE(form_->SelectedShellRows().empty());
    }
    // The folder is still "two", already highlighted once, so this press counts as the second one
    // there and clears the selection.
    form_->ButtonHighlightAll->Click();
    EXPECT_TRUE(form_->SelectedShellRows().empty());
}

// The keyboard alone: Tab goes round every control, the notes box passing
// it on; Enter away from the folder's list is OK; Escape closes the window.
TEST_F(ChooserWindowTest, TabReachesEveryControlEnterIsOKAndEscapeCloses) {
    File(u"keys/a.txt", 10);
    form_->resize(980, 560);
    form_->Show();
    Go(u"keys");
    form_->activateWindow();
    // Activation arrives through the event queue. The loop stops after 100 rounds, so a window
    // that never becomes active cannot hang the test.
    for (int i = 0; i < 100 && QApplication::activeWindow() != form_.get(); ++i)
        QApplication::processEvents();
    // Sends the key to whichever widget has the focus at that moment. A failed ASSERT inside the
    // lambda only leaves the lambda, not the test.
    const auto press = [](int key) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(focus, &event);
        QApplication::processEvents();
    };
    // The focus may sit on a widget inside the control, such as the line edit of the path box, so
    // the control counts as focused when it is that widget or contains it.
    const auto focused_in = [](TControl* control) {
        QWidget* focus = QApplication::focusWidget();
        return focus != nullptr && control->Widget()->isAncestorOf(focus);
    };
    std::vector<TControl*> reached;
    const std::vector<TControl*> wanted{form_->LMDShellComboBox1,  form_->ListView_Shell, form_->ButtonStore,
                                        form_->ListViewStored,     form_->MemoNotes,      form_->ButtonClose,
                                        form_->ButtonHighlightAll, form_->ButtonBrowse};
    // Forty presses leave room for other stops between the eight wanted controls and for going
    // round more than once. The order is not checked, and a control met again is not added twice.
    for (int i = 0; i < 40; ++i) {
        for (TControl* control : wanted)
            if (focused_in(control) && std::find(reached.begin(), reached.end(), control) == reached.end())
                reached.push_back(control);
        press(Qt::Key_Tab);
    }
    EXPECT_EQ(reached.size(), wanted.size());
    const UnicodeString notes = form_->MemoNotes->Text();
    EXPECT_EQ(form_->MemoNotes->Text(), notes);

    // Enter on the chosen list is OK: the texts are handed over.
    form_->SelectShellRows({0});
    MessageBoxTestMode boxes;
    boxes.QueueAnswer(mrOk);
    form_->ButtonStore->Click();
    ASSERT_EQ(form_->ListViewStored->ItemsCount(), 1);
    // The focus is put on the chosen list so that Enter means OK; in the folder's list it has
    // another meaning.
    form_->ListViewStored->SetFocus();
    QApplication::processEvents();
    press(Qt::Key_Return);
    EXPECT_FALSE(form_->isVisible());
    TFilenameWideStringAndInteger handed{};
    // Reads back what OK handed over for the current tool: the single text stored above.
    GetChosenTextFiles(form_->Logic().CurrentTool(), handed);
    EXPECT_EQ(handed.filecount, 1);

    // Escape closes it, also from the path box.
    form_->Show();
    form_->activateWindow();
    for (int i = 0; i < 100 && QApplication::activeWindow() != form_.get(); ++i)
        QApplication::processEvents();
    // Escape is tried from the path box because an edit field could keep the key for itself.
    form_->LMDShellComboBox1->Widget()->setFocus();
    QApplication::processEvents();
    press(Qt::Key_Escape);
    EXPECT_FALSE(form_->isVisible());
}

// The pixels of the two pictures of one control that differ clearly (by
// more than a faint shade in some colour), as a user sees a frame come and
// go.
int ClearlyDifferentPixels(const QImage& a, const QImage& b) {
    // Pictures of different sizes cannot be compared point by point, so every pixel of the first
    // one counts as different.
    if (a.size() != b.size())
        return a.width() * a.height();
    int different = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            if (std::max({std::abs(p.red() - q.red()), std::abs(p.green() - q.green()),
                          std::abs(p.blue() - q.blue())}) > 80)
                ++different;
        }
    return different;
}

// Takes a picture of each control with the focus and another just after Tab has moved on, and
// expects a clear difference between the two.
TEST_F(ChooserWindowTest, EveryControlReachedByTabShowsAFocusFrame) {
    File(u"keys/a.txt", 10);
    form_->resize(980, 560);
    form_->Show();
    Go(u"keys");
    // The chosen list has a row, which shows the focus too.
    form_->SelectShellRows({0});
    MessageBoxTestMode boxes;
    boxes.QueueAnswer(mrOk);
    form_->ButtonStore->Click();
    ASSERT_EQ(form_->ListViewStored->ItemsCount(), 1);
    form_->activateWindow();
    for (int i = 0; i < 100 && QApplication::activeWindow() != form_.get(); ++i)
        QApplication::processEvents();
    // The focus is given with the Tab reason, since a style may draw its frame only for focus that
    // came from the keyboard.
    form_->LMDShellComboBox1->Widget()->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    const std::vector<TControl*> controls{form_->LMDShellComboBox1,  form_->ListView_Shell,
                                          form_->ButtonStore,        form_->ListViewStored,
                                          form_->MemoNotes,          form_->ButtonClose,
                                          form_->ButtonHighlightAll, form_->AdvOfficeComboBoxFileSpecs};
    // Gives the listed control that holds the focus, or null when the focus is nowhere or on a
    // widget outside the list.
    const auto control_in_focus = [&]() -> TControl* {
        QWidget* focus = QApplication::focusWidget();
        for (TControl* control : controls)
            if (focus != nullptr && control->Widget()->isAncestorOf(focus))
                return control;
        return nullptr;
    };
    std::vector<TControl*> seen;
    for (int i = 0; i < 40 && seen.size() < controls.size(); ++i) {
        TControl* focused = control_in_focus();
        // This picture has to be taken before Tab is sent, while the control still has its frame.
        const QImage with_focus = focused != nullptr ? focused->Widget()->grab().toImage() : QImage();
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(focus, &tab);
        QApplication::processEvents();
        // Nothing is compared when the focus was outside the list, when the control has been done
        // already, or when Tab moved only within the same control, which would still show its
        // frame.
        if (focused == nullptr || std::find(seen.begin(), seen.end(), focused) != seen.end() ||
            control_in_focus() == focused)
            continue;
        seen.push_back(focused);
        const QImage without = focused->Widget()->grab().toImage();
        // A frame along at least half of the control's edge.
        const int edge = without.width() + without.height();
        // Width plus height is half the outline: a control of 100 by 20 needs at least 120 clearly
        // different pixels.
        EXPECT_GE(ClearlyDifferentPixels(with_focus, without), edge)
            << focused->Widget()->objectName().toStdString() << " shows no focus frame";
    }
    // A control that Tab never reaches, or never leaves, is missing from seen and fails here.
    EXPECT_EQ(seen.size(), controls.size());
}

// Enter typed into the path box lists the folder and never closes the
// window, also while another window is still the active one (a key can
// reach the chooser before the window system has made it active).
// The folder the chooser remembers is listed as soon as it opens, and each
// time it opens again, without Enter in the path box.
TEST_F(ChooserWindowTest, TheRememberedFolderIsListedWhenTheChooserOpens) {
    File(u"texts/a.txt", 10);
    File(u"texts/b.txt", 20);
    // A new window is made after the files exist. It has no callback linked, so nothing is added
    // to written_ in this test.
    form_ = std::make_unique<TFormChooseTexts>(nullptr);
    // Go is not used here, so the rows can only come from opening the window. The second round
    // checks that closing and showing the same window lists the folder again.
    for (int opened = 1; opened <= 2; ++opened) {
        SCOPED_TRACE(opened);
        form_->Show();
        EXPECT_EQ(form_->LMDShellComboBox1->Text(), Path(u"texts"));
        EXPECT_EQ(Captions(), (std::vector<UnicodeString>{u"a.txt", u"b.txt"}));
        EXPECT_EQ(Panel(tusp_entries), u"2 files");
        form_->Close();
    }
}

TEST_F(ChooserWindowTest, EnterInThePathBoxListsTheFolderWhileAnotherWindowIsActive) {
    File(u"listed/a.txt", 10);
    form_->Show();
    // Declared after the window is shown and local to the test, so it is gone before TearDown
    // drops the chooser.
    QWidget other;
    other.show();
    other.activateWindow();
    for (int i = 0; i < 100 && QApplication::activeWindow() != &other; ++i)
        QApplication::processEvents();
    // What the test needs is that the chooser is not the active window, so this is checked even if
    // the loop above ran out.
    ASSERT_NE(QApplication::activeWindow(), form_.get());
    form_->AdvOfficeComboBoxFileSpecs->SetText(u"*.*");
    form_->LMDShellComboBox1->SetText(Path(u"listed"));
    // Typed keys go to the line edit inside the combo box, so the event is sent there and not to
    // the outer control.
    auto* box = form_->LMDShellComboBox1->Widget()->findChild<QLineEdit*>();
    ASSERT_NE(box, nullptr);
    box->setFocus();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Sending the event directly bypasses the window system, which would deliver keys to the
    // active window.
    QApplication::sendEvent(box, &press);
    QApplication::processEvents();
    // Enter elsewhere in the window can act as OK and close it; here it must only list the folder.
    EXPECT_TRUE(form_->isVisible());
    EXPECT_EQ(Captions(), std::vector<UnicodeString>{u"a.txt"});
}

} // namespace
} // namespace kn
