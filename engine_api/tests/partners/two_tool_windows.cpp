// Partner of the tool-window list tests: a tool program with two windows. It
// appends a line to the record file when its windows exist and one for every
// message either receives:
//
//   two_tool_windows <record file>
//
//   ready <first window> <second window>
//   <window> <message> <wParam> <lParam>
//
// It ends on message 1025 with command 1350 to either window, when the
// program that started it ends, or after two minutes.
#include "platform/win/messages.h"

#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace {

using namespace kn;

std::string g_record;
bool g_quit = false;
HWND g_windows[2] = {0, 0};

void Append(const std::string& line) {
    const std::string text = line + "\n";
    const int fd = open(g_record.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    (void)!write(fd, text.data(), text.size());
    close(fd);
}

void Receive(HWND window, const TMessage& message) {
    if (message.Msg == 1025 && (message.WParam & 0xFFFF) == 1350) {
        g_quit = true;
        return;
    }
    Append(std::to_string(window) + " " + std::to_string(message.Msg) + " " + std::to_string(message.WParam) +
           " " + std::to_string(message.LParam));
}

void ReceiveFirst(TMessage& message) {
    Receive(g_windows[0], message);
}
void ReceiveSecond(TMessage& message) {
    Receive(g_windows[1], message);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    g_record = argv[1];
    g_windows[0] = AllocateHWnd(&ReceiveFirst);
    g_windows[1] = AllocateHWnd(&ReceiveSecond);
    if (g_windows[0] == 0 || g_windows[1] == 0)
        return 2;
    Append("ready " + std::to_string(g_windows[0]) + " " + std::to_string(g_windows[1]));
    const pid_t parent = getppid();
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!g_quit && getppid() == parent && std::chrono::steady_clock::now() < end) {
        pollfd watch{MessageSocketFd(), POLLIN, 0};
        poll(&watch, 1, 50);
        PumpMessages();
    }
    return 0;
}
