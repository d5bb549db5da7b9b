// Setting the text string grid up: loading a file into a slot, copying
// slots from another grid, languages and the number column, the mouse, the
// command message, and what may run while a measuring pass yields.
#include "components/textgrid/tests/textgrid_test_support.h"
#include "genpack1/my_ruZadav.h"
#include "platform/testing/temp_file_fixture.h"

#include <vector>

namespace kn {
namespace {

using test_support::GridLanguage;
using test_support::TextGridFixture;

// The temporary folder comes from a second fixture, held as a member instead of inherited. Its
// SetUp and TearDown are passed on by hand here, and the using lines open the members that the
// tests reach through files.
class TextGridSetup : public TextGridFixture {
protected:
    class Files : public TempFileFixture {
    public:
        Files() : TempFileFixture(u"textgrid_setup_tests") {}
        // Googletest leaves TestBody pure virtual, so a fixture can't be created as a plain member
        // without some body for it.
        void TestBody() override {}
        using TempFileFixture::Path;
        using TempFileFixture::SetUp;
        using TempFileFixture::TearDown;
        using TempFileFixture::Write;
    };
    void SetUp() override { files.SetUp(); }
    void TearDown() override { files.TearDown(); }
    Files files;
};

TEST_F(TextGridSetup, ALoadedFileGoesIntoItsSlotWhileOnlySlotZeroIsShown) {
    Fill(0, {u"zero"});
    Fill(1, {u"one"});
    grid->SetupTheStrings(2, true, true);
    Tfixed_lang_details32 lang = GridLanguage(u"German");
    lang.cores = TMyCanvasColourRec{}; // unusable: put in order on loading
    // LoadAFile looks for the file before it clears the slot or changes the count, so slot 1 and
    // the count of 2 must stay as they were.
    grid->LoadAFile(files.Path(u"missing.txt"), lang, 1, true);
    EXPECT_EQ(grid->number_of_languages_in_use, 2);
    EXPECT_EQ(Lines(1)[0], u"one");

    // The break after the last line must not count as a fourth line.
    files.Write(u"text.txt", "\xEF\xBB\xBFline one\r\nline two\r\nline three\r\n");
    // LoadAFile doesn't write the file name, so a name given beforehand has to survive the
    // loading.
    grid->StringArray[2].lang_and_fname_RTL.filename = u"kept";
    grid->LoadAFile(files.Path(u"text.txt"), lang, 2, false);
    EXPECT_EQ(Lines(2).Count(), 3);
    EXPECT_EQ(Lines(2)[2], u"line three");
    EXPECT_EQ(grid->StringArray[2].lang_and_fname_RTL.filename, u"kept");
    EXPECT_FALSE(UnassignedColours(grid->StringArray[2].lang_and_fname_RTL.language.cores));
    // As written: one slot in use, and that is slot 0.
    EXPECT_EQ(grid->number_of_languages_in_use, 1);
    EXPECT_FALSE(grid->ShowCol0());
    // Slot 2 holds three lines, but the rows are worked out from slot 0 alone: one line times one
    // slot, plus five spare rows.
    EXPECT_EQ(grid->RowCount(), 1 + 5);
    EXPECT_EQ(grid->GetTextOfRowForLanguage(0, 0).line, u"zero");
}

TEST_F(TextGridSetup, CopyingTakesLinesLanguagesAndSearchWordsOfAllEightSlots) {
    TTextStringGridVirtual source(nullptr);
    source.StringlistFromArray(0)->Add(u"a");
    source.StringlistFromArray(7)->Add(u"h");
    source.StringArray[7].lang_and_fname_RTL.filename = u"h.txt";
    source.StringArray[7].lang_and_fname_RTL.language = GridLanguage(u"Dutch");
    TSearch_word_format_rec word;
    word.typed_in_text = word.search_text = u"h";
    source.StringArray[7].search_info->AddOneSW(word);
    Fill(0, {u"old"});
    // Slot 3 is empty in the source, so it has to end with no lines: a list is cleared even when
    // nothing is added to it.
    Fill(3, {u"old three"});
    grid->StringArray[7].search_info->AddOneSW(word);
    grid->StringArray[7].search_info->AddOneSW(word);

    grid->CopyDataFrom(source.StringArray);
    EXPECT_EQ(Lines(0).Count(), 1);
    EXPECT_EQ(Lines(0)[0], u"a");
    EXPECT_EQ(Lines(3).Count(), 0);
    EXPECT_EQ(Lines(7)[0], u"h");
    EXPECT_EQ(grid->StringArray[7].search_info->Count(), 1);
    EXPECT_EQ(grid->StringArray[7].lang_and_fname_RTL.filename, u"h.txt");
    EXPECT_EQ(FixedWideText(grid->StringArray[7].lang_and_fname_RTL.language.nome), u"Dutch");
    // The lists stay the grid's own.
    EXPECT_NE(grid->StringlistFromArray(0), source.StringlistFromArray(0));
    // Copying leaves the count of slots in use alone, so the copied lines are not shown before
    // SetupTheStrings is called.
    EXPECT_EQ(grid->number_of_languages_in_use, 0);
}

TEST_F(TextGridSetup, ALanguageIsSetOnlyForASlotInUseAndGivesItsDirection) {
    Fill(0, {u"a"});
    Fill(1, {u"b"});
    grid->SetupTheStrings(2, true, true);
    Tfixed_lang_details32 arabic = GridLanguage(u"Arabic");
    arabic.lcid = 0x0401;
    // With two slots in use the numbers 0 and 1 are accepted; slot 2 exists but is refused.
    grid->SetOneLanguage(2, arabic);
    EXPECT_NE(FixedWideText(grid->StringArray[2].lang_and_fname_RTL.language.nome), u"Arabic");
    grid->SetOneLanguage(1, arabic);
    EXPECT_EQ(grid->LanguageFromRow(1).lcid, 0x0401u);
    EXPECT_TRUE(grid->StringArray[1].lang_and_fname_RTL.IsRTL);
    grid->SetOneLanguage(1, GridLanguage(u"English"));
    EXPECT_FALSE(grid->StringArray[1].lang_and_fname_RTL.IsRTL);

    grid->StringArray[1].lang_and_fname_RTL.filename = u"b.txt";
    // With two slots, row 3 belongs to slot 1 and row 2 to slot 0, whose file name was not set.
    EXPECT_EQ(grid->FilenameFromRow(3), u"b.txt");
    EXPECT_EQ(grid->FilenameFromRow(2), u"");
}

TEST_F(TextGridSetup, TheNumberColumnIsShownOrHiddenAndTheTextColumnTakesTheRest) {
    Fill(0, {u"a", u"b"});
    grid->SetupTheStrings(1, false, true);
    EXPECT_EQ(grid->ColWidths(0), 0);
    const int full = grid->ColWidths(1);
    grid->SetCol0Visible(true);
    EXPECT_TRUE(grid->ShowCol0());
    EXPECT_EQ(grid->ColWidths(0), 3 * 10); // " 2 "
    // Both widths give up the same pixels for the grid lines, so they differ by the number column
    // alone.
    EXPECT_EQ(grid->ColWidths(1), full - 3 * 10);
}

TEST_F(TextGridSetup, ALeftPressInsideTheGridMarksTheCellWhereADragBegins) {
    Fill(0, {u"a", u"b", u"c"});
    grid->SetupTheStrings(1, true, true);
    const TRect cell = grid->CellRect(1, 2);
    grid->MouseDownAt(mbRight, 0, cell.Left + 5, cell.Top + 2);
    EXPECT_EQ(grid->drag_row, 0);
    EXPECT_FALSE(grid->Dragging());
    grid->MouseDownAt(mbLeft, 0, cell.Left + 5, cell.Top + 2);
    EXPECT_EQ(grid->drag_row, 2);
    EXPECT_EQ(grid->drag_col, 1);
    // The press only prepares the drag; moving 35 pixels right and 38 down is what starts it.
    grid->MouseMoveAt(0, cell.Left + 40, cell.Top + 40);
    EXPECT_TRUE(grid->Dragging());
    grid->EndDrag();
    grid->MouseUpAt(mbLeft, 0, cell.Left + 40, cell.Top + 40);

    // Below the last row: nothing marked.
    grid->MouseDownAt(mbLeft, 0, 5, grid->height() - 2);
    // The press returns before it stores a cell, so the row of the earlier press is still there.
    EXPECT_EQ(grid->drag_row, 2);
}

TEST_F(TextGridSetup, TheCommandMessageIsAnsweredWithZero) {
    Fill(0, {u"a"});
    grid->SetupTheStrings(1, true, true);
    EXPECT_EQ(grid->WMUser(5002 + 5000, 0), 0);
    EXPECT_EQ(Lines(0)[0], u"a");
}

TEST_F(TextGridSetup, WhileAMeasuringPassYieldsNoCellIsDrawnAndNoSecondPassStarts) {
    TStringList& lines = Lines(0);
    // These fill rows 0 to 39. The five spare rows after them have no line and are passed over
    // before the yield, so they don't add to the count.
    for (int i = 0; i < 40; ++i)
        lines.Add(u"line");
    grid->StringArray[0].lang_and_fname_RTL.language = GridLanguage(u"English");
    int progress_calls = 0;
    auto progress = [&progress_calls](int32_t) {
        ++progress_calls;
        return true;
    };
    grid->OnLoadProgress = TProgressChangedFunct::Of(progress);

    int yields = 0;
    // Starts at -1 so that a result of 0 proves that the painting ran and left nothing dark.
    int painted_inside = -1;
    auto inside = [&] {
        // The old value is compared, so only the fourth yield goes on, in the middle of the pass.
        if (yields++ != 3)
            return;
        EXPECT_TRUE(grid->TextStringGridBusy());
        QImage image(grid->width(), grid->height(), QImage::Format_RGB32);
        grid->PaintCells(image);
        painted_inside = DarkPixels(image, TRect{0, 0, grid->width(), grid->height()});
        // Has to return at once because the grid is busy; a second pass would add yields of its
        // own to the 40 expected below.
        grid->ComputeHeightsAndWidths(true);
    };
    const TYieldProcessProc saved = Global_YieldProcessProc;
    // The hook is global, so the saved one is put back for the tests that follow.
    Global_YieldProcessProc = TYieldProcessProc::Of(inside);
    grid->SetupTheStrings(1, true, true);
    Global_YieldProcessProc = saved;
    // One yield per measured line, one pass: rows 15 and 31 report once.
    EXPECT_EQ(yields, 40);
    EXPECT_EQ(progress_calls, 2);
    EXPECT_EQ(painted_inside, 0);
    EXPECT_FALSE(grid->TextStringGridBusy());
    EXPECT_GT(DarkPixels(Paint(), grid->CellRect(1, 0)), 0);
}

} // namespace
} // namespace kn
