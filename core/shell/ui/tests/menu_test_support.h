// Fixture of the menu tests: a shared settings record of the test's own
// instance, filled with the factory defaults, in a program with a widget
// application.
#pragma once

#include "platform/testing/qt_application.h"
#include "sharedbuf/tests/sharedbuf_test_support.h"

#include <filesystem>

namespace kn::test_support {

class MenuRecordFixture : public PeerFixture {
protected:
    void SetUp() override {
        TestWidgetApplication("core_shell_ui_tests");
        SetupSharedbufSharing();
        SetAllDefaults();
        saved_tool_ = current_tool_var;
    }
    void TearDown() override {
        current_tool_var = saved_tool_;
        PeerFixture::TearDown();
    }

    // An existing file of that name in the instance's temporary folder.
    static UnicodeString MadeFile(const std::string& name) {
        std::filesystem::create_directories(TempFolder());
        const std::string path = TempFolder() + "/" + name;
        WriteFileWhole(path, "x");
        return Utf8ToUtf16(path);
    }
    static UnicodeString MissingFile(const std::string& name) {
        return Utf8ToUtf16(TempFolder() + "/" + name);
    }

private:
    tool_type saved_tool_ = tt_shell;
};

} // namespace kn::test_support
