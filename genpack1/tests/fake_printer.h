// A printer for tests: the facts of a 600-dpi printer, with switches for
// the cases the printer organisers must survive (no printers, a name that
// comes late, no device settings, a device that fails).
#pragma once

#include "genpack1/Print_utilities.h"

#include <stdexcept>

namespace kn::test_support {

// A 600-dpi printer whose page of 5100 x 6900 dots has a printable part of
// 4800 x 6600 dots.
class FakePrinter : public TPrinterFacts {
public:
    int PrinterCount() override { return count; }
    UnicodeString PrinterName() override {
        ++name_calls;
        return name_calls > empty_names ? name : u"";
    }
    UnicodeString DriverName() override { return u"Acme LaserPro"; }
    UnicodeString PortName() override { return u""; }
    bool DeviceSettings(TPrinterDeviceSettings& s) override {
        s = settings;
        return has_settings;
    }
    std::int32_t HorizontalDotsPerInch() override {
        if (fail) {
            throw std::runtime_error("device gone");
        }
        return 600;
    }
    std::int32_t PhysicalWidth() override { return 5100; }
    std::int32_t PhysicalHeight() override { return 6900; }
    std::int32_t PhysicalOffsetX() override { return 150; }
    std::int32_t PhysicalOffsetY() override { return 150; }

    int count = 1;
    UnicodeString name = u"Office laser";
    int empty_names = 0;
    int name_calls = 0;
    bool has_settings = true;
    bool fail = false;
    TPrinterDeviceSettings settings;
};

} // namespace kn::test_support
