// The "Columns: Layout & Format" window over a tool window's grid: the
// calculator's bracket checks, widths in the units chosen, saving and
// restoring the list type's customised layout, and what edits reach the
// grid.
#include "genpack1/Kdef_runwide.h"
#include "genpack3/headingsU.h"
#include "platform/ui/message_box.h"
#include "platform/win/instance.h"
#include "tindral/frame/GridColumnsU.h"
#include "tindral/frame/GridColumnsU_logic.h"
#include "tindral/frame/MainToolsF.h"
#include "tindral/frame/tests/frame_fixture.h"
#include "tindral/frame/tests/gramscan_form.h"
#include "tindral/frame/tests/own_list.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace kn {
namespace {

namespace fs = std::filesystem;
using test_support::FrameFixture;
using test_support::TGramscanForm;
using test_support::TWordsList;

// The Windows virtual key code for Delete, as the list box's key handler receives it.
constexpr std::uint16_t kDeleteKey = 0x2E;

// A tool window with a real grid over a word list. The grid is handed the addresses of handler and
// list, so both are members that live as long as the window object and are never replaced.
class TColumnsForm : public TGramscanForm {
public:
    TColumnsForm() : TGramscanForm(nullptr) {
        // The handler is set up before the grid receives it, and GiveData runs last, once the grid
        // has its parent, its cell manager and the headings of the list's type.
        handler.InitialSetup(test_support::EnglishLanguage(), test_support::PlainRulerColours(),
                             test_support::PlainOneColours(), test_support::PlainFourColours(), nullptr,
                             false);
        Grid = new TKN_Grid(this);
        Grid->SetParent(GridPage);
        Grid->SetCellManager(&handler);
        Grid->MatchGridToListType(list.ListType(), list.BaseGridKindOf(), &list);
        GiveData();
    }
    TKNGridCellHandler handler;
    TWordsList list;
    TKN_Grid* Grid = nullptr;
};

// Gives each test its own window and its own user folder. Layout files are written to and read
// from that folder through a global setting, so the setting is swapped here and put back
// afterwards.
class GridColumnsTest : public FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        // The process number and the test's name keep runs that go on at the same time out of each
        // other's files.
        folder_ = fs::path(TempFolder()) / ("columns-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        // Read before the window is built, because building it changes the setting; saved any
        // later, the wrong value would be restored.
        saved_folder_ = Global_user_ReadWrite_folder;
        form = std::make_unique<TColumnsForm>();
        form->Widget()->setAttribute(Qt::WA_DontShowOnScreen);
        // After the window, which takes the folder from the shared settings.
        Global_user_ReadWrite_folder = Utf8ToUtf16(folder_.string());
    }
    void TearDown() override {
        // The window goes first, while the setting still names this test's folder. The setting is
        // restored before the folder is removed, so it does not go on naming a deleted one.
        form.reset();
        Global_user_ReadWrite_folder = saved_folder_;
        fs::remove_all(folder_);
        FrameFixture::TearDown();
    }

    // The dialog opened for the window's grid.
    TFormColumns& Open() {
        // Goes through the window's own command, so the dialog is wired to grid and list as in
        // use. The reference returned is to the dialog held by the window and is good only while
        // form is.
        form->GridColumnLayout(form->Grid);
        EXPECT_NE(form->ColumnsForm, nullptr);
        form->ColumnsForm->Widget()->setAttribute(Qt::WA_DontShowOnScreen);
        return *form->ColumnsForm;
    }
    // The file is named after the list type, so one layout serves every list of that type.
    fs::path CustomisedFile() const {
        return folder_ / (Utf16ToUtf8(ListTypeAsString(lt_word_list)) + " customised.dat");
    }
    // Copies the texts in the order the boxes were shown, so a test can check the first and the
    // last message.
    static std::vector<UnicodeString> Texts(const MessageBoxTestMode& boxes) {
        std::vector<UnicodeString> texts;
        for (const auto& shown : boxes.Transcript())
            texts.push_back(shown.Text);
        return texts;
    }

    std::unique_ptr<TColumnsForm> form;
    fs::path folder_;
    UnicodeString saved_folder_;
};

TEST_F(GridColumnsTest, TheGridsLayoutCommandOpensTheDialogForThatGrid) {
    SetGridEventHandlers({form->Grid}, form->FrameGridEventHandlers());
    // The current column is set before the event is fired, to show that the dialog starts with
    // that same heading chosen.
    form->Grid->SetCol(2);
    form->Grid->On_ColumnLayout(form->Grid);
    ASSERT_NE(form->ColumnsForm, nullptr);
    TFormColumns& dialog = *form->ColumnsForm;
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.ColumnsGrid, form->Grid);
    // The dialog works on its own HeadingsData, which must begin equal to the grid's headings.
    EXPECT_FALSE(HeadingsChanged(form->Grid->GridHeaders(), dialog.HeadingsData));
    EXPECT_EQ(dialog.ListBoxHeadings->ItemIndex(), 2);
    EXPECT_EQ(dialog.ListBoxHeadings->Items().Count(), static_cast<int>(dialog.HeadingsData.size()));
}

TEST_F(GridColumnsTest, ComputeOffersPrecedenceBracketsAndRefusesUnmatchedOnes) {
    struct Case {
        const char16_t* typed;
        int answer; // to the bracket offer; 0 when none is expected
        const char16_t* offered;
        const char16_t* message; // part of the only message, or nullptr
        int columns_asked;
    };
    // Yes takes the bracketed text and No goes on with the text as typed; either way one column is
    // asked for. An unmatched bracket stops the work before the list is given the expression.
    const Case cases[] = {
        {u"7 - 8 / 2", mrYes, u"7 -( 8 / 2)", u"Put brackets round \"7 -( 8 / 2)\"?", 1},
        {u"7 - 8 / 2", mrNo, u"7 - 8 / 2", u"Put brackets round \"7 -( 8 / 2)\"?", 1},
        {u"(7 - 8) / 2", 0, u"(7 - 8) / 2", nullptr, 1},
        {u"(1))", 0, u"(1))", u"\"(1))\" has a bracket without its partner.", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.typed));
        // A new dialog for each case starts with an empty history, so the expression used must be
        // found at index 0.
        TFormColumns dialog(nullptr);
        dialog.Widget()->setAttribute(Qt::WA_DontShowOnScreen);
        std::vector<UnicodeString> tried;
        int asked = 0;
        // Stands in for the list's own check of a formula and records what it was given, so the
        // test sees which of the two texts was passed on.
        dialog.OnTryExpression = [&](TKN_Grid*, const UnicodeString& e) {
            tried.push_back(e);
            return true;
        };
        dialog.OnNewColumnCreateOrDelete = [&](TKN_Grid*, TKNColumnType kind, std::int32_t column,
                                               bool create) {
            EXPECT_EQ(kind, tnc_parsed_float);
            // A column still to be made has no number yet, so -1 is passed together with create.
            EXPECT_EQ(column, -1);
            EXPECT_TRUE(create);
            ++asked;
        };
        dialog.EditExpression->SetText(c.typed);
        MessageBoxTestMode boxes;
        // A question gets the case's answer, a plain message gets OK, and a case that expects no
        // box queues nothing.
        if (c.answer != 0)
            boxes.QueueAnswer(c.answer);
        else if (c.message != nullptr)
            boxes.QueueAnswer(mrOk);
        dialog.ButtonComputeOKClick(nullptr);
        const auto texts = Texts(boxes);
        if (c.message == nullptr) {
            EXPECT_TRUE(texts.empty());
        } else {
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_NE(texts[0].find(c.message), UnicodeString::npos) << Utf16ToUtf8(texts[0]);
        }
        EXPECT_EQ(asked, c.columns_asked);
        if (c.columns_asked > 0) {
            EXPECT_EQ(tried, std::vector<UnicodeString>{c.offered});
            EXPECT_EQ(dialog.ExpressionHistory.IndexOf(c.offered), 0);
        } else {
            EXPECT_TRUE(tried.empty());
        }
    }
}

TEST_F(GridColumnsTest, AFormulaTheListRefusesAddsNoColumn) {
    TFormColumns dialog(nullptr);
    dialog.Widget()->setAttribute(Qt::WA_DontShowOnScreen);
    int asked = 0;
    // The list's refusal alone must stop the work: one message is shown and the event that would
    // add a column is not fired.
    dialog.OnTryExpression = [](TKN_Grid*, const UnicodeString&) { return false; };
    dialog.OnNewColumnCreateOrDelete = [&](TKN_Grid*, TKNColumnType, std::int32_t, bool) { ++asked; };
    dialog.EditExpression->SetText(u"Sqrt( )");
    MessageBoxTestMode boxes;
    boxes.QueueAnswer(mrOk);
    dialog.ButtonComputeOKClick(nullptr);
    const auto texts = Texts(boxes);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find(u"bad expression"), UnicodeString::npos);
    EXPECT_EQ(asked, 0);
}

TEST_F(GridColumnsTest, WidthsShowInTheUnitsChosen) {
    TFormColumns& dialog = Open();
    // pixel_width96 holds the width in pixels at 96 per inch, so 48 is half an inch. The array is
    // changed directly, so PreviousHeadingsData is brought level with it by hand.
    dialog.HeadingsData[1].pixel_width96 = 48;
    dialog.PreviousHeadingsData = dialog.HeadingsData;
    dialog.ListBoxHeadings->SetItemIndex(1);
    dialog.RadioInches->SetChecked(true);
    dialog.UnitsClick(nullptr);
    dialog.ListBoxHeadingsAdjustToSelected();
    // The texts expected below hold only at 96 pixels per inch, so the test ends here on any other
    // value.
    ASSERT_EQ(dialog.PixelsPerInch(), 96);
    EXPECT_EQ(dialog.EditWidth->Text(), u"0.50");
    dialog.RadioCentimetres->SetChecked(true);
    // The text shown is rounded: 48 pixels are 1.27 cm and show as 1.3. If a change of units read
    // that text back as a width, 1.3 cm would become 49 pixels, which is what the check of
    // pixel_width96 guards against.
    dialog.UnitsClick(nullptr);
    EXPECT_EQ(dialog.Units(), sm_centimetres);
    EXPECT_EQ(dialog.EditWidth->Text(), u"1.3");
    // Switching units changes no width.
    EXPECT_EQ(dialog.HeadingsData[1].pixel_width96, 48);
    dialog.ListBoxHeadingsAdjustToSelected();
    EXPECT_EQ(dialog.EditWidth->Text(), u"1.3");
    // A width typed in centimetres: 2.54 cm is 96 pixels.
    dialog.EditWidth->SetText(u"2.54");
    // Setting the text is enough to change the width; no button is pressed.
    EXPECT_EQ(dialog.HeadingsData[1].pixel_width96, 96);
}

TEST_F(GridColumnsTest, SaveWritesTheListTypesFileThatANewGridLoadsAndRestoreDeletesIt) {
    TFormColumns& dialog = Open();
    // A copy taken before any edit; both restores below must bring back exactly these headings.
    const TGrid_header_array starting = dialog.HeadingsData;
    ASSERT_GT(starting.size(), 3u);
    dialog.ListBoxHeadings->SetItemIndex(2);
    // Delete hides the heading and does not remove it, so index 2 still names the same column in
    // the dialog, the grid and the list.
    dialog.ListBoxHeadingsKeyDown(kDeleteKey);
    // The grid and its list follow at once.
    EXPECT_FALSE(form->Grid->GridHeaders()[2].heading_visible);
    TGrid_head32 listed;
    form->list.GridHeadings()->GetDatum(2, listed);
    EXPECT_FALSE(listed.heading_visible);

    {
        // Two boxes are expected: the question whether to save for all later lists of the type,
        // then a message naming the file. The block ends the test mode before another one starts.
        MessageBoxTestMode boxes;
        boxes.QueueAnswer(mrYes);
        boxes.QueueAnswer(mrOk);
        dialog.ButtonSaveClick(nullptr);
        const auto texts = Texts(boxes);
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_NE(
            texts[0].find(u"save these settings for ALL subsequent " + ListTypeAsString(lt_word_list) + u"s"),
            UnicodeString::npos)
            << Utf16ToUtf8(texts[0]);
        EXPECT_NE(texts[1].find(Utf8ToUtf16(CustomisedFile().string())), UnicodeString::npos);
    }
    ASSERT_TRUE(fs::exists(CustomisedFile()));
    // A new list of the type takes the saved layout.
    TWordsList fresh;
    // The list is made after the save, so its hidden heading can only come from the file. The
    // heading text is compared too, to show that the entry belongs to the same column.
    TGrid_head32 loaded;
    fresh.GridHeadings()->GetDatum(2, loaded);
    EXPECT_FALSE(loaded.heading_visible);
    EXPECT_EQ(loaded.heading, starting[2].heading);

    {
        // Restoring asks once and, after Yes, deletes the file without a second message.
        MessageBoxTestMode boxes;
        boxes.QueueAnswer(mrYes);
        dialog.ButtonRestoreClick(nullptr);
        EXPECT_EQ(boxes.Transcript().size(), 1u);
    }
    EXPECT_FALSE(fs::exists(CustomisedFile()));
    EXPECT_FALSE(HeadingsChanged(starting, dialog.HeadingsData));
    EXPECT_TRUE(form->Grid->GridHeaders()[2].heading_visible);
    TWordsList standard;
    // With the file gone, a list made now has the standard layout again, so loaded is read afresh
    // and must be visible.
    standard.GridHeadings()->GetDatum(2, loaded);
    EXPECT_TRUE(loaded.heading_visible);

    // Without a file nothing is asked, and the headings still come back.
    dialog.ListBoxHeadings->SetItemIndex(3);
    dialog.ListBoxHeadingsKeyDown(kDeleteKey);
    EXPECT_FALSE(form->Grid->GridHeaders()[3].heading_visible);
    // No answer is queued because no box may appear when there is no file to delete; the hidden
    // heading is still brought back.
    MessageBoxTestMode boxes;
    dialog.ButtonRestoreClick(nullptr);
    EXPECT_TRUE(boxes.Transcript().empty());
    EXPECT_TRUE(form->Grid->GridHeaders()[3].heading_visible);
    EXPECT_FALSE(HeadingsChanged(starting, dialog.HeadingsData));
}

TEST_F(GridColumnsTest, ASaveThatFailsSaysSo) {
    TFormColumns& dialog = Open();
    // The user's folder is gone: the file cannot be made.
    fs::remove_all(folder_);
    // One more answer is queued than the two boxes required, since only a lower limit on their
    // number is checked. The last message must name the file and must not contain the word
    // "saved".
    MessageBoxTestMode boxes;
    boxes.QueueAnswer(mrYes);
    boxes.QueueAnswer(mrOk);
    boxes.QueueAnswer(mrOk);
    dialog.ButtonSaveClick(nullptr);
    const auto texts = Texts(boxes);
    ASSERT_GE(texts.size(), 2u);
    EXPECT_NE(texts.back().find(Utf8ToUtf16(CustomisedFile().string())), UnicodeString::npos);
    EXPECT_EQ(texts.back().find(u"saved"), UnicodeString::npos) << Utf16ToUtf8(texts.back());
    fs::create_directories(folder_);
}

TEST_F(GridColumnsTest, TheNumberColumnNeverMovesAndDeleteHidesOnlyTheItemIndexHeading) {
    TFormColumns& dialog = Open();
    std::vector<TGrid_header_array> reported;
    // Keeps a copy of every set of headings reported, so the tests below can count reports as well
    // as read them. Refused moves must add none.
    dialog.OnGridHeadersChanged = [&](TKN_Grid*, const TGrid_header_array& h) { reported.push_back(h); };
    const TGrid_header_array starting = dialog.HeadingsData;

    // The number column can be chosen but not moved.
    dialog.ListBoxHeadings->SetItemIndex(0);
    dialog.ListBoxHeadingsAdjustToSelected();
    EXPECT_FALSE(dialog.ButtonMoveUp->Enabled());
    // False moves a heading down and true moves it up. The button's state is checked apart from
    // the move, because the move must refuse by itself.
    dialog.MoveClick(false);
    EXPECT_FALSE(HeadingsChanged(starting, dialog.HeadingsData));
    // Nothing moves into its place.
    dialog.ListBoxHeadings->SetItemIndex(1);
    dialog.ListBoxHeadingsAdjustToSelected();
    // The button is enabled for heading 1 although the place above it is closed, so here only the
    // move itself keeps the number column first.
    EXPECT_TRUE(dialog.ButtonMoveUp->Enabled());
    dialog.MoveClick(true);
    EXPECT_FALSE(HeadingsChanged(starting, dialog.HeadingsData));
    EXPECT_TRUE(reported.empty());
    dialog.MoveClick(false);
    EXPECT_EQ(dialog.HeadingsData[2].heading, starting[1].heading);
    EXPECT_EQ(dialog.HeadingsData[1].heading, starting[2].heading);
    // The selection follows the moved heading from 1 to 2, so a second press would move the same
    // heading on.
    EXPECT_EQ(dialog.ListBoxHeadings->ItemIndex(), 2);
    ASSERT_EQ(reported.size(), 1u);

    // With three chosen, Delete hides the one at the item index only.
    dialog.ListBoxHeadings->SetItemIndex(3);
    // Adding 1 and 2 to the selection leaves the item index at 3, and that is the heading Delete
    // acts on. With several chosen, moving is disabled.
    dialog.SetHeadingSelected(1, true);
    dialog.SetHeadingSelected(2, true);
    ASSERT_EQ(dialog.SelectedHeadings(), (std::vector<std::int32_t>{1, 2, 3}));
    dialog.ListBoxHeadingsAdjustToSelected();
    EXPECT_FALSE(dialog.ButtonMoveUp->Enabled());
    dialog.ListBoxHeadingsKeyDown(kDeleteKey);
    EXPECT_TRUE(dialog.HeadingsData[1].heading_visible);
    EXPECT_TRUE(dialog.HeadingsData[2].heading_visible);
    EXPECT_FALSE(dialog.HeadingsData[3].heading_visible);
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_FALSE(reported.back()[3].heading_visible);

    // Every later edit reports again, against the starting headings.
    dialog.ListBoxHeadings->SetItemIndex(4);
    // Changing the spin value counts as an edit by itself and reports at once, as the alignment
    // button does after it.
    dialog.SpinDecimals->SetValue(dialog.HeadingsData[4].decimals + 1);
    ASSERT_EQ(reported.size(), 3u);
    dialog.ButtonLeft->Click();
    EXPECT_EQ(reported.size(), 4u);
    EXPECT_EQ(reported.back()[4].alignment, 1);
}

TEST_F(GridColumnsTest, AComputedColumnIsDeletedIntoTheExpressionBoxOrReEdited) {
    TFormColumns& dialog = Open();
    // Made from a real heading so that its other fields are plausible, then marked as a computed
    // formula column. Its number, 30, is what the calculator lists as #30.
    TGrid_head32 formula = dialog.HeadingsData[1];
    formula.extra_computed = 1;
    formula.extra_column_type = tnc_parsed_float;
    formula.numerical = 1;
    formula.original_column = 30;
    formula.heading = u"Sqrt( 2 )";
    dialog.HeadingsData.insert(dialog.HeadingsData.begin() + 2, formula);
    const std::size_t count = dialog.HeadingsData.size();
    // The array was changed behind the dialog's back, so its lists must be refilled before an
    // index into them means anything.
    dialog.FillHeadingLists();
    // The calculator lists the formula column by its number.
    EXPECT_GE(dialog.ListColumns->Items().IndexOf(u"#30"), 0);
    std::vector<TGrid_header_array> reported;
    dialog.OnGridHeadersChanged = [&](TKN_Grid*, const TGrid_header_array& h) { reported.push_back(h); };
    dialog.ListBoxHeadings->SetItemIndex(2);
    dialog.ListBoxHeadingsAdjustToSelected();
    EXPECT_TRUE(dialog.ButtonDel->Visible());
    EXPECT_TRUE(dialog.ButtonEdit->Visible());

    // Edit copies the formula into the expression box and turns to the second page; the column
    // itself stays.
    dialog.ButtonEditClick(nullptr);
    EXPECT_EQ(dialog.EditExpression->Text(), u"Sqrt( 2 )");
    EXPECT_EQ(dialog.Pager->ActivePageIndex(), 1);

    // No comes first because Yes removes the column and would leave nothing to ask about. Both
    // answers end on the calculator page, so the page is set back each time.
    for (const int answer : {mrNo, mrYes}) {
        dialog.Pager->SetActivePageIndex(0);
        dialog.EditExpression->SetText(u"");
        MessageBoxTestMode boxes;
        boxes.QueueAnswer(answer);
        dialog.ButtonDelClick(nullptr);
        ASSERT_EQ(boxes.Transcript().size(), 1u);
        EXPECT_NE(boxes.Transcript()[0].Text.find(u"delete Sqrt( 2 )"), UnicodeString::npos);
        EXPECT_EQ(dialog.Pager->ActivePageIndex(), 1);
    }
    // Over both rounds just one heading has gone and one report was made, so answering No changed
    // nothing.
    ASSERT_EQ(dialog.HeadingsData.size(), count - 1);
    for (const TGrid_head32& head : dialog.HeadingsData)
        EXPECT_NE(head.heading, u"Sqrt( 2 )");
    EXPECT_EQ(dialog.EditExpression->Text(), u"Sqrt( 2 )");
    EXPECT_EQ(dialog.ExpressionHistory.IndexOf(u"Sqrt( 2 )"), 0);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].size(), count - 1);
}

TEST_F(GridColumnsTest, SetColumnsCanBeAddedAndTheChosenOneDeleted) {
    TFormColumns& dialog = Open();
    // The two set columns are copies of the last heading with numbers 40 and 41, which differ from
    // their places in the list of set columns.
    TGrid_head32 set = dialog.HeadingsData.back();
    set.extra_computed = 1;
    set.extra_column_type = tnc_extra_set;
    for (const auto& [heading, column] : {std::pair{u"Set 1", 40}, std::pair{u"Set 2", 41}}) {
        set.heading = heading;
        set.original_column = static_cast<std::int16_t>(column);
        dialog.HeadingsData.push_back(set);
    }
    std::vector<std::pair<std::int32_t, bool>> asked;
    dialog.OnNewColumnCreateOrDelete = [&](TKN_Grid*, TKNColumnType kind, std::int32_t column, bool create) {
        EXPECT_EQ(kind, tnc_extra_set);
        asked.emplace_back(column, create);
    };
    // Refreshes the list of set columns after the direct change to HeadingsData.
    dialog.CheckAddDeleteSetColDisplay();
    EXPECT_EQ(dialog.ListSetColumns->Items().Count(), 2);
    EXPECT_EQ(dialog.ButtonDeleteSet->Caption(), u"Delete");
    {
        MessageBoxTestMode boxes;
        // With no set column chosen, Delete only shows a message, and no request leaves the
        // dialog.
        boxes.QueueAnswer(mrOk);
        dialog.ButtonDeleteSetClick(nullptr);
        ASSERT_EQ(boxes.Transcript().size(), 1u);
        EXPECT_NE(boxes.Transcript()[0].Text.find(u"column"), UnicodeString::npos);
        EXPECT_TRUE(asked.empty());
    }
    dialog.ListSetColumns->SetItemIndex(1);
    dialog.ListSetColumnsClick(nullptr);
    EXPECT_EQ(dialog.ButtonDeleteSet->Caption(), u"Delete Set 2?");
    MessageBoxTestMode boxes;
    boxes.QueueAnswer(mrYes);
    dialog.ButtonDeleteSetClick(nullptr);
    dialog.ButtonAddSetClick(nullptr);
    // The dialog asks for the change through its event. Deleting passes the column's own number,
    // 41, and not its list index 1; adding passes -1.
    EXPECT_EQ(asked, (std::vector<std::pair<std::int32_t, bool>>{{41, false}, {-1, true}}));
}

} // namespace
} // namespace kn
