// Partner of the shared settings tests: a program of the suite reduced to a
// script of accessor calls, so tests can drive two or more processes that
// share one record.
//
//   sharedbuf_peer <answers file> <command>...
//   sharedbuf_peer <answers file> -          (commands from standard input, one a line)
//
// The peer opens the shared record, runs the commands in order and appends
// one answer line per command to the answers file (see peer_commands.h).
// Besides the accessors (one peer_<group>.h header per group of accessors):
//
//   tool <n>                      this process's tool number
//   current-tool                  answers it
//   window                        allocates a window that appends "message <msg>
//                                 <wParam> <lParam>" for every message it gets;
//                                 answers its handle
//   post <handle> <msg> <wParam> <lParam>
//   wait-until <command> == <answer>
//                                 repeats the command until it answers so
//   wait-file <path>              waits until the file exists
//
// Waits pump this process's messages and give up after 20 seconds; the peer
// then ends with exit code 3. A line that cannot be run ends it with code 2.
#include "genpack1/my_types_mini.h"
#include "platform/win/messages.h"
#include "platform/win/tests/cross_process.h"
#include "sharedbuf/sharedbufShareUnit1.h"
#include "sharedbuf/tests/partners/peer_accessors.h"
#include "sharedbuf/tests/partners/peer_colours.h"
#include "sharedbuf/tests/partners/peer_commands.h"
#include "sharedbuf/tests/partners/peer_defaults.h"
#include "sharedbuf/tests/partners/peer_records.h"
#include "sharedbuf/tests/partners/peer_tables.h"

#include <fcntl.h>
#include <iostream>
#include <sstream>
#include <unistd.h>

namespace {

using namespace kn;
using namespace kn::peer;

std::string g_answers;

// One write per line, appended, so a test polling the file never sees half
// of a line followed by another writer's.
void Answer(const std::string& line) {
    const std::string text = line + "\n";
    const int fd = open(g_answers.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    (void)!write(fd, text.data(), text.size());
    close(fd);
}

Args Parse(const std::string& rest) {
    Args args{rest, {}};
    std::istringstream words(rest);
    for (std::string word; words >> word;)
        args.words.push_back(word);
    return args;
}

std::pair<std::string, std::string> SplitName(const std::string& line) {
    const size_t space = line.find(' ');
    if (space == std::string::npos)
        return {line, ""};
    return {line.substr(0, space), line.substr(space + 1)};
}

class Peer {
public:
    Peer() {
        // One registration function per group of accessors.
        RegisterAccessorPeerCommands(commands_);
        RegisterRecordsPeerCommands(commands_);
        RegisterTablesPeerCommands(commands_);
        RegisterColoursPeerCommands(commands_);
        RegisterDefaultsPeerCommands(commands_);
        commands_.Add("tool", [](const Args& a) {
            current_tool_var = static_cast<tool_type>(Number<int>(a, 0));
            return std::string("done");
        });
        commands_.Add("current-tool", [](const Args&) { return std::to_string(int(current_tool_var)); });
        commands_.Add("window", [this](const Args&) { return std::to_string(OpenWindow()); });
        commands_.Add("post", [](const Args& a) {
            return Bool(PostMessage(Number<HWND>(a, 0), Number<uint32_t>(a, 1), Number<uint32_t>(a, 2),
                                    Number<int32_t>(a, 3)));
        });
    }

    // Runs one line; false when the peer must stop (exit code in `code`).
    bool Run(const std::string& line, int& code) {
        const auto [name, rest] = SplitName(line);
        if (name.empty())
            return true;
        if (name == "wait-until")
            return WaitUntilAnswer(line, rest, code);
        if (name == "wait-file")
            return Waited(
                line, [path = rest] { return test_support::FileExists(path); }, code);
        std::string answer;
        if (!Call(name, rest, answer)) {
            Answer(line + " -> error " + answer);
            code = 2;
            return false;
        }
        Answer(line + " -> " + answer);
        return true;
    }

private:
    bool Call(const std::string& name, const std::string& rest, std::string& answer) {
        const Handler* handler = commands_.Find(name);
        if (!handler) {
            answer = "unknown command " + name;
            return false;
        }
        try {
            answer = (*handler)(Parse(rest));
            return true;
        } catch (const std::exception& error) {
            answer = error.what();
            return false;
        }
    }

    bool WaitUntilAnswer(const std::string& line, const std::string& rest, int& code) {
        const size_t split = rest.find(" == ");
        if (split == std::string::npos) {
            Answer(line + " -> error no \" == \" in the line");
            code = 2;
            return false;
        }
        const auto [name, args] = SplitName(rest.substr(0, split));
        const std::string wanted = rest.substr(split + 4);
        return Waited(
            line,
            [&, name = name, args = args] {
                std::string answer;
                return Call(name, args, answer) && answer == wanted;
            },
            code);
    }

    bool Waited(const std::string& line, const std::function<bool()>& condition, int& code) {
        if (test_support::PumpUntil(condition)) {
            Answer(line + " -> done");
            return true;
        }
        Answer(line + " -> timed out");
        code = 3;
        return false;
    }

    HWND OpenWindow() {
        return AllocateHWnd([](TMessage& message) {
            Answer("message " + std::to_string(message.Msg) + " " + std::to_string(message.WParam) + " " +
                   std::to_string(message.LParam));
        });
    }

    Commands commands_;
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return 1;
    g_answers = argv[1];
    SetupSharedbufSharing();
    Peer peer;
    int code = 0;
    if (std::string(argv[2]) == "-") {
        for (std::string line; std::getline(std::cin, line);)
            if (!peer.Run(line, code))
                return code;
        return 0;
    }
    for (int i = 2; i < argc; ++i)
        if (!peer.Run(argv[i], code))
            return code;
    // Messages that arrived after the last wait still get their answer lines.
    PumpMessages();
    return 0;
}
