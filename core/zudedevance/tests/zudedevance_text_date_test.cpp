// The table of text dates that rows name by number.
#include "core/zudedevance/zudedevance_text_date.h"

#include <bit>
#include <cstdint>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace kn {
namespace {

double DateOfBits(std::uint64_t bits) {
    return std::bit_cast<double>(bits);
}

std::uint64_t BitsOf(const TTextDate& date) {
    return std::bit_cast<std::uint64_t>(static_cast<double>(date));
}

// Threads naming dates at once, each date met again and again as the lines
// of a text meet it, each read back from its number with its every bit; a
// date met on several threads is kept once.
TEST(TextDateTable, DatesNamedOnThreadsAtOnceReadBackAsGivenAndAreKeptOnce) {
    constexpr int kThreads = 4;
    constexpr std::uint64_t kDates = 6000; // past one page of the table
    const std::uint32_t before = TTextDate::DatesKept();
    std::vector<std::vector<TTextDate>> named(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &named] {
            for (std::uint64_t d = 0; d < kDates; ++d) {
                // Each thread meets the dates in an order of its own, every
                // one twice in a row.
                const std::uint64_t bits = 0x4140000000000000u + (d * (t + 1)) % kDates;
                for (int line = 0; line < 2; ++line)
                    named[static_cast<std::size_t>(t)].emplace_back(DateOfBits(bits));
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        for (std::uint64_t i = 0; i < 2 * kDates; ++i)
            ASSERT_EQ(BitsOf(named[static_cast<std::size_t>(t)][i]),
                      0x4140000000000000u + (i / 2 * (t + 1)) % kDates)
                << "thread " << t << " line " << i;
    EXPECT_EQ(TTextDate::DatesKept() - before, kDates);
}

TEST(TextDateTable, ZeroAndMinusZeroAreTwoDatesAndAZeroRecordNamesZero) {
    const TTextDate none;
    EXPECT_EQ(BitsOf(none), 0u);
    TTextDate date = -0.0;
    EXPECT_EQ(BitsOf(date), 0x8000000000000000u);
    date = 0.0;
    EXPECT_EQ(BitsOf(date), 0u);
}

} // namespace
} // namespace kn
