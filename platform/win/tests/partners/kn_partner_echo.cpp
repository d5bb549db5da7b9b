// Partner of the message and program tests.
//
//   kn_partner_echo echo <handle>    allocates a window, announces it to <handle>
//                                    (message 0x8001, lParam = the window), then
//                                    posts every message it gets back to <handle>
//                                    unchanged, until message 0x8002.
//   kn_partner_echo count <handle>   allocates a window, announces it as echo
//                                    does, counts the messages it gets until
//                                    message 0x8002 and posts the count back
//                                    (message 0x8003, lParam = the count).
//   kn_partner_echo args <file> ...  writes its arguments, one a line, to <file>.
#include "platform/win/messages.h"
#include "platform/win/tests/cross_process.h"

#include <chrono>
#include <cstdlib>
#include <poll.h>
#include <string>

namespace {

constexpr uint32_t kHello = 0x8001;
constexpr uint32_t kQuit = 0x8002;
constexpr uint32_t kCounted = 0x8003;

int Echo(kn::HWND reply_to) {
    bool quit = false;
    const kn::HWND own = kn::AllocateHWnd([&](kn::TMessage& message) {
        if (message.Msg == kQuit)
            quit = true;
        else
            kn::PostMessage(reply_to, message.Msg, message.WParam, message.LParam);
    });
    if (own == 0 || !kn::PostMessage(reply_to, kHello, 0, static_cast<int32_t>(own)))
        return 2;
    const bool done = kn::test_support::PumpUntil([&] { return quit; }, std::chrono::seconds(30));
    kn::DeallocateHWnd(own);
    return done ? 0 : 3;
}

int Count(kn::HWND reply_to) {
    bool quit = false;
    int32_t count = 0;
    const kn::HWND own = kn::AllocateHWnd([&](kn::TMessage& message) {
        if (message.Msg == kQuit)
            quit = true;
        else
            ++count;
    });
    if (own == 0 || !kn::PostMessage(reply_to, kHello, 0, static_cast<int32_t>(own)))
        return 2;
    const bool done = kn::test_support::PumpUntil([&] { return quit; }, std::chrono::seconds(30));
    kn::PostMessage(reply_to, kCounted, 0, count);
    kn::DeallocateHWnd(own);
    return done ? 0 : 3;
}

int WriteArguments(int argc, char** argv) {
    std::string text;
    for (int i = 3; i < argc; ++i)
        text += std::string(argv[i]) + "\n";
    return kn::test_support::WriteFileWhole(argv[2], text) ? 0 : 2;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "echo" && argc == 3)
        return Echo(static_cast<kn::HWND>(std::strtoul(argv[2], nullptr, 10)));
    if (mode == "count" && argc == 3)
        return Count(static_cast<kn::HWND>(std::strtoul(argv[2], nullptr, 10)));
    if (mode == "args" && argc >= 3)
        return WriteArguments(argc, argv);
    return 1;
}
