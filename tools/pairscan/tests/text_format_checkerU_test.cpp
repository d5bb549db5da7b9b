/*
 * Checks the column and row chooser at two levels: first the plain functions that cut lines,
 * choose colours and build texts, then the dialog that uses them. The dialog tests write their
 * input into a folder emptied before each test and open the form through Open, which sets the file
 * name and column range before ShowModal because the form reads both while it is being shown.
 * Message boxes are answered from a queue, and their transcript tells whether the preview failed.
 */
#include "platform/ui/message_box.h"
#include "platform/ui/qt/controls.h"
#include "tindral/frame/tests/frame_fixture.h"
#include "tools/pairscan/text_format_checkerU.h"
#include "tools/pairscan/text_format_checkerU_logic.h"

#include <QImage>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace kn {
namespace {

namespace fs = std::filesystem;
using test_support::FrameFixture;

TEST(ChooseColsAndRowsLogic, TheFirstLinesAreCutAtTheirTabs) {
    TStringList lines;
    lines.Add(u"  plain line  ");
    lines.Add(u"a\tb\t\tc");
    lines.Add(u"x\ty");
    const TPreviewCells cells = PreviewCells(lines);
    // The widest row decides: the second line has three tabs and so four cells, the third of them
    // empty because two tabs stand side by side.
    EXPECT_EQ(cells.columns, 4);
    ASSERT_EQ(cells.rows.size(), 3u);
    EXPECT_EQ(cells.rows[0], (std::vector<UnicodeString>{u"plain line"}));
    EXPECT_EQ(cells.rows[1], (std::vector<UnicodeString>{u"a", u"b", u"", u"c"}));
    TStringList many;
    for (int i = 0; i < 100; ++i)
        many.Add(u"w\t1");
    // A hundred lines go in, so the count of 21 comes from the preview's limit and not from the
    // input.
    EXPECT_EQ(PreviewCells(many).rows.size(), 21u);
}

TEST(ChooseColsAndRowsLogic, TheWordAndFrequencyColumnsAreWhiteFromTheFirstRowOn) {
    // Column 2, row 3: grid columns 2 and 3 from row 3 on.
    for (int k = 1; k <= 5; ++k)
        for (int j = 1; j <= 5; ++j)
            EXPECT_EQ(ChooserCellColour(k, j, 2, 3),
                      (k == 2 || k == 3) && j >= 3 ? kChosenCellColour : kOtherCellColour)
                << k << "," << j;
    EXPECT_EQ(ColumnRangeLabel(2), u"and 3");
    EXPECT_EQ(ColumnRangeLabel(1), u"and 2");
    EXPECT_EQ(PreviewProblemText(u"words.txt", 2), u"\"words.txt\" not found");
    // The same file name as above, but a range of 0 takes precedence and gives the other text.
    EXPECT_EQ(PreviewProblemText(u"words.txt", 0), u"Must set column range");
}

class ChooseColsAndRowsTest : public FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        root_ = TempFolder() + "/choose_cols";
        // Clears what an interrupted earlier run may have left behind.
        fs::remove_all(root_);
        fs::create_directories(root_);
        dialog_ = std::make_unique<TFormChooseColsAndRows>(nullptr);
    }
    void TearDown() override {
        // The dialog goes before the base fixture is torn down, the reverse of the order in SetUp.
        dialog_.reset();
        fs::remove_all(root_);
        FrameFixture::TearDown();
    }
    // Line i reads "word<i>", i and "x" between tabs, so a file has three columns and grid row 20,
    // counted from 0, holds word21. Binary mode keeps each line end as written, and the stream
    // closes on return, before a caller can open the file.
    UnicodeString WriteLines(const std::string& name, int count) const {
        std::ofstream out(root_ + "/" + name, std::ios::binary);
        for (int i = 1; i <= count; ++i)
            out << "word" << i << "\t" << i << "\tx\r\n";
        return Utf8ToUtf16(root_ + "/" + name);
    }
    // Shows the dialog as the window does and answers OK.
    std::vector<ShownMessageBox> Open(const UnicodeString& file, std::int32_t range) {
        MessageBoxTestMode boxes;
        // Two answers are queued because a failed preview adds a second entry to the transcript:
        // the dialog comes first, the error box at index 1. A preview that loads leaves one entry.
        boxes.QueueAnswers({mrOk, mrOk});
        dialog_->filename = file;
        dialog_->SetColumnRangeAllowed(range);
        EXPECT_EQ(dialog_->ShowModal(), mrOk);
        return boxes.Transcript();
    }

    std::string root_;
    std::unique_ptr<TFormChooseColsAndRows> dialog_;
};

TEST_F(ChooseColsAndRowsTest, APreviewShowsAtMostTwentyOneRowsCutIntoCells) {
    EXPECT_EQ(Open(WriteLines("long.txt", 100), 2).size(), 1u);
    EXPECT_EQ(dialog_->StringGrid1->RowCount(), 21);
    EXPECT_EQ(dialog_->StringGrid1->ColCount(), 3);
    EXPECT_EQ(dialog_->StringGrid1->Cells(0, 20), u"word21");
    EXPECT_EQ(dialog_->StringGrid1->Cells(1, 0), u"1");
    // Opening the same dialog again with a shorter file shows that the 21 rows of the first one do
    // not stay.
    Open(WriteLines("short.txt", 5), 2);
    EXPECT_EQ(dialog_->StringGrid1->RowCount(), 5);
}

TEST_F(ChooseColsAndRowsTest, TheChosenColumnsArePaintedWhiteAndTheLabelNamesTheSecond) {
    Open(WriteLines("w.txt", 6), 2);
    dialog_->Show();
    // The dialog was already opened with column 1 and its label filled for that, so "and 3" below
    // comes from the change handler.
    dialog_->ElSpinEditColumnStart->SetValue(2);
    dialog_->ElSpinEditRowStart->SetValue(3);
    EXPECT_EQ(dialog_->Label4->Caption(), u"and 3");
    TStringGrid& grid = *dialog_->StringGrid1;
    // Wide enough for three columns of 100 pixels, so that every cell sampled below lies inside
    // the image.
    grid.SetBounds(0, 0, 700, 300);
    grid.SetDefaultColWidth(100);
    QImage image(grid.width(), grid.height(), QImage::Format_RGB32);
    grid.PaintCells(image);
    // A pixel right of each cell's text, where only the background shows.
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 6; ++row) {
            const TRect cell = grid.CellRect(col, row);
            ASSERT_GT(cell.Right, cell.Left);
            const QRgb pixel = image.pixel(cell.Right - 3, cell.Bottom - 3);
            // The loop counts from 0 and the spins from 1: column 2 means grid columns 1 and 2,
            // and row 3 means index 2 onwards.
            const bool chosen = (col == 1 || col == 2) && row >= 2;
            EXPECT_EQ(qRgb(qRed(pixel), qGreen(pixel), qBlue(pixel)),
                      chosen ? qRgb(255, 255, 255) : qRgb(128, 128, 128))
                << col << "," << row;
        }
    dialog_->Close();
}

TEST_F(ChooseColsAndRowsTest, AMissingFileOrRangeIsToldAndTheDialogStillOpens) {
    const std::vector<ShownMessageBox> missing = Open(u"words.txt", 2);
    ASSERT_EQ(missing.size(), 2u);
    EXPECT_EQ(missing[1].Text, u"\"words.txt\" not found");
    EXPECT_EQ(missing[1].ButtonSet, mbOKOnly);
    // This file exists, so the missing range alone causes the second box.
    const std::vector<ShownMessageBox> no_range = Open(WriteLines("w.txt", 3), 0);
    ASSERT_EQ(no_range.size(), 2u);
    EXPECT_EQ(no_range[1].Text, u"Must set column range");
    EXPECT_EQ(dialog_->StringGrid1->RowCount(), 0);
}

} // namespace
} // namespace kn
