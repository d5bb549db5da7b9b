/*
 * Checks the caption chosen for a hit-skipping count around its turning points: a negative count,
 * zero and one each change it, while larger counts keep the caption of one.
 */
#include "korvane/SearchSettings_logic.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

TEST(SearchSettingsLogic, TheHitsLabelNamesNoSkippingTheSameWordOrWordsPastTheLastHit) {
    const struct {
        std::int32_t words;
        const char16_t* label;
    } cases[] = {{-1, u"(no hits get skipped)"},
                 {0, u"within the same word"},
                 {1, u"words past last hit"},
                 {4, u"words past last hit"},
                 {1000, u"words past last hit"}};
    for (const auto& c : cases)
        EXPECT_EQ(HitsSkipLabel(c.words), c.label) << c.words;
}

} // namespace
} // namespace kn
