// What the result grids need to know for printing: the saved print
// preferences, the choices of one print run and the facts of the current
// printer, with the arithmetic of margins, millimetres and orientation.
// The printer itself is reached through TPrinterFacts, so this unit needs no
// user interface; without a source of facts there is no printer.
#pragma once

#include "genpack1/basic_types.h"
#include "platform/rtl/types.h"
#include "platform/rtl/ustring.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

namespace kn {

// The print dialog's options and ranges, and the printer's orientation.
enum TPrintDialogOption : std::uint8_t {
    poPrintToFile,
    poPageNums,
    poSelection,
    poWarning,
    poHelp,
    poDisablePrintToFile
};
using TPrintDialogOptions = TSetOf<TPrintDialogOption, 1>;
enum TPrintRange : std::uint8_t { prAllPages, prSelection, prPageNums };
enum TPrinterOrientation : std::uint8_t { poPortrait, poLandscape };

struct TPapersize_rec {
    std::int32_t MMwidth;
    std::int32_t MMheight;
};

// The choices of one print run. Selection holds grid columns (Left, Right)
// and rows (Top, Bottom).
struct TKNPrintChoice {
    TPrintDialogOptions options;
    TPrintRange PRange = prAllPages;
    std::int32_t copies = 0;
    std::int32_t total_pages = 0;
    std::int32_t first_page = 0;
    std::int32_t last_page = 0;
    TRect Selection;
};

// Saved with the settings: the layout is fixed.
#pragma pack(push, 1)
struct TKNPrintIniPreferences {
    char16_t Header[81];
    char16_t Footer[81];
    std::uint8_t HeaderWanted; // Boolean
    std::uint8_t FooterWanted; // Boolean
    std::uint8_t monochrome;   // Boolean
    std::uint8_t padding1;
    float MarginInches[4];    // TPrintMarginInches, in the current units
    std::uint8_t orientation; // TPrinterOrientation
    std::uint8_t units;       // TScreenMeasurementUnits
    std::uint8_t padding2[2];
};

// Kept in the shared settings: the layout is fixed.
struct TKNPrinter_rec {
    char16_t nome[80];
    char16_t driver[80];
    char16_t port[80];
    std::int32_t PrinterPrint_to_Width;
    std::int32_t PrinterPrint_to_height;
    std::int32_t ScreenPixelsPerPolegada;
    std::int32_t DotsPerInch;
    TRect print_area_MM;
    TRect print_to_area_MM;
    TRect print_to_area;
    TRect print_area_in_print_dots;
    TPapersize_rec current_papersize;
    float PrintToScreenRatio;
};
#pragma pack(pop)

static_assert(sizeof(TRect) == 16 && sizeof(TPapersize_rec) == 8);
static_assert(sizeof(TKNPrintIniPreferences) == 348);
static_assert(offsetof(TKNPrintIniPreferences, Footer) == 162 &&
              offsetof(TKNPrintIniPreferences, HeaderWanted) == 324 &&
              offsetof(TKNPrintIniPreferences, FooterWanted) == 325 &&
              offsetof(TKNPrintIniPreferences, monochrome) == 326 &&
              offsetof(TKNPrintIniPreferences, MarginInches) == 328 &&
              offsetof(TKNPrintIniPreferences, orientation) == 344 &&
              offsetof(TKNPrintIniPreferences, units) == 345);
static_assert(sizeof(TKNPrinter_rec) == 572);
static_assert(offsetof(TKNPrinter_rec, driver) == 160 && offsetof(TKNPrinter_rec, port) == 320 &&
              offsetof(TKNPrinter_rec, PrinterPrint_to_Width) == 480 &&
              offsetof(TKNPrinter_rec, PrinterPrint_to_height) == 484 &&
              offsetof(TKNPrinter_rec, ScreenPixelsPerPolegada) == 488 &&
              offsetof(TKNPrinter_rec, DotsPerInch) == 492 &&
              offsetof(TKNPrinter_rec, print_area_MM) == 496 &&
              offsetof(TKNPrinter_rec, print_to_area_MM) == 512 &&
              offsetof(TKNPrinter_rec, print_to_area) == 528 &&
              offsetof(TKNPrinter_rec, print_area_in_print_dots) == 544 &&
              offsetof(TKNPrinter_rec, current_papersize) == 560 &&
              offsetof(TKNPrinter_rec, PrintToScreenRatio) == 568);

// The printer's device settings; a member left empty is not stated.
struct TPrinterDeviceSettings {
    std::optional<std::int32_t> PaperSize; // paper code: 1 Letter, 9 A4 ...
    bool StatesColour = false;
    std::optional<TPrinterOrientation> Orientation;
    // When a vertical resolution is stated, the dots per inch are the print
    // quality.
    std::optional<std::int32_t> YResolution;
    std::int32_t PrintQuality = 0;
};

// What the system tells about its printers.
class TPrinterFacts {
public:
    virtual ~TPrinterFacts() = default;
    virtual int PrinterCount() = 0;
    virtual UnicodeString PrinterName() = 0;
    virtual UnicodeString DriverName() = 0;
    virtual UnicodeString PortName() = 0;
    // False when the printer gives none.
    virtual bool DeviceSettings(TPrinterDeviceSettings& settings) = 0;
    virtual std::int32_t HorizontalDotsPerInch() = 0;
    // The page and the offset of its printable part, in dots.
    virtual std::int32_t PhysicalWidth() = 0;
    virtual std::int32_t PhysicalHeight() = 0;
    virtual std::int32_t PhysicalOffsetX() = 0;
    virtual std::int32_t PhysicalOffsetY() = 0;
};

// The source the printer organisers ask; none (the start) means no printer.
void SetPrinterFacts(TPrinterFacts* facts);
TPrinterFacts* PrinterFacts();

// Tells forms that printer information changed.
using TPrinterInfoChangeEvent =
    std::function<void(void* sender, const TKNPrintIniPreferences&, const TKNPrinter_rec&)>;

// The paper size in millimetres of a paper code; false for codes not known.
bool PaperSizeOfCode(std::int32_t code, TPapersize_rec& size);

// The printable width (is_width) or height in inches.
float GetPrintPrintableWidthInches(const TKNPrinter_rec& rec, bool is_width);

class TPrinterOrganiser {
public:
    TPrinterOrganiser();

    void GetCurrentPrinterInfo();
    void SetPrinterSizesToMargins(const TPrintMarginInches& margins, TScreenMeasurementUnits units);
    void SetOrientation(TPrinterOrientation orientation);
    void SetDefaultChoices(std::int32_t column_count, std::int32_t current_page, std::int32_t total_pages);
    void SetHeaderOrFooterAndWanted(std::u16string_view text, bool is_header, bool wanted);
    void SetFirstLastPage(std::int32_t page, bool is_first);
    void SetSelection(const TRect& selection);
    void SetChoice(const TKNPrintChoice& choice);
    void SetUnits(TScreenMeasurementUnits units);
    void ToggleMonochrome();
    float GetPrinterPrintableWidthInches(bool is_width) const;

    TKNPrintIniPreferences IniPreferences;
    TKNPrintChoice PR_Choice;
    TKNPrinter_rec prec;

private:
    void ReadPrinter(TPrinterFacts& facts);
    void ApplyDeviceSettings(const TPrinterDeviceSettings& settings);
    bool PageHasShapeOf(bool portrait) const;
};

} // namespace kn
