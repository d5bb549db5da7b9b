// An X server of a test's own for running a program as a user meets it: Xvfb
// on a free display (it names the display itself), a small window manager,
// xdotool to act at the keyboard, and xwininfo and xprop to find where
// the windows are. Whatever way the test ends, the
// session ends the server and the window manager it started.
#pragma once

#include "platform/win/tests/cross_process.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <poll.h>
#include <set>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace kn::test_support {

// A window's frame (title bar and borders included) on the screen.
struct XFrame {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class XServerSession {
public:
    // The screen unless the test names another: as tall as a common
    // laptop's, so that a window placed below its edge shows.
    static constexpr int kScreenWidth = 1280;
    static constexpr int kScreenHeight = 1000;
    // The window manager keeps a strip at the screen's foot free, as for a
    // desktop's panel: the screen's available area is less than the screen.
    static constexpr int kPanelHeight = 40;

    XServerSession() = default;
    XServerSession(int screen_width, int screen_height) : width_(screen_width), height_(screen_height) {}
    XServerSession(const XServerSession&) = delete;
    XServerSession& operator=(const XServerSession&) = delete;
    ~XServerSession() { Stop(); }

    // Starts the server and the window manager; "" when both run, else why
    // not.
    std::string Start() {
        int pipe_fds[2];
        if (pipe(pipe_fds) != 0)
            return "no pipe for Xvfb's display number";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 3);
        posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const std::string screen = std::to_string(width_) + "x" + std::to_string(height_) + "x24";
        std::vector<std::string> args{"Xvfb", "-displayfd", "3",   "-screen", "0",
                                      screen, "-nolisten",  "tcp", "-noreset"};
        const int spawned = Spawn(args, {}, &actions, xvfb_);
        posix_spawn_file_actions_destroy(&actions);
        close(pipe_fds[1]);
        if (spawned != 0) {
            close(pipe_fds[0]);
            return "Xvfb cannot be started (" + std::string(strerror(spawned)) +
                   "); scripts/install-deps.sh installs the xvfb package";
        }
        std::string number = ReadDisplayNumber(pipe_fds[0]);
        close(pipe_fds[0]);
        if (number.empty())
            return "Xvfb started but named no display within 20 seconds";
        display_ = ":" + number;
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        const std::string settings = WriteWindowManagerSettings();
        if (settings.empty())
            return "the window manager's settings cannot be written to the temporary folder";
        const int wm_spawned =
            Spawn({"openbox", "--config-file", settings}, {"DISPLAY=" + display_}, &quiet, wm_);
        posix_spawn_file_actions_destroy(&quiet);
        if (wm_spawned != 0)
            return "the window manager openbox cannot be started; scripts/install-deps.sh installs it";
        if (!Xdotool({"getmouselocation"}))
            return "xdotool cannot act on the display " + display_ +
                   "; scripts/install-deps.sh installs the xdotool package";
        // The window manager is there once it announces its desktops.
        if (!PumpUntil([&] { return Xdotool({"get_num_desktops"}).has_value(); }, std::chrono::seconds(20)))
            return "openbox did not take the display " + display_ + " within 20 seconds";
        if (!Run({"xwininfo", "-root"}) || !Run({"xprop", "-root", "_NET_SUPPORTED"}))
            return "xwininfo and xprop cannot read the display " + display_ +
                   "; scripts/install-deps.sh installs the x11-utils package";
        // The window manager has read its settings once it keeps the panel's
        // strip out of the available area.
        const bool panel_kept = PumpUntil(
            [&] {
                const std::optional<XFrame> work = WorkArea();
                return work && work->height == height_ - kPanelHeight;
            },
            std::chrono::seconds(10));
        if (!panel_kept)
            return "openbox did not keep the panel's strip free (settings " + settings_ + ")";
        // The pointer rests in a corner of the bare desktop, where it shows
        // no tool tip that could pass for a window the program opened.
        if (!Xdotool({"mousemove", "0", "0"}))
            return "xdotool cannot move the pointer on the display " + display_;
        return {};
    }

    // Holds the window manager still, as a busy machine may for seconds:
    // windows shown meanwhile wait for their frame until it goes on.
    bool PauseWindowManager() { return wm_ > 0 && kill(wm_, SIGSTOP) == 0; }
    bool ResumeWindowManager() { return wm_ > 0 && kill(wm_, SIGCONT) == 0; }

    void Stop() {
        // A window manager held still would not hear that it is to end.
        ResumeWindowManager();
        for (pid_t* pid : {&wm_, &xvfb_}) {
            if (*pid <= 0)
                continue;
            kill(*pid, SIGTERM);
            if (!WaitUntil([&] { return waitpid(*pid, nullptr, WNOHANG) == *pid; },
                           std::chrono::seconds(5))) {
                kill(*pid, SIGKILL);
                waitpid(*pid, nullptr, 0);
            }
            *pid = 0;
        }
        if (!settings_.empty())
            std::remove(settings_.c_str());
        settings_.clear();
    }

    const std::string& Display() const { return display_; }

    // The screen's available area, as the window manager announces it to
    // the programs; nothing when it does not.
    std::optional<XFrame> WorkArea() {
        const std::optional<std::string> area = Run({"xprop", "-root", "_NET_WORKAREA"});
        const std::size_t equals = area ? area->find('=') : std::string::npos;
        if (equals == std::string::npos)
            return std::nullopt;
        std::istringstream numbers(area->substr(equals + 1));
        XFrame work;
        char comma = 0;
        if (!(numbers >> work.x >> comma >> work.y >> comma >> work.width >> comma >> work.height))
            return std::nullopt;
        return work;
    }

    // Runs xdotool on this display; its output, or nothing when it failed
    // or took longer than the time.
    std::optional<std::string> Xdotool(const std::vector<std::string>& arguments,
                                       std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
        std::vector<std::string> args{"xdotool"};
        args.insert(args.end(), arguments.begin(), arguments.end());
        return Run(args, timeout);
    }

    // The frame the window manager put around the client window: where
    // xwininfo finds the client, widened by the frame's extents the window
    // manager announces; nothing while the window has no frame yet.
    std::optional<XFrame> FrameOf(const std::string& window) {
        const std::optional<std::string> info = Run({"xwininfo", "-id", window});
        const std::optional<std::string> extents = Run({"xprop", "-id", window, "_NET_FRAME_EXTENTS"});
        if (!info || !extents)
            return std::nullopt;
        const auto number = [&](const std::string& label) -> std::optional<int> {
            const std::size_t at = info->find(label);
            if (at == std::string::npos)
                return std::nullopt;
            return std::atoi(info->c_str() + at + label.size());
        };
        const auto x = number("Absolute upper-left X:");
        const auto y = number("Absolute upper-left Y:");
        const auto width = number("Width:");
        const auto height = number("Height:");
        // "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom"
        const std::size_t equals = extents->find('=');
        if (!x || !y || !width || !height || equals == std::string::npos)
            return std::nullopt;
        std::istringstream sides(extents->substr(equals + 1));
        int left = 0, right = 0, top = 0, bottom = 0;
        char comma = 0;
        if (!(sides >> left >> comma >> right >> comma >> top >> comma >> bottom))
            return std::nullopt;
        return XFrame{*x - left, *y - top, *width + left + right, *height + top + bottom};
    }

    // Starts a program of the suite (its path) on this display with the
    // extra environment entries; its process id, or 0 when it could not be
    // started. The caller ends it.
    pid_t StartProgram(const std::string& path, const std::vector<std::string>& arguments,
                       std::vector<std::string> extra = {}) {
        extra.push_back("DISPLAY=" + display_);
        // The program is to meet the X server, not the tests' offscreen
        // platform.
        extra.push_back("QT_QPA_PLATFORM=xcb");
        std::vector<std::string> all{path};
        all.insert(all.end(), arguments.begin(), arguments.end());
        pid_t pid = 0;
        return Spawn(all, extra, nullptr, pid) == 0 ? pid : 0;
    }

    // The windows of the process that are shown.
    std::set<std::string> ShownWindows(pid_t pid) { return WindowsOf(pid, {"--onlyvisible"}); }

    // The windows the process has made, shown or not (a window waiting for
    // the window manager to show it among them).
    std::set<std::string> MadeWindows(pid_t pid) { return WindowsOf(pid, {}); }

    std::string WindowName(const std::string& window) {
        std::string name = Xdotool({"getwindowname", window}).value_or("");
        while (!name.empty() && (name.back() == '\n' || name.back() == '\r'))
            name.pop_back();
        return name;
    }

    // Waits until the process shows a window not among the known ones; its
    // id, "" when none came within the time.
    std::string WaitForNewWindow(pid_t pid, const std::set<std::string>& known,
                                 std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
        std::string window;
        PumpUntil(
            [&] {
                for (const std::string& id : ShownWindows(pid))
                    if (known.count(id) == 0) {
                        window = id;
                        return true;
                    }
                return false;
            },
            timeout);
        return window;
    }

    bool WaitForWindowGone(pid_t pid, const std::string& window,
                           std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
        return PumpUntil([&] { return ShownWindows(pid).count(window) == 0; }, timeout);
    }

    // Brings the window to the front with the keyboard's focus, and presses
    // the keys there (xdotool's names: "ctrl+F2", "Return").
    bool Keys(const std::string& window, const std::vector<std::string>& keys) {
        if (!Xdotool({"windowactivate", "--sync", window}))
            return false;
        std::vector<std::string> args{"key", "--clearmodifiers", "--delay", "30"};
        args.insert(args.end(), keys.begin(), keys.end());
        return Xdotool(args).has_value();
    }

    // Types the text where the window's keyboard focus is.
    bool Type(const std::string& window, const std::string& text) {
        return Xdotool({"windowactivate", "--sync", window}) &&
               Xdotool({"type", "--clearmodifiers", "--delay", "20", text}).has_value();
    }

private:
    std::set<std::string> WindowsOf(pid_t pid, const std::vector<std::string>& filters) {
        std::vector<std::string> args{"search", "--all"};
        args.insert(args.end(), filters.begin(), filters.end());
        args.insert(args.end(), {"--pid", std::to_string(pid), "--name", ""});
        std::set<std::string> windows;
        std::istringstream lines(Xdotool(args).value_or(""));
        for (std::string id; lines >> id;)
            windows.insert(id);
        return windows;
    }

    // Runs the X client (found on the PATH) on this display; its output,
    // or nothing when it failed or took longer than the time.
    std::optional<std::string> Run(const std::vector<std::string>& args,
                                   std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
        int out[2];
        if (pipe(out) != 0)
            return std::nullopt;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        const int spawned = Spawn(args, {"DISPLAY=" + display_}, &actions, pid);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (spawned != 0) {
            close(out[0]);
            return std::nullopt;
        }
        fcntl(out[0], F_SETFL, O_NONBLOCK);
        std::string text;
        int status = 0;
        const bool ended = PumpUntil(
            [&] {
                char buffer[512];
                for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
                    text.append(buffer, static_cast<std::size_t>(n));
                return waitpid(pid, &status, WNOHANG) == pid;
            },
            timeout);
        if (!ended) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        char buffer[512];
        for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<std::size_t>(n));
        close(out[0]);
        if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return std::nullopt;
        return text;
    }

    // Starts the program (found on the PATH) with this process's environment
    // and the extra entries; 0 or the error. The extra entries take the place
    // of this process's entries of the same names (a program finds the first entry of a name: a
    // DISPLAY of the user's session would send it to the user's desktop).
    static int Spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& extra,
                     const posix_spawn_file_actions_t* actions, pid_t& pid) {
        std::vector<std::string> environment;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            const bool replaced = std::any_of(extra.begin(), extra.end(), [&](const std::string& added) {
                return entry.compare(0, added.find('=') + 1, added, 0, added.find('=') + 1) == 0;
            });
            if (!replaced)
                environment.push_back(entry);
        }
        environment.insert(environment.end(), extra.begin(), extra.end());
        std::vector<char*> envp;
        for (std::string& e : environment)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        std::vector<std::string> args = arguments;
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        return posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), envp.data());
    }

    // The window manager's settings, with the panel's strip as a margin;
    // its path, "" when it could not be written.
    std::string WriteWindowManagerSettings() {
        const char* temporary = getenv("TMPDIR");
        settings_ = std::string(temporary != nullptr && *temporary != 0 ? temporary : "/tmp") + "/openbox-" +
                    std::to_string(getpid()) + "-" + display_.substr(1) + ".xml";
        std::ofstream out(settings_, std::ios::trunc);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<openbox_config xmlns=\"http://openbox.org/3.4/rc\">\n"
               "  <margins><top>0</top><bottom>"
            << kPanelHeight
            << "</bottom><left>0</left><right>0</right></margins>\n"
               "</openbox_config>\n";
        out.close();
        return out ? settings_ : std::string();
    }

    static std::string ReadDisplayNumber(int fd) {
        std::string number;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < end) {
            pollfd watch{fd, POLLIN, 0};
            if (poll(&watch, 1, 100) <= 0)
                continue;
            char c = 0;
            if (read(fd, &c, 1) != 1)
                break;
            if (c == '\n')
                return number;
            number.push_back(c);
        }
        return {};
    }

    pid_t xvfb_ = 0;
    pid_t wm_ = 0;
    int width_ = kScreenWidth;
    int height_ = kScreenHeight;
    std::string display_;
    std::string settings_;
};

} // namespace kn::test_support
