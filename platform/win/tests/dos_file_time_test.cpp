/*
 * Checks the trip of a time through the packed DOS format, which counts years from 1980 in seven
 * bits and seconds in steps of two. Times outside that range, and packed values that name no day,
 * come back as 0.
 */
#include "platform/rtl/dateutils.h"
#include "platform/win/file_services.h"

#include <gtest/gtest.h>
#include <limits>

namespace kn {
namespace {

TEST(DosFileTimeTest, TwoSecondStepsFrom1980To2107) {
    // Odd seconds go down, not to the nearest step: 9:11.900 gives 9:10.
    const struct {
        TDateTime in;
        TDateTime out;
    } cases[] = {
        {EncodeDate(2020, 6, 7) + EncodeTime(8, 9, 11, 900),
         EncodeDate(2020, 6, 7) + EncodeTime(8, 9, 10, 0)},
        {EncodeDate(1980, 1, 1), EncodeDate(1980, 1, 1)},
        {EncodeDate(2107, 12, 31) + EncodeTime(23, 59, 59, 0),
         EncodeDate(2107, 12, 31) + EncodeTime(23, 59, 58, 0)},
        {EncodeDate(1979, 12, 31) + EncodeTime(23, 59, 59, 0), 0},
        {EncodeDate(1975, 1, 2), 0},
        {EncodeDate(2108, 1, 1), 0},
        {0, 0},
        {-5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(ThroughDosFileTime(c.in), c.out);
    }
    // NaN compares false with both ends of the range, so it has to be turned away by a test that
    // such a comparison cannot slip past.
    EXPECT_EQ(ThroughDosFileTime(std::numeric_limits<double>::quiet_NaN()), 0);
    // Fields that name no day are no date.
    EXPECT_EQ(DosFileTimeToDateTime((40U << 25) | (2U << 21) | (30U << 16)), 0); // 30 February
    // All bits zero mean month 0 and day 0.
    EXPECT_EQ(DosFileTimeToDateTime(0), 0);
}

} // namespace
} // namespace kn
