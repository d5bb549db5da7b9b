// A program of the suite run as a child of the test, under the test's
// instance, with the test registered as the controller: what the program
// tells the controller is kept, and a program the test leaves running is
// killed.
#pragma once

#include "core/shell/ui/tests/menu_test_support.h"
#include "genpack1/kdef_mini.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/messages.h"
#include "platform/win/programs.h"
#include "platform/win/tests/cross_process.h"
#include "sharedbuf/sharedbuf.h"
#include "sharedbuf/sharedbufShareUnit1.h"
#include "sharedbuf/sharedbuf_accessors.h"

#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace kn::test_support {

class ChildProgramFixture : public MenuRecordFixture {
protected:
    // A descendant's SetUp calls this first and stops when it skipped or
    // failed.
    void SetUp() override {
        // A process keeps its message socket in the instance of its first
        // window; ctest runs each test in a process of its own.
        if (MessageSocketFd() >= 0)
            GTEST_SKIP() << "this process's message socket belongs to an earlier test's instance";
        MenuRecordFixture::SetUp();
        controller_ = AllocateHWnd([this](TMessage& m) { received_.push_back(m); });
        ASSERT_NE(controller_, 0u);
        SetShellWnd(controller_);
        SetActiveMainToolWindow(tt_shell, controller_);
    }
    void TearDown() override {
        if (controller_ == 0)
            return;
        EndEveryProgram();
        SetShellWnd(0);
        DeallocateHWnd(controller_);
        MenuRecordFixture::TearDown();
    }

    // Starts the program of the program folder with the arguments, in this
    // process's environment with the extra entries ("NAME=value") added.
    void StartProgram(const std::string& name, const std::vector<std::string>& arguments = {},
                      const std::vector<std::string>& extra_environment = {}) {
        std::vector<std::string> environment;
        for (char** e = environ; *e != nullptr; ++e)
            environment.emplace_back(*e);
        environment.insert(environment.end(), extra_environment.begin(), extra_environment.end());
        std::vector<char*> envp;
        for (std::string& e : environment)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        const std::string program = Utf16ToUtf8(ProgramFolder()) + name;
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        pid_ = 0;
        status_.reset();
        ASSERT_EQ(posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv.data(), envp.data()), 0);
        running_.push_back(pid_);
    }
    // Whether the program started last has ended; its exit status is kept.
    bool Ended() {
        if (status_)
            return true;
        int status = 0;
        if (pid_ <= 0 || waitpid(pid_, &status, WNOHANG) != pid_)
            return false;
        status_ = status;
        std::erase(running_, pid_);
        return true;
    }
    // Kills the program started last if it is still running (one that did
    // not end in its time must not run on beside the next one).
    void EndProgram() {
        if (pid_ <= 0 || Ended())
            return;
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        status_ = status;
        std::erase(running_, pid_);
    }
    // Kills every program the test started that is still running: a test
    // that starts several leaves none of them behind, whatever failed. Only
    // programs not yet waited for are killed, so that no number the system
    // has since given to another process is.
    void EndEveryProgram() {
        for (const pid_t pid : running_) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        running_.clear();
    }
    // Whether the program ended within the time.
    bool WaitForEnd(std::chrono::milliseconds timeout = kPartnerTimeout) {
        return PumpUntil([&] { return Ended(); }, timeout);
    }
    // The exit status of a program that ended normally, else -1.
    int ExitStatus() const { return status_ && WIFEXITED(*status_) ? WEXITSTATUS(*status_) : -1; }
    // The first message of the kind and wParam the controller received.
    std::optional<std::size_t> Find(std::uint32_t message, std::uint32_t wparam) const {
        for (std::size_t i = 0; i < received_.size(); ++i)
            if (received_[i].Msg == message && received_[i].WParam == wparam)
                return i;
        return std::nullopt;
    }
    // Whether the program sent the controller the command, whichever tool
    // it named.
    bool Told(std::uint32_t code) const {
        for (const TMessage& m : received_)
            if (m.Msg == 0x401 && (m.WParam & 0xFFFF) == code)
                return true;
        return false;
    }

    HWND controller_ = 0;
    std::vector<TMessage> received_;
    pid_t pid_ = 0;
    std::optional<int> status_;

private:
    // The programs started and not yet waited for.
    std::vector<pid_t> running_;
};

// A utility program run by the test in a folder of its own (named by the
// test), with the user's settings in its "rw" sub-folder; the dialog
// transcript, when the test asks the program for one, is "transcript.txt".
class UtilityProgramFixture : public ChildProgramFixture {
protected:
    explicit UtilityProgramFixture(std::string name) : name_(std::move(name)) {}

    void SetUp() override {
        ChildProgramFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        folder_ = TempFolder() + "/" + name_;
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ + "/rw");
        SetUserReadWriteFolder(Utf8ToUtf16(folder_ + "/rw").c_str());
    }
    void TearDown() override {
        ChildProgramFixture::TearDown();
        if (!folder_.empty())
            std::filesystem::remove_all(folder_);
    }
    // Writes a file of the test's folder, making its sub-folders.
    void Write(const std::string& name, const std::string& text) {
        const std::filesystem::path path = folder_ + "/" + name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    std::string Transcript() const { return ReadWholeFile(folder_ + "/transcript.txt"); }

    std::string folder_;

private:
    std::string name_;
};

} // namespace kn::test_support
