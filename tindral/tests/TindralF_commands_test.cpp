// The zudedevancer window's own commands, analyses, row actions, cell
// changes and follow-ups, on a zudedevance of "love" made over the samples.
#include "components/gridcells/CellHandlerU.h"
#include "components/richtext/RicheditSourceTextU.h"
#include "core/input/shared_chosen_files.h"
#include "core/shell/communicate_with_tindral.h"
#include "core/shell/tindral_filename_list.h"
#include "core/shell/ui/ToolPagesU_ui.h"
#include "core/shell/ui/tests/menu_test_support.h"
#include "core/shell/ui/tool_data_module.h"
#include "core/zudedevance/collocate_list.h"
#include "core/zudedevance/whole_tindral_holder.h"
#include "core/zudedevance/zudedevance_list.h"
#include "genpack1/kdef_mini.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/window_checks.h"
#include "platform/testing/workbook_reader.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/message_box.h"
#include "platform/win/messages.h"
#include "platform/win/tests/cross_process.h"
#include "sharedbuf/sharedbufShareUnit1.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_records.h"
#include "sharedbuf/sharedbuf_tables.h"
#include "tindral/StartWizardC.h"
#include "tindral/TindralF.h"
#include "tindral/TindralF_followup_logic.h"
#include "tindral/frame/SaveAsDlgFeb2012.h"
#include "tindral/tag_colour_chooserF.h"
#include "tindral/tests/tindral_window_fixture.h"

#include <QCoreApplication>
#include <QScreen>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <regex>
#include <unistd.h>

namespace kn {
namespace {

// Drives one Tindral window by command codes, clicks, typed text and direct handler calls, then
// checks its grids, its holder, the files written and the message boxes recorded. The tests start
// from the same six-line result, except the follow-up search, which builds its own from the chosen
// samples. Answers to boxes and file dialogs are queued before the command that asks for them, and
// the transcripts are read afterwards. Work that the window posts needs a Pump, or PumpUntil where
// a file or box may come later. SavedAsLoveTdr has to run before Exported, which knows its files
// by the stem love.
class TindralCommandsTest : public test_support::TindralWindowFixture {
protected:
    TindralCommandsTest() : TindralWindowFixture("tindral_commands") {}

    // A zudedevance of "love" over the six samples: six lines from two texts.
    void MakeZudedevance() {
        ChooseSamples();
        StartZudedevanceOf(u"love");
        // A fatal assertion here leaves this helper but not the test that called it, which goes on
        // with the lines there are. A wrong count is therefore the first failure to look at.
        ASSERT_EQ(Lines().Count(), 6);
    }
    // Looked up through the window's holder at each call, so a test can compare the list before
    // and after a command without keeping a reference of its own.
    TZudedevanceList& Lines() { return form_->Holder()->ZudedevanceList(); }
    // File | Save, the name folder_/love.tdr given to its dialog and its
    // box answered: whether the file came.
    bool SavedAsLoveTdr() {
        const std::string saved = folder_ + "/love.tdr";
        FileDialogTestMode dialogs;
        // Both answers are queued ahead of DoCommand, because the dialog and the box come up while
        // the save runs and the test has no later chance to answer them.
        dialogs.QueueAnswer(Utf8ToUtf16(saved));
        boxes_->QueueAnswer(mrOk);
        // The save is made from the page of the lines whatever page was in front. The test of
        // proposed export names arrives here with page 2 open.
        form_->AdvOfficePager1->SetActivePageIndex(0);
        form_->DoCommand(1);
        // The file may come after DoCommand has returned, so messages are pumped until it exists.
        // After ten seconds without it the result is false.
        return test_support::PumpUntil([&] { return std::filesystem::exists(saved); },
                                       std::chrono::seconds(10));
    }
    // The export of the command (2 Plain Text, 28 Excel spreadsheet) under
    // the name its dialog proposes beside love.tdr, OK pressed and "View it
    // now?" answered No; its path, or empty when none came.
    std::string Exported(std::int32_t command) {
        // Matches the stem and the list's name but not the extension, so "love_Zudedevance
        // list.txt" and "love_Zudedevance list.xls" both count, while "love.tdr" and
        // "love_Zudedevance Plot list.txt" do not.
        const auto ours = [](const std::filesystem::path& path) {
            return path.filename().string().starts_with("love_Zudedevance list");
        };
        // Earlier exports go first, so that the path found below can only be the one this command
        // wrote. Without this a second call, for a spreadsheet, could return the text file of the
        // first. It also means that a caller must read one export before asking for the next.
        for (const auto& entry : std::filesystem::directory_iterator(folder_))
            if (ours(entry.path()))
                std::filesystem::remove(entry.path());
        // Lets work posted by earlier steps finish before the transcript is cleared, so that
        // BoxesSaid tells of this export when it fails.
        Pump();
        boxes_->ClearTranscript();
        boxes_->QueueAnswers({mrOk, mrNo});
        form_->DoCommand(command);
        Pump();
        std::string exported;
        // The folder is listed anew at each try until a matching name turns up. On a timeout the
        // string stays empty, which callers assert against with BoxesSaid as the explanation.
        test_support::PumpUntil(
            [&] {
                for (const auto& entry : std::filesystem::directory_iterator(folder_))
                    if (ours(entry.path()))
                        exported = entry.path().string();
                return !exported.empty();
            },
            std::chrono::seconds(10));
        return exported;
    }
    using Rows = std::vector<std::vector<std::u16string>>;
    // A text export's rows (UTF-16 little-endian with a mark, CR LF lines),
    // split at its tabs.
    static Rows TextExportRows(const std::string& file) {
        const std::string bytes = test_support::ReadWholeFile(file);
        std::u16string text;
        // Starts at 2 to pass over the mark, then joins byte pairs low byte first: 4C 00 becomes
        // U+004C, "L". The casts to unsigned char keep a byte above 7F from being sign-extended
        // into the high half. An odd last byte is dropped.
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
            text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                          static_cast<unsigned char>(bytes[i + 1]) << 8);
        Rows rows;
        // A row counts only when its CR LF is there, so text after the last line end is not
        // returned. A blank line gives a row with one empty field, and an empty file gives no
        // rows.
        for (std::size_t start = 0, end; (end = text.find(u"\r\n", start)) != std::u16string::npos;
             start = end + 2) {
            std::vector<std::u16string> fields;
            const std::u16string line = text.substr(start, end - start);
            // Empty fields are kept, so that a field's index is its column's index: "a", tab, tab,
            // "b" gives "a", "" and "b". The last field runs to the end of the line, and a line
            // ending in a tab gets an empty last field.
            for (std::size_t from = 0, tab;; from = tab + 1) {
                tab = line.find(u'\t', from);
                fields.push_back(line.substr(from, tab == std::u16string::npos ? tab : tab - from));
                if (tab == std::u16string::npos)
                    break;
            }
            rows.push_back(fields);
        }
        return rows;
    }
    // Serves as the failure message of the export tests, where a missing file is best explained by
    // the boxes that came up instead.
    std::string BoxesSaid() const {
        std::string said;
        for (const ShownMessageBox& box : boxes_->Transcript())
            said += "\n[" + Utf16ToUtf8(box.Title) + "] " + Utf16ToUtf8(box.Text);
        return said;
    }
    // Gives an empty string when no box was shown, so a search for the expected words fails as a
    // normal check and back() is not called on an empty transcript.
    UnicodeString LastBox() const {
        const auto shown = boxes_->Transcript();
        return shown.empty() ? UnicodeString() : shown.back().Text;
    }
};

TEST_F(TindralCommandsTest, ACodeNoBranchTakesReachesTheCurrentGridAsItsCommand) {
    MakeZudedevance();
    std::vector<TObject*> zapped;
    // Records the sender in place of any handler set before. The command code has no branch of its
    // own in the window, so the grid's event is where its arrival can be seen.
    form_->KNGridZudedevance->On_Zap = [&](TObject* sender) { zapped.push_back(sender); };
    form_->DoCommand(11);
    EXPECT_TRUE(zapped.empty()); // posted, not called
    Pump();
    ASSERT_EQ(zapped.size(), 1u);
    EXPECT_EQ(zapped[0], form_->KNGridZudedevance);
}

TEST_F(TindralCommandsTest, MovesOfTheLinesAddUpAndToCentreResetsThem) {
    MakeZudedevance();
    TKN_Grid& grid = *form_->KNGridZudedevance;
    // Two steps one way and one back give 1 + 1 - 1 = 1. A window that kept only the last move, or
    // ignored the direction, would end on another number.
    for (const int code : {183, 183, 182})
        form_->DoCommand(code);
    EXPECT_EQ(grid.HorizontalConcDisplacement(), 1);
    form_->DoCommand(197);
    EXPECT_EQ(grid.HorizontalConcDisplacement(), 0);
}

TEST_F(TindralCommandsTest, TagButtonsFollowTheHoldersHiding) {
    MakeZudedevance();
    const UnicodeString first = form_->AdvGlowButtonTagFileTags->Caption();
    // The caption names what the next press will do, so it turns to "show" once the tags are
    // hidden. The second command has to bring "hide" back, which shows that the code toggles and
    // does not just set.
    form_->DoCommand(100);
    const UnicodeString second = form_->AdvGlowButtonTagFileTags->Caption();
    EXPECT_NE(first, second);
    EXPECT_EQ(second, u"show tagfile tags");
    form_->DoCommand(100);
    EXPECT_EQ(form_->AdvGlowButtonTagFileTags->Caption(), u"hide tagfile tags");

    const UnicodeString adjacent = form_->AdvGlowButtonUndefinedTags->Caption();
    // This button is tried through its own Click and not a command code. Its two captions are
    // compared with each other only, so the wording may change without breaking the test.
    form_->AdvGlowButtonUndefinedTags->Click();
    EXPECT_NE(form_->AdvGlowButtonUndefinedTags->Caption(), adjacent);
    form_->AdvGlowButtonUndefinedTags->Click();
    EXPECT_EQ(form_->AdvGlowButtonUndefinedTags->Caption(), adjacent);
}

TEST_F(TindralCommandsTest, CopyToSetColumnAsksFirst) {
    MakeZudedevance();
    // Takes copies of the Set column's texts, category 2 of each line, so that the state before
    // the command can be compared with the state after it.
    const auto set_texts = [&] {
        std::vector<UnicodeString> texts;
        for (int i = 0; i < Lines().Count(); ++i)
            texts.push_back(Lines().Get(i)->GetCategory(2).s);
        return texts;
    };
    const auto before = set_texts();
    // Answering No has to leave each line's text as it was. The single box in the transcript shows
    // that the command did ask, and did not merely do nothing.
    boxes_->QueueAnswer(mrNo);
    form_->DoCommand(154);
    EXPECT_EQ(set_texts(), before);
    ASSERT_EQ(boxes_->Transcript().size(), 1u);
    EXPECT_NE(LastBox().find(u"copy search word to Set column now"), UnicodeString::npos);
    boxes_->QueueAnswer(mrYes);
    form_->DoCommand(154);
    // The hit as the line holds it, with what clings to it.
    for (const UnicodeString& text : set_texts())
        EXPECT_EQ(LowerCase(text).substr(0, 4), u"love") << Utf16ToUtf8(text);
}

TEST_F(TindralCommandsTest, ExportOfWordsInColumnsPreparesTheSettingsAndOffersASpreadsheet) {
    MakeZudedevance();
    FileDialogTestMode dialogs;
    // Names the result without saving it, which is enough for the export to work out its own name.
    // No love.tdr is written.
    form_->Holder()->MainFile.filename = Utf8ToUtf16(folder_ + "/love.tdr");
    // No exports the lines whole, through the spreadsheet of Save As
    // (cancelled here).
    boxes_->QueueAnswers({mrNo, mrCancel});
    form_->DoCommand(175);
    EXPECT_TRUE(dialogs.Transcript().empty());
    const auto asked = boxes_->Transcript();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_NE(asked[0].Text.find(u"Export separate words within collocate horizons"), UnicodeString::npos);
    EXPECT_TRUE(LowerCase(asked[1].Title).starts_with(u"save as")) << Utf16ToUtf8(asked[1].Title);

    // With Yes the command goes to the file dialog instead of the Save As box. The dialog yields
    // no file here, so what follows checks the preparation and not an export.
    boxes_->QueueAnswer(mrYes);
    dialogs.QueueAnswer(u"");
    form_->DoCommand(175);
    // No workbook was written, yet the settings are in place, so they do not depend on the export
    // being carried through. All rows are taken, but not all columns.
    const TKNExportSettings& settings = form_->Holder()->ExportSettings;
    EXPECT_TRUE(settings.export_all_rows);
    EXPECT_FALSE(settings.export_all_columns);
    EXPECT_TRUE(settings.export_conc_columns_separated);
    EXPECT_EQ(settings.LastCol, 15);
    ASSERT_EQ(dialogs.Transcript().size(), 1u);
    const TFileDialogRequest request = dialogs.Transcript()[0];
    EXPECT_EQ(request.FileTypes,
              FileTypesOfFilter(u"Excel spreadsheets (*.xls, *.xlsx)|*.xls;*.xlsx|Text files (*.txt)|*.txt|"
                                u"All files (*.*)|*.*|"));
    // The proposal keeps the result's folder and stem and changes the extension: love.tdr gives
    // love.xlsx.
    EXPECT_EQ(request.FileName, Utf8ToUtf16(folder_ + "/love.xlsx"));
    EXPECT_FALSE(std::filesystem::exists(folder_ + "/love.xlsx"));
}

// "Save As" exports propose the stem of the result's file and the name of
// the list exported; a result not saved yet takes the stem its save would
// propose, made from its search word. The dialog is cancelled each time.
TEST_F(TindralCommandsTest, AnExportProposesTheResultsNameBeforeTheListsName) {
    MakeZudedevance();
    struct Export {
        std::int32_t page;
        std::int32_t command; // of the Save As menu
        const char16_t* list_and_extension;
    };
    // The page decides which list is named and the command decides the extension. The first two
    // rows share a page and differ in command, and the last shares its command with the first but
    // exports another page's list.
    const Export exports[] = {
        {0, 2, u"_Zudedevance list.txt"},
        {0, 28, u"_Zudedevance list.xls"},
        {2, 2, u"_Zudedevance Plot list.txt"},
    };
    // The name the export dialog shows when it comes up.
    const auto proposed = [&](const Export& e) {
        // The page has to be in front, with its posted work done, before the command is sent,
        // because the same command exports a different list on each page.
        form_->AdvOfficePager1->SetActivePageIndex(e.page);
        Pump();
        // Cleared at each call so that the count of one below is for this dialog alone.
        boxes_->ClearTranscript();
        boxes_->QueueAnswer(mrCancel);
        form_->DoCommand(e.command);
        Pump();
        const auto shown = boxes_->Transcript();
        EXPECT_EQ(shown.size(), 1u);
        EXPECT_TRUE(!shown.empty() && LowerCase(shown[0].Title).starts_with(u"save as"));
        // The dialog object is still held by the window after Cancel, so its name box can be read
        // then. If there is no dialog the empty string makes the caller's name check fail without
        // touching a null pointer.
        return form_->SaveAsDlg != nullptr ? form_->SaveAsDlg->FileEdit->Text() : UnicodeString();
    };

    // Read before the save, while the result has no file of its own. Only its end is fixed as
    // "love", as the check allows for something in front of the word.
    const UnicodeString suggested = form_->Holder()->SuggestedFilename;
    ASSERT_TRUE(suggested.ends_with(u"love")) << Utf16ToUtf8(suggested);
    for (const Export& e : exports) {
        SCOPED_TRACE(Utf16ToUtf8(e.list_and_extension));
        const UnicodeString name = proposed(e);
        // The name may stand bare or behind a folder. For the word alone that means
        // "love_Zudedevance list.txt", or the same after a slash. The prefix test lets more
        // follow, so a tail of .xls is also met by .xlsx.
        EXPECT_TRUE(name.starts_with(suggested + e.list_and_extension) ||
                    name.ends_with(u"/" + suggested + e.list_and_extension))
            << Utf16ToUtf8(name);
    }

    // Saved as love.tdr, the result names its exports after its file.
    ASSERT_TRUE(SavedAsLoveTdr());
    // The same three exports again, but now the folder must be part of the proposal, because the
    // result has a file whose place the export can share.
    for (const Export& e : exports) {
        SCOPED_TRACE(Utf16ToUtf8(e.list_and_extension));
        const UnicodeString name = proposed(e);
        EXPECT_TRUE(name.starts_with(Utf8ToUtf16(folder_ + "/love") + e.list_and_extension))
            << Utf16ToUtf8(name);
    }
}

// File | Save As | Plain Text writes what the grid shows: the samples'
// lines have no set, no tag and no heading, whose cells the grid leaves
// empty, and so does the export (not "n/a" and "-1").
TEST_F(TindralCommandsTest, APlainTextExportLeavesEmptyTheCellsTheGridShowsEmpty) {
    MakeZudedevance();
    // Saved as love.tdr, the result proposes its export beside it.
    ASSERT_TRUE(SavedAsLoveTdr());
    const std::string exported = Exported(2);
    ASSERT_FALSE(exported.empty()) << BoxesSaid();
    const Rows rows = TextExportRows(exported);
    // The heading is looked for by a field reading "Set" and not taken as the first row, so rows
    // above it do not matter.
    const auto heading = std::find_if(rows.begin(), rows.end(), [](const auto& fields) {
        return std::find(fields.begin(), fields.end(), u"Set") != fields.end();
    });
    ASSERT_NE(heading, rows.end());
    std::vector<std::size_t> columns;
    // Columns are found by their heading, so the test holds if their order changes. A heading that
    // is missing stops the test, since its index could not be used below.
    for (const char16_t* name : {u"Set", u"Tag", u"Head. #", u"Head. Pos."}) {
        const auto at = std::find(heading->begin(), heading->end(), name);
        ASSERT_NE(at, heading->end()) << Utf16ToUtf8(name);
        columns.push_back(static_cast<std::size_t>(at - heading->begin()));
    }
    // Counts the rows after the heading: with the heading at index 2 of 9 rows, 9 - 2 - 1 = 6. Any
    // further row below the lines would break this count.
    const std::size_t lines = static_cast<std::size_t>(rows.end() - heading - 1);
    EXPECT_EQ(lines, 6u);
    for (auto row = heading + 1; row != rows.end(); ++row) {
        for (const std::size_t column : columns) {
            // A row shorter than the heading stops the test before the field is read past its end.
            ASSERT_LT(column, row->size());
            EXPECT_EQ(Utf16ToUtf8((*row)[column]), "") << Utf16ToUtf8((*heading)[column]);
        }
    }
}

// Every column after the lines is wide enough for the texts its cells
// show at the grid's font: the date whole ("12/25/2026 …", not "12/25/"),
// each file name, each percentage.
TEST_F(TindralCommandsTest, EveryColumnBesideTheLinesShowsItsCellsWhole) {
    MakeZudedevance();
    Pump();
    TKN_Grid& grid = *form_->KNGridZudedevance;
    ASSERT_NE(grid.CellManager(), nullptr);
    TCanvas& canvas = grid.Canvas();
    int measured = 0;
    // Column 1 holds the lines themselves, which may be cut at the edges, so the check starts
    // after it.
    for (std::int32_t c = 2; c < grid.ColCount(); ++c) {
        // A column without width is hidden and has nothing to show whole.
        if (grid.ColWidths(c) <= 0)
            continue;
        for (std::int32_t r = grid.FixedRows(); r < grid.RowCount(); ++r) {
            const UnicodeString text = grid.CellManager()->ShownCellText(c, r);
            if (text.empty())
                continue;
            // Wider than that, the drawer wraps the last words out of sight.
            EXPECT_LE(grid.CellManager()->ShownCellWidth(canvas, c, r), grid.ColWidths(c))
                << "\"" << Utf16ToUtf8(text) << "\" in column " << c;
            ++measured;
        }
    }
    // Guards against a pass in which nothing was measured. Six lines with three filled columns
    // make 18, and the check asks for more than that.
    EXPECT_GT(measured, 6 * 3) << "the dates, files and percentages were measured";
}

TEST_F(TindralCommandsTest, TheSpreadsheetExportHoldsTheDatesAndLinesThePlainTextHas) {
    // Save As | Plain Text and Save As | Excel spreadsheet of the same grid:
    // every cell of the workbook reads as the text export's.
    MakeZudedevance();
    ASSERT_TRUE(SavedAsLoveTdr());
    const std::string text = Exported(2);
    ASSERT_FALSE(text.empty()) << BoxesSaid();
    // Read now, because the next call of Exported removes this text file before it writes the
    // spreadsheet.
    const Rows text_rows = TextExportRows(text);
    const std::string sheet = Exported(28);
    ASSERT_FALSE(sheet.empty()) << BoxesSaid();

    const auto text_heading = std::find_if(text_rows.begin(), text_rows.end(), [](const auto& fields) {
        return std::find(fields.begin(), fields.end(), u"Date") != fields.end();
    });
    ASSERT_NE(text_heading, text_rows.end());
    test_support::Workbook book(Utf8ToUtf16(sheet));
    const std::vector<std::vector<std::string>> cells = book.Rows(book.Sheet(1));
    const auto sheet_heading = std::find_if(cells.begin(), cells.end(), [](const auto& row) {
        return std::find(row.begin(), row.end(), "Date") != row.end();
    });
    ASSERT_NE(sheet_heading, cells.end());
    // Both distances include the heading, so six lines give 7 on each side. Being equal, they let
    // one row offset r serve both exports below without running past either end.
    ASSERT_EQ(cells.end() - sheet_heading, text_rows.end() - text_heading);

    int dates = 0;
    for (std::size_t t = 0; t < text_heading->size(); ++t) {
        const std::string name = Utf16ToUtf8((*text_heading)[t]);
        // Columns are paired by heading and not by position, so the two exports may order them
        // differently.
        const auto at = std::find(sheet_heading->begin(), sheet_heading->end(), name);
        ASSERT_NE(at, sheet_heading->end()) << name;
        const auto column = static_cast<std::size_t>(at - sheet_heading->begin());
        for (std::ptrdiff_t r = 1; r < text_rows.end() - text_heading; ++r) {
            const std::vector<std::u16string>& text_row = *(text_heading + r);
            const std::vector<std::string>& sheet_row = *(sheet_heading + r);
            // A row may end early when its last cells are empty. A missing cell is read as an
            // empty one on both sides, and the indexes stay in range.
            const std::string expected = t < text_row.size() ? Utf16ToUtf8(text_row[t]) : "";
            const std::string got = column < sheet_row.size() ? sheet_row[column] : "";
            // A number is the workbook's own, shown with the decimals of
            // the text (and its format's percent sign).
            const std::string plain = std::regex_replace(expected, std::regex("[,%]"), "");
            // Only digits and points left after the commas and percent signs are gone count as a
            // number: "1,234.50" does, while a date keeps its slashes and is compared as text. The
            // tests for empty strings and for a leading digit keep std::stod from being given
            // something it would throw on.
            if (!plain.empty() && !got.empty() && std::isdigit(static_cast<unsigned char>(got[0])) &&
                plain.find_first_not_of("0123456789.") == std::string::npos) {
                // The tolerance is half a unit of the last decimal shown. "16.67" has its point at
                // 2 and 5 characters, so 5 - 2 - 1 = 2 decimals and 0.005 either way. The extra
                // 1e-9 leaves room for floating-point error at an exact half.
                const std::size_t point = plain.find('.');
                const int decimals =
                    point == std::string::npos ? 0 : static_cast<int>(plain.size() - point - 1);
                EXPECT_NEAR(std::stod(got), std::stod(plain), 0.5 * std::pow(10.0, -decimals) + 1e-9)
                    << name << " row " << r;
            } else
                EXPECT_EQ(got, expected) << name << " row " << r;
        }
        if (name == "Date")
            dates = static_cast<int>(text_rows.end() - text_heading - 1);
    }
    EXPECT_EQ(dates, 6);
    const std::vector<std::u16string>& first = *(text_heading + 1);
    const auto date = std::find(text_heading->begin(), text_heading->end(), u"Date") - text_heading->begin();
    // Two empty cells would have compared equal above, so the first line's date is checked to be
    // there at all.
    EXPECT_FALSE(first[static_cast<std::size_t>(date)].empty());
}

TEST_F(TindralCommandsTest, AResultSavedOnALargerScreenOpensWithinThisOne) {
    // Saved from a window larger than this screen's available area, then
    // opened again by File | Open in a window placed at the area's middle.
    MakeZudedevance();
    form_->Show();
    Pump();
    const QRect area = form_->screen()->availableGeometry();
    const UnicodeString saved = Utf8ToUtf16(folder_ + "/large.tdr");
    // Stores a window size of twice the available area, height before width, so that opening the
    // file at that size could not fit the screen.
    ASSERT_TRUE(form_->fData->SaveToFile(saved, area.height() * 2, area.width() * 2, 96));
    // Puts the window's top left corner at the middle of the area. Without any correction it would
    // run off to the right and below even at a size somewhat over half the area.
    form_->move(area.center());
    Pump();
    FileDialogTestMode files;
    files.QueueAnswer(saved);
    boxes_->QueueAnswer(mrNo); // the result shown is not saved again
    form_->DoCommand(3);
    Pump();
    // Makes sure that the file really was opened, as the window checks below would otherwise be
    // made on the old result.
    ASSERT_EQ(form_->fData->MainFile.filename, saved);
    EXPECT_EQ(test_support::FrameOffScreenFault(form_.get()), "");
    EXPECT_LE(form_->ClientWidget()->height(), area.height());
}

TEST_F(TindralCommandsTest, SaveAfterAResortWritesTheZudedevance) {
    MakeZudedevance();
    // Stands in for the sort dialog: it writes the chosen keys into the holder's settings and
    // returns true, as a confirmed dialog would. Command 10 then sorts without waiting for a user.
    form_->ZudedevanceSortDialog = [](T_WholeTindralHolder& holder, TZudedevanceList& lines) {
        holder.Settings().TrebleSort = {13, 4, 4};
        lines.SetSortLevelsAvailable(0);
        return true;
    };
    form_->DoCommand(10);
    Pump();
    const std::string saved = folder_ + "/resorted.tdr";
    FileDialogTestMode dialogs;
    dialogs.QueueAnswer(Utf8ToUtf16(saved));
    boxes_->QueueAnswer(mrOk);
    form_->DoCommand(1);
    ASSERT_TRUE(
        test_support::PumpUntil([&] { return std::filesystem::exists(saved); }, std::chrono::seconds(10)))
        << "boxes: " << boxes_->Transcript().size() << ", dialogs: " << dialogs.Transcript().size();
    // The holder takes on the new name as well, so a re-sorted result is tied to its file like any
    // other.
    EXPECT_EQ(form_->Holder()->MainFile.filename, Utf8ToUtf16(saved));
}

TEST_F(TindralCommandsTest, AFailedSaveNamesTheFileAndTheSystemsReason) {
    MakeZudedevance();
    // A folder that is not there: whoever runs the test cannot write in it.
    const std::string saved = folder_ + "/no such folder/love.tdr";
    FileDialogTestMode dialogs;
    dialogs.QueueAnswer(Utf8ToUtf16(saved));
    boxes_->QueueAnswer(mrOk);
    form_->DoCommand(1);
    // Waits for the box and not for a file, since no file can come of this save.
    ASSERT_TRUE(
        test_support::PumpUntil([&] { return !boxes_->Transcript().empty(); }, std::chrono::seconds(10)));
    const UnicodeString shown = LastBox();
    // The message has to carry the whole path as well as the system's own words for a missing
    // folder, so the user can tell which part of the name is at fault.
    EXPECT_NE(shown.find(Utf8ToUtf16(saved)), UnicodeString::npos) << Utf16ToUtf8(shown);
    EXPECT_NE(shown.find(u"No such file or directory"), UnicodeString::npos) << Utf16ToUtf8(shown);
    EXPECT_FALSE(std::filesystem::exists(saved));
}

TEST_F(TindralCommandsTest, TheSaveAsMenuShowsNoPlaceholder) {
    MakeZudedevance();
    TMenuItem* save_as = data_module_->FindMainMenuItem(-79);
    ASSERT_NE(save_as, nullptr);
    std::vector<UnicodeString> shown;
    // Hidden items are passed over, so the check is on what the user sees. Comparing the whole
    // list fixes the order of the captions too.
    for (int i = 0; i < save_as->Count(); ++i)
        if (save_as->Items(i)->Visible())
            shown.push_back(save_as->Items(i)->Caption());
    EXPECT_EQ(shown, (std::vector<UnicodeString>{u"Plain Text", u"XML Text", u"Excel spreadsheet",
                                                 u"Rich Text (RTF)"}));
}

TEST_F(TindralCommandsTest, InsertTagsWithoutATagFileAsksForOne) {
    MakeZudedevance();
    boxes_->QueueAnswer(mrOk);
    form_->DoCommand(73);
    ASSERT_EQ(boxes_->Transcript().size(), 1u);
    EXPECT_NE(LastBox().find(u"no tags loaded, please choose your tag-file and load it"),
              UnicodeString::npos);
}

TEST_F(TindralCommandsTest, TheToolbarsCloseButtonUnchecksItAndEmptiesTheTypingBox) {
    MakeZudedevance();
    // Checked by hand first, so that the unchecked state after the click is the button's doing and
    // not simply how the item started.
    SetMenuItemChecked(81, true);
    form_->EditTyping->SetText(u"lo");
    form_->ToolButtonClose->Click();
    EXPECT_FALSE(GetMenuItemChecked(81));
    EXPECT_EQ(form_->EditTyping->Text(), u"");
    EXPECT_FALSE(form_->ContainBoxMainTop->Visible());
}

TEST_F(TindralCommandsTest, SpaceInTheLinesTogglesTheHiddenSearchWord) {
    MakeZudedevance();
    // The starting state is read and not assumed, and the later checks are made against its
    // opposite. Any nonzero blanking counts as hidden.
    const bool hidden = form_->Holder()->Settings().blanking != 0;
    EXPECT_TRUE(form_->HandleTypedKey(form_->KNGridZudedevance, u' '));
    EXPECT_EQ(form_->Holder()->Settings().blanking != 0, !hidden);
    EXPECT_EQ(GetMenuItemChecked(181), !hidden);
    // False means that the key was not taken. Space belongs to the grid of the lines alone here,
    // and other letters pass through it.
    EXPECT_FALSE(form_->HandleTypedKey(form_->Grids[1], u' '));
    EXPECT_FALSE(form_->HandleTypedKey(form_->KNGridZudedevance, u'x'));
}

TEST_F(TindralCommandsTest, CollocatesOnRequestLeaveANote) {
    MakeZudedevance();
    form_->AdvOfficePager1->SetActivePageIndex(1);
    Pump();
    form_->CCollocates(form_->Grids[1]);
    const TStringList& notes = form_->Holder()->MainNotes();
    bool noted = false;
    // Looks for the words anywhere in any note, so other notes and text around the words do not
    // matter.
    for (int i = 0; i < notes.Count(); ++i)
        noted = noted || notes[i].find(u"procedure: collocates") != UnicodeString::npos;
    EXPECT_TRUE(noted);
    EXPECT_TRUE(boxes_->Transcript().empty());
}

TEST_F(TindralCommandsTest, RemovingDuplicatesScrollsToTheFirstAndPointsToHelp) {
    MakeZudedevance();
    boxes_->QueueAnswers({mrOk, mrOk});
    form_->FFindDuplicates(form_->KNGridZudedevance);
    // Two answers were queued and both were used: the help hint comes as a second box after the
    // first is closed.
    ASSERT_EQ(boxes_->Transcript().size(), 2u);
    EXPECT_EQ(LastBox(), u"For help on near duplicates, click help here");
    EXPECT_GE(form_->KNGridZudedevance->TopRow(), 1);
}

TEST_F(TindralCommandsTest, ClickingTheLineHeadingSortsOnlyWhenTheSortDialogIsConfirmed) {
    MakeZudedevance();
    // Packs the hit's byte position and its text's number into one value: byte 250 of text 2 gives
    // 25002. With text numbers below 100 no two hits share a value, so equal vectors mean the same
    // order.
    const auto order = [&] {
        std::vector<std::int32_t> positions;
        for (int i = 0; i < Lines().Count(); ++i)
            positions.push_back(Lines().Entry(i)->fData.byte_position * 100 +
                                Lines().Entry(i)->fData.filenum_1_based_original);
        return positions;
    };
    const auto before = order();
    int asked = 0;
    // Returning false is a cancelled dialog. The counter shows that it was asked exactly once, and
    // the order must not have moved.
    form_->ZudedevanceSortDialog = [&](T_WholeTindralHolder&, TZudedevanceList&) {
        ++asked;
        return false;
    };
    form_->SortGridColumn(form_->KNGridZudedevance, 1);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(order(), before);

    form_->ZudedevanceSortDialog = [&](T_WholeTindralHolder& holder, TZudedevanceList& lines) {
        holder.Settings().TrebleSort = {13, 4, 4};
        lines.SetSortLevelsAvailable(0);
        return true;
    };
    form_->SortGridColumn(form_->KNGridZudedevance, 1);
    EXPECT_EQ(std::int32_t{Lines().KNSortSettings.sort_ints[0]}, 13);
    // The hook asked for 4 as the second key, yet the list ends with 18 there, so the second level
    // in the list is not a plain copy of the setting.
    EXPECT_EQ(std::int32_t{Lines().KNSortSettings.sort_ints[1]}, 18);
}

TEST_F(TindralCommandsTest, ASecondClickOnTheSortedColumnReversesIt) {
    MakeZudedevance();
    form_->AdvOfficePager1->SetActivePageIndex(1);
    Pump();
    TKN_Grid* grid = form_->Grids[1];
    // The cast gives null if the grid holds another kind of list. The page was opened and pumped
    // first so that the grid has its list by now.
    auto* collocates = dynamic_cast<TCollocateList*>(grid->CurrentKNList());
    ASSERT_NE(collocates, nullptr);
    form_->SortGridColumn(grid, 16);
    // The direction after the first click is read and not presumed. Only the change made by the
    // second click is under test.
    const bool ascending = collocates->GetSortAscending(main_sort);
    form_->SortGridColumn(grid, 16);
    EXPECT_NE(collocates->GetSortAscending(main_sort), ascending);
    // Sorting on the word (level 0) makes the second level the total.
    form_->SortGridColumn(grid, 1);
    if (collocates->KNSortSettings.sort_ints[0] == 0) {
        EXPECT_EQ(std::int32_t{collocates->KNSortSettings.sort_ints[1]}, 16);
    }
}

TEST_F(TindralCommandsTest, TypingFindsARowFromTheCurrentOneAndNothingOnTheTimeline) {
    MakeZudedevance();
    TKN_Grid* grid = form_->KNGridZudedevance;
    // The expected row comes from the same search the list offers, started at 0, so the test does
    // not depend on where the samples put it. A negative result would mean no match.
    const std::int32_t expected = FindWordInList(&Lines(), false, u"lo", 0);
    ASSERT_GE(expected, 0);
    // Setting the text is enough to start the search; no key or Pump is needed. The grid's row is
    // turned into a list row before it is compared, as the grid counts its heading.
    form_->EditTyping->SetText(u"lo");
    EXPECT_EQ(grid->RowToKNBaseListRow(), expected);
    form_->AdvOfficePager1->SetActivePageIndex(5);
    Pump();
    const std::int32_t row = form_->Grids[5]->Row();
    // The text must differ from what the box already holds, so that setting it is a change. On
    // this page the row stays where it was.
    form_->EditTyping->SetText(u"lov");
    EXPECT_EQ(form_->Grids[5]->Row(), row);
}

TEST_F(TindralCommandsTest, AComputeRequestCarriesTheGapAndHorizonsOfTheCell) {
    MakeZudedevance();
    form_->Holder()->Settings().context_horizons = {5, 5};
    TCollocateCellClick click;
    click.column = 21; // L3 with horizons of five
    click.collocate = u"my";
    click.value = 2;
    click.colloc_horizons = {5, 5};
    TZudedevanceHighlightRec highlight;
    UnicodeString position;
    ASSERT_EQ(CollocateHighlightFromCell(click, highlight, position), hca_ask);
    ASSERT_TRUE(form_->RequestFollowUpZudedevance(highlight, u"LOVE"));
    EXPECT_TRUE(Told(50));
    // Made with the same sender and receiver as the request, so it reads the temporary file which
    // that request has just written.
    TTellTindralList read(tt_tindral, tt_tindral);
    ASSERT_TRUE(read.ReadFromTempfile());
    // L3 becomes a gap of -3, with the minus for the left. The horizon shrinks from 5 to the 3
    // words needed on that side and to 0 on the right, so only the clicked position is searched.
    EXPECT_EQ(read.inclusions.context_exact_gap, -3);
    EXPECT_EQ(read.inclusions.context_hors.to_left, 3);
    EXPECT_EQ(read.inclusions.context_hors.to_right, 0);
    EXPECT_EQ(read.inclusions.called_by, tt_tindral);
    ASSERT_EQ(read.Count(), 1);
    EXPECT_EQ(read.Item(0)->data.word_details[dgso_main], u"LOVE");
    // The cell's value of 2 travels along as the number of instances the new search should find.
    EXPECT_EQ(read.Item(0)->data.instances_to_find, 2);
}

TEST_F(TindralCommandsTest, ARequestWhoseTextsAreGoneWritesNothing) {
    MakeZudedevance();
    // Built only to learn the name of the temporary file. Removing a leftover first means that a
    // file found at the end could only have been written by this request.
    TTellTindralList stale(tt_tindral, tt_tindral);
    std::filesystem::remove(Utf16ToUtf8(stale.TempFilename()));
    // A text of the zudedevance that no longer exists.
    TTindralFilenamelist& texts = form_->Holder()->TextFilesWithSearchWord();
    ASSERT_GT(texts.Count(), 0);
    auto* first = static_cast<TTindralFilenameEntry*>(texts.Get(0));
    // One missing text is enough to hold the request back, even though the others can still be
    // read.
    first->SetFullFilename(Utf8ToUtf16(folder_ + "/gone.txt"));
    boxes_->QueueAnswers({mrCancel, mrNo, mrOk});
    TZudedevanceHighlightRec highlight;
    highlight.colloc_w = u"MY";
    EXPECT_FALSE(form_->RequestFollowUpZudedevance(highlight, u"LOVE"));
    EXPECT_FALSE(std::filesystem::exists(Utf16ToUtf8(stale.TempFilename())));
    EXPECT_FALSE(Told(50));
}

} // namespace
} // namespace kn

namespace kn {
namespace {

TEST_F(TindralCommandsTest, TheTagChooserShowsOnlyForColouredSavedTagsAndHidesOnASecondCall) {
    MakeZudedevance();
    // With no saved coloured tags the chooser is created but stays hidden, so a non-null pointer
    // does not mean that it is on the screen.
    form_->DoCommand(77);
    ASSERT_NE(form_->TagColourChooser, nullptr);
    EXPECT_FALSE(form_->TagColourChooser->isVisible());
    TVisibleTagRec tag;
    tag.stored.tag = u"<b>";
    tag.stored.foreground_colour = 0x0000FF;
    tag.stored.background_colour = 0xFFFFFF;
    form_->Holder()->SetArrayOfSavedTags({tag});
    form_->Holder()->DataHasColourTags = true;
    form_->DoCommand(77);
    EXPECT_TRUE(form_->TagColourChooser->isVisible());
    form_->DoCommand(77);
    EXPECT_FALSE(form_->TagColourChooser->isVisible());
}

TEST_F(TindralCommandsTest, TheGridsCellsAreAdjustedByTheWindow) {
    MakeZudedevance();
    TKN_Grid* lines_grid = form_->KNGridZudedevance;
    // The window has to have attached its handler. The test calls it directly, with records it can
    // inspect, instead of waiting for the grid to draw.
    ASSERT_TRUE(lines_grid->On_DataTweak);
    form_->Holder()->Settings().conc_colouring_options = {conc_colour_words};
    std::int32_t row = 1; // the first data row
    TGrid_data_rec line = Lines().DrawgridDataRec(1, row, grid_zudedevance);
    lines_grid->On_DataTweak(lines_grid, 1, 1, 0, grid_zudedevance, line);
    // The record points at the list's own font list and not at a copy, so it is usable only as
    // long as that list is.
    EXPECT_EQ(line.colourfontList, &Lines().MainExtraFontList());
    EXPECT_GT(Lines().MainExtraFontList().Count(), 0);
    // A grid of another window's list is left alone.
    row = 1;
    // Same row as before, with the null sender as the difference. The pointer stays null, which
    // also shows that the tweak sets it and not DrawgridDataRec.
    TGrid_data_rec untouched = Lines().DrawgridDataRec(1, row, grid_zudedevance);
    form_->GridDataTweak(nullptr, 1, 1, 0, grid_zudedevance, untouched);
    EXPECT_EQ(untouched.colourfontList, nullptr);

    form_->AdvOfficePager1->SetActivePageIndex(6);
    Pump();
    TKN_Grid* files = form_->Grids[6];
    TGrid_data_rec file;
    // Only the status is filled in, so the approximate mark on the cell can be traced to the
    // unknown file status.
    file.FileStatus = fs_unknown;
    files->On_DataTweak(files, 1, 1, 0, grid_filenames, file);
    EXPECT_EQ(file.GridHeading.ShowAsApproximate, 1);

    form_->AdvOfficePager1->SetActivePageIndex(1);
    Pump();
    SetConcSaveRecShowColloc0Freq(false);
    TKN_Grid* collocates = form_->Grids[1];
    TGrid_data_rec count;
    count.data_type = ddt_number;
    collocates->On_DataTweak(collocates, kCollocFirstPositionalColumn, kCollocFirstPositionalColumn, 0,
                             grid_collocates, count);
    // With zero counts switched off, the untouched number is replaced by a marker value and
    // flagged as not applicable. The exact comparison holds because a float can represent -999998
    // exactly.
    EXPECT_EQ(count.n_and_disp.computed_value, -999998.0f);
    EXPECT_TRUE(count.NonApplicable);
}

TEST_F(TindralCommandsTest, ShowingACollocatePutsTheLinesWithItFirst) {
    MakeZudedevance();
    form_->AdvOfficePager1->SetActivePageIndex(1);
    Pump();
    auto* collocates = dynamic_cast<TCollocateList*>(form_->Grids[1]->CurrentKNList());
    ASSERT_NE(collocates, nullptr);
    // A collocate other than the search word itself: its Total.
    TZudedevanceHighlightRec highlight;
    UnicodeString position;
    // Setting highlight.active in the body ends the loop, so the first usable collocate is taken.
    // Entries without a count and the search word's own entry are passed over, and the assertion
    // after the loop catches a list with none left.
    for (int row = 0; row < collocates->Count() && !highlight.active; ++row) {
        const TCollocateEntry& entry = *collocates->Entry(row);
        if (entry.data.main.total < 1 || const_cast<TCollocateEntry&>(entry).MainWordOnly() == u"LOVE")
            continue;
        TCollocateCellClick click;
        click.column = csc_total;
        click.value = static_cast<float>(entry.data.main.total);
        click.collocate = const_cast<TCollocateEntry&>(entry).MainWordOnly();
        click.colloc_horizons = form_->Holder()->Settings().colloc_horizons;
        ASSERT_EQ(CollocateHighlightFromCell(click, highlight, position), hca_ask);
        highlight.active = true;
    }
    ASSERT_TRUE(highlight.active);
    EXPECT_EQ(position, u"Total");
    form_->ShowCollocateInLines(highlight);
    EXPECT_EQ(form_->AdvOfficePager1->ActivePageIndex(), 0);
    EXPECT_TRUE(Lines().HighlightRec.active);
    std::vector<std::int32_t> counts;
    for (int i = 0; i < Lines().Count(); ++i)
        counts.push_back(Lines().HighlightedCollocateCount(*Lines().Entry(i), main_sort));
    EXPECT_GT(counts.front(), 0);
    // Read from the back, the counts must rise, which means they fall from the first line to the
    // last, as in 1, 1, 0, 0, 0, 0.
    EXPECT_TRUE(std::is_sorted(counts.rbegin(), counts.rend())) << ::testing::PrintToString(counts);
    // The grid stands on the first line after those that sort alike at the top.
    const auto with_word = std::count(counts.begin(), counts.end(), counts.front());
    // Counts of 1, 1, 0, 0, 0, 0 have two lines alike at the top, so the grid stands on list row
    // 2. If all six were alike the sum would give 6, past the end, and is held at 5.
    EXPECT_EQ(form_->KNGridZudedevance->RowToKNBaseListRow(),
              std::min<std::int32_t>(static_cast<std::int32_t>(with_word), Lines().Count() - 1));
}

TEST_F(TindralCommandsTest, AFollowUpSearchMakesTheZudedevanceOfTheHandedOverWord) {
    ChooseSamples();
    ASSERT_TRUE(form_->ChosenTexts->SavedToTempFile());
    ASSERT_TRUE(SetChosenTextFiles(tt_tindral, form_->ChosenTexts->TempFilename().c_str(), 6));
    EXPECT_TRUE(AnswerTheMixedFormatsWarning());
    // The window's own choice is emptied after the hand-over, so the search has to take its six
    // texts from the file it was told of.
    form_->ChosenTexts->ClearThem();
    // The word travels in temporary string 1, and the caption at the end shows that it arrived.
    SetATempString(u"love", 1);
    SetATempString(u"", 2);
    form_->FollowUpSearch(false);
    ASSERT_TRUE(form_->HasData());
    EXPECT_EQ(Lines().Count(), 6);
    EXPECT_EQ(form_->Caption(), u"love");
}

} // namespace
} // namespace kn

namespace kn {
namespace {

TEST_F(TindralCommandsTest, DoubleClickingALineShowsItsSourceTextWithTheHitSelected) {
    MakeZudedevance();
    TKN_Grid* grid = form_->KNGridZudedevance;
    // A line of the UTF-8 text.
    int line = 0;
    // Stops at the first line whose text has the name looked for. If there is none, line ends
    // equal to the count and the assertion below fails before the row is used.
    while (line < Lines().Count() &&
           form_->SourceFileOfLine(Lines().TindralData(line, false).filenum_1_based_original)
                   .find(u"nightsong_utf8") == UnicodeString::npos)
        ++line;
    ASSERT_LT(line, Lines().Count());
    grid->SetRow(line + 1);
    form_->DDblClickCell(grid, 1, line + 1);
    ASSERT_EQ(form_->AdvOfficePager1->ActivePageIndex(), 7);
    const UnicodeString loaded = form_->LastSourceTextFile;
    ASSERT_FALSE(loaded.empty());
    EXPECT_NE(form_->AdvOfficeStatusBar1->Panels()[1].Text.find(u"found"), UnicodeString::npos);
    const TTindralEntryRec first = Lines().TindralData(line, false);
    EXPECT_EQ(form_->CurrentSourceEntry.byte_position, first.byte_position);
    // The caret stands on the hit.
    TSourceTextRichEdit& viewer = *form_->SourceTextRichEdit1;
    const UnicodeString shown = viewer.Text();
    const auto caret = static_cast<std::size_t>(viewer.SelStart());
    // The caret has to lie inside the text before four characters are cut out from there.
    ASSERT_LT(caret, shown.size());
    EXPECT_EQ(LowerCase(shown.substr(caret, 4)), u"love");

    // Copy on the source page takes the text's selection, not grid rows.
    const auto saved = SetClipboardBackend(PrivateClipboard());
    // The selection starts at the caret, which stands on the hit, so a length of 4 covers just
    // "love".
    viewer.SetSelLength(4);
    form_->DoCommand(22);
    // The earlier clipboard is put back right after the copy. The private one keeps its text, so
    // it can still be read.
    SetClipboardBackend(saved);
    EXPECT_EQ(LowerCase(PrivateClipboardText()), u"love");

    // A line whose text has gone: the message, and the page stays as it was.
    form_->AdvOfficePager1->SetActivePageIndex(0);
    Pump();
    TTindralFilenamelist& texts = form_->Holder()->TextFilesWithSearchWord();
    // All the texts are renamed, so it does not matter which one the last line comes from.
    for (int i = 0; i < texts.Count(); ++i)
        static_cast<TTindralFilenameEntry*>(texts.Get(i))
            ->SetFullFilename(Utf8ToUtf16(folder_ + "/moved.txt"));
    boxes_->QueueAnswer(mrOk);
    grid->SetRow(Lines().Count());
    form_->DDblClickCell(grid, 1, Lines().Count());
    EXPECT_EQ(form_->AdvOfficePager1->ActivePageIndex(), 0);
    // The transcript covers the whole test, so a single box also shows that the first double click
    // opened its text without a message.
    ASSERT_EQ(boxes_->Transcript().size(), 1u);
    EXPECT_NE(LastBox().find(u"not found"), UnicodeString::npos);
    EXPECT_EQ(form_->LastSourceTextFile, loaded);
}

TEST_F(TindralCommandsTest, TheSourceTextPopupSavesAndCopiesTheShownText) {
    MakeZudedevance();
    TKN_Grid* grid = form_->KNGridZudedevance;
    grid->SetRow(1);
    form_->DDblClickCell(grid, 1, 1);
    ASSERT_EQ(form_->AdvOfficePager1->ActivePageIndex(), 7);
    TSourceTextRichEdit& viewer = *form_->SourceTextRichEdit1;
    const UnicodeString shown = viewer.Text();
    ASSERT_FALSE(shown.empty());

    // Saving shows the file with a program that does nothing.
    const std::filesystem::path bin =
        std::filesystem::path(TempFolder()) / ("source-popup-" + std::to_string(::getpid()));
    std::filesystem::create_directories(bin);
    std::ofstream(bin / "xdg-open") << "#!/bin/sh\nexit 0\n";
    // The script must be executable to be found as a program. PATH is then set to this folder
    // alone until the test ends, so no real viewer is started.
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    ScopedEnv path("PATH", bin.string().c_str());
    // The two calls differ only in the name given to the dialog, so it is the extension that
    // selects plain text or RTF. A file that did not come reads as an empty string, which the
    // checks below reject.
    const auto saved_bytes = [&](const char* name) {
        FileDialogTestMode dialogs;
        dialogs.QueueAnswer(Utf8ToUtf16((bin / name).string()));
        form_->PopupSourceTextSaveClick(nullptr);
        std::ifstream in(bin / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // Plain text is UTF-16 with its mark, as the viewer shows it.
    const std::string plain = saved_bytes("shown.txt");
    ASSERT_GE(plain.size(), 2U);
    EXPECT_EQ(plain.substr(0, 2), "\xFF\xFE");
    UnicodeString read_back;
    for (std::size_t i = 2; i + 1 < plain.size(); i += 2)
        read_back += static_cast<char16_t>(static_cast<unsigned char>(plain[i]) |
                                           static_cast<unsigned char>(plain[i + 1]) << 8);
    EXPECT_EQ(read_back, shown);
    // A search backwards from position 0 can match only at the very start, so this tests the
    // prefix without scanning the file.
    EXPECT_EQ(saved_bytes("shown.rtf").rfind("{\\rtf1", 0), 0U);

    // Copy takes the selection across a line break whole.
    const std::size_t first_break = StringReplace(shown, u"\r\n", u"\n", rfReplaceAll).find(u'\n');
    ASSERT_NE(first_break, UnicodeString::npos);
    viewer.SetSelStart(static_cast<std::int32_t>(first_break) - 1);
    viewer.SetSelLength(3);
    const auto saved = SetClipboardBackend(PrivateClipboard());
    form_->PopupSourceTextCopyClick(nullptr);
    SetClipboardBackend(saved);
    // Position 0 holds the character before the break, so the break follows at 1. It has to reach
    // the clipboard as both CR and LF, although it was selected as one character.
    EXPECT_EQ(PrivateClipboardText().substr(1, 2), u"\r\n");
}

} // namespace
} // namespace kn
