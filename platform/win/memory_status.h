// The machine's physical memory as the kernel reports it in /proc/meminfo:
// the total and what is still available to new work without swapping.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kn {

struct TGlobalMemory {
    std::uint64_t TotalPhys = 0; // bytes
    std::uint64_t AvailPhys = 0; // bytes
};

// Reads the "MemTotal:" and "MemAvailable:" lines of meminfo text (values
// in kB). Nothing when either is missing or unreadable, or the total is 0.
std::optional<TGlobalMemory> ParseMemInfo(std::string_view text);

// The memory status now; nothing when /proc/meminfo cannot be read.
std::optional<TGlobalMemory> GetGlobalMemory();
// Tests give the meminfo text GetGlobalMemory reads instead of the
// system's; nothing restores the system's.
void SetMemInfoForTests(std::optional<std::string> text);

// Available memory x 100 / total memory, rounded.
std::int32_t AvailableMemoryPercent(const TGlobalMemory& memory);

} // namespace kn
