/*
 * Checks the Qt printer facts against Qt's own page sizes and printer list, and through the
 * printer organiser that uses them. The tests depend on order: the one without an application
 * comes before the one that asks for it. The last one accepts machines with and without printers,
 * choosing its expectations by what Qt lists.
 */
#include "genpack1/logging_utilities.h"
#include "genpack1/qt/Print_utilities_qt.h"
#include "platform/testing/qt_application.h"
#include "platform/win/instance.h"

#include <QPageSize>
#include <QPrinterInfo>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace kn {
namespace {

std::string LogText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    std::string ascii; // the log is UTF-16LE: keep the low bytes of ASCII units
    // Starts at 2 to skip the byte-order mark, then takes low byte and high byte in pairs: 0x50
    // 0x00 yields "P". The bound i + 1 drops an odd last byte, and a log that cannot be opened
    // gives an empty text.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
        if (bytes[i + 1] == 0) {
            ascii += bytes[i];
        }
    }
    return ascii;
}

TEST(Print_utilities_qt, PaperCodesStandForPagesOfTheKnownSizes) {
    const QPageSize::PageSizeId known[] = {QPageSize::Letter, QPageSize::Legal, QPageSize::A3,
                                           QPageSize::A4,     QPageSize::A5,    QPageSize::B4,
                                           QPageSize::JisB5};
    const int codes[] = {1, 5, 8, 9, 11, 12, 13};
    for (size_t i = 0; i < std::size(known); ++i) {
        const std::optional<std::int32_t> code = PaperCodeOfPageSizeId(known[i]);
        ASSERT_TRUE(code.has_value()) << i;
        EXPECT_EQ(*code, codes[i]);
        TPapersize_rec size{};
        ASSERT_TRUE(PaperSizeOfCode(*code, size));
        const QSizeF mm = QPageSize(known[i]).size(QPageSize::Millimeter);
        // The organiser's sizes may differ from Qt's by rounding, so up to 1 mm is allowed on each
        // side.
        EXPECT_LE(std::abs(mm.width() - size.MMwidth), 1.0) << *code;
        EXPECT_LE(std::abs(mm.height() - size.MMheight), 1.0) << *code;
    }
    // JisB4 is the near miss here: code 12 belongs to the ISO B4 alone.
    for (QPageSize::PageSizeId other :
         {QPageSize::A6, QPageSize::JisB4, QPageSize::Tabloid, QPageSize::Custom}) {
        EXPECT_FALSE(PaperCodeOfPageSizeId(other).has_value()) << other;
    }
}

TEST(Print_utilities_qt, LoadingTheLibraryMakesQtTheSourceOfPrinterFacts) {
    // Nothing is installed by the test itself; the library's load-time initialiser must already
    // have done it.
    EXPECT_NE(dynamic_cast<TQtPrinterFacts*>(PrinterFacts()), nullptr);
}

TEST(Print_utilities_qt, WithoutAnApplicationThereIsNoPrinter) {
    // GoogleTest runs the tests of a suite in the order they are defined unless told to shuffle,
    // which this check relies on.
    ASSERT_EQ(QCoreApplication::instance(), nullptr) << "this test must run before any other makes one";
    TQtPrinterFacts facts;
    EXPECT_EQ(facts.PrinterCount(), 0);
    EXPECT_EQ(facts.PrinterName(), u"");
    TPrinterDeviceSettings settings;
    EXPECT_FALSE(facts.DeviceSettings(settings));
    EXPECT_EQ(facts.HorizontalDotsPerInch(), 0);
}

// The machine may or may not have printers: either way the record must be
// the one the organiser promises for that case.
TEST(Print_utilities_qt, TheCurrentPrinterFillsTheRecordOrIsReportedMissing) {
    NeedGuiApplication("Print_utilities_qt_test");
    const UnicodeString saved_log = GetLogFilename();
    const bool saved_keeping = global_keeping_log;
    const std::string log_path = TempFolder() + "/print_qt_log.txt";
    // A log left by an earlier run could already hold "PRINTER NEEDED" and satisfy the search
    // below.
    std::remove(log_path.c_str());
    SetLogFilename(Utf8ToUtf16(log_path));
    global_keeping_log = true;

    TPrinterOrganiser organiser;
    organiser.GetCurrentPrinterInfo();
    const TKNPrinter_rec& p = organiser.prec;
    // The global log settings go back before the checks; the log is read later by its path.
    SetLogFilename(saved_log);
    global_keeping_log = saved_keeping;

    EXPECT_EQ(p.ScreenPixelsPerPolegada, 96);
    EXPECT_EQ(p.port[0], 0);
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        EXPECT_NE(LogText(log_path).find("PRINTER NEEDED"), std::string::npos);
        EXPECT_EQ(p.PrintToScreenRatio, 1.0F);
        EXPECT_EQ(p.DotsPerInch, 0);
        EXPECT_EQ(p.nome[0], 0);
    } else {
        EXPECT_NE(p.nome[0], 0);
        EXPECT_GT(p.DotsPerInch, 0);
        EXPECT_GT(p.PrinterPrint_to_Width, 0);
        // At 600 dots per inch, for example, the ratio to the 96-pixel screen is 6.25.
        EXPECT_FLOAT_EQ(p.PrintToScreenRatio, p.DotsPerInch / 96.0F);
    }
}

} // namespace
} // namespace kn
