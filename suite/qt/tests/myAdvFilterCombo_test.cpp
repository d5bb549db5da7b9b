/*
 * Runs one combo box through its whole use: entries built from a filter, entries added by hand,
 * typed text, and an emptied filter. The steps build on each other, so the indexes expected later
 * depend on the entries added before.
 */
#include "platform/testing/qt_application.h"
#include "suite/qt/myAdvFilterCombo.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

TEST(FilterCombo, BuildsItsEntriesFromTheFilterAndAnswersEachMask) {
    TestWidgetApplication("suite_ui_tests");
    TmyAdvFilterCombo combo(nullptr);
    // "Text files" has no parentheses, so its mask can only come from the pair.
    combo.SetFilter(u"All files (*.*)|*.*|Text files|*.txt;*.text|Web files (*.xml;*.htm)|*.xml;*.htm");
    combo.BuildList();
    ASSERT_EQ(combo.Items().Text(), u"All files (*.*)\r\nText files\r\nWeb files (*.xml;*.htm)\r\n");
    EXPECT_EQ(combo.ItemIndex(), 0);
    const struct {
        int n;
        const char16_t* mask;
    } cases[] = {{0, u"*.*"}, {1, u"*.txt;*.text"}, {2, u"*.xml;*.htm"}, {3, u""}, {-1, u""}};
    for (const auto& c : cases)
        EXPECT_EQ(combo.GetAFileMask(c.n), c.mask) << c.n;

    // Entries not made from the filter answer the text in their last
    // parentheses, or themselves.
    combo.InsertLastText(u"Corpus (*.cor)");
    combo.InsertLastText(u"*.lst");
    // Three filter entries and two added ones make the last index 4.
    EXPECT_EQ(combo.ItemIndex(), 4);
    EXPECT_EQ(combo.GetAFileMask(3), u"*.cor");
    EXPECT_EQ(combo.GetCurrentFileMask(), u"*.lst");
    combo.SetText(u"*.doc");
    EXPECT_EQ(combo.GetCurrentFileMask(), u"*.doc");

    // An empty filter holds no pair, and rebuilding also drops the entries added by hand.
    combo.SetFilter(u"");
    combo.BuildList();
    EXPECT_EQ(combo.Items().Count(), 0);
    EXPECT_EQ(combo.ItemIndex(), -1);
}

} // namespace
} // namespace kn
