// Printing a result grid: the header and footer texts, how rows are laid
// out on pages, the preview's cut of columns wider than the page, and a
// printed document's pages.
#include "components/gridcells/tests/grid_test_support.h"
#include "genpack1/tests/fake_printer.h"
#include "platform/ui/qt/printer.h"
#include "platform/win/instance.h"

#include <QImage>
#include <ctime>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <regex>
#include <string>

namespace kn {
namespace {

using test_support::FakePrinter;
using test_support::TGridFixture;
using test_support::TGridTestList;

constexpr TColor kPurple = 0x800080;
constexpr TColor kWhite = 0xFFFFFF;

class GridPrinting : public ::testing::Test, public TGridFixture {
protected:
    void SetUp() override {
        SetPrinterFacts(&printer);
        organiser().GetCurrentPrinterInfo();
        list.cells = [](std::int32_t col, std::int32_t row, TGrid_data_rec d) {
            d.data_type = ddt_string;
            d.word_details[dgso_main] = u"c" + IntToStr(col) + u"r" + IntToStr(row);
            return d;
        };
        Bind(list);
        grid->SetDefaultRowHeight(20);
    }
    void TearDown() override { SetPrinterFacts(nullptr); }

    TPrinterOrganiser& organiser() { return *handler.PrintOrganiser(); }

    FakePrinter printer;
    TGridTestList list{lt_word_list, grid_alph_order, 11};
};

TEST_F(GridPrinting, HeaderTextsTakeTodaysDateAndThePageOfThePages) {
    // Today's date as "dd mmm yyyy", with English month abbreviations.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char today[32];
    std::snprintf(today, sizeof today, "%02d %s %04d", local.tm_mday, kMonths[local.tm_mon],
                  local.tm_year + 1900);

    EXPECT_EQ(Utf16ToUtf8(grid->PrintFormattedHeaderOrFooter(u"<date> p <page number>", 2, 5)),
              std::string(today) + " p 2 / 5");
    // Without a page number the mark stays.
    EXPECT_EQ(grid->PrintFormattedHeaderOrFooter(u"p <page number>", 0, 5), u"p <page number>");
    EXPECT_EQ(grid->PrintFormattedHeaderOrFooter(u"<page number>/<page number>", 3, 3), u"3 / 3/3 / 3");
}

TEST_F(GridPrinting, AGridThatFitsOnOnePageGivesItsRowCount) {
    ASSERT_EQ(organiser().prec.PrinterPrint_to_height, 5400); // 9 of 11 printable inches at 600 dpi
    EXPECT_EQ(grid->PrintComputePageSizes(), grid->RowCount());
    EXPECT_EQ(grid->print_pre_output.total_pages, 1);
    EXPECT_EQ(grid->print_pre_output.pg_start_line, (std::vector<std::int32_t>{0, grid->RowCount()}));
    EXPECT_EQ(grid->print_pre_output.current_page, 0);
    EXPECT_FLOAT_EQ(grid->print_rec.PrintToScreenRatio, 6.25f);
}

TEST_F(GridPrinting, EachPageHoldsNoMoreRowsThanFitAndKnowsTheSelectionsPages) {
    ASSERT_EQ(grid->RowCount(), 12);
    // Rows of 21 pixels are 131 dots (rounded from 131.25): five fit in 655.
    organiser().prec.PrinterPrint_to_height = 655;
    grid->SetRow(7);
    grid->SetSelection(TGridRect{1, 6, 2, 11});
    EXPECT_EQ(grid->PrintComputePageSizes(), 5);
    EXPECT_EQ(grid->print_pre_output.pg_start_line, (std::vector<std::int32_t>{0, 5, 10, 12}));
    EXPECT_EQ(grid->print_pre_output.total_pages, 3);
    EXPECT_EQ(organiser().PR_Choice.first_page, 1);
    EXPECT_EQ(organiser().PR_Choice.last_page, 2);
    EXPECT_EQ(organiser().PR_Choice.Selection, (TRect{1, 6, 2, 11}));
    EXPECT_EQ(grid->print_pre_output.current_page, 1);

    // A header takes the room of two heading rows (262 dots) off each page,
    // leaving room for three rows.
    organiser().SetHeaderOrFooterAndWanted(u"head", true, true);
    EXPECT_EQ(grid->PrintComputePageSizes(), 3);
    EXPECT_EQ(grid->print_pre_output.pg_start_line, (std::vector<std::int32_t>{0, 3, 6, 9, 12}));
    EXPECT_EQ(grid->print_pre_output.total_pages, 4);
}

TEST_F(GridPrinting, ThePreviewPrintsTheLeadingColumnsThatFitAndMarksTheCut) {
    // The printable part is 25 to 178 mm across: 94 to 673 pixels at 96 dpi.
    const int widths[] = {30, 200, 200, 200, 200};
    for (int c = 0; c < grid->ColCount(); ++c)
        grid->SetColWidths(c, c < 5 ? widths[c] : 200);
    grid->PrintComputePageSizes();
    organiser().SetDefaultChoices(grid->ColCount(), 0, grid->print_pre_output.total_pages);
    TBitmap page;
    page.SetSize(800, 1100);
    grid->SetOutputMode(pra_print_preview);
    grid->PrintOutputAPage(page.Canvas(), 0, false);
    grid->SetOutputMode(pra_screen);
    EXPECT_TRUE(grid->print_pre_output.preview_success);
    // The top of the printable part (25 mm) is 94 pixels down; row 1 is the
    // second row, 21 pixels below.
    const int y = 94 + 21 + 10;
    const TColor data_background = TGridFixture::PixelAt(page.Image(), 326 + 100, y);
    EXPECT_NE(data_background, kWhite); // column 2 is printed
    EXPECT_EQ(page.Canvas().Pixel(673, y), kPurple);
    EXPECT_EQ(page.Canvas().Pixel(700, y), kWhite); // column 3 is not
    EXPECT_EQ(page.Canvas().Pixel(90, y), kWhite);  // nothing left of the margin
    EXPECT_NE(page.Canvas().Pixel(100, y), kWhite);

    // A first column wider than the page is cut at its own edge, and the
    // preview learns how wide it may be.
    grid->SetColWidths(1, 700);
    grid->SetOutputMode(pra_print_preview);
    grid->PrintOutputAPage(page.Canvas(), 0, false);
    grid->SetOutputMode(pra_screen);
    EXPECT_EQ(grid->print_pre_output.preview_max_col1_width, 673 - 125 - 31);
    // Pages that do not exist print nothing.
    TBitmap untouched;
    untouched.SetSize(50, 50);
    grid->PrintOutputAPage(untouched.Canvas(), 1, false);
    grid->PrintOutputAPage(untouched.Canvas(), -1, false);
    EXPECT_EQ(untouched.Canvas().Pixel(25, 25), kWhite);
}

TEST_F(GridPrinting, APrintedGridHasOnePdfPagePerComputedPage) {
    TGridTestList long_list{lt_word_list, grid_alph_order, 100};
    long_list.cells = list.cells;
    Bind(long_list);
    grid->SetDefaultRowHeight(20);
    organiser().SetHeaderOrFooterAndWanted(u"<date> p <page number>", true, true);
    organiser().SetHeaderOrFooterAndWanted(u"footer", false, true);
    grid->PrintComputePageSizes();
    const int pages = grid->print_pre_output.total_pages;
    ASSERT_EQ(pages, 3);
    organiser().SetDefaultChoices(grid->ColCount(), 0, pages);
    organiser().SetFirstLastPage(0, true);
    organiser().SetFirstLastPage(pages - 1, false);

    const std::string pdf = TempFolder() + "/grid_print_test.pdf";
    std::remove(pdf.c_str());
    TPrinter& printer_out = Printer();
    printer_out.SetOutputFileName(Utf8ToUtf16(pdf));
    printer_out.SetResolution(organiser().prec.DotsPerInch);
    ASSERT_TRUE(printer_out.BeginDoc());
    grid->SetOutputMode(pra_printer);
    for (int p = 0; p < pages; ++p)
        grid->PrintOutputAPage(printer_out.Canvas(), p, false);
    EXPECT_EQ(printer_out.PageNumber(), pages);
    grid->SetOutputMode(pra_screen);
    printer_out.EndDoc();
    printer_out.SetOutputFileName(u"");

    std::ifstream in(pdf, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    const std::regex page_object(R"(/Type\s*/Page[^s])");
    EXPECT_EQ(
        std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), page_object), std::sregex_iterator()),
        pages);
}

} // namespace
} // namespace kn
