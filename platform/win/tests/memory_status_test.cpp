/*
 * Tests the memory figures in three steps: parsing text in the /proc/meminfo layout, turning a
 * total and an available amount into a percentage, and reading the real machine. The first two use
 * fixed input, so their results are exact; the last can only check bounds.
 */
#include "platform/win/memory_status.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace kn {
namespace {

TEST(MemoryStatusTest, ReadsTotalAndAvailableFromMemInfoText) {
    struct Case {
        const char* name;
        std::string text;
        std::optional<std::uint64_t> total_kb;
        std::optional<std::uint64_t> available_kb;
    };
    // In each row both amounts are set or both are empty, because parsing gives a whole result or
    // none. A row with only one of them would break the checks below, which dereference both once
    // a result exists.
    const Case cases[] = {
        {"kernel layout",
         "MemTotal:       16316412 kB\nMemFree:         1000000 kB\nMemAvailable:    8158206 kB\n", 16316412,
         8158206},
        {"available first, no final newline", "MemAvailable: 512 kB\nMemTotal: 2048 kB", 2048, 512},
        {"first of repeated lines", "MemTotal: 100 kB\nMemAvailable: 50 kB\nMemTotal: 7 kB\n", 100, 50},
        {"CR LF lines", "MemTotal: 100 kB\r\nMemAvailable: 25 kB\r\n", 100, 25},
        {"no available line (old kernels)", "MemTotal: 100 kB\nMemFree: 50 kB\n", std::nullopt, std::nullopt},
        {"no digits", "MemTotal: kB\nMemAvailable: 5 kB\n", std::nullopt, std::nullopt},
        {"other unit", "MemTotal: 100 MB\nMemAvailable: 5 kB\n", std::nullopt, std::nullopt},
        {"zero total", "MemTotal: 0 kB\nMemAvailable: 0 kB\n", std::nullopt, std::nullopt},
        {"too large", "MemTotal: 99999999999999999999999 kB\nMemAvailable: 5 kB\n", std::nullopt,
         std::nullopt},
        {"name inside a line", "xMemTotal: 100 kB\nMemAvailable: 5 kB\n", std::nullopt, std::nullopt},
        {"empty", "", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<TGlobalMemory> memory = ParseMemInfo(c.text);
        ASSERT_EQ(memory.has_value(), c.total_kb.has_value()) << c.name;
        if (memory) {
            // The text counts in kB and the result in bytes: 2048 kB must come back as 2097152.
            EXPECT_EQ(memory->TotalPhys, *c.total_kb * 1024) << c.name;
            EXPECT_EQ(memory->AvailPhys, *c.available_kb * 1024) << c.name;
        }
    }
}

TEST(MemoryStatusTest, PercentAvailableIsRoundedAndNeverAboveAll) {
    struct Case {
        std::uint64_t total;
        std::uint64_t available;
        std::int32_t percent;
    };
    // 333 of 1000 is 33.3 and rounds down, 336 is 33.6 and rounds up to 34. More available than
    // total is capped at 100, and a total of 0 gives 0 instead of a division by zero.
    for (const Case& c :
         {Case{1000, 333, 33}, Case{1000, 336, 34}, Case{1000, 0, 0}, Case{1000, 1000, 100},
          Case{1000, 4000, 100}, Case{0, 10, 0}, Case{std::uint64_t{1} << 50, std::uint64_t{1} << 49, 50}})
        EXPECT_EQ(AvailableMemoryPercent(TGlobalMemory{c.total, c.available}), c.percent)
            << c.total << " " << c.available;
}

TEST(MemoryStatusTest, TheMachineReportsItsMemory) {
    const std::optional<TGlobalMemory> memory = GetGlobalMemory();
    ASSERT_TRUE(memory.has_value());
    EXPECT_GT(memory->TotalPhys, 0u);
    EXPECT_LE(memory->AvailPhys, memory->TotalPhys);
}

} // namespace
} // namespace kn
