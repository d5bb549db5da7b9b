// Small helpers for tests that run partner programs beside the test program:
// waiting on a condition with a time-out, and hand-over files written whole.
#pragma once

#include "platform/win/messages.h"
#include "platform/win/programs.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <poll.h>
#include <signal.h>
#include <sstream>
#include <string>
#include <unistd.h>

namespace kn::test_support {

constexpr auto kPartnerTimeout = std::chrono::seconds(20);

// Polls `condition` every few milliseconds until it holds or `timeout` passes;
// returns whether it held.
inline bool WaitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds timeout = kPartnerTimeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        poll(nullptr, 0, 2);
    }
    return true;
}

// Like WaitUntil, pumping this process's messages while it waits.
inline bool PumpUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds timeout = kPartnerTimeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        PumpMessages();
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        pollfd watch{MessageSocketFd(), POLLIN, 0};
        poll(&watch, watch.fd < 0 ? 0 : 1, 5);
    }
}

// True once the process has ended and was reaped.
inline bool ProcessGone(pid_t pid) {
    return kill(pid, 0) != 0 && errno == ESRCH;
}

// True once every process this one started has ended and was reaped, such
// as a stand-in editor or opener a command started and left running.
inline bool ChildProcessesEnded() {
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream children(task.path() / "children");
        std::string pid;
        if (children >> pid)
            return false;
    }
    return true;
}

inline bool FileExists(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}

inline std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Writes beside the target and renames, so a reader polling for the file
// never sees it half-written.
inline bool WriteFileWhole(const std::string& path, const std::string& text) {
    const std::string part = path + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush())
            return false;
    }
    return std::rename(part.c_str(), path.c_str()) == 0;
}

} // namespace kn::test_support
