/*
 * Drives the character profiler's form as a user would, over small files written to a temporary
 * folder, and checks the lists, labels, messages, clipboard text and converted files that result.
 * The fixture builds a new form for each test, Analyse types the folder and clicks the button, and
 * Rows, Row and Copied read back what the run left. The button's caption is state that lasts
 * between runs: after an analysis it reads "Convert", so a test that wants to click for another
 * analysis first sets it back to "Analyse". Two tests also hold a large run's peak memory to a
 * bound.
 */
#include "core/shell/ui/generalInput_dlgU_ui.h"
#include "genpack1/Kdef_selection.h"
#include "platform/testing/allocation_tracking.h"
#include "platform/testing/script_copies.h"
#include "platform/testing/window_checks.h"
#include "platform/ui/message_box.h"
#include "platform/zip/zip_archive.h"
#include "sharedbuf/sharedbuf_records.h"
#include "tindral/frame/tests/frame_fixture.h"
#include "tools/charscope/CharacterProfiler.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace kn {
namespace {

namespace fs = std::filesystem;
using test_support::FrameFixture;

// The rows of the characters list as (code, freq).
using TRows = std::vector<std::pair<int, int>>;

// Owns the folder and the form of one test. The texts go into a "data" folder below root_, so that
// a run over Data() reads only what the test wrote there.
class CharProfilerTest : public FrameFixture {
protected:
    // The base sets up first, then the settings are written, and the form is made last, so that it
    // is built and shown with those settings already in force.
    void SetUp() override {
        FrameFixture::SetUp();
        current_tool_var = tt_character_profiler;
        // English, with "'" allowed inside words.
        TTextsett_rec32 settings{};
        // The current settings are read first and written back whole, so that fields not named
        // here keep their values.
        GetTextSettings(settings);
        settings.language_info.lcid = 1033;
        settings.language_info.win_codepage = 1252;
        settings.language_info.hyphen_breaks_word = 1;
        StringToTenWidechar(u"'", settings.language_info.allowable_middle_letters);
        SetTextSettings(settings);
        root_ = TempFolder() + "/char_profiler";
        // A folder left by a run that was cut short would add its files to the counts.
        fs::remove_all(root_);
        fs::create_directories(root_ + "/data");
        form_ = std::make_unique<TFormCharProfiler>(nullptr);
        form_->Show();
    }
    void TearDown() override {
        // The reverse of SetUp: the form goes before the folder it reads and before the frame that
        // was set up ahead of it.
        form_.reset();
        fs::remove_all(root_);
        FrameFixture::TearDown();
    }
    // Binary mode keeps zero bytes and CR LF as given. The stream is a temporary, closed at the
    // end of the statement, so the file is complete before a run reads it. A file of the same name
    // is overwritten.
    void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(root_ + "/data/" + name, std::ios::binary) << bytes;
    }
    // A file that cannot be opened reads as an empty string, so a missing converted copy shows up
    // as a failed comparison.
    std::string Read(const std::string& name) const {
        std::ifstream in(root_ + "/data/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Ends without a separator; callers add "/name" themselves.
    UnicodeString Data() const { return Utf8ToUtf16(root_ + "/data"); }
    // Types the folder and the mask and presses the button, as a user does.
    void Analyse(const UnicodeString& mask = u"*.*") {
        // The click does what the button's caption says at that moment. On a new form it analyses;
        // after an analysis the caption must be set back first, or the click asks to convert.
        form_->ElFolderNameEdit1->SetText(Data());
        form_->ElComboBoxFileSpecs->SetText(mask);
        form_->ButtonAnalyse->Click();
    }
    void ShowPage(int index) { form_->PageControl1->SetActivePageIndex(index); }
    // The most an analysis may hold at once over a text of `bytes` bytes:
    // the counting tables, the bytes once (with a terminating zero) and one
    // part of the text at a time, decoded with its characters' kinds (two
    // bytes each) while the next one is made (parts of 64 Ki units here, so
    // that a second copy of the bytes stands out), with room for the page's
    // first 200,000 characters: no second copy of the bytes, nor a decoded
    // copy of the whole text.
    std::size_t HeldOnceBound(std::size_t tables, std::size_t bytes) const {
        // Each unit takes two bytes for its code and two for its kind, and two parts may be alive
        // together: with 65,536 units that is 65,536 * 2 * 2 * 2 = 524,288 bytes. The part size is
        // read from the form, so it must already have the value the measured run used.
        const std::size_t part = form_->profiler.part_units * 2 * sizeof(char16_t) * 2;
        // For 3,500,000 bytes this is 3,500,000 + 1 + 524,288 + 800,000 = 4,824,289 on top of the
        // tables, well below the 7,000,000 that two copies of the bytes would take.
        return tables + bytes + 1 + part + 200000 * sizeof(char16_t) * 2;
    }
    // The most an analysis holds at once over a text of one line: its
    // counting tables, whatever the text's length. The file goes again.
    // Parts are made small, as above.
    std::size_t PeakOfAnalysingOneLine(const std::string& line) {
        // The small part size stays set on the form afterwards, and both the large run and
        // HeldOnceBound depend on it. This method therefore has to be called before either.
        form_->profiler.part_units = 64 * 1024;
        Write("small.txt", line);
        // Opened after the file is written, so that the peak is of the analysis and not of
        // preparing its input.
        test_support::PeakAllocationScope peak;
        Analyse();
        const std::size_t most = peak.Peak();
        // Left in place, the small file would be counted along with the large one by a later run
        // over the same folder.
        fs::remove(root_ + "/data/small.txt");
        // Lets the caller's next click analyse and not convert.
        form_->ButtonAnalyse->SetCaption(u"Analyse");
        return most;
    }
    // Keeps the order of the list, so comparing with the result checks the sorting as well as the
    // counts.
    TRows Rows() const {
        TRows rows;
        for (const TCharDataRec& rec : form_->profiler.CharDataList.items)
            rows.emplace_back(rec.code_number, rec.freq);
        return rows;
    }
    // Looks a row up by its code, whatever the sort order. The pointer is into the profiler's own
    // list, so it is fetched anew after each run; null means that the character is not listed,
    // which several tests expect.
    const TCharDataRec* Row(int code) const {
        for (const TCharDataRec& rec : form_->profiler.CharDataList.items)
            if (rec.code_number == code)
                return &rec;
        return nullptr;
    }
    // "Copy", answering the clipboard message; the copied lines.
    std::vector<UnicodeString> Copied() {
        MessageBoxTestMode boxes;
        // Queued before the click, because the message box comes up while the click is still being
        // handled.
        boxes.QueueAnswer(mrOk);
        form_->ElPopupButtonCopy->Click();
        EXPECT_EQ(boxes.Transcript().size(), 1u);
        const UnicodeString text = QApplication::clipboard()->text().toStdU16String();
        std::vector<UnicodeString> lines;
        std::size_t start = 0;
        // Cuts the text at each CR LF. With "a\r\nb\r\n" start moves from 0 to 3 to 6, the text's
        // size; a last line without its CR LF would leave start short of the end, which the check
        // after the loop reports.
        for (std::size_t end; (end = text.find(u"\r\n", start)) != UnicodeString::npos; start = end + 2)
            lines.push_back(text.substr(start, end - start));
        EXPECT_EQ(start, text.size()) << "every line ends with CR LF";
        return lines;
    }
    // Clicks a heading of a grid.
    void ClickHeading(TStringGrid* grid, int column) {
        // Row 0 holds the headings, which is why the lists' own rows start at 1 in the grids.
        const TRect cell = grid->CellRect(column, 0);
        // The click lands 3 pixels inside the cell, so a column without width could not be hit.
        // The ASSERT leaves only this method, and the calling test goes on.
        ASSERT_GT(cell.Right, cell.Left);
        // Press and release fall on the same point, so that they make a click and not a drag.
        grid->MouseDownAt(mbLeft, {}, cell.Left + 3, cell.Top + 3);
        grid->MouseUpAt(mbLeft, {}, cell.Left + 3, cell.Top + 3);
    }

    // Set in SetUp; Write, Read and Data all build their paths from it.
    std::string root_;
    std::unique_ptr<TFormCharProfiler> form_;
};

TEST_F(CharProfilerTest, TheWindowOpensWithItsFrameOnTheScreen) {
    // The profiler reached below the bottom edge of the screen.
    QCoreApplication::processEvents();
    EXPECT_TRUE(form_.get()->isVisible());
    EXPECT_EQ(test_support::FrameOffScreenFault(form_.get()), "");
}

// Each heading is drawn 2 pixels in from both sides of its cell, at the
// grid's font: every one fits whole ("character", not "charac…"), also
// after the user picks a larger font.
TEST_F(CharProfilerTest, EveryColumnHeadingIsShownWholeAndTheFirstColumnStaysInSight) {
    // Lets the events of showing the window be handled before widths are measured.
    QCoreApplication::processEvents();
    // Run once at the starting font and again after the larger one is chosen. An ASSERT inside
    // leaves the lambda only, so the rest of the test still runs.
    const auto expect_whole = [&] {
        for (TStringGrid* grid : {form_->StringGridCharacters, form_->StringGridCharGrams}) {
            const bool characters = grid == form_->StringGridCharacters;
            // Fourteen are code, character, "?", type, "%", "freq." and eight word positions; five
            // are N, chargram, "freq.", "%" and position.
            const int count = characters ? 14 : 5;
            ASSERT_EQ(grid->ColCount(), count);
            TCanvas& canvas = grid->Canvas();
            // TextWidth measures with the canvas's font, so that has to be the grid's own font for
            // the widths to compare.
            canvas.Font = grid->Font();
            for (int c = 0; c < count; ++c) {
                const char16_t* heading = characters ? kCharactersColumnHeaders[static_cast<std::size_t>(c)]
                                                     : kCharGramsColumnHeaders[static_cast<std::size_t>(c)];
                EXPECT_LE(canvas.TextWidth(heading) + 4, grid->ColWidths(c)) << Utf16ToUtf8(heading);
            }
        }
    };
    expect_whole();
    // At a small screen's width the columns no longer all fit: the grid
    // scrolls, its first column ("code") still in sight.
    form_->resize(700, 560);
    QCoreApplication::processEvents();
    EXPECT_EQ(form_->StringGridCharacters->LeftCol(), 0);
    form_->ElSpinEditFontSize->SetValue(16);
    // The new size must have reached the columns before they are measured again.
    QCoreApplication::processEvents();
    expect_whole();
}

TEST_F(CharProfilerTest, AnAnsiFileIsListedByCodeWithTabAndReturnAlwaysAndCopiedAsTheRowsShowIt) {
    Write("one.txt", "cab bc");
    Analyse();
    // Tab (9) and return (13) are listed though the text has neither, with a count of 0. The
    // others come in code order: one blank, one "a", two "b" and two "c".
    EXPECT_EQ(Rows(), (TRows{{9, 0}, {13, 0}, {32, 1}, {97, 1}, {98, 2}, {99, 2}}));
    EXPECT_EQ(form_->profiler.CharDataList.total_characters, 6);
    EXPECT_EQ(form_->LabelTotalCharacters->Caption(), u"6 characters");
    EXPECT_EQ(form_->LabelFileInfo->Caption(), u"ANSI");
    // Six characters and the heading row.
    EXPECT_EQ(form_->StringGridCharacters->RowCount(), 7);
    const std::vector<UnicodeString> lines = Copied();
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0],
              u"code\tcharacter\t?\ttype\t%\tfreq.\t1st position\t2nd\t3rd\t4th\t5th\t6th\t7th\t8th");
    EXPECT_EQ(lines[1], u"9\t<Tab>\t0.00 %\tControl\t0\t\t\t\t\t\t\t\t\t");
    EXPECT_EQ(lines[3], u"32\tspace\t16.67 %\tSpaceSeparator\t1\t\t\t\t\t\t\t\t\t");
    // Two of the six characters are "b", hence 33.33 %. It is third in "cab" and first in "bc", so
    // the position counts read 1, 0, 1 and then zeros.
    EXPECT_EQ(lines[5], u"98\t' b '\t33.33 %\tletter\t2\t\t1\t0\t1\t0\t0\t0\t0\t0");
}

TEST_F(CharProfilerTest, CharactersTheListsFontLacksAreToldWithAFontTheDesktopHas) {
    // A character of the private-use area, which no font here shows.
    Write("odd.txt", std::string("\xEF\xBB\xBF") + "a" + "\xEE\x84\xA3" + "b");
    // The run itself brings up the message, so the answer has to be waiting before Analyse is
    // called.
    MessageBoxTestMode boxes;
    boxes.QueueAnswer(mrOk);
    Analyse();
    ASSERT_EQ(boxes.Transcript().size(), 1u);
    const UnicodeString text = boxes.Transcript()[0].Text;
    const UnicodeString lead = u"may need a font other than ";
    const std::size_t at = text.find(lead);
    ASSERT_NE(at, UnicodeString::npos) << Utf16ToUtf8(text);
    // The font's name is the text between the lead and the next colon. It is looked up among the
    // installed families, so a name the desktop lacks fails the test.
    const std::size_t end = text.find(u':', at);
    const QString named = QString::fromStdU16String(text.substr(at + lead.size(), end - at - lead.size()));
    EXPECT_TRUE(QFontDatabase::families().contains(named)) << named.toStdString();
}

TEST_F(CharProfilerTest, EnterInTheFolderBoxStartsTheRun) {
    Write("one.txt", "abc");
    form_->ElComboBoxFileSpecs->SetText(u"*.*");
    form_->ElFolderNameEdit1->SetText(Data());
    // The key goes to the line edit inside the folder box, which is where a typed Enter would
    // arrive.
    auto* line = form_->ElFolderNameEdit1->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(line, &press);
    EXPECT_EQ(Rows(), (TRows{{9, 0}, {13, 0}, {97, 1}, {98, 1}, {99, 1}}));
    EXPECT_EQ(form_->ButtonAnalyse->Caption(), u"Convert");

    // Enter again, once the button reads "Convert": the files named are
    // analysed again, with no question and no converted copy beside them.
    Write("one.txt", "abcd");
    // No answer is queued, since no question is expected; a box that did come up would be in the
    // transcript.
    MessageBoxTestMode boxes;
    QCoreApplication::sendEvent(line, &press);
    EXPECT_TRUE(boxes.Transcript().empty());
    EXPECT_EQ(Rows(), (TRows{{9, 0}, {13, 0}, {97, 1}, {98, 1}, {99, 1}, {100, 1}}));
    EXPECT_FALSE(fs::exists(root_ + "/data/one.chars_converted.txt"));
    EXPECT_EQ(form_->ButtonAnalyse->Caption(), u"Convert");
}

TEST_F(CharProfilerTest, LettersCountByWordPositionUpToTheTenthWhileApostrophesAdvanceButHaveNone) {
    Write("one.txt", "we'll abcdefghijkl");
    Analyse();
    // The apostrophe takes place 3 of "we'll", which puts the two "l" at 4 and 5, indexes 3 and 4
    // of the array.
    const TCharDataRec* l = Row('l');
    ASSERT_NE(l, nullptr);
    // "l" at 4 and 5 of "we'll"; the twelfth letter of the long word counts
    // only in the total.
    EXPECT_EQ(l->freq, 3);
    EXPECT_EQ(l->word_positions[3], 1);
    EXPECT_EQ(l->word_positions[4], 1);
    // Adding up all ten places shows that the third "l" was not put into one of them, for instance
    // the last.
    int positioned = 0;
    for (int n : l->word_positions)
        positioned += n;
    EXPECT_EQ(positioned, 2);
    const TCharDataRec* k = Row('k');
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->freq, 1);
    // "k" is the eleventh letter of the long word, the first one past the ten places, so it has a
    // total but no position.
    EXPECT_EQ(k->word_positions, (std::array<std::int32_t, 10>{}));
    const TCharDataRec* apostrophe = Row('\'');
    ASSERT_NE(apostrophe, nullptr);
    EXPECT_EQ(CharKindText(*apostrophe), u"punctuation");
    // The apostrophe moved the letters after it along, yet no place is recorded for itself.
    EXPECT_EQ(apostrophe->word_positions, (std::array<std::int32_t, 10>{}));
}

// One text with the chargram length and the blanks option to run it with, and the expected rows as
// chargram, count and place in the word.
struct TChargramCase {
    const char* text;
    int length;
    bool spaces;
    std::vector<std::tuple<UnicodeString, int, TInitialMedialFinal>> rows;
};

TEST_F(CharProfilerTest, ChargramsOfTheZoveRuridPageComeInCodeOrderWithTheirPlaceInTheWord) {
    // A blank is written "_" in a chargram, and "_" sorts before the small letters. "cat sat"
    // gives ca, at, sa, at, so "at" counts 2. With blanks left out, "to be" has no word of three
    // letters and the list stays empty.
    const std::vector<TChargramCase> cases = {
        {"cat sat", 2, false, {{u"at", 2, word_final}, {u"ca", 1, word_initial}, {u"sa", 1, word_initial}}},
        {"kitten",
         2,
         false,
         {{u"en", 1, word_final},
          {u"it", 1, word_medial},
          {u"ki", 1, word_initial},
          {u"te", 1, word_medial},
          {u"tt", 1, word_medial}}},
        {"to be", 3, true, {{u"_be", 1, word_initial}, {u"o_b", 1, word_medial}, {u"to_", 1, word_initial}}},
        {"to be", 3, false, {}},
    };
    // The chargram tests bring this page to the front before they start a run; the character lists
    // are tested from the page at index 0.
    ShowPage(1);
    for (const TChargramCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.length) + (c.spaces ? " spaces" : ""));
        Write("one.txt", c.text);
        form_->AdvSpinEditCharGramLength->SetValue(c.length);
        form_->AdvOfficeCheckBoxIncludeSpacesInCharGrams->SetChecked(c.spaces);
        // Every run starts from "Analyse", never converting.
        form_->ButtonAnalyse->SetCaption(u"Analyse");
        Analyse();
        std::vector<std::tuple<UnicodeString, int, TInitialMedialFinal>> rows;
        for (const TCharGramRec& rec : form_->profiler.CharGramList.items)
            rows.emplace_back(rec.chargram, rec.freq, rec.word_position);
        EXPECT_EQ(rows, c.rows);
        // One more than the chargrams, for the heading row; an empty list still leaves that row.
        EXPECT_EQ(form_->StringGridCharGrams->RowCount(), static_cast<int>(c.rows.size()) + 1);
    }
}

TEST_F(CharProfilerTest, ChargramTotalsAndCopyRowsFollowTheList) {
    Write("one.txt", "cat sat");
    ShowPage(1);
    form_->AdvSpinEditCharGramLength->SetValue(2);
    Analyse();
    // The label counts different chargrams, while the share is of all occurrences: at, ca and sa
    // are three, but "at" is 2 of 4, hence 50.00 %.
    EXPECT_EQ(form_->LabelTotalCharacters->Caption(), u"3 chargrams");
    const std::vector<UnicodeString> lines = Copied();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], u"N\tchargram\tfreq.\t%\tposition");
    EXPECT_EQ(lines[1], u"at\t2\t50.00 %\tfinal");
}

TEST_F(CharProfilerTest, TheFileSummaryNamesEachKindReadAndTheNumberOfFiles) {
    Write("a.txt", "one");
    Write("b.txt", "two");
    // The length is given because the text holds zero bytes, at which a plain literal would end.
    Write("c.txt", std::string("\xFE\xFF\0x\0y", 6));
    Analyse();
    // Counts appear once there is more than one kind; a run over a single kind shows the bare
    // name, as other tests here expect.
    EXPECT_EQ(form_->LabelFileInfo->Caption(), u"ANSI: 2; Unicode_BE: 1");
    EXPECT_EQ(form_->LabelResults->Caption(), u"based on 3 files");
    ASSERT_NE(Row('y'), nullptr);
    // The byte-order mark of c.txt must not be listed as a character.
    EXPECT_EQ(Row(0xFEFF), nullptr);
}

TEST_F(CharProfilerTest, EachEncodingDecodesAsTheRulesSayMarksAndShortFilesIncluded) {
    struct TCase {
        const char* name;
        std::string bytes;
        TRows rows;
        const char16_t* kind;
        int files;
    };
    // Strings with zero bytes are given with their length. A literal is broken after a hex escape
    // when a letter from a to f follows, since the escape would otherwise take that letter in.
    const std::vector<TCase> cases = {
        // No byte-order mark or signature is a character of the text.
        {"utf8",
         "\xEF\xBB\xBF"
         "a",
         {{9, 0}, {13, 0}, {97, 1}},
         u"UTF-8",
         1},
        // A supplementary character is two surrogate units.
        {"pair",
         std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6),
         {{9, 0}, {13, 0}, {0xD83D, 1}, {0xDE00, 1}},
         u"Unicode",
         1},
        // Two bytes: processed and ANSI, with no characters.
        {"short", "ab", {{9, 0}, {13, 0}}, u"ANSI", 1},
        // UTF-16 without a mark keeps its first unit.
        {"nomark",
         std::string("a\0b\0c\0d\0", 8),
         {{9, 0}, {13, 0}, {97, 1}, {98, 1}, {99, 1}, {100, 1}},
         u"Unicode",
         1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with an empty folder, so that its file is the only one read.
        fs::remove_all(root_ + "/data");
        fs::create_directories(root_ + "/data");
        Write("t.txt", c.bytes);
        form_->ButtonAnalyse->SetCaption(u"Analyse");
        Analyse();
        EXPECT_EQ(Rows(), c.rows);
        EXPECT_EQ(form_->LabelFileInfo->Caption(), c.kind);
        EXPECT_EQ(form_->profiler.kinds.files_processed, c.files);
    }
    const TCharDataRec* surrogate = nullptr;
    fs::remove_all(root_ + "/data");
    fs::create_directories(root_ + "/data");
    Write("t.txt", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6));
    form_->ButtonAnalyse->SetCaption(u"Analyse");
    // The pair is analysed once more, this time with the boxes recorded, to see the message about
    // characters the font lacks.
    MessageBoxTestMode boxes;
    boxes.QueueAnswer(mrOk);
    Analyse();
    // No font shows a lone surrogate: the run names both units.
    const auto shown = boxes.Transcript();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].Text.find(u"$D83D $DE00 "), UnicodeString::npos);
    surrogate = Row(0xD83D);
    ASSERT_NE(surrogate, nullptr);
    EXPECT_EQ(CharKindText(*surrogate), u"Surrogate");
    EXPECT_EQ(CharKindText(*Row(0xDE00)), u"Surrogate");
}

TEST_F(CharProfilerTest, ControlCharactersAloneShareTheWholeTotal) {
    Write("t.txt", "\x01\x02\x01");
    Analyse();
    EXPECT_EQ(form_->profiler.CharDataList.total_characters, 3);
    const std::vector<UnicodeString> lines = Copied();
    // The heading, the two control characters, and the tab and return that are listed with a count
    // of 0.
    ASSERT_EQ(lines.size(), 5u);
    // Eleven characters reach just past the share: code, tab, character, tab and "66.67 %". Two of
    // three characters are U+0001.
    EXPECT_EQ(lines[1].substr(0, 11), u"1\t\x01\t66.67 %");
    EXPECT_EQ(lines[2].substr(0, 11), u"2\t\x02\t33.33 %");
}

TEST_F(CharProfilerTest, TheTotalCountsEveryRowListedLineEndsIncluded) {
    Write("t.txt", "ab\r\nc\td\r\n");
    Analyse();
    int listed = 0;
    for (const TCharDataRec& rec : form_->profiler.CharDataList.items)
        listed += rec.freq;
    // a, b, c, d and the tab once each, and CR and LF twice each: 5 + 4 = 9.
    EXPECT_EQ(listed, 9);
    EXPECT_EQ(form_->profiler.CharDataList.total_characters, listed);
    EXPECT_EQ(form_->LabelTotalCharacters->Caption(), u"9 characters");
    // The shares shown add up to the whole.
    double shares = 0;
    const std::vector<UnicodeString> lines = Copied();
    for (std::size_t i = 1; i < lines.size(); ++i) {
        // The share is the number between the last tab before " %" and that sign. The loop starts
        // at 1 because the heading line has no share.
        const std::size_t share = lines[i].find(u" %");
        ASSERT_NE(share, UnicodeString::npos) << Utf16ToUtf8(lines[i]);
        const std::size_t start = lines[i].rfind(u'\t', share) + 1;
        shares += std::stod(Utf16ToUtf8(lines[i].substr(start, share - start)));
    }
    // Each share is rounded to two places: five of 11.11 and two of 22.22 make 99.99, so an exact
    // 100 cannot be asked for.
    EXPECT_NEAR(shares, 100.0, 0.05);
}

// Every copy of a text gives the rows and total of its characters: no mark
// or signature is one of them.
TEST_F(CharProfilerTest, EveryCopyOfATextInEveryScriptCountsItsCharactersAlone) {
    for (const auto& sample : test_support::ScriptSamples()) {
        const std::string utf8 = std::string(sample.line) + "\r\n";
        // Counted in UTF-16 units, as the profiler counts, so a character outside the basic plane
        // adds two. The CR LF added to the line is part of the total.
        const auto characters = static_cast<std::int64_t>(Utf8ToUtf16(utf8).size());
        for (const auto& copy : test_support::EncodedCopies(utf8)) {
            SCOPED_TRACE(std::string(sample.script) + " " + copy.encoding);
            fs::remove_all(root_ + "/data");
            fs::create_directories(root_ + "/data");
            Write("t.txt", copy.bytes);
            form_->ButtonAnalyse->SetCaption(u"Analyse");
            Analyse();
            EXPECT_EQ(Row(0xFEFF), nullptr);
            EXPECT_EQ(form_->profiler.CharDataList.total_characters, characters);
        }
    }
}

// Writes each unit as two bytes in the order asked for: U+00EA becomes 00 EA big-endian and EA 00
// little-endian. The mark is added only on request, so that unmarked text can be tested too.
std::string Utf16Bytes(std::u16string_view text, bool big_endian, bool mark) {
    std::string bytes;
    if (mark)
        bytes += big_endian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        // Built from two chars and not from a C string, so that a zero byte is kept.
        bytes += big_endian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

TEST_F(CharProfilerTest, EveryFormOfTextIsToldAsTheSuiteTellsIt) {
    // French, so that 8-bit text is read in code page 1252.
    TTextsett_rec32 settings{};
    GetTextSettings(settings);
    settings.language_info.lcid = 1036;
    SetTextSettings(settings);
    const std::u16string text = u"La p\u00EAche, caf\u00E9 \u00A9.";
    const std::string utf8 = Utf16ToUtf8(text);
    struct TCase {
        const char* form;
        std::string bytes;
        const char16_t* kind;
    };
    const std::vector<TCase> cases = {
        {"UTF-8 without signature", utf8, u"UTF-8"},
        {"UTF-8 with signature", "\xEF\xBB\xBF" + utf8, u"UTF-8"},
        {"code page 1252",
         "La p\xEA"
         "che, caf\xE9 \xA9.",
         u"ANSI"},
        {"UTF-16 little-endian with mark", Utf16Bytes(text, false, true), u"Unicode"},
        {"UTF-16 little-endian without mark", Utf16Bytes(text, false, false), u"Unicode"},
        {"UTF-16 big-endian with mark", Utf16Bytes(text, true, true), u"Unicode_BE"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.form);
        fs::remove_all(root_ + "/data");
        fs::create_directories(root_ + "/data");
        Write("t.txt", c.bytes);
        form_->ButtonAnalyse->SetCaption(u"Analyse");
        Analyse();
        EXPECT_EQ(form_->LabelFileInfo->Caption(), c.kind);
        // Each of the three occurs once in the text. In code page 1252 their bytes equal their
        // Unicode codes, so the same lookup serves all the forms.
        for (char16_t letter : {u'\u00EA', u'\u00E9', u'\u00A9'}) {
            ASSERT_NE(Row(letter), nullptr) << static_cast<int>(letter);
            EXPECT_EQ(Row(letter)->freq, 1) << static_cast<int>(letter);
        }
        // In UTF-8 U+00EA and U+00E9 both begin with the byte C3; read as 8-bit text that byte
        // would be listed as U+00C3.
        EXPECT_EQ(Row(0xC3), nullptr) << "a UTF-8 lead byte read as a letter";
    }
}

TEST_F(CharProfilerTest, ALargeTextIsCountedWithoutACopyAndTheSourcePageSaysWhereItStops) {
    const std::string line = "caf\xE9 au lait\r\n";
    const int lines = 250000;
    std::string text;
    for (int i = 0; i < lines; ++i)
        text += line;
    // Measured before the large file is written, as the small run goes over the whole folder.
    const std::size_t tables = PeakOfAnalysingOneLine(line);
    Write("big.txt", text);
    {
        test_support::PeakAllocationScope peak;
        Analyse();
        EXPECT_LE(peak.Peak(), HeldOnceBound(tables, text.size())) << "tables " << tables;
    }
    // The line has 14 characters, CR and LF included, so 250,000 lines give the 3,500,000 that the
    // note names.
    EXPECT_EQ(form_->profiler.CharDataList.total_characters, lines * 14);
    ASSERT_NE(Row(0xE9), nullptr);
    EXPECT_EQ(Row(0xE9)->freq, lines);
    const UnicodeString shown = form_->Memo->Text();
    const UnicodeString note = u"[The text goes on: its first 200,000 of 3,500,000 characters are shown.]";
    ASSERT_TRUE(shown.ends_with(note)) << Utf16ToUtf8(shown.substr(shown.size() - 100));
    EXPECT_TRUE(shown.starts_with(u"caf\u00E9 au lait"));
    // Allows two characters between the 200,000 shown and the note.
    EXPECT_LE(shown.size(), 200000 + 2 + note.size());
}

TEST_F(CharProfilerTest, MarkupWrittenOnOneLongLineIsCountedWithoutACopyToo) {
    // There is no line end in the whole file, so a reader that took it line by line would have to
    // hold all of it at once.
    const std::string element = "<w pos=\"n\">caf\xE9</w>";
    const int elements = 200000;
    std::string text;
    for (int i = 0; i < elements; ++i)
        text += element;
    const std::size_t tables = PeakOfAnalysingOneLine(element);
    Write("one_line.xml", text);
    {
        test_support::PeakAllocationScope peak;
        Analyse(u"*.xml");
        EXPECT_LE(peak.Peak(), HeldOnceBound(tables, text.size())) << "tables " << tables;
    }
    // An element is 11 characters of opening tag, 4 of word and 4 of closing tag, 19 in all, and
    // has two ">".
    EXPECT_EQ(form_->profiler.CharDataList.total_characters, elements * 19);
    ASSERT_NE(Row('>'), nullptr);
    EXPECT_EQ(Row('>')->freq, 2 * elements);
}

TEST_F(CharProfilerTest, AnEmptyFileIsNamedInAMessageAndDoesNotCount) {
    Write("a.txt", "abc");
    Write("empty.txt", "");
    MessageBoxTestMode boxes;
    boxes.QueueAnswer(mrOk);
    Analyse();
    const auto shown = boxes.Transcript();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].Text.find(Data() + u"/empty.txt"), UnicodeString::npos);
    EXPECT_NE(shown[0].Text.find(u"empty"), UnicodeString::npos);
    // Only a.txt counts; the empty file is told of in the single message.
    EXPECT_EQ(form_->profiler.kinds.files_processed, 1);
}

TEST_F(CharProfilerTest, OptionsMergeCaseCutTheHeaderAndReachIntoZips) {
    ShowPage(2);
    // Three bytes at least: shorter files count no characters.
    Write("t.txt", "Aa.");
    form_->AdvOfficeCheckBoxCaseINsensitive->SetChecked(true);
    ShowPage(0);
    Analyse();
    // Both forms of the letter are counted under the capital: "A" and "a" make 2 at code 65.
    EXPECT_EQ(Rows(), (TRows{{9, 0}, {13, 0}, {46, 1}, {65, 2}}));

    form_->AdvOfficeCheckBoxCaseINsensitive->SetChecked(false);
    form_->ElEditHeaderToCut->SetText(u"END");
    Write("t.txt", "HEADER END body");
    form_->ButtonAnalyse->SetCaption(u"Analyse");
    Analyse();
    EXPECT_EQ(form_->profiler.last_text, u"ND body");
    // The first 8 of the 15 characters, through the "E" of "END", are left out, and 7 remain. "H"
    // stands only in the part cut off.
    EXPECT_EQ(form_->profiler.CharDataList.total_characters, 7);
    ASSERT_NE(Row('N'), nullptr);
    EXPECT_EQ(Row('H'), nullptr);

    // The option stays set on the form, so it is cleared before the next texts are analysed.
    form_->ElEditHeaderToCut->SetText(u"");
    fs::remove(root_ + "/data/t.txt");
    {
        TZipArchive zip;
        zip.Create(Data() + u"/z.zip");
        zip.AddMember(u"m.txt", "qqq");
        zip.Close();
    }
    Write("plain.txt", "xyz");
    form_->ButtonAnalyse->SetCaption(u"Analyse");
    // The mask applies to the members of an archive: z.zip does not match "*.txt", but its m.txt
    // does and gives the three "q".
    Analyse(u"*.txt");
    ASSERT_NE(Row('q'), nullptr);
    EXPECT_EQ(Row('q')->freq, 3);
    form_->CheckBoxZips->SetChecked(false);
    form_->ButtonAnalyse->SetCaption(u"Analyse");
    Analyse(u"*.txt");
    EXPECT_EQ(Row('q'), nullptr);
    // The plain file is still counted, which shows that the run took place and only the archive
    // was passed over.
    EXPECT_NE(Row('x'), nullptr);
}

TEST_F(CharProfilerTest, ConvertWritesAUtf16CopyWithControlCharactersBlankedAndLeavesZipsAlone) {
    Write("x.txt", "a\x01"
                   "b");
    {
        TZipArchive zip;
        zip.Create(Data() + u"/z.zip");
        zip.AddMember(u"m.txt", "c\x01"
                                "d");
        zip.Close();
    }
    Analyse();
    EXPECT_EQ(form_->ButtonAnalyse->Caption(), u"Convert");
    // While the button reads "Convert", panel 8 of the status bar serves as a button for editing
    // replacements; after converting it no longer does.
    EXPECT_EQ(form_->AdvOfficeStatusBar1->Bar().Panel(8).Text, u"replace");
    EXPECT_TRUE(form_->AdvOfficeStatusBar1->Bar().Panel(8).Button);

    MessageBoxTestMode boxes;
    // Yes answers the question whether to convert, OK the report that follows it.
    boxes.QueueAnswers({mrYes, mrOk});
    form_->ButtonAnalyse->Click();
    const auto shown = boxes.Transcript();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[0].Text.find(u"convert them"), UnicodeString::npos);
    EXPECT_NE(shown[1].Text.find(u".chars_converted.txt"), UnicodeString::npos);
    // The mark FF FE, then "a", a blank in place of U+0001 and "b", each in two bytes with the low
    // one first: 8 bytes.
    EXPECT_EQ(Read("x.chars_converted.txt"), std::string("\xFF\xFE"
                                                         "a\0 \0b\0",
                                                         8));
    EXPECT_FALSE(fs::exists(root_ + "/data/z.chars_converted.txt"));
    EXPECT_FALSE(fs::exists(root_ + "/data/m.chars_converted.txt"));
    EXPECT_EQ(form_->ButtonAnalyse->Caption(), u"Analyse");
    EXPECT_FALSE(form_->AdvOfficeStatusBar1->Bar().Panel(8).Button);
}

TEST_F(CharProfilerTest, AReplacementEditedThroughTheReplacePanelIsWhatConvertWrites) {
    Write("x.txt", "a\x01"
                   "b");
    Analyse();
    // The row of U+0001, its replacement column current.
    int row = 0;
    for (int i = 0; i < form_->profiler.CharDataList.Count(); ++i)
        if (form_->profiler.CharDataList.items[static_cast<std::size_t>(i)].code_number == 1)
            row = i + 1;
    ASSERT_GT(row, 0);
    form_->StringGridCharacters->SetRow(row);
    form_->StringGridCharacters->SetCol(2);
    UnicodeString prompt;
    // Set up before the panel is clicked, because the dialog is modal and the click does not
    // return until it closes.
    test_support::WhenModalShows<TGeneralInputDlg>([&](TGeneralInputDlg& dialog) {
        prompt = dialog.Prompt();
        EXPECT_EQ(dialog.Caption(), u"Search and replace");
        dialog.ElComboBox1->SetText(u"#");
        dialog.ButtonOK->Click();
    });
    form_->AdvOfficeStatusBar1PanelClick(form_->AdvOfficeStatusBar1, 8);
    // Filled in by the callback, so this also shows that the dialog really came up.
    EXPECT_EQ(prompt, u"replace");
    MessageBoxTestMode boxes;
    boxes.QueueAnswers({mrYes, mrOk});
    form_->ButtonAnalyse->Click();
    EXPECT_EQ(Read("x.chars_converted.txt"), std::string("\xFF\xFE"
                                                         "a\0#\0b\0",
                                                         8));
}

TEST_F(CharProfilerTest, HeadingClicksSortByCountOrByClassThenCountAndASecondClickTurnsTheOrder) {
    Write("t.txt", "bb, a1 1 1");
    Analyse();
    // Reads the order from the profiler's list, which a heading click sorts along with the grid.
    auto codes = [&] {
        std::vector<int> out;
        for (const TCharDataRec& rec : form_->profiler.CharDataList.items)
            out.push_back(rec.code_number);
        return out;
    };
    // Counts: blank 3, "1" 3, "b" 2, "," 1, "a" 1, tab 0, return 0.
    ClickHeading(form_->StringGridCharacters, 4);
    // Ties by name: "1" before "space", "," before "a", "<Tab>" before
    // "<carriage-return>".
    EXPECT_EQ(codes(), (std::vector<int>{'1', 32, 'b', ',', 'a', 9, 13}));
    ClickHeading(form_->StringGridCharacters, 4);
    // The exact reverse, ties included: the second click turns the whole order round, names as
    // well as counts.
    EXPECT_EQ(codes(), (std::vector<int>{13, 9, 'a', ',', 'b', 32, '1'}));
    // By class (letter, digit, punctuation, other), then count; tab and
    // return tie on both.
    ClickHeading(form_->StringGridCharacters, 5);
    std::vector<int> by_class = codes();
    // Only the tab and the return are dropped, so the test does not fix their order. In the other
    // five the higher count comes first within a class, "b" before "a", though the last click on
    // the other heading had left counts rising.
    by_class.resize(5);
    EXPECT_EQ(by_class, (std::vector<int>{'b', 'a', '1', ',', 32}));
}

} // namespace
} // namespace kn
