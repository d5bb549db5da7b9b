/*
 * Drives the file viewer's real window the way a user would: files are written to a folder of the
 * test's own, loaded through the name edit and the Load button, and searched, clicked, dropped or
 * recoloured. The results are read back from the controls, from the window's viewer object and
 * from the message boxes that were recorded. Answers must be queued before the action that opens a
 * box. Tests about what lasts between runs destroy the window and make a new one, since saving
 * happens as the old one goes and reading as the new one is created.
 */
#include "components/textgrid/textstringgridU.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack3/statusbar_panel_handlingU.h"
#include "platform/testing/script_copies.h"
#include "platform/testing/window_checks.h"
#include "platform/ui/message_box.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "suite/unicode_names_client.h"
#include "tindral/frame/tests/frame_fixture.h"
#include "tools/byteview/KN_file_viewer_Unit.h"

#include <QApplication>
#include <QDropEvent>
#include <QImage>
#include <QKeyEvent>
#include <QListView>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSpinBox>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kn {
namespace {

namespace fs = std::filesystem;
using test_support::FrameFixture;

// Opens the window's drop handler to the test.
class TDropTarget : public TFormUtilitiesFileViewer {
public:
    explicit TDropTarget(TComponent* owner) : TFormUtilitiesFileViewer(owner) {}
    void Drop(QDropEvent* event) { dropEvent(event); }
};

// Gives a test an empty folder and points the user's read-write folder into it, so a colours file
// left by another test cannot change the result. The window itself is made by the test, through
// MakeForm.
class FileViewerWindowTest : public FrameFixture {
protected:
    void SetUp() override {
        // The base class is set up before anything of the viewer, and the read-write folder is in
        // place before a window exists, because the window reads its colours at creation.
        FrameFixture::SetUp();
        current_tool_var = tt_file_viewer;
        root_ = TempFolder() + "/file_viewer";
        fs::remove_all(root_);
        fs::create_directories(root_ + "/rw");
        SetUserReadWriteFolder(Utf8ToUtf16(root_ + "/rw").c_str());
    }
    void TearDown() override {
        // The window goes first: closing may write the colours file, which needs the folder, and
        // the window must not outlive what the base class tears down.
        form_.reset();
        fs::remove_all(root_);
        FrameFixture::TearDown();
    }
    void MakeForm() {
        // The new window is built before the assignment destroys a former one. A test that wants
        // the old window's saved state to be read must therefore call form_.reset() before
        // MakeForm.
        form_ = std::make_unique<TDropTarget>(nullptr);
        form_->Show();
        Pump();
    }
    UnicodeString Write(const std::string& name, const std::string& bytes) {
        // The stream closes at the end of the statement, so the file is complete when its name is
        // returned. A folder within the name must exist already.
        std::ofstream(root_ + "/" + name, std::ios::binary) << bytes;
        return Utf8ToUtf16(root_ + "/" + name);
    }
    void Load(const UnicodeString& name) {
        form_->AdvFileNameEdit1->SetText(name);
        // The click runs the load before it returns, so a box it opens takes its answer from those
        // queued before this call.
        form_->ButtonLoad->Click();
    }
    void Search(const UnicodeString& text) {
        // An empty text is a request too: it starts the anomaly check instead of a search.
        form_->ElEdit1->SetText(text);
        form_->ElPopupButtonSearch->Click();
    }
    void ClickRow(QListView* list, int row) {
        // The rectangle is relative to the viewport, so the row has to be scrolled into view
        // first; otherwise the click would land outside the visible part. The events are sent and
        // not posted, so the list has handled both on return.
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        const QPoint at = rect.center();
        QMouseEvent press(QEvent::MouseButtonPress, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &press);
        QApplication::sendEvent(list->viewport(), &release);
    }
    UnicodeString NamePanel() { return form_->AdvOfficeStatusBar1->Panels()[tusp_message].Text; }

    std::string root_;
    std::unique_ptr<TDropTarget> form_;
};

TEST_F(FileViewerWindowTest, LoadingReportsMissingAndEmptyFilesAndShowsTheText) {
    MakeForm();
    MessageBoxTestMode boxes;
    // One answer for each of the three loads that fail: no name, a missing file and an empty file.
    boxes.QueueAnswers({mrOk, mrOk, mrOk});
    Load(u"");
    Load(Utf8ToUtf16(root_ + "/nothing.txt"));
    Load(Write("empty.txt", ""));
    const auto shown = boxes.Transcript();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_NE(shown[1].Text.find(u"nothing.txt"), UnicodeString::npos);
    // An empty name is reported under the same title as a file that does not exist.
    EXPECT_EQ(shown[0].Title, shown[1].Title);
    EXPECT_EQ(shown[2].Text, Utf8ToUtf16(root_ + "/empty.txt") + u" has zero size");

    const UnicodeString name = Write("west.txt", "caf\xE9\r\nline two");
    Load(name);
    // The count is still 3: a good file without a UTF-16 mark loads without a box.
    EXPECT_EQ(boxes.Transcript().size(), 3u);
    EXPECT_EQ(form_->viewer.encodingsize, 0);
    TStringList* lines = form_->TextStringGridVirtual1->StringlistFromArray(0);
    ASSERT_NE(lines, nullptr);
    ASSERT_EQ(lines->Count(), 2);
    EXPECT_EQ((*lines)[0], u"caf\u00E9");
    EXPECT_EQ(NamePanel(), name);
    // The file has 14 bytes and the buffer 16 spare ones: 30 / 16 + 1 gives 2 rows.
    EXPECT_EQ(form_->ListBoxLeft->model()->rowCount(), static_cast<int>((14 + 16) / 16 + 1));

    Load(Write("mark.txt", "\xEF\xBB\xBFz\n"));
    EXPECT_EQ(form_->viewer.encodingsize, 3);
    EXPECT_EQ((*form_->TextStringGridVirtual1->StringlistFromArray(0))[0], u"z");
}

// The bytes of UTF-16 text in either order, after its mark.
std::string Utf16File(std::u16string_view text, bool big_endian) {
    // The mark is written first, so the result is a complete file and not just its text.
    std::string bytes = big_endian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t unit : text) {
        // The bytes are taken by shifting and masking, so the result does not depend on the
        // machine's own byte order. A character beyond the BMP arrives as two units, and each is
        // split by itself.
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += big_endian ? high : low;
        bytes += big_endian ? low : high;
    }
    return bytes;
}

TEST_F(FileViewerWindowTest, TheTextPaneShowsEachLineOfTheFileAsDecoded) {
    MakeForm();
    struct Case {
        const char* file;
        std::string bytes;
        std::vector<UnicodeString> lines;
    };
    // Five lines with the three kinds of line end, an empty line, a surrogate pair and a last line
    // without an end.
    const std::u16string_view text = u"first\r\n\r\nsecond\rthird \U00010000\nlast";
    const std::vector<UnicodeString> text_lines = {u"first", u"", u"second", u"third \U00010000", u"last"};
    // In the first case the lone byte E2 cannot be decoded and becomes the unit DC00 + E2 = DCE2.
    // The extra line feed in "be.txt" ends the last line without adding a sixth, and "a\n\n" is
    // two lines, not three.
    const Case cases[] = {
        // UTF-8 with its mark: CR LF, an empty line, a character beyond the
        // BMP, a stray byte kept as its escape unit, a last line without end.
        {"utf8.txt",
         "\xEF\xBB\xBF"
         "caf\xC3\xA9\r\n\r\n\xF0\x9F\x98\x80 smile\nbad \xE2\nlast",
         {u"caf\u00E9", u"", u"\U0001F600 smile", u"bad \xDCE2", u"last"}},
        // A stray odd byte at the end is no unit.
        {"le.txt", Utf16File(text, false) + "A", text_lines},
        {"be.txt", Utf16File(std::u16string(text) + u"\n", true), text_lines},
        // No mark: windows-1252, LF and CR LF, the last line ended.
        {"west.txt", "caf\xE9\n\x80 euro\r\n\r\nend\n", {u"caf\u00E9", u"\u20AC euro", u"", u"end"}},
        {"ends.txt", "a\n\n", {u"a", u""}},
    };
    MessageBoxTestMode boxes;
    // Two of the five files carry a UTF-16 mark and ask whether to show them in Unicode; the
    // answer No does not change how their lines are decoded.
    boxes.QueueAnswers({mrNo, mrNo});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Load(Write(c.file, c.bytes));
        TTextStringGridVirtual& pane = *form_->TextStringGridVirtual1;
        const auto n = static_cast<std::int32_t>(c.lines.size());
        // The pane has five rows more than the file has lines; the first of them is asked for
        // below and must report that it has no text.
        EXPECT_EQ(pane.RowCount(), n + 5);
        std::int32_t before_last = 0;
        for (std::int32_t row = 0; row < n; ++row) {
            const TLineAndOK shown = pane.GetTextOfRowForLanguage(row, 0);
            EXPECT_TRUE(shown.OK) << row;
            EXPECT_EQ(shown.line, c.lines[row]) << row;
            // Lengths are in UTF-16 units, so the emoji line "smile" counts 2 + 1 + 5 = 8.
            EXPECT_EQ(pane.CharacterCountInRow(row), static_cast<std::int32_t>(c.lines[row].size())) << row;
            // A line counts two units for its end whichever end it has in the file, and even when
            // it has none.
            if (row < n - 1)
                before_last += static_cast<std::int32_t>(c.lines[row].size()) + 2;
        }
        EXPECT_FALSE(pane.GetTextOfRowForLanguage(n, 0).OK);
        // "Synch" counts the characters of the lines before the row.
        pane.SetRowTo(0, n - 1);
        const std::int32_t last = static_cast<std::int32_t>(c.lines.back().size()) + 2;
        // In "west.txt" the lines before "end" count 6 + 8 + 2 = 16. "end" counts 3 + 2 = 5, and 5
        // - 5 / 2 = 3, so the middle is 19.
        EXPECT_EQ(pane.HighlightedRowMidCharacter(0), before_last + last - last / 2);
        // The lines are made as they are shown, not held as strings.
        EXPECT_EQ(pane.StringArray[0].Stringlist->Count(), 0);
    }
    EXPECT_EQ(boxes.Transcript().size(), 2u);
}

// Every copy of a text in every script shows its lines in the text pane,
// and a word of it is found where it stands.
TEST_F(FileViewerWindowTest, TextsInEveryScriptAndEncodingAreShownAndSearched) {
    MakeForm();
    form_->ElSpinEditHexColumns->SetValue(16);
    for (const auto& sample : test_support::ScriptSamples()) {
        // The line stands twice in the text, so both rows of the pane can be compared with the
        // same string and the first of the two must be the one found.
        const std::string text = std::string(sample.line) + "\r\n" + sample.line;
        const UnicodeString line = Utf8ToUtf16(sample.line);
        const UnicodeString word = line.substr(3, 3);
        for (const auto& copy : test_support::EncodedCopies(text)) {
            SCOPED_TRACE(std::string(sample.script) + " " + copy.encoding);
            const bool utf16 = copy.encoding.starts_with("utf16");
            MessageBoxTestMode boxes;
            // A UTF-16 file is shown in Unicode, as asked.
            boxes.QueueAnswers({mrYes, mrOk});
            Load(Write(std::string(sample.script) + "_" + copy.encoding + ".txt", copy.bytes));
            TTextStringGridVirtual& pane = *form_->TextStringGridVirtual1;
            for (std::int32_t row = 0; row < 2; ++row)
                EXPECT_EQ(pane.GetTextOfRowForLanguage(row, 0).line, line) << row;
            Search(word);
            // The length of the byte-order mark: none for plain UTF-8, three bytes with the
            // signature and two for UTF-16.
            const std::size_t mark = copy.encoding == "utf8" ? 0 : copy.encoding == "utf8sig" ? 3 : 2;
            // The word starts after three units of the line, which are 6 bytes in UTF-16 and as
            // many as their UTF-8 form needs otherwise. In a UTF-16 copy that is byte 2 + 6 = 8,
            // in hex row 0.
            const std::size_t at = mark + (utf16 ? 2 * 3 : Utf16ToUtf8(line.substr(0, 3)).size());
            EXPECT_EQ(form_->SelectedHexRow(), static_cast<int>(at / 16));
            for (const auto& shown : boxes.Transcript())
                EXPECT_EQ(shown.Text.find(u"failed"), UnicodeString::npos) << Utf16ToUtf8(shown.Text);
        }
    }
}

TEST_F(FileViewerWindowTest, AUnicodeFileAsksToBeShownInUnicode) {
    MakeForm();
    const UnicodeString name = Write("u16.txt", std::string("\xFF\xFEx\0", 4));
    MessageBoxTestMode boxes;
    // The same file is loaded twice, first refused and then accepted.
    boxes.QueueAnswers({mrNo, mrYes});
    Load(name);
    ASSERT_EQ(boxes.Transcript().size(), 1u);
    EXPECT_EQ(boxes.Transcript()[0].Text,
              name + u" is in Unicode and may need a different font.\rShow in Unicode?");
    // Refusing changes the cells alone: they stay single bytes, while the encoding is still
    // recognised by its two-byte mark.
    EXPECT_EQ(form_->viewer.delicacy, as_bytes);
    EXPECT_EQ(form_->ElRadioGroup1->ItemIndex(), 0);
    EXPECT_EQ(form_->viewer.encodingsize, 2);
    Load(name);
    EXPECT_EQ(form_->viewer.delicacy, as_words);
    // The radio buttons follow the answer, with index 0 for bytes and 1 for words.
    EXPECT_EQ(form_->ElRadioGroup1->ItemIndex(), 1);
}

TEST_F(FileViewerWindowTest, SearchWithAnEmptyEditChecksForAnomalies) {
    MakeForm();
    struct Case {
        std::string file;
        std::string bytes;
        std::u16string expected;
    };
    // One file per outcome: control characters, a zero byte with the text before it, and nothing
    // odd. The expected text is a part of the message, as the rest depends on the file's path.
    const Case cases[] = {
        {"ctl.bin", "\x09\x02\x0B\x0B\x43",
         u"Search found 3 anomalous characters :,character (2): 1,character (11): 2"},
        {"hole.bin", std::string("abc\0def", 7), u"\rabc\r"},
        {"plain.txt", "plain text\r\n", u"no anomalies found anywhere in "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const UnicodeString name = Write(c.file, c.bytes);
        Load(name);
        MessageBoxTestMode boxes;
        boxes.QueueAnswers({mrOk});
        Search(u"");
        ASSERT_EQ(boxes.Transcript().size(), 1u);
        EXPECT_NE(boxes.Transcript()[0].Text.find(c.expected), UnicodeString::npos)
            << Utf16ToUtf8(boxes.Transcript()[0].Text);
        // The message about counted characters is not required to name the file; the other two
        // are.
        if (c.file != "ctl.bin") {
            EXPECT_NE(boxes.Transcript()[0].Text.find(name), UnicodeString::npos);
        }
    }
    // Stop ends the check: nothing is reported.
    Load(Write("ctl2.bin", std::string(5000, '\x01')));
    // Stop is pressed after the load and before the search, and the request still holds when the
    // check begins. The 5000 control characters would otherwise be reported.
    form_->ButtonStop->Click();
    EXPECT_EQ(global_panic_state, panic_stop_asap);
    // No answer is queued here because no box is expected.
    MessageBoxTestMode boxes;
    Search(u"");
    EXPECT_TRUE(boxes.Transcript().empty());
}

TEST_F(FileViewerWindowTest, SearchSelectsRowsStepByStepUntilTheHexListIsClicked) {
    MakeForm();
    form_->ElSpinEditHexColumns->SetValue(2);
    Load(Write("s.txt", "xxabyyab"));
    MessageBoxTestMode boxes;
    // Two answers for the two searches past the last match; the second of them shows that a failed
    // search does not wrap around to the top.
    boxes.QueueAnswers({mrOk, mrOk});
    Search(u"ab");
    // With 2 columns the matches at bytes 2 and 6 lie in rows 1 and 3.
    EXPECT_EQ(form_->SelectedHexRow(), 1);
    Search(u"ab");
    EXPECT_EQ(form_->SelectedHexRow(), 3);
    Search(u"ab");
    Search(u"ab");
    ASSERT_EQ(boxes.Transcript().size(), 2u);
    EXPECT_EQ(boxes.Transcript()[0].Text, u"Search failed to find ab");
    // A click in the hex list puts the search back to the start, so the next one finds the first
    // match again.
    ClickRow(form_->ListBoxLeft, 0);
    Search(u"ab");
    EXPECT_EQ(form_->SelectedHexRow(), 1);
    Search(u"ab");
    EXPECT_EQ(form_->SelectedHexRow(), 3);
    // Releasing Home in the hex list starts the search again too.
    QKeyEvent home(QEvent::KeyRelease, Qt::Key_Home, Qt::NoModifier);
    QApplication::sendEvent(form_->ListBoxLeft, &home);
    Search(u"ab");
    EXPECT_EQ(form_->SelectedHexRow(), 1);

    // Loading also starts the search afresh, and a match at byte 0 must select row 0 rather than
    // be passed over.
    Load(Write("s2.txt", "abxab"));
    Search(u"ab");
    EXPECT_EQ(form_->SelectedHexRow(), 0);
    Search(u"ab");
    EXPECT_EQ(form_->SelectedHexRow(), 1);

    // The UTF-16 file asks its question on loading. Its matches at bytes 4 and 8 give rows 2 and
    // 4.
    boxes.QueueAnswers({mrYes});
    Load(Write("w.txt", std::string("\xFF\xFEx\0a\0y\0a\0", 10)));
    Search(u"a");
    EXPECT_EQ(form_->SelectedHexRow(), 2);
    Search(u"a");
    EXPECT_EQ(form_->SelectedHexRow(), 4);
}

// Each hit found makes its line the text pane's current row, in a long text
// (its lines past the first few marks) of each encoding.
TEST_F(FileViewerWindowTest, ASearchHitMakesItsLineTheTextPanesRow) {
    MakeForm();
    std::u16string text;
    for (int line = 0; line < 300; ++line)
        text += u"line " + Utf8ToUtf16(std::to_string(line)) +
                (line == 150 || line == 271 ? u" needle" : u"") + (line % 3 == 0 ? u"\r\n" : u"\n");
    struct Case {
        const char* file;
        std::string bytes;
    };
    const Case cases[] = {
        {"west.txt", Utf16ToUtf8(text)},
        {"sig.txt", "\xEF\xBB\xBF" + Utf16ToUtf8(text)},
        {"le.txt", Utf16File(text, false)},
        {"be.txt", Utf16File(text, true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        MessageBoxTestMode boxes;
        // The answer is used by the two UTF-16 files; the other two load without a question.
        boxes.QueueAnswers({mrYes});
        Load(Write(c.file, c.bytes));
        TTextStringGridVirtual& pane = *form_->TextStringGridVirtual1;
        // The pane starts from its first row, so a hit that failed to move it would be noticed.
        pane.SetRowTo(0, 0);
        Search(u"needle");
        EXPECT_EQ(pane.Row(), pane.StringlistNumToRowNum(0, 150));
        EXPECT_EQ(pane.GetTextOfRowForLanguage(pane.Row(), 0).line, u"line 150 needle");
        // In view, with rows of the text above it.
        EXPECT_LT(pane.TopRow(), pane.Row());
        EXPECT_LT(pane.Row(), pane.TopRow() + pane.VisibleRowCount());
        // The search goes on from the first hit, and this time the pane has to move from a row in
        // the middle of the text.
        Search(u"needle");
        EXPECT_EQ(pane.GetTextOfRowForLanguage(pane.Row(), 0).line, u"line 271 needle");
        EXPECT_LT(pane.TopRow(), pane.Row());
        EXPECT_LT(pane.Row(), pane.TopRow() + pane.VisibleRowCount());
    }
}

// The status bar names the file loaded by its whole path, which loses its
// middle, not its end, when it is too long for the bar.
TEST_F(FileViewerWindowTest, TheStatusBarNamesTheWholePathLoaded) {
    MakeForm();
    // Wide enough for the short path to be shown whole, while the long one below still has to be
    // cut.
    form_->SetWidth(1300);
    TAdvOfficeStatusBarControl& bar = *form_->AdvOfficeStatusBar1;
    const UnicodeString near = Write("near.txt", "near\n");
    Load(near);
    EXPECT_EQ(bar.ShownText(tusp_message), near);

    std::string deep = "deep";
    // Eight levels of 33 characters each add 264 characters to the path.
    for (int level = 0; level < 8; ++level)
        deep += "/a_folder_of_a_rather_long_name_" + std::to_string(level);
    fs::create_directories(root_ + "/" + deep);
    const UnicodeString far = Write(deep + "/the_file.txt", "far\n");
    Load(far);
    // The panel keeps the full path as its text; what is shortened is just the text drawn.
    EXPECT_EQ(NamePanel(), far);
    const UnicodeString shown = bar.ShownText(tusp_message);
    EXPECT_LT(shown.size(), far.size());
    // The cut is marked by an ellipsis, with the file's name kept after it and the start of the
    // path before it.
    EXPECT_NE(shown.find(u"\u2026"), UnicodeString::npos) << Utf16ToUtf8(shown);
    EXPECT_TRUE(shown.ends_with(u"the_file.txt")) << Utf16ToUtf8(shown);
    EXPECT_TRUE(far.starts_with(shown.substr(0, 12))) << Utf16ToUtf8(shown);
}

TEST_F(FileViewerWindowTest, AFoundRowFarDownIsShownAndTheWheelStillMovesByRows) {
    MakeForm();
    // Thousands of rows: scrolled by pixels, the list keeps no table of
    // one number a row.
    std::string bytes;
    // A line has 15 bytes, so "find" starts at byte 4000 * 15 = 60000, in row 3750.
    for (int line = 0; line < 4000; ++line)
        bytes += "a line of text\n";
    bytes += "find";
    Load(Write("long.txt", bytes));
    EXPECT_EQ(form_->ListBoxLeft->verticalScrollMode(), QAbstractItemView::ScrollPerPixel);
    Search(u"find");
    ASSERT_EQ(form_->SelectedHexRow(), 60000 / 16);
    // The events still waiting are handled first, so that the row's rectangle is read after the
    // list has settled.
    Pump();
    const QRect shown = form_->ListBoxLeft->visualRect(form_->ListBoxLeft->currentIndex());
    EXPECT_TRUE(form_->ListBoxLeft->viewport()->rect().contains(shown)) << shown.y();
    // When scrolling by pixels, the step of the scroll bar has to be set to a row's height for the
    // wheel to go on moving by whole rows.
    EXPECT_EQ(form_->ListBoxLeft->verticalScrollBar()->singleStep(), form_->ListRowHeight());
}

TEST_F(FileViewerWindowTest, ColoursPersistInTheColoursFile) {
    const fs::path file = fs::path(root_) / "rw" / "byteview.colours";
    MakeForm();
    // The first window is closed untouched to show that colours are written on a change and not on
    // each closing.
    form_.reset();
    EXPECT_FALSE(fs::exists(file)) << "closing without a change writes nothing";

    MakeForm();
    form_->PageControl->SetActivePageIndex(1);
    Pump();
    // Clicking a value in the list applies the chosen colours to it, which counts as a change even
    // if the colours come out the same, so the next closing writes the file.
    ClickRow(form_->ListBoxCharacterColours, 0x41);
    EXPECT_EQ(form_->SelectedCharacter(), 0x41);
    form_.reset();
    ASSERT_TRUE(fs::exists(file));
    // Two tables of 65536 colours with 4 bytes each.
    ASSERT_EQ(fs::file_size(file), 524288u);
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A foreground is at value * 4 and a background at 262144 + value * 4, lowest byte (red)
    // first. So 220 is value 55, the digit "7", in blue; 124 is value 31; 262192 is the background
    // of value 12, yellow; 260 and 262404 are both colours of "A", the value clicked.
    const struct {
        std::size_t at;
        std::string colour;
    } cases[] = {{220, std::string("\x00\x00\xFF\x00", 4)},
                 {124, std::string("\x80\x80\x00\x00", 4)},
                 {260, std::string("\x00\x00\x00\x00", 4)},
                 {262192, std::string("\xFF\xFF\x00\x00", 4)},
                 {262404, std::string("\xFF\xFF\xFF\x00", 4)}};
    for (const auto& c : cases)
        EXPECT_EQ(bytes.substr(c.at, 4), c.colour) << c.at;

    // A background of "A" read at creation paints the "41" cells.
    std::string changed = bytes;
    changed.replace(262404, 4, std::string("\x00\xFF\x00\x00", 4));
    // No window is open at this point, so nothing can write over the changed file before the next
    // one reads it.
    std::ofstream(file, std::ios::binary) << changed;
    MakeForm();
    Load(Write("a.txt", "A"));
    QImage image(800, 20, QImage::Format_RGB32);
    // The picture starts black, so a cell left unpainted would not pass for green.
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        form_->DrawHexRow(painter, QRect(0, 0, 800, 20), 0, false);
    }
    // The first cell's area begins 20 letter widths from the left. The point one pixel inside its
    // corner is taken so that background and not a digit is read.
    const int x_width = QFontMetrics(form_->ListFont()).horizontalAdvance(QLatin1Char('X'));
    EXPECT_EQ(image.pixelColor(20 * x_width + 1, 1), QColor(0, 0xFF, 0));
}

TEST_F(FileViewerWindowTest, ColourListsAndNames) {
    MakeForm();
    MessageBoxTestMode boxes;
    boxes.QueueAnswers({mrOk});
    form_->LMDColorListBoxFore->SetItemIndex(0);
    // The handler is called directly, standing in for the user's click. No character has been
    // selected yet, so it asks for one instead of changing a colour.
    form_->ColorGrid1Click(form_->LMDColorListBoxFore);
    ASSERT_EQ(boxes.Transcript().size(), 1u);
    EXPECT_NE(boxes.Transcript()[0].Text.find(u"Choose a character number"), UnicodeString::npos);

    form_->PageControl->SetActivePageIndex(1);
    Pump();
    // The row must be in view before ClickRow can hit it.
    form_->ListBoxCharacterColours->scrollTo(form_->ListBoxCharacterColours->model()->index(0xE9, 0));
    ClickRow(form_->ListBoxCharacterColours, 0xE9);
    EXPECT_EQ(form_->LabelSelectedCharacter->Caption(), u"LATIN SMALL LETTER E WITH ACUTE");

    const UnicodeString library = UnicodeNamesLibraryName();
    SetUnicodeNamesLibraryName(u"/nonexistent/libKN8UnicodeNames.so");
    ClickRow(form_->ListBoxCharacterColours, 0x41);
    // Without the library no name is found, and the label keeps the last one instead of being
    // cleared.
    EXPECT_EQ(form_->LabelSelectedCharacter->Caption(), u"LATIN SMALL LETTER E WITH ACUTE");
    // The library's path is shared by the whole program, so it is restored before other tests look
    // up names.
    SetUnicodeNamesLibraryName(library);

    // "Colour from here down" from 0xFFF0 changes the last 16 values only.
    form_->ListBoxCharacterColours->scrollTo(form_->ListBoxCharacterColours->model()->index(0xFFF0, 0));
    ClickRow(form_->ListBoxCharacterColours, 0xFFF0);
    form_->LMDColorListBoxFore->SetItemIndex(9);  // red
    form_->LMDColorListBoxBack->SetItemIndex(12); // blue
    form_->ButtonFromHereDown->Click();
    // FFEF, the value just before the range, keeps its default of black on white.
    EXPECT_EQ((*form_->viewer.character_colours)[0xFFEF], 0);
    EXPECT_EQ((*form_->viewer.background_colours)[0xFFEF], 0xFFFFFF);
    for (int v = 0xFFF0; v <= 0xFFFF; ++v) {
        // Colours are held as $00BBGGRR, so red is 0000FF and blue is FF0000.
        EXPECT_EQ((*form_->viewer.character_colours)[v], 0x0000FF) << v;
        EXPECT_EQ((*form_->viewer.background_colours)[v], 0xFF0000) << v;
    }
}

TEST_F(FileViewerWindowTest, TheHexPaneAndWindowWidthsLastBetweenRunsAndNeverHideAColumn) {
    MakeForm();
    const int needed = form_->HexPaneNeededWidth();
    // Both widths are set above the least the pane needs, so they should come back unchanged.
    // Destroying the window is what saves them.
    form_->SetWidth(needed + 700);
    form_->PanelLeft->SetWidth(needed + 100);
    form_.reset();
    MakeForm();
    // As wide as the screen allows (the tests' screen is narrower).
    const int room =
        form_->screen()->availableGeometry().width() - (form_->frameGeometry().width() - form_->width());
    EXPECT_EQ(form_->Width(), std::min(needed + 700, room));
    EXPECT_EQ(form_->PanelLeft->Width(), needed + 100);

    // A pane kept narrower than its columns is widened to show them all.
    form_->SetWidth(900);
    // Narrower than the columns need, so the kept width must not be used as it stands when the
    // window is made again.
    form_->PanelLeft->SetWidth(333);
    form_.reset();
    MakeForm();
    EXPECT_EQ(form_->PanelLeft->Width(), needed);
    EXPECT_GE(form_->Width(), std::min(needed + 5, room));
}

TEST_F(FileViewerWindowTest, AllSixteenColumnsAndTheDecodedTextShowAtTheDefaultSize) {
    MakeForm();
    Load(Write("west.txt", "caf\xE9 au lait, the sixteen columns\r\nline two\r\n"));
    Pump();
    // The hex pane holds the offset, 16 cells and their 16 characters.
    EXPECT_EQ(form_->ElSpinEditHexColumns->Value(), 16);
    EXPECT_GE(form_->ListBoxLeft->width(), form_->HexPaneNeededWidth());
    EXPECT_EQ(test_support::FrameOffScreenFault(form_.get()), "");
    // The text pane beside it shows the decoded lines, where the screen
    // holds both panes (the window fits a narrower screen, the tests' is).
    if (form_->Width() < form_->HexPaneNeededWidth() + 5 + 120)
        GTEST_SKIP() << "the screen is too narrow for both panes: " << form_->Width();
    TTextStringGridVirtual& text = *form_->TextStringGridVirtual1;
    EXPECT_TRUE(text.isVisibleTo(form_.get()));
    EXPECT_GE(text.Left(), form_->ListBoxLeft->width());
    EXPECT_GT(text.ColWidths(1), 100);
    // Letters are dark; the grid's lines and an empty cell are not.
    QImage picture = text.grab().toImage();
    // Counts dark pixels in the upper quarter of the pane, where the two lines of text are. The
    // first column is left out so that its contents cannot pass for the text.
    int dark = 0;
    for (int y = 0; y < picture.height() / 4; ++y)
        for (int x = text.ColWidths(0); x < picture.width(); ++x)
            dark += qGray(picture.pixel(x, y)) < 100 ? 1 : 0;
    EXPECT_GT(dark, 50) << "the text pane shows nothing";
    // No control of the page lies over another ("Synch" over the choice of
    // one or two bytes was one).
    const QList<QWidget*> controls =
        form_->PageMain->ClientWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // Each pair of controls is compared once, with j starting after i. Hidden controls are passed
    // over because they may share a place with a visible one.
    for (int i = 0; i < controls.size(); ++i) {
        for (int j = i + 1; j < controls.size(); ++j) {
            if (!controls[i]->isVisible() || !controls[j]->isVisible())
                continue;
            EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
                << controls[i]->objectName().toStdString() << " over "
                << controls[j]->objectName().toStdString();
        }
    }
    // Saving a picture does not create its folder, so that is done first.
    std::filesystem::create_directories(KN_BYTEVIEW_SHOTS);
    EXPECT_TRUE(form_->grab().save(QStringLiteral(KN_BYTEVIEW_SHOTS "/byteview-west.png")));
}

TEST_F(FileViewerWindowTest, ControlsColumnsDelicacyDropsAndSynch) {
    MakeForm();
    auto* spin = form_->ElSpinEditHexColumns->findChild<QSpinBox*>();
    ASSERT_NE(spin, nullptr);
    // The columns go in steps of two: 16 becomes 14 here, and 2 becomes 4 below. The viewer's own
    // column count must follow the edit.
    spin->stepDown();
    EXPECT_EQ(form_->ElSpinEditHexColumns->Value(), 14);
    EXPECT_EQ(form_->viewer.hex_columns, 14);
    form_->ElSpinEditHexColumns->SetValue(2);
    spin->stepUp();
    EXPECT_EQ(form_->ElSpinEditHexColumns->Value(), 4);

    MessageBoxTestMode boxes;
    boxes.QueueAnswers({mrNo});
    Load(Write("be.bin", std::string("\xFE\xFF\x00\x41", 4)));
    EXPECT_EQ(boxes.Transcript().size(), 1u);
    // Setting the index is followed by a direct call of the handler, as a user's click would
    // cause, to switch the cells from bytes to words and back without loading again.
    form_->ElRadioGroup1->SetItemIndex(0);
    form_->ElRadioGroup1Click(form_->ElRadioGroup1);
    EXPECT_EQ(form_->viewer.delicacy, as_bytes);
    form_->ElRadioGroup1->SetItemIndex(1);
    form_->ElRadioGroup1Click(form_->ElRadioGroup1);
    EXPECT_EQ(form_->viewer.delicacy, as_words);

    const UnicodeString first = Write("first.txt", "first");
    QMimeData mime;
    // Three files are dropped, of which the first alone exists on disk; it is the one to be loaded
    // and the others are ignored.
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdU16String(first)),
                  QUrl::fromLocalFile(QString::fromStdString(root_ + "/second.txt")),
                  QUrl::fromLocalFile(QString::fromStdString(root_ + "/third.txt"))});
    // The event keeps a pointer to the MIME data, which therefore has to live until the drop is
    // handled.
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    ASSERT_TRUE(form_->acceptDrops());
    // The window's drop handler, as the window system calls it.
    form_->Drop(&drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(form_->AdvFileNameEdit1->Text(), first);
    EXPECT_EQ(NamePanel(), first);
    EXPECT_EQ(form_->viewer.text_size, 5);

    // "Synch" after a click in the text pane selects the hex row of the
    // middle character of the pane's row.
    form_->ElSpinEditHexColumns->SetValue(4);
    Load(Write("lines.txt", "aaaa\r\nbbbb\r\ncccc\r\ndddd"));
    QWidget* grid = form_->TextStringGridVirtual1;
    // The press tells "Synch" that the text pane is the side to start from.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), grid->mapToGlobal(QPointF(5, 5)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid, &press);
    // The row is set after the press, as a click near the top may itself change the pane's current
    // row.
    form_->TextStringGridVirtual1->SetRowTo(0, 2);
    const std::int32_t middle = form_->TextStringGridVirtual1->HighlightedRowMidCharacter(0);
    ASSERT_GT(middle, 8);
    form_->AdvGlowButtonSynch->Click();
    // The lines before "cccc" count 6 + 6 = 12 and its own 6 add 3, so the middle is 15. With 4
    // columns that is row 3, which holds bytes 12 to 15, the four letters themselves.
    EXPECT_EQ(form_->SelectedHexRow(), middle / 4);
}

} // namespace
} // namespace kn
