#include "core/shell/ZOROVOD8.h"
#include "core/shell/tests/shell_fixture.h"
#include "genpack1/my_ruZadav.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

using test_support::ShellFixture;

// A marker the defaults would wipe, and a field only the defaults fill.
constexpr int32_t kMarker = 4711;

bool DefaultsFilled() {
    char16_t marker[31] = {};
    GetSplitterEOTMarker(marker);
    return std::u16string_view(marker) == u"[EOT]";
}

class ZOROVOD8Test : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        // Another program keeps the record open while this one reopens it.
        StartFakeController(true);
        SetTempLongint(kMarker);
    }
    void TearDown() override {
        Global_YieldProcessProc = saved_yield_;
        ShellFixture::TearDown();
    }
    TYieldProcessProc saved_yield_ = Global_YieldProcessProc;
};

TEST_F(ZOROVOD8Test, TheFirstControllerFillsTheDefaults) {
    current_tool_var = tt_shell;
    Global_YieldProcessProc = nullptr;
    SetUpSharedRecord();
    EXPECT_EQ(GetTempLongint(), 0);
    EXPECT_TRUE(DefaultsFilled());
    // The standard yield handler delivers the program's own messages.
    ASSERT_TRUE(Global_YieldProcessProc);
    ASSERT_TRUE(PostMessage(own_, 1025, 1, 2));
    EXPECT_TRUE(test_support::WaitUntil([&] {
        MyYieldProcess();
        return !received_.empty();
    }));
}

TEST_F(ZOROVOD8Test, OtherProgramsTakeTheRecordAsTheyFindIt) {
    struct Case {
        tool_type tool;
        HWND controller_window;
    };
    for (const Case& c :
         {Case{tt_tindral, 0}, Case{tt_language_chooser, 0x1234501}, Case{tt_shell, 0x1234501}}) {
        SetShellWnd(c.controller_window);
        current_tool_var = c.tool;
        SetUpSharedRecord();
        EXPECT_EQ(GetTempLongint(), kMarker) << int(c.tool);
        EXPECT_FALSE(DefaultsFilled()) << int(c.tool);
    }
}

} // namespace
} // namespace kn
