// Runs the demo program as a developer would and checks its screenshots.
#include "genpack1/TMS_utils.h"
#include "platform/testing/qt_application.h"
#include "platform/ui/qt/graphics.h"
#include "platform/win/programs.h"
#include "platform/win/tests/cross_process.h"
#include "tools/styledemo/StyleDemoForm.h"

#include <QImage>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace kn {
namespace {

// Runs the program once for three styles and compares each picture with a form built in the test
// process, so that no stored reference picture is needed.
TEST(StyleDemo, ScreenshotsHaveTheFormsSizeAndTheStylesBackground) {
    TestWidgetApplication("styledemo_tests");
    const std::filesystem::path folder = KN_STYLEDEMO_SHOTS;
    // Without this a picture left by an earlier run could pass for a new one.
    std::filesystem::remove_all(folder);
    pid_t child = 0;
    ASSERT_GT(StartProgram(u"styledemo.exe", {Utf8ToUtf16(folder.string()), u"0", u"7", u"12"}, &child), 32);
    ASSERT_TRUE(test_support::WaitUntil([&] { return test_support::ProcessGone(child); }));

    styledemo::TStyleDemoForm form;
    for (const int style : {0, 7, 12}) {
        SCOPED_TRACE(style);
        // The name repeats the program's two-digit padding: style 7 is style-07.png and style 12
        // is style-12.png.
        const auto file =
            folder / ("style-" + std::string(style < 10 ? "0" : "") + std::to_string(style) + ".png");
        const QImage shot(QString::fromStdString(file.string()));
        ASSERT_FALSE(shot.isNull());
        EXPECT_EQ(shot.width(), form.width());
        EXPECT_EQ(shot.height(), form.height());
        // One pixel at a fixed point of the form stands for the background.
        EXPECT_EQ(FromQRgb(shot.pixel(styledemo::kBareX, styledemo::kBareY)),
                  GetABaseTMSBackgroundColour(style));
    }
}

} // namespace
} // namespace kn
