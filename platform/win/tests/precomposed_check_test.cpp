/*
 * Checks IsPrecomposedText against PrecomposedText: the first must be true exactly when the second
 * returns its input unchanged, so "cafe" followed by U+0301 fails both, while the single unit
 * U+00E9 passes.
 */
#include "platform/win/codepages.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

TEST(PrecomposedCheck, TellsWhetherPrecompositionWouldChangeTheText) {
    const struct {
        std::u16string text;
        bool precomposed;
    } cases[] = {
        {u"", true},
        {u"caf\u00e9 \u0436 \u4e2d", true},
        {u"cafe\u0301", false},
        {u"a\u0308b", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsPrecomposedText(c.text), c.precomposed) << Utf16ToUtf8(c.text);
        EXPECT_EQ(PrecomposedText(c.text) == c.text, c.precomposed) << Utf16ToUtf8(c.text);
    }
}

} // namespace
} // namespace kn
