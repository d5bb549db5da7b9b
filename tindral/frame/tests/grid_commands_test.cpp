/*
 * Checks the grid commands at two levels. The first tests call free functions directly for step
 * sizes, answer parsing, progress text, titles and notes, with no window. The later ones build a
 * form holding a grid, a cell handler and a word list, call the form's commands and then read back
 * the list, the grid, the notes and the search dialog. Two scripted channels stand in for the
 * user: the form's own queue answers text prompts, and MessageBoxTestMode answers message boxes
 * and keeps a transcript. Answers must be queued before the command that uses them.
 */
#include "genpack3/work_KN_base_edits.h"
#include "platform/ui/message_box.h"
#include "tindral/frame/MainToolsF.h"
#include "tindral/frame/SearchBaseForm.h"
#include "tindral/frame/multi_tool_base_commands_logic.h"
#include "tindral/frame/tests/frame_fixture.h"
#include "tindral/frame/tests/gramscan_form.h"
#include "tindral/frame/tests/own_list.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

using test_support::FrameFixture;
using test_support::TGramscanForm;
using test_support::TWordsList;

TEST(GridCommandsLogicTest, LinesPerRowGrowAndShrinkByTwoWithinTheirLimits) {
    std::vector<std::int32_t> grown;
    // `lines` carries each result into the next call, so the sixth call starts at 11 and shows
    // that growing stops there.
    for (std::int32_t lines = 1, i = 0; i < 6; ++i)
        grown.push_back(lines = GrownLinesPerRow(lines, true));
    EXPECT_EQ(grown, (std::vector<std::int32_t>{3, 5, 7, 9, 11, 11}));
    // Shrinking stops where another step would fall below 1: 3 goes to 1, but 2 stays at 2 rather
    // than reaching 0.
    EXPECT_EQ(GrownLinesPerRow(4, false), 2);
    EXPECT_EQ(GrownLinesPerRow(2, false), 2);
    EXPECT_EQ(GrownLinesPerRow(3, false), 1);
}

TEST(GridCommandsLogicTest, OnlyAWholeNumberBetweenOneAndTheCountReduces) {
    // The second argument is the entry count and is itself refused, since keeping all 100 reduces
    // nothing; 99 is the largest accepted. Spaces around the number are ignored, and nullopt
    // stands for every refusal, whether out of range or not a number.
    const struct {
        const char16_t* typed;
        std::optional<std::int32_t> wanted;
    } cases[] = {{u"0", std::nullopt},
                 {u"100", std::nullopt},
                 {u"x", std::nullopt},
                 {u"-3", std::nullopt},
                 {u" 50 ", 50},
                 {u"99", 99},
                 {u"1", 1}};
    for (const auto& c : cases)
        EXPECT_EQ(ReduceAnswer(c.typed, 100), c.wanted) << Utf16ToUtf8(c.typed);
}

TEST(GridCommandsLogicTest, DeletingToTheEndReportsEvery256thRow) {
    std::vector<UnicodeString> shown;
    for (std::int32_t position = 0; position < 1000; ++position)
        if (ReportsProgressAt(position))
            shown.push_back(ProgressPercentText(position, 1000));
    // Three texts for 1000 rows mean that position 0 reports nothing and that the percentage is
    // cut, not rounded: around row 256 it is 25.6 and shows 25, around row 768 it is 76.8 and
    // shows 76.
    EXPECT_EQ(shown, (std::vector<UnicodeString>{u"25", u"51", u"76"}));
}

TEST(GridCommandsLogicTest, TitlesAndNotes) {
    EXPECT_EQ(NewColumnTitle(tnc_extra_set, 2), u"Set 2");
    EXPECT_EQ(NewColumnTitle(tnc_relative_entropy, 1), u"relative entropy 1");
    EXPECT_EQ(ColumnComputedNote(u"Set 2", u"then"), u"function Set 2 computed- then");
    EXPECT_EQ(MatchNote(delete_matches, 2), u"delete entries which match: match list items: 2 found");
    EXPECT_EQ(MatchNote(match_now, 1234), u"find matches and mark them: match list items: 1,234 found");
    // Set columns are counted from 0 and wrap: after the last of three (2) comes 0, and a single
    // column follows itself.
    EXPECT_EQ(NextSetColumn(0, 3), 1);
    EXPECT_EQ(NextSetColumn(2, 3), 0);
    EXPECT_EQ(NextSetColumn(0, 1), 0);
}

// Tool 3's window with data and a word grid; the input box is answered
// from `answers`.
class TCommandsForm : public TGramscanForm {
public:
    TCommandsForm() : TGramscanForm(nullptr) {
        // The handler is set up before the grid is given its address, and the data comes last,
        // once grid and list type have been matched.
        handler.InitialSetup(test_support::EnglishLanguage(), test_support::PlainRulerColours(),
                             test_support::PlainOneColours(), test_support::PlainFourColours(), nullptr,
                             false);
        Grid = new TKN_Grid(this);
        Grid->SetParent(GridPage);
        Grid->SetBounds(0, 0, 600, 400);
        Grid->SetCellManager(&handler);
        Grid->MatchGridToListType(list.ListType(), list.BaseGridKindOf(), &list);
        GiveData();
    }
    bool AskForText(const UnicodeString&, const UnicodeString& Prompt, UnicodeString& Text) override {
        // The prompt is recorded even when no answer is queued. An empty queue acts as a cancelled
        // input box: false is returned and Text is left alone.
        prompts.push_back(Prompt);
        if (answers.empty())
            return false;
        Text = answers.front();
        answers.erase(answers.begin());
        return true;
    }

    TKNGridCellHandler handler;
    TWordsList list;
    TKN_Grid* Grid = nullptr;
    std::vector<UnicodeString> answers;
    std::vector<UnicodeString> prompts;
};

class GridCommandsTest : public FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        form_ = std::make_unique<TCommandsForm>();
        form_->Widget()->setAttribute(Qt::WA_DontShowOnScreen);
    }
    void TearDown() override {
        // The form goes before the base fixture is torn down, the reverse of the order in SetUp.
        form_.reset();
        FrameFixture::TearDown();
    }
    std::unique_ptr<TCommandsForm> form_;
};

TEST_F(GridCommandsTest, GrowingAndShrinkingChangeTheGridsLinesPerRow) {
    // Starting at 9 puts the limit one step away, so the second growth has to leave 11 unchanged.
    form_->Grid->SetPreferredLinesPerRow(9);
    form_->GridGrowOrShrink(form_->Grid, true);
    EXPECT_EQ(form_->Grid->PreferredLinesPerRow(), 11);
    form_->GridGrowOrShrink(form_->Grid, true);
    EXPECT_EQ(form_->Grid->PreferredLinesPerRow(), 11);
    form_->GridGrowOrShrink(form_->Grid, false);
    EXPECT_EQ(form_->Grid->PreferredLinesPerRow(), 9);
}

TEST_F(GridCommandsTest, ReducingAsksThenKeepsTheNumberWanted) {
    MessageBoxTestMode boxes;
    // The list holds 20 entries, so 20 is refused as the full count. No box answer is queued here
    // because a refused number ends the command before any confirmation, which the empty
    // transcript proves.
    for (const char16_t* refused : {u"0", u"20", u"x"}) {
        form_->answers = {refused};
        form_->GridRandomReduce(form_->Grid);
        EXPECT_EQ(form_->list.Count(), 20) << Utf16ToUtf8(refused);
    }
    EXPECT_TRUE(boxes.Transcript().empty());
    EXPECT_EQ(form_->prompts.back(), u"How many entries wanted?");

    // A valid number leads to a confirmation box; cancelling it keeps all 20 entries.
    boxes.QueueAnswer(mrCancel);
    form_->answers = {u"5"};
    form_->GridRandomReduce(form_->Grid);
    EXPECT_EQ(form_->list.Count(), 20);

    boxes.QueueAnswer(mrOk);
    form_->answers = {u"5"};
    form_->GridRandomReduce(form_->Grid);
    EXPECT_EQ(form_->list.Count(), 5);
    // The transcript covers both valid runs, one confirmation each.
    EXPECT_EQ(boxes.Transcript().size(), 2u);
}

TEST_F(GridCommandsTest, DeletingToTheEndMarksTheRowsFromTheOneGiven) {
    form_->GridDeleteOrRestoreToEnd(form_->Grid, 15, true);
    // Rows are only marked, not removed, so all 20 can still be read by index: 0 to 14 stay, 15 to
    // 19 are deleted.
    for (int row = 0; row < 20; ++row)
        EXPECT_EQ(form_->list.Get(row)->IsDeleted(), row >= 15) << row;
    // Restoring also runs from the given row to the end, so 15 to 17 stay deleted.
    form_->GridDeleteOrRestoreToEnd(form_->Grid, 18, false);
    EXPECT_TRUE(form_->list.Get(17)->IsDeleted());
    EXPECT_FALSE(form_->list.Get(18)->IsDeleted());
}

TEST_F(GridCommandsTest, ANewSetColumnIsNumberedAfterTheOthersWithANote) {
    // The set column numbers are recomputed before counting, as the expected title depends on that
    // count: with `before` at 1 the new column is "Set 2".
    form_->list.RecomputeColumnSetnums();
    const std::int32_t before = form_->list.ColumnSetnums().Count();
    const int notes = form_->fData->MainNotes().Count();
    MessageBoxTestMode boxes;
    boxes.QueueAnswer(mrOk);
    const UnicodeString title = form_->CreateOrDeleteColumn(form_->Grid, tnc_extra_set, true, -1);
    EXPECT_EQ(title, u"Set " + IntToStr(before + 1));
    EXPECT_EQ(form_->list.ColumnSetnums().Count(), before + 1);
    // Stops the test before the last note is indexed if none was added.
    ASSERT_GT(form_->fData->MainNotes().Count(), notes);
    const UnicodeString note = form_->fData->MainNotes()[form_->fData->MainNotes().Count() - 1];
    EXPECT_NE(note.find(u"function " + title + u" computed- "), UnicodeString::npos) << Utf16ToUtf8(note);
    EXPECT_EQ(boxes.Transcript().size(), 1u);

    // Deleting a formula column is not offered.
    boxes.QueueAnswer(mrOk);
    EXPECT_EQ(form_->CreateOrDeleteColumn(form_->Grid, tnc_parsed_float, false, 3), u"");
    // The count includes the box from the creation above, so the refusal shows exactly one box and
    // returns an empty title.
    EXPECT_EQ(boxes.Transcript().size(), 2u);
}

TEST_F(GridCommandsTest, TypingFillsEachSetColumnOfARowBeforeMovingOn) {
    MessageBoxTestMode boxes;
    form_->list.RecomputeColumnSetnums();
    // Each creation shows one box, so each pass queues one answer. The checks below rely on ending
    // with three columns, because the row moves on only after the last one is filled.
    while (form_->list.ColumnSetnums().Count() < 3) {
        boxes.QueueAnswer(mrOk);
        form_->CreateOrDeleteColumn(form_->Grid, tnc_extra_set, true, -1);
    }
    TKNActiveLongintList& setnums = form_->list.ColumnSetnums();
    setnums.SetCurrentItem(0);
    form_->Grid->SetRow(4);
    // Grid rows run one ahead of data rows here: grid row 4 shows data row 3.
    const std::int32_t data_row = 3;
    for (int typed = 0; typed < 3; ++typed) {
        EXPECT_EQ(form_->Grid->Row(), 4) << typed;
        std::uint16_t key = u'a';
        // Each key fills the current set column and steps to the next, 0 to 1 to 2 and back to 0;
        // that wrap is what moves the grid to row 5.
        form_->GridCategoryChanged(form_->Grid, data_row, 0, key);
    }
    EXPECT_EQ(form_->Grid->Row(), 5);
    TKNListEdits edits(form_->list);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(edits.GetACategoryString(data_row, setnums.GetAValue(i)), u"a") << i;

    // '0' clears a category instead of storing it. The data row is passed in, so row 3 is changed
    // although the grid is now on row 5, and only set column 0 is cleared because the wrap made it
    // current again.
    std::uint16_t zero = u'0';
    form_->GridCategoryChanged(form_->Grid, data_row, 0, zero);
    EXPECT_EQ(edits.GetACategoryString(data_row, setnums.GetAValue(0)), u"");
    EXPECT_EQ(edits.GetACategoryString(data_row, setnums.GetAValue(1)), u"a");
}

TEST_F(GridCommandsTest, TheSearchCommandsOpenTheSearchDialogForTheirCommand) {
    // The handlers must be attached first, since the cases below call the grid's events directly.
    SetGridEventHandlers({form_->Grid}, form_->FrameGridEventHandlers());
    const struct {
        std::function<void()> command;
        const char16_t* caption;
    } cases[] = {
        {[&] { form_->Grid->On_DeleteIf(form_->Grid); }, u"Delete If"},
        {[&] { form_->Grid->On_ColourCategorise(form_->Grid); }, u"Colour Categories"},
        {[&] { form_->Grid->On_SearchTextOrFindGeneral(form_->Grid, 1, 1, 0); }, u"Find"},
    };
    for (const auto& c : cases) {
        // A new test mode for each case starts an empty transcript, so the count of 1 belongs to
        // that command alone.
        MessageBoxTestMode boxes;
        // The requirements dialog opens at once; it is cancelled.
        boxes.QueueAnswer(mrCancel);
        c.command();
        // The dialog object is still there after its requirements box is cancelled; the assertion
        // guards the reads that follow.
        ASSERT_NE(form_->SearchDialog, nullptr);
        EXPECT_EQ(form_->SearchDialog->Caption(), c.caption);
        EXPECT_EQ(form_->SearchDialog->CurrentList, &form_->list);
        EXPECT_EQ(boxes.Transcript().size(), 1u);
    }
}

} // namespace
} // namespace kn
