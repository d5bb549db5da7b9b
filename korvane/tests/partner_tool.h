#pragma once

// The controller's window tests' partner: the program test_tool started as a
// Tindral window that stays and records what the controller tells it.

#include "core/shell/kvane_minimal.h"
#include "platform/win/programs.h"
#include "platform/win/tests/cross_process.h"

#include <cstdint>
#include <spawn.h>
#include <string>
#include <vector>

extern char** environ;

namespace kn::test_support {

// The partner's process, recording into the file `record`; 0 when it could
// not be started.
inline pid_t SpawnTindralPartner(const std::string& record) {
    const std::string program = Utf16ToUtf8(ProgramFolder()) + "test_tool";
    std::vector<std::string> arguments{program, "1", record, "stay"};
    std::vector<char*> argv;
    for (std::string& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t partner = 0;
    if (posix_spawn(&partner, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return 0;
    return partner;
}

// How often the record shows the controller's command `code`.
inline int TimesToldInRecord(const std::string& record, std::uint16_t code) {
    const std::string told = std::to_string(kMsgCommand) + " " + std::to_string(code | 16u << 16) + " ";
    const std::string text = ReadWholeFile(record);
    int n = 0;
    for (auto at = text.find(told); at != std::string::npos; at = text.find(told, at + 1))
        ++n;
    return n;
}

} // namespace kn::test_support
