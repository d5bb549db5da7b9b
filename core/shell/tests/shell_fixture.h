// A test process acting as a tool (10, the language chooser) with a main
// window of its own, beside a fake controller started under the test's
// instance. Only the tool-shell tests include this header.
#pragma once

#include "genpack1/kdef_mini.h"
#include "genpack1/my_types_mini.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/win/messages.h"
#include "platform/win/programs.h"
#include "platform/win/tests/cross_process.h"
#include "sharedbuf/sharedbuf.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace kn::test_support {

using Received = std::tuple<uint32_t, uint32_t, int32_t>;

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

inline std::string Line(uint32_t message, uint32_t wparam, int64_t lparam) {
    return std::to_string(message) + " " + std::to_string(wparam) + " " + std::to_string(lparam);
}

class ShellFixture : public TempFileFixture {
protected:
    ShellFixture() : TempFileFixture(u"core_shell") {}

    void SetUp() override {
        TempFileFixture::SetUp();
        saved_tool_ = current_tool_var;
        current_tool_var = tt_language_chooser;
        SetupSharedbufSharing();
        own_ = AllocateHWnd([this](TMessage& m) { received_.emplace_back(m.Msg, m.WParam, m.LParam); });
        ASSERT_NE(own_, 0u);
        global_own_HWnd = own_;
    }

    void TearDown() override {
        // The fake controller writes nothing after the line of its last
        // command, so its file can go once that line is there.
        if (controller_ != 0 && PostMessage(controller_, 1025, 1350, 0))
            WaitUntil([&] {
                const auto lines = ControllerLines();
                return !lines.empty() && lines.back() == Line(1025, 1350, 0);
            });
        SetShellWnd(0);
        global_own_HWnd = 0;
        DeallocateHWnd(own_);
        current_tool_var = saved_tool_;
        TempFileFixture::TearDown();
    }

    // Starts the fake controller and waits until its window is registered
    // (or, holding only, until it is up).
    void StartFakeController(bool hold_only = false) {
        std::vector<UnicodeString> arguments{RecordFile()};
        if (hold_only)
            arguments.push_back(u"hold");
        ASSERT_EQ(StartProgram(u"fake_controller", arguments), kStartOk);
        ASSERT_TRUE(WaitUntil([&] { return !ControllerLines().empty(); }));
        controller_ = static_cast<HWND>(std::stoul(ControllerLines().front().substr(6)));
        if (!hold_only) {
            ASSERT_TRUE(WaitUntil([&] { return GetShellWnd() == controller_; }));
        }
    }

    UnicodeString RecordFile() const { return Path(u"controller.txt"); }

    // What the fake controller received, after its "ready" line.
    std::vector<std::string> ControllerLines() const {
        return Lines(ReadWholeFile(Utf16ToUtf8(RecordFile())));
    }
    std::vector<std::string> ControllerMessages() const {
        std::vector<std::string> lines = ControllerLines();
        if (!lines.empty())
            lines.erase(lines.begin());
        return lines;
    }
    // Waits until the controller has received `count` messages.
    bool ControllerReceived(size_t count) const {
        return WaitUntil([&] { return ControllerMessages().size() >= count; });
    }

    tool_type saved_tool_ = tt_shell;
    HWND own_ = 0;
    HWND controller_ = 0;
    std::vector<Received> received_;
};

} // namespace kn::test_support
