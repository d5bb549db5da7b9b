// Painting of result-grid cells: backgrounds, struck-out rows, custom
// colours, file states, headings and row markers, the re-reading of tall
// zudedevance rows, and dispersion plot and timeline cells.
#include "components/gridcells/tests/grid_test_support.h"
#include "genpack1/TMS_utils.h"

#include <QImage>
#include <cmath>
#include <gtest/gtest.h>
#include <set>
#include <utility>

namespace kn {
namespace {

using test_support::TGridFixture;
using test_support::TGridTestList;

// Paints cells of a result grid and compares the pixels with the colours the handler holds for
// each role. A test binds a TGridTestList whose `cells` callback fills the record of a cell, then
// either paints the whole grid with Paint() or draws one cell with handler.PrepareOutputAndDraw,
// and reads the result through PixelAt, Count or the canvas. The list has to be bound, and the
// columns sized, before a cell's rectangle is asked for. Grid row 0 is the heading, so list row 2
// is painted in grid row 3. PlotCellTest adds a replaceable record for one plot cell to the same
// fixture.
class CellPaintingTest : public ::testing::Test, public TGridFixture {
protected:
    CellPaintingTest() : TGridFixture(700, 420) { grid->show(); }

    // Binds the list and gives every column a width.
    void Show(TGridTestList& list, int width = 100) {
        // Binding comes first because the loop takes the column count from the grid as it stands
        // with this list in it.
        Bind(list);
        for (int c = 0; c < grid->ColCount(); ++c)
            grid->SetColWidths(c, width);
        // Column 0, the number column, is set last so that it is 60 wide whatever `width` was
        // asked for.
        grid->SetColWidths(0, 60);
    }

    // Pixels of the colour inside the rectangle.
    static int Count(const QImage& image, const TRect& r, TColor colour) {
        int n = 0;
        // The rectangle is cut to the image, and its right and bottom edges are exclusive, so a
        // cell that is partly out of view is counted as far as it shows and one wholly outside
        // gives 0.
        for (int y = std::max(0, r.Top); y < std::min(image.height(), r.Bottom); ++y)
            for (int x = std::max(0, r.Left); x < std::min(image.width(), r.Right); ++x)
                if (PixelAt(image, x, y) == colour)
                    ++n;
        return n;
    }

    // Expected colours are read from the handler at the moment of the check instead of being
    // written into the tests, so that a change of the colour scheme does not break them.
    TColor Colour4(TWordHandling4Colours role, TMyCanvasColourTypes kind) const {
        return handler.GetWordHandling4ColourDetails()[role].colourset.colours[kind];
    }
    TColor Colour1(TWordHandling1Colour role) const { return handler.GetWordHandling1ColourDetails()[role]; }
    // PlotCellTest replaces these features in its constructor, so there this returns the
    // replacements.
    TColor Ruler(TRulerPlotWordCloudColourTypes role) const {
        return handler.GetRulerPlotWordCloudFeatures().colours[role];
    }
    // The width of "i" in the number column's font.
    int WidthOfI() {
        // The row markers are placed at multiples of this width. It is measured on a scratch
        // bitmap with the same font and size, so the expected positions follow the fonts of the
        // machine that runs the test.
        TBitmap b;
        b.SetSize(10, 10);
        b.Canvas().Font.Name = u"Tahoma";
        b.Canvas().Font.Size = handler.FixedFontSize();
        return b.Canvas().TextWidth(u"i");
    }
};

// A text cell in the word column.
TGrid_data_rec Text(TGrid_data_rec d, const UnicodeString& text) {
    // The record comes in by value and goes back changed. Whatever the list had filled in besides
    // these three settings is kept.
    d.data_type = ddt_string;
    d.word_details[dgso_main] = text;
    d.GridHeading.alignment = default_aligned;
    return d;
}

// ---------------------------------------------------------------------------
// Backgrounds and text colours

TEST_F(CellPaintingTest, ASelectedCellIsFilledWithTheSelectedBackgroundAndGetsNoMarkers) {
    TGridTestList list(lt_word_list, grid_alph_order, 5);
    list.cells = [](std::int32_t, std::int32_t, TGrid_data_rec d) { return Text(d, u""); };
    Show(list);
    TBitmap bitmap;
    // Drawing on a bitmap of its own keeps the pixel coordinates independent of where the grid has
    // put the cell.
    bitmap.SetSize(60, 30);
    const TRect r{0, 0, 60, 30};
    // Column 0 of a matched row: the marker block, unless selected.
    grid->On_DataTweak = [](TObject*, int, int col, int, TGrid_alternatives, TGrid_data_rec& d) {
        // The mark is set on the column 0 cell in both draws that follow, so the selected flag is
        // the only thing that differs between them.
        if (col == 0)
            d.matched = true;
    };
    handler.PrepareOutputAndDraw(bitmap.Canvas(), r, 0, 2, false);
    // The point (1, 15) is at the left edge, half way up the 30-pixel cell, where the marker block
    // is drawn. The next draw must leave the selected background at the same point.
    EXPECT_EQ(bitmap.Canvas().Pixel(1, 15), Ruler(rpc_matched));
    handler.PrepareOutputAndDraw(bitmap.Canvas(), r, 0, 2, true);
    EXPECT_EQ(bitmap.Canvas().Pixel(1, 15), Colour4(wh_normal_text, tct_selected_background));
    // The point (58, 28) is near the opposite corner, which shows that the fill reaches across the
    // cell and not only over the marker's place.
    EXPECT_EQ(bitmap.Canvas().Pixel(58, 28), Colour4(wh_normal_text, tct_selected_background));
    // A data cell not selected: the normal background.
    handler.PrepareOutputAndDraw(bitmap.Canvas(), r, 2, 2, false);
    EXPECT_EQ(bitmap.Canvas().Pixel(58, 28), Colour4(wh_normal_text, tct_background));
}

TEST_F(CellPaintingTest, MonochromePrintingPaintsNoBackground) {
    TGridTestList list(lt_word_list, grid_alph_order, 5);
    list.cells = [](std::int32_t, std::int32_t, TGrid_data_rec d) { return Text(d, u""); };
    Show(list);
    TBitmap bitmap;
    bitmap.SetSize(60, 30);
    const TRect r{0, 0, 60, 30};
    // Monochrome is tried in printer mode. The mode stays the same for both draws below, so the
    // second one shows that the preference, and not the mode, decides about the background.
    grid->SetOutputMode(pra_printer);
    handler.PrintOrganiser()->IniPreferences.monochrome = 1;
    // The cell is filled with green beforehand. If nothing paints the background the green
    // survives, and if something does, it is covered.
    bitmap.Canvas().Brush.Color = 0x00FF00;
    bitmap.Canvas().FillRect(r);
    handler.PrepareOutputAndDraw(bitmap.Canvas(), r, 2, 2, false);
    EXPECT_EQ(bitmap.Canvas().Pixel(58, 28), 0x00FF00);
    handler.PrintOrganiser()->IniPreferences.monochrome = 0;
    handler.PrepareOutputAndDraw(bitmap.Canvas(), r, 2, 2, false);
    EXPECT_EQ(bitmap.Canvas().Pixel(58, 28), Colour4(wh_normal_text, tct_background));
}

TEST_F(CellPaintingTest, DeletedAndJoinedElsewhereRowsAreStruckOutInTheDeletedColours) {
    TGridTestList list(lt_word_list, grid_alph_order, 6);
    list.cells = [](std::int32_t, std::int32_t row, TGrid_data_rec d) {
        // The callback counts rows from 0 below the heading. List row 2 (deleted) is therefore
        // grid row 3, list row 3 (joined elsewhere) is grid row 4, and grid row 5 is an ordinary
        // row for comparison.
        d = Text(d, u"WWWWWWWW");
        d.deleted = row == 2;
        d.joined_elsewhere = row == 3;
        return d;
    };
    Show(list, 160);
    const QImage image = Paint();
    for (int row : {3, 4, 5}) {
        SCOPED_TRACE(row);
        const TRect r = grid->CellRect(2, row);
        const bool struck = row != 5;
        // Only pixels of exactly this colour count, so blended edges of letters are left out. The
        // eight wide letters give well over the ten pixels that are taken to mean text in that
        // colour.
        EXPECT_EQ(Count(image, r, Colour4(wh_deleted, tct_text)) > 10, struck);
        EXPECT_EQ(Count(image, r, Colour4(wh_normal_text, tct_text)) > 10, !struck);
        // ThisCellData() describes the cell handled last, so the cell is drawn once more by itself
        // before its typefaces are read.
        handler.PrepareOutputAndDraw(grid->Canvas(), r, 2, row, false);
        EXPECT_EQ(handler.ThisCellData().GridHeading.typefaces.Contains(tf_strikeout), struck);
    }
}

TEST_F(CellPaintingTest, ACustomBackgroundOfBlackPaintsTheNormalBackground) {
    TGridTestList list(lt_word_list, grid_alph_order, 6);
    // The callback holds this by reference, so assigning a new colour takes effect at the next
    // Paint() without binding the list again.
    TColor custom = 0;
    list.cells = [&](std::int32_t, std::int32_t, TGrid_data_rec d) {
        d = Text(d, u"");
        d.GridHeading.has_custom_colours = 1;
        d.GridHeading.user_specified_background = custom;
        return d;
    };
    Show(list);
    const TRect r = grid->CellRect(2, 3);
    // The cell is marked as having custom colours in both paints. Only the value differs: 0 counts
    // as no background of its own, while 0x00AA00 is painted as given. The pixel lies two in from
    // the lower right corner, clear of the cell's edge.
    EXPECT_EQ(PixelAt(Paint(), r.Right - 2, r.Bottom - 2), Colour4(wh_normal_text, tct_background));
    custom = 0x00AA00;
    EXPECT_EQ(PixelAt(Paint(), r.Right - 2, r.Bottom - 2), 0x00AA00);
}

TEST_F(CellPaintingTest, FileStatesOfTheFileNameList) {
    TGridTestList files(lt_filename_list, grid_filenames, 6);
    files.cells = [](std::int32_t, std::int32_t row, TGrid_data_rec d) {
        d = Text(d, u"WWWWWWWW");
        // List rows 2, 3 and 4 become grid rows 3, 4 and 5. A moved file is struck out in the
        // deleted colour, an unknown one takes the tag colour without a strike, and an existing
        // one looks normal.
        d.FileStatus = row == 2 ? fs_moved : row == 3 ? fs_unknown : fs_exists;
        return d;
    };
    Show(files, 160);
    const QImage image = Paint();
    struct Case {
        int row;
        bool struck;
        TColor colour;
    };
    for (const Case& c :
         {Case{3, true, Colour4(wh_deleted, tct_text)}, Case{4, false, Colour4(wh_tags, tct_text)},
          Case{5, false, Colour4(wh_normal_text, tct_text)}}) {
        SCOPED_TRACE(c.row);
        const TRect r = grid->CellRect(1, c.row);
        EXPECT_GT(Count(image, r, c.colour), 10);
        handler.PrepareOutputAndDraw(grid->Canvas(), r, 1, c.row, false);
        EXPECT_EQ(handler.ThisCellData().GridHeading.typefaces.Contains(tf_strikeout), c.struck);
    }
}

// ---------------------------------------------------------------------------
// Headings and row markers

TEST_F(CellPaintingTest, TheSortTriangleShowsTheDirectionUnlessInFrequencyOrder) {
    TGridTestList list(lt_word_list, grid_alph_order, 4);
    TGrid_head32 h;
    // GetDatum fills a local heading, so the change has to be written back with SetDatum. This is
    // done before Show() so that the grid is bound to a list that already has it.
    list.GridHeadings()->GetDatum(2, h);
    h.SortStateAscending = falso;
    list.GridHeadings()->SetDatum(2, h);
    Show(list);
    const TRect r = grid->CellRect(2, 0);
    const TColor colour = Colour1(wh_sort_triangle);
    // Where the triangle's own routine puts its pixels.
    const auto triangle = [&](bool down) {
        TBitmap b;
        // The bitmap is as large as the grid, so the heading's rectangle means the same
        // coordinates here as in the painted image and the two sets of points can be compared
        // directly.
        b.SetSize(grid->width(), grid->height());
        ComputeTriangleAndDrawit(b.Canvas(), colour, r, down);
        std::set<std::pair<int, int>> points;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                if (b.Canvas().Pixel(x, y) == colour)
                    points.emplace(x, y);
        return points;
    };
    std::set<std::pair<int, int>> painted;
    const QImage image = Paint();
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            if (PixelAt(image, x, y) == colour)
                painted.emplace(x, y);
    // Two empty sets would compare equal, so the comparison below means something only when a
    // triangle was painted.
    ASSERT_FALSE(painted.empty());
    // A column whose SortStateAscending is falso gets the triangle drawn with `down` true. The
    // check against the other direction shows that the two shapes really differ.
    EXPECT_EQ(painted, triangle(true));
    EXPECT_NE(painted, triangle(false));
    EXPECT_EQ(Count(image, grid->CellRect(3, 0), colour), 0); // not sorted

    // The heading still carries its sort state. The display kind alone takes the triangle away.
    grid->SetKindOfDisplay(grid_freq_order);
    EXPECT_EQ(Count(Paint(), r, colour), 0);
}

TEST_F(CellPaintingTest, RowMarkersOfTheNumberColumn) {
    TGridTestList list(lt_word_list, grid_alph_order, 6);
    Show(list);
    // The marks as the tweak gives them (it sees list rows from 0).
    grid->On_DataTweak = [](TObject*, int, int col, int row, TGrid_alternatives, TGrid_data_rec& d) {
        // Rows 2 and 3 here are grid rows 3 and 4, which are the rows whose rectangles are
        // measured below.
        if (col == 0 && row == 2)
            d.matched = true;
        if (col == 0 && row == 3) {
            d.bookmark = 3;
            d.marcacao = 1;
        }
    };
    const QImage image = Paint();
    // The offsets count in units of this width. With a width of 4, the matched block would cover
    // pixels 0 to 3 from the cell's left edge and the marked block pixels 8 to 15.
    const int w = WidthOfI();
    ASSERT_GT(w, 0);
    const TRect matched = grid->CellRect(0, 3);
    const int mid = (matched.Top + matched.Bottom) / 2;
    EXPECT_EQ(PixelAt(image, matched.Left, mid), Ruler(rpc_matched));
    // This is the last pixel of the block. The next check, one pixel further right, fixes its
    // width at exactly one unit.
    EXPECT_EQ(PixelAt(image, matched.Left + w - 1, mid), Ruler(rpc_matched));
    EXPECT_NE(PixelAt(image, matched.Left + w, mid), Ruler(rpc_matched));
    const TRect marked = grid->CellRect(0, 4);
    const int mid4 = (marked.Top + marked.Bottom) / 2;
    // The marked block starts two units in and is two units wide, which leaves the space between
    // the two blocks for the bookmark's digit.
    EXPECT_EQ(PixelAt(image, marked.Left + 2 * w, mid4), Ruler(rpc_marked_head));
    EXPECT_EQ(PixelAt(image, marked.Left + 4 * w - 1, mid4), Ruler(rpc_marked_head));
    EXPECT_NE(PixelAt(image, marked.Left + 4 * w, mid4), Ruler(rpc_marked_head));
    EXPECT_NE(PixelAt(image, marked.Left + 2 * w, marked.Top), Ruler(rpc_marked_head)); // from top + 1
    // The bookmark's digit in the sort-triangle colour, from (left + w, top + 2).
    const TRect digit{marked.Left + w, marked.Top + 2, marked.Left + w + 12, marked.Bottom};
    // The shape of the digit depends on the font, so the test asks only that some of its colour
    // appears in its place and, below, that none appears in the top two pixel rows.
    EXPECT_GT(Count(image, digit, Colour1(wh_sort_triangle)), 0);
    EXPECT_EQ(
        Count(image, TRect{marked.Left, marked.Top, marked.Right, marked.Top + 2}, Colour1(wh_sort_triangle)),
        0);
    // Unmarked rows get nothing.
    EXPECT_EQ(Count(image, grid->CellRect(0, 5), Ruler(rpc_matched)), 0);
}

TEST_F(CellPaintingTest, ATallRowAsksForALongerLineAtMostElevenTimes) {
    TGridTestList list(lt_zudedevance_list, grid_zudedevance, 4);
    list.cells = [](std::int32_t, std::int32_t, TGrid_data_rec d) {
        d.data_type = ddt_string;
        d.GridHeading.alignment = conc_aligned;
        // The full text is only a little longer than the shown text, so a tall row has reason to
        // ask for a longer line.
        d.tindral_full_length_text = u"a cat ";
        d.word_details[dgso_main] = u"a cat";
        d.zudedevance_midpoint = 3;
        d.zudedevance_hit_len = 3;
        return d;
    };
    Show(list, 400);
    // Row 3 is made five lines high, while row 2 keeps its default height and serves as the
    // comparison at the end.
    grid->SetRowHeights(3, grid->DefaultRowHeight() * 5);
    int asked = 0;
    int longer_at = 0;
    // The source has to be reported as available before the re-reading event is of any use.
    grid->On_SourceFileNeededAndAvailable = [](TObject*, int, int) { return true; };
    grid->On_SourceFileReRead = [&](TObject*, int col, int row) {
        ++asked;
        TGrid_data_rec d = list.DrawgridDataRec(col, row, grid_zudedevance);
        // The longer line is given only at the ask whose number equals longer_at. Counting starts
        // at 1, so a longer_at of 0 means that the text never grows.
        if (asked == longer_at)
            d.tindral_full_length_text = u"the long line with a cat in it ";
        return d;
    };
    const TRect r = grid->CellRect(1, 3);
    // With the longer line at the fourth ask the handler stops at 4. When each answer brings the
    // same short text it gives up after 11, which keeps one draw from asking for ever.
    for (const auto& [at, expected] : {std::pair{4, 4}, std::pair{0, 11}}) {
        asked = 0;
        longer_at = at;
        handler.PrepareOutputAndDraw(grid->Canvas(), r, 1, 3, false);
        EXPECT_EQ(asked, expected) << at;
    }
    // A row of ordinary height asks for nothing.
    asked = 0;
    handler.PrepareOutputAndDraw(grid->Canvas(), grid->CellRect(1, 2), 1, 2, false);
    EXPECT_EQ(asked, 0);
}

// ---------------------------------------------------------------------------
// Plot and timeline cells

class PlotCellTest : public CellPaintingTest {
protected:
    // The list is a member of this class and does not exist while the base constructor runs, so it
    // can be bound only in this body.
    PlotCellTest() : list(lt_zudedevance_plot_list, grid_conc_plot, 4) {
        // Column 2 hands out `record` as it is when the cell is read. A test therefore assigns a
        // new record and paints again, with nothing to rebind.
        list.cells = [this](std::int32_t col, std::int32_t, TGrid_data_rec d) {
            if (col == 2)
                return record;
            return Text(d, u"");
        };
        Show(list);
        handler.SetRulerPlotWordCloudFeatures(test_support::PlainRulerColours());
    }
    // The rectangle is computed at each call, so a test that changes a row height or column width
    // has to ask for it again.
    TRect Cell() const { return grid->CellRect(2, 3); }
    static TGrid_data_rec Plot(std::vector<std::uint32_t> positions, int words, int biggest) {
        TGrid_data_rec d;
        d.data_type = ddt_plot;
        d.DataOK = true;
        for (std::uint32_t p : positions)
            d.plot_data.positions.push_back(TV2GeneralPlotDataRec{p, {}});
        // The words in the file are the scale of an ordinary plot. Those in the biggest file
        // matter when the plots are uniform.
        d.plot_data.words_in_file = words;
        d.plot_data.words_in_biggest_file = biggest;
        return d;
    }
    TGridTestList list;
    TGrid_data_rec record;
};

TEST_F(PlotCellTest, ThreeHitsOnOneColumnMarkTheNextHitWithAnOverspill) {
    // The cell is 100 pixels wide, so word 10 of 100 falls at 10 x 99 / 100 = 9.9, rounded to
    // pixel 10, and word 40 at 39.6, rounded to 40. The three hits on pixel 10 show only as an
    // overspill beside the next mark.
    record = Plot({10, 10, 10, 40}, 100, 100);
    QImage image = Paint();
    TRect r = Cell();
    const int mid = (r.Top + r.Bottom) / 2;
    EXPECT_EQ(PixelAt(image, r.Left + 10, mid), Ruler(rpc_plotmarks));
    EXPECT_EQ(PixelAt(image, r.Left + 40, mid), Ruler(rpc_plotmarks));
    // The overspill may stand on either side of the mark, so one side is enough.
    const bool overspill_beside = PixelAt(image, r.Left + 39, mid) == Ruler(rpc_plot_overspill) ||
                                  PixelAt(image, r.Left + 41, mid) == Ruler(rpc_plot_overspill);
    EXPECT_TRUE(overspill_beside);
    EXPECT_EQ(PixelAt(image, r.Left, mid), Ruler(rpc_margins));
    EXPECT_EQ(Count(image, TRect{r.Left, r.Top, r.Left + 30, r.Bottom}, Ruler(rpc_plot_overspill)), 0);

    // Two hits on one pixel column are too few for an overspill. The run has to be three long.
    record = Plot({10, 10, 40}, 100, 100);
    image = Paint();
    EXPECT_EQ(PixelAt(image, r.Left + 40, mid), Ruler(rpc_plotmarks));
    EXPECT_EQ(Count(image, r, Ruler(rpc_plot_overspill)), 0);

    // A run that reaches the last position draws only its own mark.
    record = Plot({10, 40, 40, 40}, 100, 100);
    image = Paint();
    EXPECT_EQ(Count(image, r, Ruler(rpc_plot_overspill)), 0);

    // With no hits the margins are left out as well, although the record is marked as having its
    // data.
    record = Plot({}, 100, 100);
    image = Paint();
    EXPECT_EQ(Count(image, r, Ruler(rpc_margins)), 0);
}

// A hit at word n of N is drawn at n/N of the plot's width: the last
// word's at the cell's last column of pixels, inside the cell, and nothing
// at the left edge but the margin.
TEST_F(PlotCellTest, AHitAtWordNOfNIsDrawnAtItsShareOfTheWidth) {
    record = Plot({1, 31, 34, 50}, 50, 50);
    QImage image = Paint();
    const TRect r = Cell();
    // The expected offsets are worked out for this width, so a different one should stop the test
    // here rather than fail in each comparison.
    ASSERT_EQ(r.Width(), 100);
    const int mid = (r.Top + r.Bottom) / 2;
    const int last = r.Width() - 1;
    std::set<int> marked;
    for (int x = r.Left; x < r.Right; ++x)
        if (PixelAt(image, x, mid) == Ruler(rpc_plotmarks))
            marked.insert(x - r.Left);
    // The scale runs to the last pixel, 99, and not to the width. Word 1 of 50 is at 1.98, so 2;
    // word 31 at 61.38, so 61; word 34 at 67.32, so 67; and word 50 at 99.
    const auto at = [&](int n, int of) { return static_cast<int>(std::lround(double(n) * last / of)); };
    const std::set<int> expected = {at(1, 50), at(31, 50), at(34, 50), last};
    EXPECT_EQ(marked, expected);

    // One hit, at the last of 61 words.
    record = Plot({61}, 61, 61);
    image = Paint();
    marked.clear();
    for (int x = r.Left; x < r.Right; ++x)
        if (PixelAt(image, x, mid) == Ruler(rpc_plotmarks))
            marked.insert(x - r.Left);
    EXPECT_EQ(marked, std::set<int>{last});
}

TEST_F(PlotCellTest, UniformPlotsShareTheScaleOfTheBiggestFile) {
    grid->SetColWidths(2, 200);
    grid->Uniform_plot = true;
    // The scale is the biggest file's 1000 words, so word 500 falls at 500 x 199 / 1000 = 99.5,
    // rounded to pixel 100. On the file's own scale it would be at the right edge, pixel 199.
    record = Plot({500}, 500, 1000);
    QImage image = Paint();
    TRect r = Cell();
    ASSERT_EQ(r.Width(), 200);
    EXPECT_EQ(PixelAt(image, r.Left + 100, r.Top), Ruler(rpc_margins));
    EXPECT_EQ(PixelAt(image, r.Left + 100, (r.Top + r.Bottom) / 2), Ruler(rpc_plotmarks));
    EXPECT_NE(PixelAt(image, r.Right, (r.Top + r.Bottom) / 2), Ruler(rpc_margins));

    // Three lines to a 60-pixel row: the marks take the middle line.
    grid->SetPreferredLinesPerRow(3);
    // Each of the three lines gets 20 pixels, so the middle line covers pixels 20 to 39. The mark
    // keeps two pixels clear at both ends and runs from 22 to 37, which is r.Bottom - 23.
    grid->SetRowHeights(3, 60);
    image = Paint();
    r = Cell();
    ASSERT_EQ(r.Height(), 60);
    const int x = r.Left + 100;
    EXPECT_NE(PixelAt(image, x, r.Top + 21), Ruler(rpc_plotmarks));
    EXPECT_EQ(PixelAt(image, x, r.Top + 22), Ruler(rpc_plotmarks));
    EXPECT_EQ(PixelAt(image, x, r.Bottom - 23), Ruler(rpc_plotmarks));
    EXPECT_NE(PixelAt(image, x, r.Bottom - 22), Ruler(rpc_plotmarks));
}

TEST_F(PlotCellTest, TimelineBlobsAndBars) {
    const auto timeline = [](std::vector<std::pair<std::uint32_t, std::uint32_t>> periods,
                             std::uint32_t max_hits = 0) {
        TGrid_data_rec d;
        d.data_type = ddt_dateplot;
        d.DataOK = true;
        TTimeLineDataRec& t = d.timeline_data;
        t.plotbasis = 0;
        t.periods = static_cast<std::uint32_t>(periods.size());
        t.start_date = 2451545.0 + 4500 * 365.25;
        // The time span grows with the list of periods, 365 for each one, so two periods give 730.
        t.finish_date = t.start_date + 365 * periods.size();
        for (const auto& [hits, words] : periods) {
            t.hitsandWCounts.push_back(THitAndWordCountRec{hits, words});
            t.wordcount_total += words;
            // The record is packed: its fields are copied out, never bound
            // to a reference.
            const auto most_words = t.max_wordcount;
            const auto most_hits = t.max_hits;
            t.max_wordcount = std::max(most_words, words);
            t.max_hits = std::max(most_hits, hits);
        }
        // A given maximum replaces the one found in the periods. Hits of 5 can so be shown as half
        // of 10 instead of as the full size.
        if (max_hits > 0)
            t.max_hits = max_hits;
        return d;
    };
    const TColor blob = GetABaseTMSTextColour_MOSTFREQUENT(Global_TMSStyle);
    // The height of the hits blobs, which all stand half way up the row.
    const auto blob_height = [&](const QImage& image, const TRect& r) {
        // The limits start crossed over. If no blob is found the result is minus the row's height,
        // which cannot match an expected height.
        int top = r.Bottom;
        int bottom = r.Top - 1;
        // The scan goes on a little below the row so that a blob reaching over the edge is
        // measured whole.
        for (int y = r.Top; y <= r.Bottom + 4 && y < image.height(); ++y)
            for (int x = r.Left; x < r.Right; ++x)
                if (PixelAt(image, x, y) == blob) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        return bottom - top + 1;
    };
    grid->SetPreferredLinesPerRow(2);
    grid->SetRowHeights(3, 40);
    // Five hits against a maximum of 10 are used in both cases. Only the number of periods
    // differs: two share the 100-pixel cell at 50 pixels each, three at about 33, and the blob
    // shrinks from 6 pixels to 4.
    record = timeline({{5, 100}, {5, 100}}, 10);
    EXPECT_EQ(blob_height(Paint(), Cell()), 6);
    record = timeline({{5, 100}, {5, 100}, {5, 100}}, 10);
    EXPECT_EQ(blob_height(Paint(), Cell()), 4);

    // Two lines to a 40-pixel row: a full period's bar is 20 pixels high.
    record = timeline({{0, 1000}, {0, 10}});
    const QImage image = Paint();
    const TRect r = Cell();
    // Each of the two periods has 50 pixels, so offset 20 is inside the first bar and offset 70,
    // used at the end, inside the second.
    const int bar_x = r.Left + 20;
    // The bar of 20 pixels has its top row in the blob colour and is filled with the other colour
    // below. The row above it, at r.Bottom - 21, must have neither.
    EXPECT_EQ(PixelAt(image, bar_x, r.Bottom - 20), Colour1(wh_timeline_quantity_blob));
    EXPECT_EQ(PixelAt(image, bar_x, r.Bottom - 10), Colour1(wh_timeline_quantity_fill));
    EXPECT_NE(PixelAt(image, bar_x, r.Bottom - 21), Colour1(wh_timeline_quantity_blob));
    EXPECT_NE(PixelAt(image, bar_x, r.Bottom - 21), Colour1(wh_timeline_quantity_fill));
    // The small period's bar is one pixel high.
    EXPECT_NE(PixelAt(image, r.Left + 70, r.Bottom - 3), Colour1(wh_timeline_quantity_fill));
}

} // namespace
} // namespace kn
