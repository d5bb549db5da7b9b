// Partner of the engine interface's tests: a controller reduced to its
// window. It opens the shared record of its instance, fills it with the
// defaults as a controller does when it starts first, registers its window
// as the controller's and appends a line to the record file for every
// message it receives:
//
//   api_controller <record file>
//
//   ready <window>
//   <message> <wParam> <lParam>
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
    Append(std::to_string(message.Msg) + " " + std::to_string(message.WParam) + " " +
           std::to_string(message.LParam));
    if (message.Msg == 1025 && (message.WParam & 0xFFFF) == 1350)
        g_quit = true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    g_record = argv[1];
    current_tool_var = tt_shell;
    SetupSharedbufSharing();
    SetAllDefaults();
    const HWND window = AllocateHWnd(&Receive);
    if (window == 0)
        return 2;
    SetShellWnd(window);
    Append("ready " + std::to_string(window));

    const pid_t parent = getppid();
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!g_quit && getppid() == parent && std::chrono::steady_clock::now() < end) {
        pollfd watch{MessageSocketFd(), POLLIN, 0};
        poll(&watch, 1, 50);
        PumpMessages();
    }
    if (GetShellWnd() == window)
        SetShellWnd(0);
    return 0;
}
