#include "platform/win/memory_status.h"

#include "platform/rtl/sysutils.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>

namespace kn {

namespace {

// The kernel's file is a few kilobytes; a reader that stops here never
// holds more than the lines it needs.
constexpr std::size_t kMemInfoReadLimit = 64 * 1024;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The value of one "Name:   123 kB" line in bytes; nothing for a line
// without digits, with another unit or one too large to hold.
std::optional<std::uint64_t> KilobytesValue(std::string_view rest) {
    std::size_t at = 0;
    while (at < rest.size() && IsBlank(rest[at]))
        ++at;
    std::uint64_t value = 0;
    const std::size_t first_digit = at;
    for (; at < rest.size() && rest[at] >= '0' && rest[at] <= '9'; ++at) {
        const auto digit = static_cast<std::uint64_t>(rest[at] - '0');
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    if (at == first_digit)
        return std::nullopt;
    while (at < rest.size() && IsBlank(rest[at]))
        ++at;
    const std::string_view unit = rest.substr(at);
    std::uint64_t scale = 1;
    if (unit == "kB" || unit == "kB\r")
        scale = 1024;
    else if (!unit.empty() && unit != "\r")
        return std::nullopt;
    if (value > std::numeric_limits<std::uint64_t>::max() / scale)
        return std::nullopt;
    return value * scale;
}

} // namespace

std::optional<TGlobalMemory> ParseMemInfo(std::string_view text) {
    std::optional<std::uint64_t> total;
    std::optional<std::uint64_t> available;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        constexpr std::string_view kTotal = "MemTotal:";
        constexpr std::string_view kAvailable = "MemAvailable:";
        if (line.substr(0, kTotal.size()) == kTotal && !total)
            total = KilobytesValue(line.substr(kTotal.size()));
        else if (line.substr(0, kAvailable.size()) == kAvailable && !available)
            available = KilobytesValue(line.substr(kAvailable.size()));
    }
    if (!total || !available || *total == 0)
        return std::nullopt;
    return TGlobalMemory{*total, *available};
}

namespace {

std::optional<std::string> g_meminfo_for_tests;

} // namespace

void SetMemInfoForTests(std::optional<std::string> text) {
    g_meminfo_for_tests = std::move(text);
}

std::optional<TGlobalMemory> GetGlobalMemory() {
    if (g_meminfo_for_tests)
        return ParseMemInfo(*g_meminfo_for_tests);
    std::FILE* file = std::fopen("/proc/meminfo", "rb");
    if (file == nullptr)
        return std::nullopt;
    std::string text(kMemInfoReadLimit, '\0');
    const std::size_t got = std::fread(text.data(), 1, text.size(), file);
    std::fclose(file);
    text.resize(got);
    return ParseMemInfo(text);
}

std::int32_t AvailableMemoryPercent(const TGlobalMemory& memory) {
    if (memory.TotalPhys == 0)
        return 0;
    // Available memory can exceed the total only in a damaged report; the
    // bar shows at most all of it.
    const std::uint64_t available = std::min(memory.AvailPhys, memory.TotalPhys);
    return static_cast<std::int32_t>(
        Round(static_cast<double>(available) * 100.0 / static_cast<double>(memory.TotalPhys)));
}

} // namespace kn
