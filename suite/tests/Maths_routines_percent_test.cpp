// Integers as percentages, as text with a label and as the record a grid
// cell shows.
#include "suite/Maths_routines.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

using namespace Maths_routines;

TEST(MathsRoutinesPercent, TextFormGivesThePercentageWithItsDecimalsAndLabel) {
    struct Case {
        int decimals;
        std::int32_t value, total;
        UnicodeString text;
    };
    const Case cases[] = {
        {2, 3, 12, u"25.00% sentence"},
        {0, 1, 3, u"33% sentence"},
        {1, 2, 3, u"66.7% sentence"},
        {2, 3, 11, u"27.27% sentence"},
        // No total to take a share of.
        {2, 5, 0, u"0.00% sentence"},
        {2, 5, -4, u"0.00% sentence"},
        // Fewer than no decimals are none.
        {-1, 1, 4, u"25% sentence"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IntegerAsPercent(c.decimals, c.value, c.total, u"sentence"), c.text)
            << c.decimals << ": " << c.value << " of " << c.total;
}

TEST(MathsRoutinesPercent, RecordFormKeepsTheCountsAndGivesThePercentageOrTheRawNumber) {
    struct Case {
        bool raw;
        std::int32_t n, total;
        float computed;
    };
    const Case cases[] = {
        {false, 3, 12, 25.0f}, {true, 3, 12, 3.0f}, {false, 3, 11, 300.0f / 11},
        {false, 3, 0, 0.0f},   {true, 3, 0, 3.0f},
    };
    for (const Case& c : cases) {
        const TNumberDisplayAndSinglesRec rec = IntegerAsPercent(c.raw, c.n, c.total, u"tokens");
        EXPECT_FLOAT_EQ(rec.computed_value, c.computed) << c.n << " of " << c.total << (c.raw ? " raw" : "");
        EXPECT_EQ(rec.source_value, static_cast<float>(c.n));
        EXPECT_EQ(rec.basis, c.total);
        EXPECT_EQ(rec.basis_str, u"tokens");
    }
}

} // namespace
} // namespace kn
