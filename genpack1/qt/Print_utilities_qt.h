// The facts of the system's printers, read through Qt Print Support.
//
// The current printer is the system's default printer. Its driver is its make
// and model; Linux printers have no port, so the port is empty. Without a Qt
// GUI application there are no printers, as on a machine without any.
//
// Loading this library makes these facts the source that the printer
// organisers of Print_utilities ask.
#pragma once

#include "genpack1/Print_utilities.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace kn {

// The paper code of a Qt page size id (QPageSize::PageSizeId), for the papers
// whose sizes the organisers know; none for the others.
std::optional<std::int32_t> PaperCodeOfPageSizeId(int page_size_id);

class TQtPrinterFacts : public TPrinterFacts {
public:
    TQtPrinterFacts();
    ~TQtPrinterFacts() override;

    int PrinterCount() override;
    // Reads the default printer afresh, so each call sees the current one.
    UnicodeString PrinterName() override;
    UnicodeString DriverName() override;
    UnicodeString PortName() override;
    bool DeviceSettings(TPrinterDeviceSettings& settings) override;
    std::int32_t HorizontalDotsPerInch() override;
    std::int32_t PhysicalWidth() override;
    std::int32_t PhysicalHeight() override;
    std::int32_t PhysicalOffsetX() override;
    std::int32_t PhysicalOffsetY() override;

private:
    struct TState;
    TState& State();
    std::unique_ptr<TState> state_;
};

// Makes the one TQtPrinterFacts of the process the printer organisers'
// source (done when the library loads; calling it again is harmless).
void InstallQtPrinterFacts();

} // namespace kn
