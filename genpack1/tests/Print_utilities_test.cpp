/*
 * Checks how TPrinterOrganiser turns the facts of a printer into page areas, margins, paper size
 * and orientation, and how it keeps the choices for a print job. SetPrinterFacts installs a fake
 * printer as the global source; GetCurrentPrinterInfo then asks it and fills prec and
 * IniPreferences, which the calls for units, margins and orientation rework. Problems are reported
 * in the run log, which the tests read back from disk. The tests of choices and paper codes need
 * no printer at all.
 */
#include "genpack1/Print_utilities.h"
#include "genpack1/logging_utilities.h"
#include "genpack1/tests/fake_printer.h"
#include "platform/rtl/exceptions.h"
#include "platform/win/instance.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <stdexcept>
#include <string>
#include <tuple>

namespace kn {
namespace {

using test_support::FakePrinter;

// A missing log gives an empty string. Units outside ASCII are dropped, which is enough for
// finding the English words the tests look for.
std::string LogText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    std::string ascii; // the log is UTF-16LE: keep the low bytes of ASCII units
    // Starts at 2 to pass over the byte order mark; the i + 1 test leaves out an odd byte at the
    // end.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
        if (bytes[i + 1] == 0) {
            ascii += bytes[i];
        }
    }
    return ascii;
}

class PrintUtilities : public ::testing::Test {
protected:
    void SetUp() override {
        saved_log_ = GetLogFilename();
        saved_keeping_ = global_keeping_log;
        log_path_ = TempFolder() + "/print_log.txt";
        // Removes the log of an earlier test, whose lines could otherwise satisfy a search.
        std::remove(log_path_.c_str());
        SetLogFilename(Utf8ToUtf16(log_path_));
        global_keeping_log = true;
        SetPrinterFacts(&printer_);
    }
    void TearDown() override {
        // The global source points at printer_, a member of this fixture, so it must be cleared
        // before the fixture is destroyed.
        SetPrinterFacts(nullptr);
        SetLogFilename(saved_log_);
        global_keeping_log = saved_keeping_;
    }

    FakePrinter printer_;
    // Built before SetUp installs the printer, which works because the facts are only asked for in
    // GetCurrentPrinterInfo.
    TPrinterOrganiser organiser_;
    std::string log_path_;
    UnicodeString saved_log_;
    bool saved_keeping_ = false;
};

TEST(PrintUtilitiesRecords, LayoutsMatchTheStoredSizes) {
    // A field added, removed or aligned differently changes these numbers, and records stored with
    // the old layout would then be read wrongly.
    EXPECT_EQ(sizeof(TKNPrintIniPreferences), 348u);
    EXPECT_EQ(sizeof(TKNPrinter_rec), 572u);
    EXPECT_EQ(offsetof(TKNPrintIniPreferences, MarginInches), 328u);
    EXPECT_EQ(offsetof(TKNPrintIniPreferences, units), 345u);
    EXPECT_EQ(offsetof(TKNPrinter_rec, PrintToScreenRatio), 568u);
}

TEST_F(PrintUtilities, PrinterAreasInMillimetresAndDotsWithOneInchMargins) {
    organiser_.GetCurrentPrinterInfo();
    const TKNPrinter_rec& p = organiser_.prec;
    EXPECT_EQ(UnicodeString(p.nome), u"Office laser");
    EXPECT_EQ(UnicodeString(p.driver), u"Acme LaserPro");
    EXPECT_EQ(p.DotsPerInch, 600);
    EXPECT_EQ(p.ScreenPixelsPerPolegada, 96);
    EXPECT_FLOAT_EQ(p.PrintToScreenRatio, 6.25F);
    // 4800 by 6600 dots at 600 per inch is 8 by 11 inches, or 203.2 by 279.4 mm, rounded to 203
    // and 279 below.
    EXPECT_EQ(p.print_area_in_print_dots, Rect(0, 0, 4800, 6600));
    EXPECT_EQ(p.print_area_MM, Rect(0, 0, 203, 279));
    // One inch is 600 dots, so the right edge is 4800 - 600 = 4200 and the bottom 6600 - 600 =
    // 6000. In millimetres the left edge is 25.4, kept as 25, and the right one 177.8, kept as
    // 178.
    EXPECT_EQ(p.print_to_area, Rect(600, 600, 4200, 6000));
    EXPECT_EQ(p.print_to_area_MM, Rect(25, 25, 178, 254));
    EXPECT_EQ(p.PrinterPrint_to_Width, 3600);
    EXPECT_EQ(p.PrinterPrint_to_height, 5400);
    // True asks for the width of the upright page, false for that of the page on its side, which
    // is its longer edge.
    EXPECT_FLOAT_EQ(organiser_.GetPrinterPrintableWidthInches(true), 8.0F);
    EXPECT_FLOAT_EQ(organiser_.GetPrinterPrintableWidthInches(false), 11.0F);
    for (float m : organiser_.IniPreferences.MarginInches) {
        EXPECT_EQ(m, 1.0F);
    }
    EXPECT_NE(LogText(log_path_).find("PRINTER= Office laser"), std::string::npos);
}

TEST_F(PrintUtilities, MarginsInCentimetresUseTheUnitsOfThePreferences) {
    organiser_.GetCurrentPrinterInfo();
    organiser_.SetUnits(sm_centimetres);
    // The units set in the preferences win over the sm_inches passed here: 2.5 cm at 600 dots per
    // inch is 590.55, so 591 dots, where 2.5 inches would be 1500. MarginInches therefore holds a
    // number in the current units, whatever its name says.
    organiser_.SetPrinterSizesToMargins({2.5F, 2.5F, 2.5F, 2.5F}, sm_inches);
    EXPECT_EQ(organiser_.prec.print_to_area, Rect(591, 591, 4209, 6009));
    EXPECT_EQ(organiser_.prec.print_to_area_MM, Rect(25, 25, 178, 254));
    EXPECT_EQ(organiser_.prec.PrinterPrint_to_Width, 3618);
    // The units change alone; the stored margins are not converted.
    organiser_.SetUnits(sm_inches);
    EXPECT_EQ(organiser_.IniPreferences.MarginInches[pr_left], 2.5F);
}

TEST_F(PrintUtilities, DeviceSettingsGiveThePaperColourOrientationAndQuality) {
    // Starts at 1, so that ending at 0 shows the colour setting of the device was taken over.
    organiser_.IniPreferences.monochrome = 1;
    printer_.settings.PaperSize = 9;
    printer_.settings.Orientation = poLandscape;
    printer_.settings.StatesColour = true;
    organiser_.GetCurrentPrinterInfo();
    // Code 9 is 210 by 297 mm upright; the landscape setting swaps the two sides.
    EXPECT_EQ(organiser_.prec.current_papersize.MMwidth, 297);
    EXPECT_EQ(organiser_.prec.current_papersize.MMheight, 210);
    EXPECT_EQ(organiser_.IniPreferences.orientation, poLandscape);
    EXPECT_EQ(organiser_.IniPreferences.monochrome, 0);

    // A new organiser, so that no paper size from the first one can linger.
    TPrinterOrganiser second;
    printer_.settings = TPrinterDeviceSettings{};
    printer_.settings.PaperSize = 77; // not a known paper: size unchanged
    printer_.settings.YResolution = 300;
    printer_.settings.PrintQuality = 300;
    second.GetCurrentPrinterInfo();
    EXPECT_EQ(second.prec.current_papersize.MMwidth, 0);
    // The 300 from the settings replaces the printer's 600. The ratio becomes 300 / 96 = 3.125 and
    // a one-inch margin 300 dots, while the page keeps its 4800 by 6600 dots.
    EXPECT_EQ(second.prec.DotsPerInch, 300);
    EXPECT_FLOAT_EQ(second.prec.PrintToScreenRatio, 3.125F);
    EXPECT_EQ(second.prec.print_to_area, Rect(300, 300, 4500, 6300));
}

TEST_F(PrintUtilities, TurningToLandscapeTurnsTheRecordOnce) {
    organiser_.GetCurrentPrinterInfo();
    organiser_.prec.current_papersize = {210, 297};
    organiser_.SetOrientation(poLandscape);
    const TKNPrinter_rec turned = organiser_.prec;
    // Width and height change places: the right edge 4200 and the bottom 6000 become 6000 and
    // 4200.
    EXPECT_EQ(turned.print_to_area, Rect(600, 600, 6000, 4200));
    EXPECT_EQ(turned.print_area_in_print_dots, Rect(0, 0, 6600, 4800));
    EXPECT_EQ(turned.print_area_MM, Rect(0, 0, 279, 203));
    EXPECT_EQ(turned.PrinterPrint_to_Width, 5400);
    EXPECT_EQ(turned.PrinterPrint_to_height, 3600);
    EXPECT_EQ(turned.current_papersize.MMwidth, 297);

    organiser_.SetOrientation(poLandscape);
    // Asking for landscape again must change nothing; swapping on every call would turn the page
    // back.
    EXPECT_EQ(std::memcmp(&turned, &organiser_.prec, sizeof(turned)), 0);
    organiser_.SetOrientation(poPortrait);
    EXPECT_EQ(organiser_.prec.print_to_area, Rect(600, 600, 4200, 6000));
    EXPECT_EQ(organiser_.prec.PrinterPrint_to_Width, 3600);
    EXPECT_EQ(organiser_.prec.current_papersize.MMwidth, 210);
}

// A square page has both shapes: choosing either, as every preview does
// again, leaves its margins where they are.
TEST_F(PrintUtilities, ASquarePageIsNeverTurned) {
    organiser_.prec.print_area_MM = Rect(0, 0, 200, 200);
    // The margins differ, 10 mm at the side and 30 at the top, so a swap would show even though
    // the page is square.
    organiser_.prec.print_to_area_MM = Rect(10, 30, 190, 170);
    organiser_.prec.print_to_area = Rect(236, 709, 4488, 4016);
    organiser_.prec.PrinterPrint_to_Width = 4252;
    organiser_.prec.PrinterPrint_to_height = 3307;
    const TKNPrinter_rec square = organiser_.prec;
    for (TPrinterOrientation orientation : {poLandscape, poLandscape, poPortrait, poPortrait}) {
        organiser_.SetOrientation(orientation);
        EXPECT_EQ(std::memcmp(&square, &organiser_.prec, sizeof(square)), 0) << int{orientation};
        // The chosen orientation is still remembered, although the areas stay as they were.
        EXPECT_EQ(organiser_.IniPreferences.orientation, orientation);
    }
}

TEST_F(PrintUtilities, NoPrinterLogsAndKeepsTheClearedRecord) {
    // Covers both ways of having no printer: no source at all, and a source that counts none.
    for (bool no_source : {true, false}) {
        std::remove(log_path_.c_str());
        printer_.count = 0;
        SetPrinterFacts(no_source ? nullptr : &printer_);
        TPrinterOrganiser organiser;
        organiser.GetCurrentPrinterInfo();
        EXPECT_NE(LogText(log_path_).find("PRINTER NEEDED"), std::string::npos);
        EXPECT_EQ(organiser.prec.ScreenPixelsPerPolegada, 96);
        // The ratio rests at 1 and the screen at 96 pixels per inch, while everything measured
        // from a printer stays at zero.
        EXPECT_EQ(organiser.prec.PrintToScreenRatio, 1.0F);
        EXPECT_EQ(organiser.prec.DotsPerInch, 0);
        EXPECT_EQ(organiser.prec.nome[0], 0);
        EXPECT_EQ(organiser.prec.print_to_area, Rect(0, 0, 0, 0));
    }
}

TEST_F(PrintUtilities, EmptyNamesAreAskedAgainOncePerPrinter) {
    printer_.count = 3;
    printer_.empty_names = 2;
    organiser_.GetCurrentPrinterInfo();
    // Two empty answers and then a name make three calls, as many as there are printers.
    EXPECT_EQ(printer_.name_calls, 3);
    EXPECT_EQ(organiser_.prec.DotsPerInch, 600);

    TPrinterOrganiser unnamed;
    printer_.name_calls = 0;
    printer_.empty_names = 10;
    unnamed.GetCurrentPrinterInfo();
    // The number of printers also limits the asking: after three empty names it gives up and
    // leaves the record cleared.
    EXPECT_EQ(printer_.name_calls, 3);
    EXPECT_EQ(unnamed.prec.DotsPerInch, 0);
    EXPECT_EQ(unnamed.prec.PrintToScreenRatio, 1.0F);
}

TEST_F(PrintUtilities, PrinterErrorsAreLoggedAndPassedOn) {
    printer_.fail = true;
    // The error is written to the log and still reaches the caller with its own type.
    EXPECT_THROW(organiser_.GetCurrentPrinterInfo(), std::runtime_error);
    EXPECT_NE(LogText(log_path_).find("PRINTER EXCEPTION"), std::string::npos);
}

TEST(PrintUtilitiesChoices, HeaderAndFooterTextsAndWantedFlags) {
    TPrinterOrganiser organiser;
    // An empty text can't be wanted, so the flag is stored as 0 although true was passed. The last
    // argument chooses the header (true) or the footer (false).
    organiser.SetHeaderOrFooterAndWanted(u"", true, true);
    EXPECT_EQ(organiser.IniPreferences.HeaderWanted, 0);
    const UnicodeString long_text(100, u'h');
    organiser.SetHeaderOrFooterAndWanted(long_text, true, true);
    // Only the first 80 of the 100 characters are kept.
    EXPECT_EQ(UnicodeString(organiser.IniPreferences.Header), long_text.substr(0, 80));
    EXPECT_EQ(organiser.IniPreferences.HeaderWanted, 1);
    organiser.SetHeaderOrFooterAndWanted(u"page", false, false);
    EXPECT_EQ(UnicodeString(organiser.IniPreferences.Footer), u"page");
    EXPECT_EQ(organiser.IniPreferences.FooterWanted, 0);
    EXPECT_EQ(organiser.IniPreferences.HeaderWanted, 1);
}

TEST(PrintUtilitiesChoices, StartAndDefaultChoices) {
    TPrinterOrganiser organiser;
    // A reference, so the later calls on organiser show through c.
    const TKNPrintChoice& c = organiser.PR_Choice;
    EXPECT_TRUE(c.options.Contains(poPageNums));
    EXPECT_TRUE(c.options.Contains(poSelection));
    EXPECT_TRUE(c.options.Contains(poDisablePrintToFile));
    EXPECT_FALSE(c.options.Contains(poPrintToFile));
    EXPECT_EQ(c.PRange, prPageNums);

    organiser.SetDefaultChoices(7, 3, 12);
    EXPECT_EQ(c.copies, 1);
    EXPECT_EQ(c.first_page, 3);
    EXPECT_EQ(c.last_page, 3);
    EXPECT_EQ(c.total_pages, 12);
    EXPECT_EQ(c.Selection.Left, 0);
    // The selection covers 7 items counted from 0, so it ends at 6.
    EXPECT_EQ(c.Selection.Right, 6);
    // False sets the last page and true the first; neither call disturbs the other's value.
    organiser.SetFirstLastPage(9, false);
    organiser.SetFirstLastPage(2, true);
    EXPECT_EQ(c.first_page, 2);
    EXPECT_EQ(c.last_page, 9);
    organiser.SetSelection(Rect(1, 2, 3, 4));
    EXPECT_EQ(c.Selection, Rect(1, 2, 3, 4));
    organiser.ToggleMonochrome();
    EXPECT_EQ(organiser.IniPreferences.monochrome, 1);
    organiser.ToggleMonochrome();
    EXPECT_EQ(organiser.IniPreferences.monochrome, 0);
}

TEST(PrintUtilitiesChoices, PaperCodesAndPrintableInches) {
    const std::tuple<int, int, int> papers[] = {{1, 216, 279},  {5, 216, 355},  {8, 297, 420}, {9, 210, 297},
                                                {11, 148, 210}, {12, 250, 354}, {13, 182, 257}};
    for (const auto& [code, w, h] : papers) {
        TPapersize_rec size{};
        ASSERT_TRUE(PaperSizeOfCode(code, size)) << code;
        EXPECT_EQ(size.MMwidth, w);
        EXPECT_EQ(size.MMheight, h);
    }
    // Filled beforehand to show that an unknown code returns false and leaves the size alone.
    TPapersize_rec size{1, 2};
    EXPECT_FALSE(PaperSizeOfCode(2, size));
    EXPECT_EQ(size.MMwidth, 1);

    TKNPrinter_rec rec{};
    rec.print_area_in_print_dots = Rect(0, 0, 850, 1100);
    // Taking 0 as 1 avoids a division by zero, so 850 dots count as 850 inches; at 100 dots per
    // inch the long side is 1100 / 100 = 11.
    rec.DotsPerInch = 0; // a broken driver: counted as one dot per inch
    EXPECT_FLOAT_EQ(GetPrintPrintableWidthInches(rec, true), 850.0F);
    rec.DotsPerInch = 100;
    EXPECT_FLOAT_EQ(GetPrintPrintableWidthInches(rec, false), 11.0F);
}

} // namespace
} // namespace kn
