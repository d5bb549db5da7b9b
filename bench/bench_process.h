// What the corpus benchmarks measure of their own process, and the texts of
// a generated corpus folder.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace kn::bench {

// The user and system CPU seconds of this process so far.
inline double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The peak resident memory of this process so far, in MB (2^20 bytes).
inline double PeakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// The corpus files of a folder (names starting "text"), in name order.
inline std::vector<std::string> TextFiles(const std::filesystem::path& folder) {
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_regular_file() && entry.path().filename().string().rfind("text", 0) == 0)
            files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace kn::bench
