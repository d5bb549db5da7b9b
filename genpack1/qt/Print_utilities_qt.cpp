#include "genpack1/qt/Print_utilities_qt.h"

#include "platform/ui/qt/qt_text.h"

#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStringList>
#include <array>
#include <cmath>
#include <utility>

namespace kn {
namespace {

// The paper codes whose sizes the organisers know, by the Qt page size of
// that size.
constexpr std::array<std::pair<QPageSize::PageSizeId, std::int32_t>, 7> kPaperCodes = {{
    {QPageSize::Letter, 1},
    {QPageSize::Legal, 5},
    {QPageSize::A3, 8},
    {QPageSize::A4, 9},
    {QPageSize::A5, 11},
    {QPageSize::B4, 12}, // 250 x 354 mm: the ISO size
    {QPageSize::JisB5, 13},
}};

constexpr double kPointsPerInch = 72.0;

// Qt Print Support reaches the printers through the GUI application's
// platform; without one there is nothing to ask.
bool HasGuiApplication() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// The printer the suite prints on: the default one, else the first listed.
QPrinterInfo CurrentPrinterInfo() {
    QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
        if (!printers.isEmpty()) {
            info = printers.first();
        }
    }
    return info;
}

std::int32_t PointsToDots(qreal points, int dots_per_inch) {
    return static_cast<std::int32_t>(std::lround(points * dots_per_inch / kPointsPerInch));
}

// Installs the facts when the library is loaded, so that every program
// linking it asks the system's printers. The facts live as long as the
// process: a QPrinter must not be torn down after the application is gone.
const bool kInstalledAtLoad = (InstallQtPrinterFacts(), true);

} // namespace

std::optional<std::int32_t> PaperCodeOfPageSizeId(int page_size_id) {
    for (const auto& [id, code] : kPaperCodes) {
        if (id == page_size_id) {
            return code;
        }
    }
    return std::nullopt;
}

struct TQtPrinterFacts::TState {
    QPrinterInfo info;
    std::unique_ptr<QPrinter> printer;
};

TQtPrinterFacts::TQtPrinterFacts() : state_(std::make_unique<TState>()) {}

TQtPrinterFacts::~TQtPrinterFacts() = default;

TQtPrinterFacts::TState& TQtPrinterFacts::State() {
    if (state_->printer == nullptr) {
        PrinterName();
    }
    return *state_;
}

int TQtPrinterFacts::PrinterCount() {
    if (!HasGuiApplication()) {
        return 0;
    }
    return static_cast<int>(QPrinterInfo::availablePrinterNames().size());
}

UnicodeString TQtPrinterFacts::PrinterName() {
    if (!HasGuiApplication()) {
        return {};
    }
    state_->info = CurrentPrinterInfo();
    state_->printer = std::make_unique<QPrinter>(state_->info, QPrinter::HighResolution);
    return FromQString(state_->info.printerName());
}

UnicodeString TQtPrinterFacts::DriverName() {
    if (!HasGuiApplication()) {
        return {};
    }
    return FromQString(State().info.makeAndModel());
}

UnicodeString TQtPrinterFacts::PortName() {
    return {};
}

bool TQtPrinterFacts::DeviceSettings(TPrinterDeviceSettings& settings) {
    if (!HasGuiApplication()) {
        return false;
    }
    TState& state = State();
    const QPageLayout layout = state.printer->pageLayout();
    settings = TPrinterDeviceSettings{};
    settings.PaperSize = PaperCodeOfPageSizeId(layout.pageSize().id());
    settings.StatesColour = state.info.supportedColorModes().contains(QPrinter::Color);
    settings.Orientation = layout.orientation() == QPageLayout::Landscape ? poLandscape : poPortrait;
    settings.YResolution = state.printer->resolution();
    settings.PrintQuality = state.printer->resolution();
    return true;
}

std::int32_t TQtPrinterFacts::HorizontalDotsPerInch() {
    return HasGuiApplication() ? State().printer->resolution() : 0;
}

std::int32_t TQtPrinterFacts::PhysicalWidth() {
    if (!HasGuiApplication()) {
        return 0;
    }
    QPrinter& printer = *State().printer;
    return printer.pageLayout().fullRectPixels(printer.resolution()).width();
}

std::int32_t TQtPrinterFacts::PhysicalHeight() {
    if (!HasGuiApplication()) {
        return 0;
    }
    QPrinter& printer = *State().printer;
    return printer.pageLayout().fullRectPixels(printer.resolution()).height();
}

// The offsets are the printer's unprintable margins.
std::int32_t TQtPrinterFacts::PhysicalOffsetX() {
    if (!HasGuiApplication()) {
        return 0;
    }
    QPrinter& printer = *State().printer;
    QPageLayout layout = printer.pageLayout();
    layout.setUnits(QPageLayout::Point);
    return PointsToDots(layout.minimumMargins().left(), printer.resolution());
}

std::int32_t TQtPrinterFacts::PhysicalOffsetY() {
    if (!HasGuiApplication()) {
        return 0;
    }
    QPrinter& printer = *State().printer;
    QPageLayout layout = printer.pageLayout();
    layout.setUnits(QPageLayout::Point);
    return PointsToDots(layout.minimumMargins().top(), printer.resolution());
}

void InstallQtPrinterFacts() {
    static TQtPrinterFacts* const facts = new TQtPrinterFacts;
    SetPrinterFacts(facts);
}

} // namespace kn
