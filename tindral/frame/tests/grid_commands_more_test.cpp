// The tool frame's grid commands beyond editing: joining, dragging and
// marking rows, lemma and match lists, bookmarks, number display, sorting,
// headings, search and replace, file names, speech, file dates and
// language.
#include "components/gridcells/tests/grid_test_support.h"
#include "core/shell/SearchAndReplaceUMar2012.h"
#include "core/shell/korvaneholder.h"
#include "core/shell/ui/SearchAndReplaceUMar2012_ui.h"
#include "core/shell/ui/ToolPagesU_ui.h"
#include "genpack1/Kdef_runwide.h"
#include "genpack1/my_ruZadav.h"
#include "genpack3/headingsU.h"
#include "genpack3/work_KN_base_edits.h"
#include "lemmatiser/lemmatiser.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/message_box.h"
#include "platform/win/messages.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_records.h"
#include "sharedbuf/sharedbuf_tables.h"
#include "suite/soundpack.h"
#include "tindral/frame/MainToolsF.h"
#include "tindral/frame/multi_tool_base_commands_logic.h"
#include "tindral/frame/tests/frame_fixture.h"
#include "tindral/frame/tests/gramscan_form.h"
#include "tindral/frame/tests/word_rows_list.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace kn {
namespace {

using test_support::FrameFixture;
using test_support::ReadWholeFile;
using test_support::TGramscanForm;
using test_support::TWordRowsList;
using test_support::WaitUntil;
using test_support::WordRows;

// The list kinds as ClearOne, LoadedOne and SetLemmaMatchStopWanted take them; the loader set by
// LoadOnRequest is asked with the same numbers.
constexpr std::int32_t kLemmaKind = 0;
constexpr std::int32_t kMatchKind = 1;

// The place counts from 0 among the marked rows, with -1 for a row that has no mark. With marks
// present, marking the first marked row again does nothing, the second clears every mark, the
// third clears its own, and a place of 3 does nothing. Without marks the place doesn't matter: -1
// and 0 both give the first mark.
TEST(GridCommandsMoreLogicTest, MarkingFollowsThePlaceOfTheRowAmongTheMarkedOnes) {
    const struct {
        bool has_marks;
        std::int32_t place;
        TMarkStep step;
    } cases[] = {
        {false, -1, TMarkStep::first_mark}, {false, 0, TMarkStep::first_mark},
        {true, -1, TMarkStep::later_mark},  {true, 0, TMarkStep::nothing},
        {true, 1, TMarkStep::clear_all},    {true, 2, TMarkStep::clear_row},
        {true, 3, TMarkStep::nothing},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MarkStepFor(c.has_marks, c.place), c.step) << c.has_marks << " " << c.place;
}

// The answer depends on the tool and the list type together: a word list joins under tt_Chargrams
// but not under tt_tindral, a collocate list joins under both, and a zudedevance list under
// neither.
TEST(GridCommandsMoreLogicTest, OnlyLemmatisableListsJoinAndTheZudedevancerOnlyItsCollocates) {
    const struct {
        tool_type tool;
        TKorvaneList type;
        bool joins;
    } cases[] = {
        {tt_tindral, lt_collocate_list, true},    {tt_tindral, lt_word_list, false},
        {tt_tindral, lt_zudedevance_list, false}, {tt_Chargrams, lt_word_list, true},
        {tt_Chargrams, lt_collocate_list, true},  {tt_Chargrams, lt_zudedevance_list, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JoinAllowed(c.tool, c.type), c.joins) << int(c.tool) << " " << int(c.type);
}

TEST(GridCommandsMoreLogicTest, NumberDisplayCommandsAndTexts) {
    // 104 and 109 lie just outside the commands and give no value, which differs from the 0 of
    // command 108: that one is a real choice, the one that turns normalised numbers off.
    EXPECT_EQ(NumberDisplayOfCommand(104), std::nullopt);
    EXPECT_EQ(NumberDisplayOfCommand(105), 2);
    EXPECT_EQ(NumberDisplayOfCommand(106), 3);
    EXPECT_EQ(NumberDisplayOfCommand(107), 4);
    EXPECT_EQ(NumberDisplayOfCommand(108), 0);
    EXPECT_EQ(NumberDisplayOfCommand(109), std::nullopt);
    // List rows count from 0 and grid rows from 1 below the heading, and the second argument is
    // added on top: 4 + 1 + 0 = 5 and 4 + 1 + 2 = 7.
    EXPECT_EQ(BookmarkGridRow(4, 0), 5);
    EXPECT_EQ(BookmarkGridRow(4, 2), 7);
    EXPECT_EQ(ShowFilenamesQuestion(3), u"show Filenames for row 3 only?");
    EXPECT_EQ(LanguageChangedNote(u"French"), u"Language changed to French");
    EXPECT_EQ(SearchHitText(1234, 5), u"hit 1,234 (row 5)");
    EXPECT_EQ(WithoutMarkup(u"<b>cat</b> and <i>dog</i>"), u"cat and dog");
    // An opening bracket that is never closed takes the rest of the text with it, while a closing
    // bracket with no opening one is ordinary text and stays.
    EXPECT_EQ(WithoutMarkup(u"cat <unclosed"), u"cat ");
    EXPECT_EQ(WithoutMarkup(u"a > b"), u"a > b");
}

// Tool 3's window with data and one word grid over the list given.
class TWordsForm : public TGramscanForm {
public:
    // The base constructor has already made GridPage, which AddGrid needs as the parent. The cell
    // handler must be set up before AddGrid hands it to the grid. The form only refers to the
    // list, so the list must outlive it.
    explicit TWordsForm(TWordRowsList& words) : TGramscanForm(nullptr), list(words) {
        handler.InitialSetup(test_support::EnglishLanguage(), test_support::PlainRulerColours(),
                             test_support::PlainOneColours(), test_support::PlainFourColours(), nullptr,
                             false);
        Grid = AddGrid(list);
        GiveData();
    }
    // Every grid made here shares the form's one cell handler. The grid takes its layout from the
    // list's own type and grid kind, so a list of another type needs no other code. The form owns
    // the grid, so callers don't delete it.
    TKN_Grid* AddGrid(TWordRowsList& rows) {
        auto* grid = new TKN_Grid(this);
        grid->SetParent(GridPage);
        grid->SetBounds(0, 0, 600, 400);
        grid->SetCellManager(&handler);
        grid->MatchGridToListType(rows.ListType(), rows.BaseGridKindOf(), &rows);
        return grid;
    }
    // Keeps the request and sorts nothing, so a test can see which grid and column the frame asked
    // for while the rows stay in their order.
    void SortGridColumn(TObject* grid, std::int32_t column) override { sorted.emplace_back(grid, column); }

    TKNGridCellHandler handler;
    TWordRowsList& list;
    TKN_Grid* Grid = nullptr;
    std::vector<std::pair<TObject*, std::int32_t>> sorted;
};

// Stands in for the speech engine: the text is kept in the order it was to be spoken, and the
// second argument is ignored.
class RecordingVoice : public TSpVoice {
public:
    void Speak(const UnicodeString& text, std::int32_t) override { heard.push_back(text); }
    std::vector<UnicodeString> heard;
};

// A test first calls Make for a list and a window over it, then drives the frame either through
// the form's own methods or through the grid's events, which Make has wired to the frame.
// LoadOnRequest supplies a lemma or match list, and LastNote and Mark read back what a command
// left behind.
class GridCommandsMoreTest : public FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        // Lemma and match lists are held per tool and kind outside the fixture, so one left by an
        // earlier test in the same process would be used here. They are cleared before and after
        // each test, together with the record of what has been loaded.
        for (std::int32_t kind : {kLemmaKind, kMatchKind})
            ClearOne(current_tool_var, kind);
        Global_stopLemmaMatchLoaded = {};
    }
    void TearDown() override {
        // The form goes before the list it refers to, and both go before the base class takes away
        // the data module and the controller window.
        form_.reset();
        list_.reset();
        for (std::int32_t kind : {kLemmaKind, kMatchKind})
            ClearOne(current_tool_var, kind);
        Global_stopLemmaMatchLoaded = {};
        // A test may have switched the tool. The clearing above has to run under the tool that the
        // test used, so the usual one is put back only now.
        current_tool_var = tt_Chargrams;
        FrameFixture::TearDown();
    }
    // Can be called again within a test, as the loops over list types do. The old form is
    // destroyed first because it still refers to the list that the next line replaces.
    void Make(const std::vector<std::u16string>& words, TKorvaneList type = lt_word_list) {
        form_.reset();
        list_ = WordRows(words, type);
        form_ = std::make_unique<TWordsForm>(*list_);
        // Qt then lays the window out and treats it as shown when a test calls Show, but nothing
        // appears on the screen.
        form_->Widget()->setAttribute(Qt::WA_DontShowOnScreen);
        // Without these two calls the grid's events, such as On_Match or On_Sort, and the commands
        // sent to WMUser would not reach the frame's handlers.
        SetGridEventHandlers({form_->Grid}, form_->FrameGridEventHandlers());
        SetGridTypingHandlers({form_->Grid}, form_->FrameGridTypingHandlers());
    }
    // The lemmatiser's list of the kind is loaded from a UTF-16 file when
    // the frame asks for it.
    void LoadOnRequest(std::int32_t kind, const std::u16string& text) {
        const std::string file = TempFolder() + "/grid_commands_list.txt";
        std::ofstream out(file, std::ios::binary);
        // The byte order mark for little-endian UTF-16; the loop below then writes each character
        // low byte first to agree with it.
        out << "\xFF\xFE";
        for (const char16_t c : text)
            out << static_cast<char>(c & 0xFF) << static_cast<char>(c >> 8);
        out.close();
        // The loader runs later, when a command needs the list, so it captures the path and the
        // kind by value. It refuses a request for the other kind, and takes -1 from LoadedOne as
        // success. 0x0409 is 1033, the language of the form's own text settings.
        SetLemmatiserListLoader([file, kind](std::int32_t asked) {
            return asked == kind && LoadedOne(current_tool_var, Utf8ToUtf16(file).c_str(), kind, nullptr,
                                              nullptr, nullptr, nullptr, 0x0409, 0, false) == -1;
        });
    }
    // Reads the row's mark: 0 for none, 1 for the first row marked, 2 for later ones. The row is
    // looked up by its word, so a test needn't know where it stands now.
    std::uint8_t Mark(const std::u16string& word) {
        return TKNListEdits(*list_).GetMarcacao(list_->RowOf(word));
    }
    // The last line of the notes.
    UnicodeString LastNote() {
        const TStringList& notes = form_->fData->MainNotes();
        return notes.Count() > 0 ? notes[notes.Count() - 1] : UnicodeString();
    }
    // The centre of a grid cell, in the grid's coordinates.
    TPoint Centre(int col, int row) {
        const TRect r = form_->Grid->CellRect(col, row);
        return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    }

    std::unique_ptr<TWordRowsList> list_;
    std::unique_ptr<TWordsForm> form_;
};

TEST_F(GridCommandsMoreTest, JoiningPutsTheDraggedRowUnderTheCurrentOneAndUnjoiningUndoesIt) {
    Make({u"GO", u"RAN", u"RUN", u"WALK"});
    // The drag began on grid row 2 ("RAN"); the command comes from "RUN".
    form_->Grid->drag_row = 2;
    // The grid counts its heading as row 0, so grid row 3 is list row 2, "RUN", which is what the
    // call below is given. The dragged grid row 2 is list row 1, "RAN".
    form_->Grid->SetRow(3);
    form_->GridJoinOrUnjoin(form_->Grid, 2, true, false);
    EXPECT_EQ(list_->Get(2)->JoinCount(), 1);
    EXPECT_TRUE(list_->Get(1)->JoinedElsewhere());

    // The same row with the third argument false undoes the join, so "RAN" stands on its own
    // again.
    form_->GridJoinOrUnjoin(form_->Grid, 2, false, false);
    EXPECT_EQ(list_->Get(2)->JoinCount(), 0);
    EXPECT_FALSE(list_->Get(1)->JoinedElsewhere());

    // The grid's own join command reaches the same handler.
    form_->Grid->drag_row = 4;
    // The message names no row: the current grid row 3 ("RUN") is the head and the drag row 4
    // ("WALK") goes under it.
    TMessage join{WM_KN_GRID_COMMAND, 5019, 0, 0};
    form_->Grid->WMUser(join);
    EXPECT_EQ(list_->Get(2)->JoinCount(), 1);
    // This command releases the joined rows of the whole list, so it depends on neither the drag
    // row nor the current one.
    TMessage unjoin_all{WM_KN_GRID_COMMAND, 5047, 0, 0};
    form_->Grid->WMUser(unjoin_all);
    EXPECT_EQ(list_->Get(2)->JoinCount(), 0);
}

TEST_F(GridCommandsMoreTest, InTheZudedevancerOnlyCollocatesJoin) {
    current_tool_var = tt_tindral;
    // The drag and the command are the same in both rounds; only the list type differs, so a
    // refusal can only come from the type.
    for (const auto& [type, joins] : {std::pair{lt_word_list, false}, std::pair{lt_collocate_list, true}}) {
        Make({u"GO", u"RAN", u"RUN"}, type);
        form_->Grid->drag_row = 2;
        form_->Grid->SetRow(3);
        form_->GridJoinOrUnjoin(form_->Grid, 2, true, false);
        EXPECT_EQ(list_->Get(2)->JoinCount(), joins ? 1 : 0) << int(type);
    }
}

TEST_F(GridCommandsMoreTest, ARowDraggedOntoTheJoinColumnJoinsAndADragFromAnotherGridIsRefused) {
    Make({u"GO", u"RAN", u"RUN", u"WALK"});
    // A drop joins only when it lands on this column, which is why the target point below lies in
    // column 1.
    list_->join_column = 1;
    form_->Show();
    // Equal widths put column 3 about 120 pixels to the right of column 1, so the first mouse move
    // below is long enough to count as a drag.
    for (int col = 0; col < form_->Grid->ColCount(); ++col)
        form_->Grid->SetColWidths(col, 60);
    const TPoint from = Centre(1, 2);
    const TPoint onto = Centre(1, 3);

    // From another grid: refused, nothing joined.
    auto other_list = WordRows({u"A", u"B"});
    // A second grid on the same form, wired to the same handlers, so that the source of the drop
    // is the one thing wrong with it: the point lies on the join column and a drag row is set.
    TKN_Grid* other = form_->AddGrid(*other_list);
    SetGridEventHandlers({form_->Grid, other}, form_->FrameGridEventHandlers());
    form_->Grid->drag_row = 2;
    EXPECT_FALSE(form_->Grid->DropFrom(other, onto.X, onto.Y));
    EXPECT_EQ(list_->Get(2)->JoinCount(), 0);

    // Within the grid but off the join column: refused.
    EXPECT_FALSE(form_->Grid->DropFrom(form_->Grid, Centre(0, 3).X, onto.Y));
    EXPECT_EQ(list_->Get(2)->JoinCount(), 0);

    // Dragged with the mouse from "RAN" onto "RUN": joined.
    form_->Grid->MouseDownAt(mbLeft, ssLeft, from.X, from.Y);
    // Far enough for the drag to begin, then over the target row.
    form_->Grid->MouseMoveAt(ssLeft, Centre(3, 2).X, from.Y);
    // The drag has begun on its own row; this move carries it to the join column of "RUN", and the
    // release there completes the join.
    form_->Grid->MouseMoveAt(ssLeft, onto.X, onto.Y);
    form_->Grid->MouseUpAt(mbLeft, 0, onto.X, onto.Y);
    EXPECT_EQ(list_->Get(2)->JoinCount(), 1);
    EXPECT_TRUE(list_->Get(1)->JoinedElsewhere());
}

TEST_F(GridCommandsMoreTest, MarkingGivesTheFirstMarkThenLaterOnesAndMarkingAMarkedRowClears) {
    Make({u"A", u"B", u"C", u"D", u"E"});
    // The calls take list rows counted from 0, so 1, 3 and 4 are "B", "D" and "E". The order of
    // the calls matters: "B" is marked first and gets 1, the others get 2.
    form_->GridMarkOrUnmark(form_->Grid, 1, true);
    form_->GridMarkOrUnmark(form_->Grid, 3, true);
    form_->GridMarkOrUnmark(form_->Grid, 4, true);
    EXPECT_EQ(Mark(u"B"), 1);
    EXPECT_EQ(Mark(u"D"), 2);
    EXPECT_EQ(Mark(u"E"), 2);
    // "E" is third among the marked rows: it loses its mark.
    form_->GridMarkOrUnmark(form_->Grid, 4, true);
    EXPECT_EQ(Mark(u"E"), 0);
    EXPECT_EQ(Mark(u"D"), 2);
    // "B" first: nothing.
    form_->GridMarkOrUnmark(form_->Grid, 1, true);
    EXPECT_EQ(Mark(u"B"), 1);
    // "D" second: every mark goes.
    form_->GridMarkOrUnmark(form_->Grid, 3, true);
    // The list's own record of its marks must fall back to 0 together with the marks of the rows,
    // or the next mark would not count as the first.
    EXPECT_EQ(list_->MarcacoesExistentes, 0);
    EXPECT_EQ(Mark(u"B"), 0);

    form_->GridMarkOrUnmark(form_->Grid, 0, true);
    // Unmarking is not about the row named: row 2, "C", has no mark, yet the mark just given to
    // "A" goes.
    form_->GridMarkOrUnmark(form_->Grid, 2, false);
    EXPECT_EQ(list_->MarcacoesExistentes, 0);
}

TEST_F(GridCommandsMoreTest, JoiningMarkedRowsJoinsThemUnderTheFirstAndClearsTheMarks) {
    Make({u"A", u"B", u"C", u"D"});
    // "C" is marked before "A" and so carries the first mark. It becomes the head although "A"
    // stands above it in the list.
    form_->GridMarkOrUnmark(form_->Grid, 2, true);
    form_->GridMarkOrUnmark(form_->Grid, 0, true);
    form_->GridMarkOrUnmark(form_->Grid, 3, true);
    // The row passed is 1, "B", which has no mark and takes no part: when rows are marked, the
    // marks decide what is joined. "A" and "D" go under "C", which gives the join count of 2.
    form_->GridJoinOrUnjoin(form_->Grid, 1, true, false);
    EXPECT_EQ(list_->Get(list_->RowOf(u"C"))->JoinCount(), 2);
    EXPECT_EQ(list_->MarcacoesExistentes, 0);
}

TEST_F(GridCommandsMoreTest, LemmasJoinTheVariantsUnderTheirHeadword) {
    Make({u"GO", u"RAN", u"RUN", u"RUNS"});
    // Only the loader is set here; the file is read when GridLemmas asks for the lemma list. The
    // line gives the headword, an arrow and then its variants parted by commas.
    LoadOnRequest(kLemmaKind, u"RUN -> RAN, RUNS\r\n");
    form_->GridLemmas(form_->Grid);
    EXPECT_EQ(list_->Get(list_->RowOf(u"RUN"))->JoinCount(), 2);
    EXPECT_EQ(list_->Get(list_->RowOf(u"GO"))->JoinCount(), 0);
}

TEST_F(GridCommandsMoreTest, DeletingMatchesNotesTheCountAndOffersToZap) {
    TMatchListSettingsRec settings{};
    // The match list is applied only when settings and wish agree: the basis says that the items
    // come from a file, and the flag below that this tool wants its match list used.
    settings.matchbasis = file_based;
    SetMatchListSettings(current_tool_var, settings);
    SetLemmaMatchStopWanted(current_tool_var, kMatchKind, true);
    // Each round starts from a fresh list of three words, since the first round leaves two of them
    // deleted.
    for (const auto& [answer, left] : {std::pair{mrNo, 3}, std::pair{mrYes, 1}}) {
        Make({u"CAB", u"RING", u"TABLE"});
        // The pattern fits "CAB" and "TABLE" but not "RING", so two entries are found and one
        // remains after the zap.
        LoadOnRequest(kMatchKind, u"*AB*\r\n");
        MessageBoxTestMode boxes;
        // The answer must be queued before the command, which shows its question and uses the
        // answer before it returns.
        boxes.QueueAnswer(answer);
        form_->Grid->On_Match(form_->Grid, 156);
        EXPECT_EQ(LastNote(), u"\tdelete entries which match: match list items: 2 found");
        ASSERT_EQ(boxes.Transcript().size(), 1u);
        EXPECT_EQ(boxes.Transcript()[0].Text, u"Ok to zap 2 entries now?");
        // With No the two entries stay in the list as deleted rows, so the count is still 3; with
        // Yes they are removed and the count is 1.
        EXPECT_EQ(list_->Count(), left);
        if (answer == mrNo) {
            EXPECT_TRUE(list_->Get(list_->RowOf(u"CAB"))->IsDeleted());
        }
    }
}

TEST_F(GridCommandsMoreTest, MarkingMatchesAsksNothingAndNoMatchLeavesNoNote) {
    TMatchListSettingsRec settings{};
    settings.matchbasis = file_based;
    SetMatchListSettings(current_tool_var, settings);
    SetLemmaMatchStopWanted(current_tool_var, kMatchKind, true);
    Make({u"CAB", u"RING", u"TABLE"});
    LoadOnRequest(kMatchKind, u"*ING\r\n");
    MessageBoxTestMode boxes;
    // Command 7 marks the matches where 156 deletes them. It has nothing to zap, so no question
    // comes up, and it returns how many rows it found.
    EXPECT_EQ(form_->ApplyMatchList(form_->Grid, 7), 1);
    EXPECT_TRUE(list_->Get(list_->RowOf(u"RING"))->IsMatched());
    EXPECT_EQ(LastNote(), u"\tfind matches and mark them: match list items: 1 found");
    EXPECT_TRUE(boxes.Transcript().empty());

    // Nothing found: no note, and the zap question counts none.
    const int notes = form_->fData->MainNotes().Count();
    LoadOnRequest(kMatchKind, u"ZZZ\r\n");
    // The list loaded for the first part must be forgotten, so that the new file is read when the
    // frame asks again.
    Global_stopLemmaMatchLoaded = {};
    ClearOne(current_tool_var, kMatchKind);
    // Yes is the answer that would remove rows; all three staying shows that "RING", matched
    // earlier but not deleted, is not zapped.
    boxes.QueueAnswer(mrYes);
    EXPECT_EQ(form_->ApplyMatchList(form_->Grid, 156), 0);
    EXPECT_EQ(form_->fData->MainNotes().Count(), notes);
    ASSERT_EQ(boxes.Transcript().size(), 1u);
    EXPECT_NE(boxes.Transcript()[0].Text.find(u" 0 "), UnicodeString::npos);
    EXPECT_EQ(list_->Count(), 3);
}

TEST_F(GridCommandsMoreTest, ABookmarkTakesTheGridBackToItsRow) {
    Make({u"A", u"B", u"C", u"D", u"E", u"F"});
    // The bookmark is kept by list row, so setting it on grid row 5 stores 4, and going back adds
    // the heading row again.
    form_->Grid->SetRow(5);
    form_->Grid->On_CTrl_K(form_->Grid, 3);
    EXPECT_EQ(TKNListEdits(*list_).IndexOfBookMark(3), 4);
    form_->Grid->SetRow(1);
    form_->Grid->On_GoToBookmark(form_->Grid, 3);
    EXPECT_EQ(form_->Grid->Row(), 5);
    form_->Grid->SetRow(2);
    // Bookmark 7 was never set, so the cursor must stay on row 2 and not jump to the top.
    form_->Grid->On_GoToBookmark(form_->Grid, 7);
    EXPECT_EQ(form_->Grid->Row(), 2);
}

TEST_F(GridCommandsMoreTest, NumberDisplayCommandsSetTheUnitAndNormalisedNumbers) {
    Make({u"A", u"B"});
    // Starting from 4 makes the first case's 2 a real change and not a value left from before.
    ASSERT_TRUE(SetDisplayWordsPerMillion(4));
    const struct {
        std::int32_t tag;
        std::uint8_t stored;
        bool normalised;
    } cases[] = {{105, 2, true}, {106, 3, true}, {108, 3, false}, {107, 4, true}};
    // The order of the cases matters: 108 follows 106 and must leave its 3 stored while it only
    // turns normalised numbers off. The menu item of the command just given must be the one that
    // is checked.
    for (const auto& c : cases) {
        form_->HandleGridCommandTag(c.tag, form_->Grid);
        EXPECT_EQ(GetDisplayWordsPerMillion(), c.stored) << c.tag;
        EXPECT_EQ(list_->ShowNormalisedNumbers, c.normalised) << c.tag;
        EXPECT_TRUE(GetMenuItemChecked(c.tag)) << c.tag;
    }
}

TEST_F(GridCommandsMoreTest, SortingRecordsTheColumnAndClearsThePendingSort) {
    Make({u"B", u"A"});
    // Two bits are set, 8 + 256 = 264. The sort must clear only the 8 of the pending sort and
    // leave the 256 of another change for the window's refresh.
    Global_ToolWindows()->Last_actions = 8 | 256;
    TtriBool ascending{};
    form_->Grid->On_Sort(form_->Grid, 1, 1, ascending);
    ASSERT_EQ(form_->sorted.size(), 1u);
    EXPECT_EQ(form_->sorted[0], std::make_pair(static_cast<TObject*>(form_->Grid), 1));
    EXPECT_EQ(Global_ToolWindows()->Last_actions, 256);
    // The grid's column 1 is turned into the heading's own column number first, because the shown
    // order of columns can differ from the stored one.
    EXPECT_TRUE(list_->GridHeadings()->GetHasSortedThisRun(list_->GridHeadings()->CurrentColumnNumber(1)));
}

TEST_F(GridCommandsMoreTest, ChangedHeadingsReplaceTheListsAndBecomeTheTypesDefaults) {
    Make({u"A", u"B"});
    // This is a copy to be edited; the list's headings change only when the array is handed to
    // On_GridHeadersChanged. Its size must equal the standard one, as the entries are matched by
    // position.
    TGrid_header_array headings = form_->GridGetDefaultHeaders(lt_word_list);
    TGrid_header_array standard;
    StandardGridHeaderArray(lt_word_list, standard);
    ASSERT_EQ(headings.size(), standard.size());
    ASSERT_GE(headings.size(), 3u);
    headings[2].heading = u"Renamed";
    headings[2].heading_visible = 0;
    headings[1].heading_visible = 1;
    form_->Grid->On_GridHeadersChanged(form_->Grid, headings);
    EXPECT_EQ(list_->GridHeadings()->GetAHeading(2), u"Renamed");
    // The change goes beyond this list: the visibility becomes the default for every word list,
    // one column hidden and one shown, and the tool's settings are flagged as altered.
    EXPECT_FALSE(GetDefaultColumnVisible(lt_word_list, 2));
    EXPECT_TRUE(GetDefaultColumnVisible(lt_word_list, 1));
    EXPECT_TRUE(list_->ListModified.Contains(mod_column_numbers_changed));
    EXPECT_TRUE(GetSettingsAlteredByTool(current_tool_var));
}

TEST_F(GridCommandsMoreTest, AHitSelectsItsCellAndAReplacementChangesTheWord) {
    Make({u"A", u"B", u"C"});
    // The arguments are the hit's number, its grid row and its column; the status text gives the
    // first two.
    form_->SearchHitFound(form_->Grid, 2, 3, 1);
    EXPECT_EQ(form_->Grid->Row(), 3);
    EXPECT_EQ(form_->Grid->Col(), 1);
    EXPECT_EQ(form_->AdvOfficeStatusBar1->Bar().Panel(tusp_message).Text, u"hit 2 (row 3)");

    form_->Grid->On_StatusbarMessage(form_->Grid, 2, 3, u"note", tusp_message);
    EXPECT_EQ(form_->AdvOfficeStatusBar1->Bar().Panel(tusp_message).Text, u"note");

    // The replacement goes to the search column of the row that the hit selected, so it must come
    // after SearchHitFound. Grid row 3 is list row 2, which turns from "C" to "CC".
    Global_SearchColumn = 1;
    form_->ReplaceInGrid(form_->Grid, u"CC");
    EXPECT_EQ(list_->Word(2), u"CC");

    // The dialog is made by the command and stays with the form, already set to replace and bound
    // to this grid.
    form_->GridSearchAndReplace(form_->Grid);
    ASSERT_NE(form_->SearchReplaceDlg, nullptr);
    EXPECT_TRUE(form_->SearchReplaceDlg->replace_too);
    EXPECT_EQ(form_->SearchReplaceDlg->TheGridHandler, form_->Grid);
}

TEST_F(GridCommandsMoreTest, FileNamesOfOneRowOrAllAreOpenedFromAPrivateTemporaryFile) {
    RecordHelp();
    Make({u"cat", u"dog"});
    form_->Grid->SetRow(2);
    MessageBoxTestMode boxes;
    // Cancel comes first and must end the command before the list is asked for any name; Yes then
    // limits it to the current row.
    boxes.QueueAnswers({mrCancel, mrYes});
    form_->GridShowFilenames(form_->Grid);
    EXPECT_TRUE(list_->asked_for_names.empty());
    form_->GridShowFilenames(form_->Grid);
    ASSERT_EQ(boxes.Transcript().size(), 2u);
    EXPECT_NE(boxes.Transcript()[1].Text.find(u"show Filenames for row 2 only?"), UnicodeString::npos);
    // Grid row 2 is list row 1. The list is asked once and for that row alone.
    EXPECT_EQ(list_->asked_for_names, std::vector<std::int32_t>{1});
    // The opener was handed a new file of the temporary folder holding the
    // row's name as UTF-16.
    std::string opened;
    // The opener is a process of its own and writes its record in its own time, so the record is
    // polled until a name is there.
    WaitUntil([&] {
        opened = ReadWholeFile(help_file_);
        return opened.find(".txt") != std::string::npos;
    });
    const std::string name = opened.substr(0, opened.find('\n'));
    EXPECT_EQ(name.rfind(TempFolder(), 0), 0u) << name;
    const std::string bytes = ReadWholeFile(name);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    std::u16string text;
    // Starts behind the two bytes of the mark and joins each pair low byte first. The bytes go
    // through unsigned char because a plain char of 0x80 or more could be negative and spoil the
    // upper bits.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
        text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                      static_cast<unsigned char>(bytes[i + 1]) << 8);
    EXPECT_NE(text.find(u"/texts/dog.txt"), std::u16string::npos) << Utf16ToUtf8(text);
    EXPECT_EQ(text.find(u"/texts/cat.txt"), std::u16string::npos);
    std::filesystem::remove(name);
}

TEST_F(GridCommandsMoreTest, WithoutFileNamesNothingIsWritten) {
    Make({u"cat"});
    // The list then has no names to give, although it is still asked.
    list_->names_known = false;
    MessageBoxTestMode boxes;
    boxes.QueueAnswer(mrNo);
    const std::string before = TempFolder();
    const auto count = [&] {
        return std::distance(std::filesystem::directory_iterator(before),
                             std::filesystem::directory_iterator{});
    };
    const auto files = count();
    form_->GridShowFilenames(form_->Grid);
    // No to "this row only" means all rows, which the list sees as the row number -1.
    EXPECT_EQ(list_->asked_for_names, std::vector<std::int32_t>{-1});
    // The folder must hold as many entries as before: an empty result must not leave an empty
    // temporary file behind.
    EXPECT_EQ(count(), files);
}

TEST_F(GridCommandsMoreTest, TheCurrentCellIsSpokenWithoutItsMarkup) {
    Make({u"<b>cat</b>", u"dog"});
    RecordingVoice voice;
    form_->SpeechVoice = &voice;
    form_->Grid->SetCol(1);
    form_->Grid->SetRow(1);
    // The text comes from the grid's current cell, so column and row are set beforehand. Its tags
    // are dropped before the voice gets it.
    form_->Grid->On_SpeakACell(form_->Grid);
    EXPECT_EQ(voice.heard, std::vector<UnicodeString>{u"cat"});
}

TEST_F(GridCommandsMoreTest, FileDatesOpenTheDatesWindowOnlyForStatisticsLists) {
    // Kept outside the loop, so the counts add up: none after the word list, one after the
    // statistics list.
    std::vector<TObject*> opened;
    for (const auto& [type, opens] : {std::pair{lt_word_list, false}, std::pair{lt_statistics_list, true}}) {
        Make({u"a.txt"}, type);
        form_->Grid->On_ChangeFileDatesNow(form_->Grid); // no window installed: nothing happens
        form_->ShowFileDatesWindow = [&](TObject* grid) { opened.push_back(grid); };
        form_->Grid->On_ChangeFileDatesNow(form_->Grid);
        EXPECT_EQ(opened.size(), opens ? 1u : 0u) << int(type);
    }
}

TEST_F(GridCommandsMoreTest, AChangedLanguageGoesToTheHolderAndTheGridWithANote) {
    Make({u"a"});
    TTextsett_rec32 text_settings{};
    GetTextSettings(text_settings);
    const std::u16string french = u"French";
    // The name is a fixed array of characters. It is filled with zeros first, so that no letters
    // of a longer earlier name remain behind "French".
    std::fill(std::begin(text_settings.language_info.nome), std::end(text_settings.language_info.nome),
              u'\0');
    std::copy(french.begin(), french.end(), std::begin(text_settings.language_info.nome));
    text_settings.language_info.lcid = 0x040C;
    // Puts French into the shared settings only. The form's holder was made with English, 1033,
    // and keeps it until a change is confirmed.
    SetTextSettings(text_settings);

    // A dialog that returns false counts as cancelled: the holder stays English even though the
    // shared settings already say French.
    SetLanguageChangeDialog([](const UnicodeString&, const UnicodeString&) { return false; });
    form_->Grid->On_ChangeLanguageNow(form_->Grid);
    EXPECT_EQ(form_->fData->TextSettings_Language().lcid, 1033u);

    // The controller's answer arrives while the window waits for it.
    const TYieldProcessProc saved_yield = Global_YieldProcessProc;
    // The frame yields through this procedure while it waits; with PumpMessages in its place the
    // message posted below is delivered during the wait. The earlier procedure is put back
    // straight after the command, as it is global.
    Global_YieldProcessProc = TYieldProcessProc::Function<&PumpMessages>();
    // Plays both the user and the controller: it posts the answer, 701, to the window before it
    // returns true, so the answer is already queued when the wait begins.
    SetLanguageChangeDialog([this](const UnicodeString&, const UnicodeString&) {
        PostMessage(form_->Handle(), 0x401, 701, 0);
        return true;
    });
    form_->Grid->On_ChangeLanguageNow(form_->Grid);
    Global_YieldProcessProc = saved_yield;
    EXPECT_FALSE(LanguageChangeWaiting);
    EXPECT_EQ(form_->fData->TextSettings_Language().lcid, 0x040Cu);
    EXPECT_EQ(form_->Grid->Language().lcid, 0x040Cu);
    const TStringList& notes = form_->fData->MainNotes();
    ASSERT_GE(notes.Count(), 2);
    // Two lines are added, the kind of action and then its result, so the check looks at the last
    // two and not at the whole list.
    EXPECT_EQ(notes[notes.Count() - 2], u"\tlanguage");
    EXPECT_EQ(notes[notes.Count() - 1], u"\tLanguage changed to French");
    EXPECT_TRUE(form_->NotesModified);
}

TEST_F(GridCommandsMoreTest, DeletingRestoringAndReversingRows) {
    Make({u"A", u"B", u"C"});
    form_->Grid->SetRow(1);
    // The message carries no row: it deletes the current one, grid row 1, which is list row 0.
    TMessage delete_row{WM_KN_GRID_COMMAND, 5012, 0, 0};
    form_->Grid->WMUser(delete_row);
    EXPECT_TRUE(list_->Get(0)->IsDeleted());
    EXPECT_FALSE(list_->Get(1)->IsDeleted());
    // The cursor goes to the next row, not beyond it.
    EXPECT_EQ(form_->Grid->Row(), 2);

    MessageBoxTestMode boxes;
    // No leaves everything as it was. Yes turns each row's state round: "A" comes back while "B"
    // and "C" become deleted.
    boxes.QueueAnswers({mrNo, mrYes});
    form_->Grid->On_ReverseDelete(form_->Grid);
    EXPECT_TRUE(list_->Get(0)->IsDeleted());
    form_->Grid->On_ReverseDelete(form_->Grid);
    EXPECT_FALSE(list_->Get(0)->IsDeleted());
    EXPECT_TRUE(list_->Get(1)->IsDeleted());
    EXPECT_TRUE(list_->Get(2)->IsDeleted());
    ASSERT_EQ(boxes.Transcript().size(), 2u);
    EXPECT_NE(boxes.Transcript()[0].Text.find(u"reverse deletion"), UnicodeString::npos);
}

TEST_F(GridCommandsMoreTest, ASecondSetColumnIsSet2AndAFormulaColumnIsNotDeleted) {
    Make({u"A", u"B"});
    list_->RecomputeColumnSetnums();
    MessageBoxTestMode boxes;
    // A fresh list may or may not have a set column already, so one is added only if it is
    // missing. Each creation shows a message box, hence the answer queued each time.
    while (list_->ColumnSetnums().Count() < 1) {
        boxes.QueueAnswer(mrOk);
        form_->CreateOrDeleteColumn(form_->Grid, tnc_extra_set, true, -1);
    }
    ASSERT_EQ(list_->ColumnSetnums().Count(), 1);
    boxes.ClearTranscript();
    boxes.QueueAnswer(mrOk);
    form_->Grid->On_NewColumnCreateOrDelete(form_->Grid, tnc_extra_set, td_keep, -1);
    ASSERT_EQ(list_->ColumnSetnums().Count(), 2);
    // The new column is named by its number among the set columns, the second here, and is placed
    // last.
    EXPECT_EQ(list_->AllCurrentHeadings().back(), u"Set 2");
    EXPECT_EQ(LastNote().rfind(u"\tfunction Set 2 computed- ", 0), 0u) << Utf16ToUtf8(LastNote());
    ASSERT_EQ(boxes.Transcript().size(), 1u);
    EXPECT_EQ(boxes.Transcript()[0].Text, u"To move columns, use the Layout window.");

    const std::int32_t headings = list_->GridHeadings()->Count();
    boxes.ClearTranscript();
    boxes.QueueAnswer(mrOk);
    // Deletes column 1 under a formula kind: the user only gets a message, and the number of
    // headings must not change.
    form_->Grid->On_NewColumnCreateOrDelete(form_->Grid, tnc_parsed_float, td_delete, 1);
    ASSERT_EQ(boxes.Transcript().size(), 1u);
    EXPECT_NE(boxes.Transcript()[0].Text.find(u"is not available in this version."), UnicodeString::npos);
    EXPECT_EQ(list_->GridHeadings()->Count(), headings);
}

TEST_F(GridCommandsMoreTest, DeletingToTheEndOfAThousandRowsLeavesTheLastShareShown) {
    // The list is this long so that the deletion reports its progress on the status bar while it
    // runs.
    std::vector<std::u16string> words;
    for (int i = 0; i < 1000; ++i)
        words.push_back(u"w" + Utf8ToUtf16(std::to_string(i)));
    Make(words);
    TMessage to_end{WM_KN_GRID_COMMAND, 5013, 0, 0};
    form_->Grid->SetRow(1);
    // Deletes from the current row to the end; with the cursor on the first row that is the whole
    // list, which the checks of rows 0 and 999 confirm.
    form_->Grid->WMUser(to_end);
    EXPECT_TRUE(list_->Get(0)->IsDeleted());
    EXPECT_TRUE(list_->Get(999)->IsDeleted());
    // The panel keeps the last figure written during the work; nothing clears it or writes another
    // when the command ends.
    EXPECT_EQ(form_->AdvOfficeStatusBar1->Bar().Panel(tusp_this).Text, u"76");
}

TEST_F(GridCommandsMoreTest, EnteredSetDataGoesToTheMarkedRowsOnOK) {
    Make({u"A", u"B", u"C"});
    MessageBoxTestMode boxes;
    list_->RecomputeColumnSetnums();
    if (list_->ColumnSetnums().Count() == 0) {
        boxes.QueueAnswer(mrOk);
        form_->CreateOrDeleteColumn(form_->Grid, tnc_extra_set, true, -1);
    }
    // The list's set columns are kept as column numbers, and the current one is where entered data
    // is read back from.
    const std::int32_t set_column = list_->ColumnSetnums().CurrentItemValue();
    ASSERT_TRUE(list_->IsASetColumnColumn(set_column));
    // Marks "A" and "C" and leaves "B" between them unmarked, so data written to a plain range of
    // rows would show up in "B".
    form_->GridMarkOrUnmark(form_->Grid, 0, true);
    form_->GridMarkOrUnmark(form_->Grid, 2, true);
    TKNListEdits edits(*list_);

    // Cancel must leave the cells empty. This comes before the OK case, as afterwards "noun" would
    // be there anyway.
    boxes.QueueAnswer(mrCancel);
    form_->Grid->On_EditSetColumn(form_->Grid, u"noun");
    EXPECT_EQ(edits.GetACategoryString(0, set_column), u"");

    boxes.QueueAnswer(mrOk);
    form_->Grid->On_EditSetColumn(form_->Grid, u"noun");
    EXPECT_EQ(edits.GetACategoryString(0, set_column), u"noun");
    EXPECT_EQ(edits.GetACategoryString(1, set_column), u"");
    EXPECT_EQ(edits.GetACategoryString(2, set_column), u"noun");
}

TEST_F(GridCommandsMoreTest, LemmasAreSavedAsAUtf16ListFileTheUserNames) {
    RecordHelp();
    Make({u"RUN"});
    FileDialogTestMode dialogs;
    // No lemmas: nothing is asked.
    form_->Grid->On_SaveLemmasAsLemmaFile(form_->Grid);
    EXPECT_TRUE(dialogs.Transcript().empty());

    list_->lemma_lines = {u"RUN -> RAN, RUNS"};
    const std::string file = TempFolder() + "/grid_commands_lemmas.txt";
    // Removes a file left by an earlier run, so the bytes read below can only come from this save.
    std::filesystem::remove(file);
    dialogs.QueueAnswer(Utf8ToUtf16(file));
    form_->Grid->On_SaveLemmasAsLemmaFile(form_->Grid);
    ASSERT_EQ(dialogs.Transcript().size(), 1u);
    EXPECT_EQ(dialogs.Transcript()[0].Title, u"Save lemmas as a lemma-list file");
    EXPECT_EQ(dialogs.Transcript()[0].FileTypes.front().FileMask, u"*.txt");
    const std::string bytes = ReadWholeFile(file);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    // Six characters, "RUN ->", take 12 bytes in UTF-16. The length is given because the string
    // would otherwise end at its first zero byte.
    EXPECT_NE(bytes.find(std::string("R\0U\0N\0 \0-\0>\0", 12)), std::string::npos);
    std::string opened;
    // The saved file is also handed to the opener, which runs as its own process, so its record
    // has to be waited for.
    EXPECT_TRUE(WaitUntil([&] {
        opened = ReadWholeFile(help_file_);
        return opened.find(file) != std::string::npos;
    }));
    std::filesystem::remove(file);
}

TEST_F(GridCommandsMoreTest, SavedHeadingsAreTheCustomisedOnesOfTheListType) {
    Make({u"A"});
    const std::string folder = TempFolder() + "/grid_commands_headings";
    std::filesystem::create_directories(folder);
    // The folder is global, so the earlier value is kept and put back at the end; later tests
    // would otherwise write to a folder that has been removed.
    const UnicodeString was = Global_user_ReadWrite_folder;
    Global_user_ReadWrite_folder = Utf8ToUtf16(folder);
    list_->GridHeadings()->SetAHeading(2, u"Mine");
    EXPECT_TRUE(form_->Grid->On_OKtoSaveCustomisedHeadings(form_->Grid));
    // A new heading list has only the headings of its type, so "Mine" can reach it only through
    // the file that the command saved.
    TGridHeaderList read(lt_word_list);
    EXPECT_TRUE(read.ReadCustomised(lt_word_list));
    ASSERT_GT(read.Count(), 2);
    EXPECT_EQ(read.GetAHeading(2), u"Mine");
    EXPECT_TRUE(std::filesystem::exists(Utf16ToUtf8(CustomisedHeadingsFileName(lt_word_list))));
    Global_user_ReadWrite_folder = was;
    std::filesystem::remove_all(folder);
}

TEST_F(GridCommandsMoreTest, RowAndColumnChangesAreMarkedForTheWindowsRefresh) {
    Make({u"A", u"B"});
    MessageBoxTestMode boxes;
    const struct {
        std::function<void()> command;
        std::int32_t mark;
    } cases[] = {
        {[&] { form_->Grid->On_Zap(form_->Grid); }, 32768},
        {[&] { form_->Grid->On_Undo(form_->Grid); }, 32768},
        {[&] { form_->Grid->On_Redo(form_->Grid); }, 32768},
        {[&] {
             // The answer is queued inside the case, right before the command that uses it, so the
             // row commands ahead of it cannot take it.
             boxes.QueueAnswer(mrOk);
             form_->Grid->On_NewColumnCreateOrDelete(form_->Grid, tnc_extra_set, td_keep, -1);
         },
         256},
    };
    for (const auto& c : cases) {
        // Cleared before each command, so that a mark isn't carried over from the last case. The
        // comparison is exact: row changes set 32768 and nothing else, a new column 256 and
        // nothing else. No row was deleted beforehand, yet the zap sets its mark all the same.
        Global_ToolWindows()->Last_actions = 0;
        c.command();
        EXPECT_EQ(Global_ToolWindows()->Last_actions, c.mark);
    }
}

} // namespace
} // namespace kn
