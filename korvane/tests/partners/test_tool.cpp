// Partner of the controller's tests: a tool window of the given tool number
// that registers with the running controller, records every message it
// receives and posts what it is asked to.
//
//   test_tool <tool> <record file> [stay] [chosen] [post <message> <wParam> <lParam>]...
//
// The record file gets "ready <window>" once registered, then one line
// "<message> <wParam> <lParam>" for every message received. With "chosen",
// command 1241 (reload the chosen texts) makes the partner read its tool's
// chosen-texts hand-over file as a tool does and record "chosen <count>"
// (or "chosen failed") and one line "text <member number> <size> <full
// name>" per text. The posts go to
// the controller's window right after registering, in order; an lParam of
// -2 stands for the partner's own window. Command 1350
// ends the partner (telling the controller it is gone) unless "stay" was
// given; it also ends when the program that started it ends, or after two
// minutes.
#include "core/input/shared_chosen_files.h"
#include "genpack1/kdef_mini.h"
#include "genpack1/my_types_mini.h"
#include "platform/rtl/ustring.h"
#include "platform/win/messages.h"
#include "sharedbuf/sharedbuf.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace kn;

std::string g_record;
bool g_stay = false;
bool g_chosen = false;
bool g_quit = false;

void Append(const std::string& line) {
    const std::string text = line + "\n";
    const int fd = open(g_record.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    (void)!write(fd, text.data(), text.size());
    close(fd);
}

// The count and the texts go in one write, so that a test reading the
// record never sees the count without all its texts.
void RecordChosenTexts() {
    TKNFileDetails chosen(false, current_tool_var);
    if (!chosen.LoadedChosenFromTempFile()) {
        Append("chosen failed");
        return;
    }
    std::string lines = "chosen " + std::to_string(chosen.FileCount());
    for (std::int32_t i = 0; i < chosen.FileCount(); ++i) {
        const TChosenFileDetailsFullRec details = chosen.GetFullFileDetails(i);
        lines += "\ntext " + std::to_string(details.basics.Zip_Num) + " " +
                 std::to_string(details.basics.Size) + " " + Utf16ToUtf8(chosen.FullFilename(i));
    }
    Append(lines);
}

void Receive(TMessage& message) {
    Append(std::to_string(message.Msg) + " " + std::to_string(message.WParam) + " " +
           std::to_string(message.LParam));
    if (g_chosen && message.Msg == 0x401 && (message.WParam & 0xFFFF) == 1241)
        RecordChosenTexts();
    if (message.Msg == 0x401 && (message.WParam & 0xFFFF) == 1350 && !g_stay)
        g_quit = true;
}

struct TPost {
    std::uint32_t message;
    std::uint32_t wparam;
    std::int32_t lparam;
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return 2;
    const int tool = std::atoi(argv[1]);
    g_record = argv[2];
    std::vector<TPost> posts;
    for (int i = 3; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "stay") {
            g_stay = true;
        } else if (word == "chosen") {
            g_chosen = true;
        } else if (word == "post" && i + 3 < argc) {
            posts.push_back({static_cast<std::uint32_t>(std::strtoul(argv[i + 1], nullptr, 0)),
                             static_cast<std::uint32_t>(std::strtoul(argv[i + 2], nullptr, 0)),
                             static_cast<std::int32_t>(std::strtol(argv[i + 3], nullptr, 0))});
            i += 3;
        } else {
            return 2;
        }
    }
    current_tool_var = static_cast<tool_type>(tool);
    SetupSharedbufSharing();
    const HWND window = AllocateHWnd(&Receive);
    const HWND controller = GetShellWnd();
    if (window == 0 || controller == 0)
        return 3;
    global_own_HWnd = window;
    PostMessage(controller, kMsgNewToolWindow, static_cast<std::uint32_t>(tool),
                static_cast<std::int32_t>(window));
    Append("ready " + std::to_string(window));
    for (const TPost& post : posts)
        PostMessage(controller, post.message, post.wparam,
                    post.lparam == -2 ? static_cast<std::int32_t>(window) : post.lparam);

    const pid_t parent = getppid();
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!g_quit && getppid() == parent && std::chrono::steady_clock::now() < end) {
        pollfd watch{MessageSocketFd(), POLLIN, 0};
        poll(&watch, 1, 50);
        PumpMessages();
    }
    PostMessage(GetShellWnd(), kMsgToolWindowGone, static_cast<std::uint32_t>(tool),
                static_cast<std::int32_t>(window));
    return 0;
}
