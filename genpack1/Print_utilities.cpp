/*
 * Reads the current printer into a fixed-layout record and derives page, margin and paper sizes
 * from it in dots and in millimetres. Printer data comes through one shared TPrinterFacts pointer,
 * which has to be set before GetCurrentPrinterInfo can find a printer. ReadPrinter fills prec,
 * applies the device settings and ends by laying out default margins, so later calls for margins
 * or orientation work on the values it left. The other setters store choices and preferences
 * without touching prec.
 */
#include "genpack1/Print_utilities.h"

#include "genpack1/Rectangle_utilities.h"
#include "genpack1/logging_utilities.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace kn {

namespace {

// Not owned: nothing here deletes it, so the object has to live as long as organisers may ask it.
TPrinterFacts* g_printer_facts = nullptr;

constexpr double kMillimetresPerInch = 25.4;
constexpr std::int32_t kScreenPixelsPerInch = 96;

struct TPaperCode {
    std::int32_t code;
    TPapersize_rec size;
};
constexpr std::array<TPaperCode, 7> kPaperSizes = {{{1, {216, 279}},
                                                    {5, {216, 355}},
                                                    {8, {297, 420}},
                                                    {9, {210, 297}},
                                                    {11, {148, 210}},
                                                    {12, {250, 354}},
                                                    {13, {182, 257}}}};

// Keeps N-1 characters and the terminating zero.
template <size_t N> void ToFixed(char16_t (&field)[N], std::u16string_view text) {
    // The whole field is cleared, so no tail of a longer earlier text stays behind the terminator
    // in the record.
    std::memset(field, 0, sizeof(field));
    std::copy_n(text.data(), std::min(text.size(), N - 1), field);
}

std::int32_t RoundToInt(double value) {
    return static_cast<std::int32_t>(Round(value));
}

// A zero resolution from a broken driver would divide by zero.
double SafeDotsPerInch(std::int32_t dots_per_inch) {
    return std::max<std::int32_t>(dots_per_inch, 1);
}

void SwapPaper(TPapersize_rec& paper) {
    std::swap(paper.MMwidth, paper.MMheight);
}

} // namespace

void SetPrinterFacts(TPrinterFacts* facts) {
    g_printer_facts = facts;
}

TPrinterFacts* PrinterFacts() {
    return g_printer_facts;
}

// On an unknown code size keeps its old value. ApplyDeviceSettings ignores the result and so keeps
// the earlier paper size.
bool PaperSizeOfCode(std::int32_t code, TPapersize_rec& size) {
    for (const TPaperCode& paper : kPaperSizes) {
        if (paper.code == code) {
            size = paper.size;
            return true;
        }
    }
    return false;
}

// Divides the dots of the printable area by the resolution: 2400 dots at 300 dots per inch give
// 8.0.
float GetPrintPrintableWidthInches(const TKNPrinter_rec& rec, bool is_width) {
    const TRect& area = rec.print_area_in_print_dots;
    const double dots = is_width ? area.Width() : area.Height();
    return static_cast<float>(dots / SafeDotsPerInch(rec.DotsPerInch));
}

TPrinterOrganiser::TPrinterOrganiser() {
    // The empty braces zero both packed records, giving empty texts and empty areas until a
    // printer is read.
    IniPreferences = TKNPrintIniPreferences{};
    prec = TKNPrinter_rec{};
    PR_Choice = TKNPrintChoice{};
    PR_Choice.options = {poPageNums, poSelection, poDisablePrintToFile};
    PR_Choice.PRange = prPageNums;
}

void TPrinterOrganiser::GetCurrentPrinterInfo() {
    // Set before the printer is looked for, so both fields are filled even on the early return;
    // ReadPrinter later divides by the pixels per inch.
    prec.ScreenPixelsPerPolegada = kScreenPixelsPerInch;
    prec.PrintToScreenRatio = 1;
    try {
        TPrinterFacts* facts = PrinterFacts();
        if (facts == nullptr || facts->PrinterCount() <= 0) {
            AddToLogFile(u"PRINTER NEEDED");
            return;
        }
        ReadPrinter(*facts);
    } catch (...) {
        AddToLogFile(u"PRINTER EXCEPTION");
        throw;
    }
}

// Some systems answer with an empty name at first, so the current printer is
// asked up to once per printer.
void TPrinterOrganiser::ReadPrinter(TPrinterFacts& facts) {
    const int count = facts.PrinterCount();
    UnicodeString name;
    TPrinterDeviceSettings settings;
    bool has_settings = false;
    for (int attempt = 0; attempt < count && name.empty(); ++attempt) {
        name = facts.PrinterName();
        ToFixed(prec.nome, name);
        ToFixed(prec.driver, facts.DriverName());
        ToFixed(prec.port, facts.PortName());
        // Renewed on each try, so nothing stated by a former answer is left in the settings that
        // get applied.
        settings = TPrinterDeviceSettings{};
        has_settings = facts.DeviceSettings(settings);
    }
    AddToLogFile(u"PRINTER= " + name);
    if (name.empty()) {
        return;
    }
    prec.DotsPerInch = facts.HorizontalDotsPerInch();
    // The offset is taken off twice, once for each side: a page of 2480 dots with an offset of 40
    // leaves 2400.
    const std::int32_t width = facts.PhysicalWidth() - 2 * facts.PhysicalOffsetX();
    const std::int32_t height = facts.PhysicalHeight() - 2 * facts.PhysicalOffsetY();
    prec.print_area_in_print_dots = Rect(0, 0, width, height);
    const double dpi = SafeDotsPerInch(prec.DotsPerInch);
    // For example 2400 dots at 300 dots per inch are 8 inches, 203.2 mm, stored as 203.
    prec.print_area_MM = Rect(0, 0, RoundToInt(width / dpi * kMillimetresPerInch),
                              RoundToInt(height / dpi * kMillimetresPerInch));
    // This can replace prec.DotsPerInch, so it runs before the ratio and the margins, which read
    // that field. The areas above are already worked out from the horizontal resolution.
    if (has_settings) {
        ApplyDeviceSettings(settings);
    }
    // At 600 dots per inch and 96 screen pixels the ratio is 6.25.
    prec.PrintToScreenRatio =
        static_cast<float>(static_cast<double>(prec.DotsPerInch) / prec.ScreenPixelsPerPolegada);
    TPrintMarginInches margins;
    // Every successful read puts all margins back to 1 in the current units, so a caller's own
    // margins have to be set after it.
    margins.fill(1.0F);
    SetPrinterSizesToMargins(margins, static_cast<TScreenMeasurementUnits>(IniPreferences.units));
}

void TPrinterOrganiser::ApplyDeviceSettings(const TPrinterDeviceSettings& settings) {
    // The paper comes before the orientation: the table holds sizes narrower than tall, and
    // landscape then swaps the looked-up pair, A4 becoming 297 by 210.
    if (settings.PaperSize) {
        PaperSizeOfCode(*settings.PaperSize, prec.current_papersize);
    }
    if (settings.StatesColour) {
        IniPreferences.monochrome = 0;
    }
    if (settings.Orientation) {
        IniPreferences.orientation = *settings.Orientation;
        if (*settings.Orientation == poLandscape) {
            SwapPaper(prec.current_papersize);
        }
    }
    if (settings.YResolution) {
        prec.DotsPerInch = settings.PrintQuality;
    }
}

// The preference's units count, not the argument's: callers change units
// with SetUnits first.
void TPrinterOrganiser::SetPrinterSizesToMargins(const TPrintMarginInches& margins,
                                                 TScreenMeasurementUnits /*units*/) {
    std::copy(margins.begin(), margins.end(), IniPreferences.MarginInches);
    // Any unit other than centimetres is treated as inches.
    const bool inches = IniPreferences.units != sm_centimetres;
    const double mm_per_unit = inches ? kMillimetresPerInch : 10.0;
    // In centimetres at 300 dots per inch a unit is about 118.11 dots, so a margin of 2 becomes
    // 236 dots and 20 mm.
    const double dots_per_unit = inches ? prec.DotsPerInch : prec.DotsPerInch / 2.54;
    const auto dots = [&](TPrintMargins m) { return RoundToInt(margins[m] * dots_per_unit); };
    const auto mm = [&](TPrintMargins m) { return RoundToInt(margins[m] * mm_per_unit); };

    const TRect& dots_area = prec.print_area_in_print_dots;
    prec.print_to_area = Rect(dots(pr_left), dots(pr_top), dots_area.Right - dots(pr_right),
                              dots_area.Bottom - dots(pr_bottom));
    const TRect& mm_area = prec.print_area_MM;
    prec.print_to_area_MM = Rect(mm_area.Left + mm(pr_left), mm_area.Top + mm(pr_top),
                                 mm_area.Right - mm(pr_right), mm_area.Bottom - mm(pr_bottom));
    // Copies of the size of print_to_area; SetOrientation has to swap them along with the
    // rectangles.
    prec.PrinterPrint_to_Width = prec.print_to_area.Width();
    prec.PrinterPrint_to_height = prec.print_to_area.Height();
}

// The page is turned when its shape is the other orientation's, not when the
// preference named the other one: a printer read again that states no
// orientation keeps the last choice while its page comes back in the
// printer's own shape, and turning on the preference alone then gave
// "portrait" a page wider than tall. The printable part turns with the page,
// whatever shape its margins give it.
void TPrinterOrganiser::SetOrientation(TPrinterOrientation orientation) {
    // Stored before the shape test, so the preference changes even when the page needs no turning.
    IniPreferences.orientation = orientation;
    const bool portrait = orientation == poPortrait;
    if (PageHasShapeOf(portrait)) {
        return;
    }
    for (TRect* rect :
         {&prec.print_area_MM, &prec.print_to_area_MM, &prec.print_to_area, &prec.print_area_in_print_dots}) {
        *rect = InvertedRect(*rect);
    }
    TPapersize_rec& paper = prec.current_papersize;
    // The paper is tested by itself, since it can already have the wanted shape while the
    // printable area has not.
    if (portrait ? paper.MMwidth > paper.MMheight : paper.MMwidth < paper.MMheight) {
        SwapPaper(paper);
    }
    std::swap(prec.PrinterPrint_to_Width, prec.PrinterPrint_to_height);
}

// The printer's page where it is known, else the paper. A square one has
// both shapes: turning it would only move its margins round.
bool TPrinterOrganiser::PageHasShapeOf(bool portrait) const {
    const TRect& page = prec.print_area_MM;
    const bool known = page.Width() > 0 && page.Height() > 0;
    const std::int32_t width = known ? page.Width() : prec.current_papersize.MMwidth;
    const std::int32_t height = known ? page.Height() : prec.current_papersize.MMheight;
    // A page of 210 by 297 is narrower than tall, so it matches portrait and fails landscape.
    return width == height || (width < height) == portrait;
}

void TPrinterOrganiser::SetDefaultChoices(std::int32_t column_count, std::int32_t current_page,
                                          std::int32_t total_pages) {
    // Replaces the whole set, so poDisablePrintToFile from the constructor is gone after this
    // call.
    PR_Choice.options = {poPageNums, poSelection};
    PR_Choice.PRange = prPageNums;
    PR_Choice.copies = 1;
    PR_Choice.total_pages = total_pages;
    PR_Choice.first_page = current_page;
    PR_Choice.last_page = current_page;
    // Columns count from 0, so 5 columns select 0 to 4; the selected rows stay as they were.
    PR_Choice.Selection = Rect(0, PR_Choice.Selection.Top, column_count - 1, PR_Choice.Selection.Bottom);
}

void TPrinterOrganiser::SetHeaderOrFooterAndWanted(std::u16string_view text, bool is_header, bool wanted) {
    // An empty text switches the header or footer off even when it is wanted, while an unwanted
    // text is still stored.
    const std::uint8_t flag = wanted && !text.empty() ? 1 : 0;
    if (is_header) {
        ToFixed(IniPreferences.Header, text);
        IniPreferences.HeaderWanted = flag;
    } else {
        ToFixed(IniPreferences.Footer, text);
        IniPreferences.FooterWanted = flag;
    }
}

void TPrinterOrganiser::SetFirstLastPage(std::int32_t page, bool is_first) {
    (is_first ? PR_Choice.first_page : PR_Choice.last_page) = page;
}

void TPrinterOrganiser::SetSelection(const TRect& selection) {
    PR_Choice.Selection = selection;
}

void TPrinterOrganiser::SetChoice(const TKNPrintChoice& choice) {
    PR_Choice = choice;
}

void TPrinterOrganiser::SetUnits(TScreenMeasurementUnits units) {
    // Margins already stored are not converted; the areas change only with the next
    // SetPrinterSizesToMargins.
    IniPreferences.units = units;
}

void TPrinterOrganiser::ToggleMonochrome() {
    IniPreferences.monochrome = IniPreferences.monochrome != 0 ? 0 : 1;
}

float TPrinterOrganiser::GetPrinterPrintableWidthInches(bool is_width) const {
    return GetPrintPrintableWidthInches(prec, is_width);
}

} // namespace kn
