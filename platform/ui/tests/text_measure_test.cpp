/*
 * Checks the text measurer that Qt supplies behind the GetTextExtent functions: it must report
 * failure without an application or with a device context that is not Qt's own. With both in place
 * it must give consistent sizes, prefix extents and fit. Real fonts differ, so the tests compare
 * measurements with one another instead of fixed numbers.
 */
#include "platform/testing/qt_application.h"
#include "platform/ui/qt/text_measure_qt.h"
#include "platform/ui/text_measure.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace kn {
namespace {

TEST(TextMeasure, QtMeasurerMeasuresNothingWithoutAnApplication) {
    // The application lives on for the whole process, so this case can be tested only if no
    // earlier test has created one.
    if (QGuiApplication::instance() != nullptr)
        GTEST_SKIP() << "another test left an application";
    InstallQtTextMeasurer();
    TSize size{5, 5};
    EXPECT_FALSE(GetTextExtentPoint32W(nullptr, u"abc", 3, &size));
}

TEST(TextMeasure, QtMeasurerGivesSizesPrefixExtentsAndFit) {
    TestWidgetApplication("text_measure_test");
    InstallQtTextMeasurer();
    TQtDeviceContext dc(QFont(QStringLiteral("Monospace"), 12));

    TSize one, three;
    ASSERT_TRUE(GetTextExtentPoint32W(&dc, u"m", 1, &one));
    ASSERT_TRUE(GetTextExtentPoint32W(&dc, u"mmm", 3, &three));
    EXPECT_GT(one.cx, 0);
    EXPECT_GT(one.cy, 0);
    EXPECT_GT(three.cx, 2 * one.cx);

    std::vector<int32_t> extents(3);
    int32_t fit = -1;
    TSize size;
    // One pixel less than the full width leaves room for two letters, while the extents are still
    // filled in for all three.
    ASSERT_TRUE(GetTextExtentExPointW(&dc, u"mmm", 3, three.cx - 1, &fit, extents.data(), &size));
    EXPECT_LT(extents[0], extents[1]);
    EXPECT_LT(extents[1], extents[2]);
    EXPECT_NEAR(extents[2], three.cx, 1);
    EXPECT_EQ(fit, 2);

    // A plain TDeviceContext carries no Qt font to measure with, so the call must fail.
    TDeviceContext foreign;
    EXPECT_FALSE(GetTextExtentPoint32W(&foreign, u"a", 1, &size));
}

} // namespace
} // namespace kn
