// Partner of the tool-shell tests: a controller reduced to its window. It
// opens the shared record of its instance, registers its window as the
// controller's (unless told to "hold" the record only) and appends one line
// to the record file for every message it receives:
//
//   fake_controller <record file> [hold]
//
//   ready <window>
//   <message> <wParam> <lParam>                       every message
//   <message> <wParam> <lParam> percents <this> <overall>
//                                                     a progress command 6104
//                                                     or 6105, with the
//                                                     progress the shared
//                                                     record held on arrival
//
// It ends on command 1350, when the program that started it ends, or after
// two minutes.
#include "genpack1/kdef_mini.h"
#include "genpack1/my_types_mini.h"
#include "platform/win/messages.h"
#include "sharedbuf/sharedbuf.h"

#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace {

using namespace kn;

std::string g_record;
bool g_quit = false;

void Append(const std::string& line) {
    const std::string text = line + "\n";
    const int fd = open(g_record.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    (void)!write(fd, text.data(), text.size());
    close(fd);
}

void Receive(TMessage& message) {
    std::string line = std::to_string(message.Msg) + " " + std::to_string(message.WParam) + " " +
                       std::to_string(message.LParam);
    const uint32_t code = message.WParam & 0xFFFF;
    if (message.Msg == 1025 && (code == 6104 || code == 6105)) {
        tProgressParams params{};
        GetProgressParams(params);
        line += " percents " + std::to_string(params.percents[0]) + " " + std::to_string(params.percents[1]);
    }
    Append(line);
    if (message.Msg == 1025 && code == 1350)
        g_quit = true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    g_record = argv[1];
    const bool hold_only = argc > 2 && std::string(argv[2]) == "hold";
    current_tool_var = tt_shell;
    SetupSharedbufSharing();
    const HWND window = AllocateHWnd(&Receive);
    if (window == 0)
        return 2;
    if (!hold_only)
        SetShellWnd(window);
    Append("ready " + std::to_string(window));

    const pid_t parent = getppid();
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!g_quit && getppid() == parent && std::chrono::steady_clock::now() < end) {
        pollfd watch{MessageSocketFd(), POLLIN, 0};
        poll(&watch, 1, 50);
        PumpMessages();
    }
    if (!hold_only && GetShellWnd() == window)
        SetShellWnd(0);
    return 0;
}
