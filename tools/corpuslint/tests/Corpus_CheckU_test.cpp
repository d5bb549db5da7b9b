/*
 * Runs the corpus checker window as a user would and checks what it shows: damaged files, status
 * bar, boxes, help, clipboard and a written spreadsheet. Start types in a reference text and a
 * data folder and clicks the button; the check is over when the click returns, but it lets events
 * through while it works, which the stop test relies on. The fixture replaces the global help
 * procedure with one that records, and TTestedChecker records settings codes in the same way.
 * Expected message boxes need their answers queued before the click that brings them up.
 */
#include "components/gridcells/GridHandlerU.h"
#include "components/styledlist/My_StyledTMSComponents_lists.h"
#include "core/shell/kvane_minimal.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/my_types_tools.h"
#include "genpack3/statusbar_panel_handlingU.h"
#include "platform/testing/window_checks.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt/menu_extras.h"
#include "tindral/frame/tests/frame_fixture.h"
#include "tools/corpuslint/Corpus_CheckU.h"

#include <QApplication>
#include <QClipboard>
#include <QListWidget>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <zip.h>

namespace kn {
namespace {

namespace fs = std::filesystem;
using test_support::FrameFixture;
using test_support::WaitUntil;

// The length is given because the text holds a zero byte, where a plain C string would end after
// "abc". Three letters, the zero, five letters and CR LF make 11, the file size named in the
// verdict.
const std::string kBinBytes("abc\0defgh\r\n", 11);

// The checker as the program makes it, recording the settings-changed hook.
class TTestedChecker : public TFormCorpusChecker {
public:
    explicit TTestedChecker(TComponent* owner) : TFormCorpusChecker(owner) {}
    std::vector<std::int32_t> settings_changed;
    // Does not call the base class, so a settings code is noted and has no further effect here.
    void SettingsChanged(std::int32_t code) override { settings_changed.push_back(code); }
};

// The files to check go into root_/data. good.txt lies beside that folder, so the reference is not
// itself among the files checked.
class CorpusCheckerTest : public FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        current_tool_var = tt_corpus_checker;
        root_ = TempFolder() + "/corpus_checker";
        fs::remove_all(root_);
        fs::create_directories(root_ + "/data");
        // The reference has to be long and clean enough to be accepted, or Start brings up the
        // "too short or imperfect" message.
        Write("good.txt", "The quick brown fox jumps over the lazy dog. A good text holds many words in "
                          "sentences, as running text does.\r\n");
        form_ = std::make_unique<TTestedChecker>(nullptr);
        form_->Show();
        saved_help_ = Global_HelpProc;
        // The lambda holds this, so the old procedure has to be put back before the fixture goes.
        Global_HelpProc = [this](std::int32_t context) { help_asked_.push_back(context); };
    }
    void TearDown() override {
        form_.reset();
        Global_HelpProc = saved_help_;
        fs::remove_all(root_);
        FrameFixture::TearDown();
    }
    void Write(const std::string& name, const std::string& bytes) {
        // Makes no folders, so a name may lead only into root_ or into the data folder made in
        // SetUp.
        std::ofstream(root_ + "/" + name, std::ios::binary) << bytes;
    }
    UnicodeString Path(const std::string& name) const { return Utf8ToUtf16(root_ + "/" + name); }
    // Types the reference and the folder as a user does, then presses "Start".
    void Start(const std::string& good, const std::string& folder) {
        form_->GoodFilesEdit->SetText(Path(good));
        form_->DataFolderEdit->SetText(Path(folder));
        form_->StartButton->Click();
    }
    std::vector<UnicodeString> Listed() const {
        std::vector<UnicodeString> names;
        for (int i = 0; i < form_->FlaggedList->Items().Count(); ++i)
            names.push_back(form_->FlaggedList->Items()[i]);
        return names;
    }
    // The Qt list inside the component, needed to send the signals of a user's click.
    QListWidget* InnerList() const { return form_->FlaggedList->findChild<QListWidget*>(); }
    // Goes by caption, so the order of the pages does not matter. A caption that no page has
    // leaves the active page as it is.
    void ShowPage(const char16_t* caption) {
        for (int i = 0; i < form_->PageControl->AdvPageCount(); ++i)
            if (form_->PageControl->AdvPages(i)->Caption() == caption)
                form_->PageControl->SetActivePageIndex(i);
    }

    std::string root_;
    std::unique_ptr<TTestedChecker> form_;
    THelpProc saved_help_;
    std::vector<std::int32_t> help_asked_;
};

TEST_F(CorpusCheckerTest, TheWindowOpensWithItsFrameOnTheScreen) {
    // The corpus checker reached below the bottom edge of the screen.
    QCoreApplication::processEvents();
    EXPECT_TRUE(form_.get()->isVisible());
    EXPECT_EQ(test_support::FrameOffScreenFault(form_.get()), "");
}

TEST_F(CorpusCheckerTest, StartListsOnlyTheDamagedFileWhoseVerdictAndTextTheUserCanSee) {
    Write("data/plain.txt", "Plain running text.\r\nAnother line.\r\n");
    Write("data/bin.dat", kBinBytes);
    // No answer is queued, as a check that finds a damaged file ends without a box.
    MessageBoxTestMode boxes;
    Start("good.txt", "data");
    EXPECT_TRUE(boxes.Transcript().empty());
    ASSERT_EQ(Listed(), std::vector<UnicodeString>{Path("data/bin.dat")});
    EXPECT_TRUE(form_->StartButton->Enabled());

    QListWidget* list = InnerList();
    ASSERT_NE(list, nullptr);
    // setCurrentRow does not send itemClicked, so the signal is sent by hand. The click brings the
    // verdict to the status bar; the double click further down loads the file into the memo.
    list->setCurrentRow(0);
    Q_EMIT list->itemClicked(list->item(0));
    EXPECT_EQ(form_->AdvOfficeStatusBar1->Bar().Panel(tusp_message).Text, u"File-size 11 but text-length 5");
    // The verdict is the Corruption page's: another page's status bar does
    // not show it, and it is back with its page.
    ShowPage(u"Duplicate Names");
    EXPECT_EQ(form_->AdvOfficeStatusBar1->Bar().Panel(tusp_message).Text, u"");
    ShowPage(u"Corruption");
    EXPECT_EQ(form_->AdvOfficeStatusBar1->Bar().Panel(tusp_message).Text, u"File-size 11 but text-length 5");
    Q_EMIT list->itemDoubleClicked(list->item(0));
    // The memo has to show the text before the zero byte, not stay empty.
    EXPECT_EQ(form_->CorruptionMemo->Text().substr(0, 3), u"abc");
}

TEST_F(CorpusCheckerTest, TheSplitterBetweenListAndMemoKeepsWhereTheUserLeftItWhenTheWindowResizes) {
    form_->resize(700, 600);
    QCoreApplication::processEvents();
    const std::int32_t list_height = form_->FlaggedList->Height();
    // The memo has to have room to give up the 30 pixels, or the move could stop short.
    ASSERT_GT(form_->CorruptionMemo->Height(), 60);
    form_->CorruptionSplitter->MoveBy(30);
    EXPECT_EQ(form_->FlaggedList->Height(), list_height + 30);
    form_->resize(760, 700);
    QCoreApplication::processEvents();
    // The list keeps the height the user gave it, so the memo takes up the change in the window's
    // height. Splitter and memo have to follow on directly, with no gap or overlap.
    EXPECT_EQ(form_->FlaggedList->Height(), list_height + 30);
    EXPECT_EQ(form_->CorruptionSplitter->Top(), form_->FlaggedList->Top() + form_->FlaggedList->Height());
    EXPECT_EQ(form_->CorruptionMemo->Top(),
              form_->CorruptionSplitter->Top() + form_->CorruptionSplitter->Height());
}

TEST_F(CorpusCheckerTest, AFolderOfCleanTextsEndsWithTheNoCorruptFilesBoxAndAnEmptyList) {
    Write("data/plain.txt", "Plain running text.\r\n");
    Write("data/more.txt", "More running text.\r\n");
    MessageBoxTestMode boxes;
    boxes.QueueAnswer(mrOk);
    Start("good.txt", "data");
    const auto shown = boxes.Transcript();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Text, u"No corrupt files found");
    EXPECT_TRUE(Listed().empty());
}

// The same message about the missing file comes before and after the "too short" one, so three
// answers are needed.
TEST_F(CorpusCheckerTest, AMissingReferenceIsReportedTwiceAroundTheTooShortMessageAndNothingIsChecked) {
    Write("data/bin.dat", kBinBytes);
    MessageBoxTestMode boxes;
    boxes.QueueAnswers({mrOk, mrOk, mrOk});
    Start("missing.txt", "data");
    const auto shown = boxes.Transcript();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_NE(shown[0].Text.find(Path("missing.txt")), UnicodeString::npos);
    EXPECT_NE(shown[1].Text.find(u"too short or imperfect"), UnicodeString::npos);
    EXPECT_EQ(shown[2].Text, shown[0].Text);
    EXPECT_TRUE(Listed().empty());
    // bin.dat would have been listed by a check, so an empty list and a progress of 0 together
    // show that none was begun.
    EXPECT_EQ(form_->AdvOfficeStatusBar1->Bar().Panel(tusp_overall).ProgressPosition, 0);
}

TEST_F(CorpusCheckerTest, TheStopPanelEndsTheCheckAndKeepsTheVerdictsFound) {
    // The five files are equally damaged, so a check that went on after the stop would list more
    // than one.
    for (int i = 0; i < 5; ++i)
        Write("data/bin" + std::to_string(i) + ".dat", kBinBytes);
    // The user clicks the stop panel as soon as the first verdict shows.
    QTimer watcher;
    // With an interval of 0 the timer fires whenever the check lets events through. The click
    // waits for a first verdict, which has to be kept, and for processing, so that it hits a check
    // still under way.
    QObject::connect(&watcher, &QTimer::timeout, [this] {
        if (form_->FlaggedList->Items().Count() > 0 && form_->crap_detector->processing)
            form_->AdvOfficeStatusBar1PanelClick(form_.get(), tusp_stop);
    });
    watcher.start(0);
    MessageBoxTestMode boxes;
    Start("good.txt", "data");
    watcher.stop();
    EXPECT_EQ(global_panic_state, panic_stop_asap);
    EXPECT_FALSE(form_->crap_detector->processing);
    EXPECT_EQ(Listed(), std::vector<UnicodeString>{Path("data/bin0.dat")});
    // The detector's own list has to agree with the one on the screen.
    EXPECT_EQ(form_->crap_detector->weird_files.Count(), 1);
    // A stopped check ends without a closing box.
    EXPECT_TRUE(boxes.Transcript().empty());
}

TEST_F(CorpusCheckerTest, CaptionHelpOfTheActivePageAndTheSettingsCommand) {
    // The application's title, which the desktop would add again to any
    // other caption.
    EXPECT_EQ(form_->Caption(), u"Corpus Checker");
    EXPECT_EQ(form_->Caption(), Tool_Name(tt_corpus_checker));
    ShowPage(u"Duplicate Names");
    form_->AdvOfficeStatusBar1PanelClick(form_.get(), tusp_help);
    ShowPage(u"Corpus Sampler");
    // The sampler has pages of its own, so the inner one is chosen before help is asked for.
    form_->SamplerPager->SetActivePageIndex(1);
    form_->AdvOfficeStatusBar1PanelClick(form_.get(), tusp_help);
    ShowPage(u"Corruption");
    form_->AdvOfficeStatusBar1PanelClick(form_.get(), tusp_help);
    // One number for each click, in the order of the clicks, so each has to come from the page
    // active at that moment.
    EXPECT_EQ(help_asked_, (std::vector<std::int32_t>{4170, 6060, 5140}));

    ForgetTold();
    // Activation calls the hook with -1; only the command's call counts here.
    form_->settings_changed.clear();
    const int terminations = terminations_;
    // PostMessage only queues the command. It is handled once Pump runs, hence the wait below.
    ASSERT_TRUE(PostMessage(form_->Handle(), kMsgCommand, 233, 0));
    ASSERT_TRUE(WaitUntil([&] {
        Pump();
        return !form_->settings_changed.empty();
    }));
    EXPECT_EQ(form_->settings_changed, std::vector<std::int32_t>{233});
    EXPECT_TRUE(CodesTold().empty());
    EXPECT_EQ(terminations_, terminations);
}

// The rows of the first sheet of a workbook, each a list of its cells' texts.
std::vector<std::vector<std::string>> SheetRows(const std::string& file) {
    // A workbook is a zip of XML parts. One that cannot be opened, or has no first sheet, gives no
    // rows.
    std::vector<std::vector<std::string>> rows;
    int error = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_RDONLY, &error);
    if (archive == nullptr)
        return rows;
    // Unpacks a member in pieces until nothing more comes; a missing one gives an empty text.
    auto read = [&](const char* name) {
        std::string bytes;
        zip_file_t* member = zip_fopen(archive, name, 0);
        if (member == nullptr)
            return bytes;
        char buffer[4096];
        zip_int64_t n = 0;
        while ((n = zip_fread(member, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, static_cast<std::size_t>(n));
        zip_fclose(member);
        return bytes;
    };
    const std::string sheet = read("xl/worksheets/sheet1.xml");
    const std::string shared = read("xl/sharedStrings.xml");
    // Both parts are copied by now, so the archive can be closed before they are parsed.
    zip_close(archive);
    pugi::xml_document strings_doc;
    strings_doc.load_string(shared.c_str());
    std::vector<std::string> strings;
    // Empty entries are kept too, because cells refer to strings by their position.
    for (pugi::xml_node si : strings_doc.child("sst").children("si"))
        strings.push_back(si.child("t").text().get());
    pugi::xml_document doc;
    doc.load_string(sheet.c_str());
    for (pugi::xml_node row : doc.child("worksheet").child("sheetData").children("row")) {
        std::vector<std::string> cells;
        for (pugi::xml_node c : row.children("c")) {
            const std::string value = c.child("v").text().get();
            // A cell of type "s" holds an index into the shared strings: a value of 2 means
            // strings[2]. stoi throws on an empty text, hence the check before it. Other cells are
            // read as inline text, so a plain number comes out as an empty string.
            if (std::string(c.attribute("t").value()) == "s" && !value.empty() &&
                static_cast<std::size_t>(std::stoi(value)) < strings.size())
                cells.push_back(strings[static_cast<std::size_t>(std::stoi(value))]);
            else
                cells.push_back(c.child("is").child("t").text().get());
        }
        rows.push_back(cells);
    }
    return rows;
}

TEST_F(CorpusCheckerTest, CopyPutsTheFocusedGridOnTheClipboardAndOnRequestInASpreadsheet) {
    form_->SampleFileslist.Add(u"/corpus/a.txt");
    form_->SampleFileslist.Add(u"/corpus/b.txt");
    // The names went straight into the list, so the grid has to set its row count from it before
    // it can be copied.
    form_->SampleGrid->SetRowCountAndLineHeight();
    ShowPage(u"Corpus Sampler");
    form_->SamplerPager->SetActivePageIndex(1);
    form_->activateWindow();
    form_->SampleGrid->setFocus();
    // Copy takes the grid that has the focus, and the focus arrives through the event loop. It may
    // land on a widget inside the grid, so either counts.
    ASSERT_TRUE(WaitUntil([&] {
        QCoreApplication::processEvents();
        return form_->SampleGrid->isAncestorOf(QApplication::focusWidget()) ||
               QApplication::focusWidget() == form_->SampleGrid;
    }));
    MessageBoxTestMode boxes;
    // Yes to writing the spreadsheet, no to opening it.
    boxes.QueueAnswers({mrYes, mrNo});
    ClickMenuItem(*form_->GridCopyItem);
    // Row numbers are right-aligned in six places.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("N\tFilename\r\n     1\t/corpus/a.txt\r\n     2\t/corpus/b.txt"));
    const auto shown = boxes.Transcript();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].Text, u"Copy results to an Excel file too?");
    // The offer to open the written file names it.
    const std::size_t at = shown[1].Text.find(u".xlsx");
    ASSERT_NE(at, UnicodeString::npos);
    std::string written;
    // Looks in TempFolder() itself and does not go down into its subfolders.
    for (const auto& entry : fs::directory_iterator(TempFolder()))
        if (entry.path().extension() == ".xlsx")
            written = entry.path().string();
    ASSERT_FALSE(written.empty());
    const auto rows = SheetRows(written);
    // A heading and two files, so rows[2] is the second file.
    ASSERT_EQ(rows.size(), 3u);
    for (const auto& row : rows)
        EXPECT_EQ(row.size(), 2u);
    EXPECT_EQ(rows[2][1], "/corpus/b.txt");
    // The workbook lies outside root_, so clearing root_ in TearDown would leave it behind for a
    // later run to find.
    fs::remove(written);

    // The boilerplate tree: a tab, then its headings and nodes.
    form_->BoilerplatePager->SetActivePageIndex(1);
    ShowPage(u"Boilerplate text");
    form_->BoilerTree->setFocus();
    ASSERT_TRUE(WaitUntil([&] {
        QCoreApplication::processEvents();
        return form_->BoilerTree->isAncestorOf(QApplication::focusWidget()) ||
               QApplication::focusWidget() == form_->BoilerTree;
    }));
    // The test mode from above is still in force and needs one more answer, a no to the
    // spreadsheet.
    boxes.QueueAnswer(mrNo);
    ClickMenuItem(*form_->BoilerCopyItem);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("\t")))
        << QGuiApplication::clipboard()->text().toStdString();
    EXPECT_TRUE(
        QGuiApplication::clipboard()->text().contains(QStringLiteral("Chunk\tOverall Freq.\tFilenames")));

    // Nothing with the focus: an empty text.
    form_->PageControl->setFocus();
    QCoreApplication::processEvents();
    boxes.ClearTranscript();
    boxes.QueueAnswer(mrNo);
    ClickMenuItem(*form_->GridCopyItem);
    // The tree's text was on the clipboard until now, so an empty text shows that the copy
    // replaced it and did not just do nothing.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString());
}

} // namespace
} // namespace kn
