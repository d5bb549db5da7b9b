/*
 * Checks that setting up a form's input aids loads the dead-key table from the user's folder and
 * passes the open and save dialog option to file edits. The fixture points the read-write folder
 * at a temporary directory, so the table's path falls inside it. The table is global, so the three
 * setup calls in the test depend on their order.
 */
#include "platform/ui/qt/forms.h"
#include "platform/ui/qt/lmd_controls.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "tindral/frame/BaseWizards.h"
#include "tindral/frame/tests/frame_fixture.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace kn {
namespace {

class InputAidsTest : public test_support::FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        rw_ = TempFolder() + "/rw";
        std::filesystem::create_directories(rw_);
        SetUserReadWriteFolder(Utf8ToUtf16(rw_).c_str());
    }
    std::string rw_;
};

TEST_F(InputAidsTest, TheDeadKeyTableIsReadOncePerProgramWhenWantedAndFileEditsTakeTheDialogOption) {
    EXPECT_EQ(DeadKeyListFileName(), Utf8ToUtf16(rw_ + "/customised deadkeys.dat"));
    const std::string table = rw_ + "/customised deadkeys.dat";
    test_support::WriteFileWhole(table, "a\r\nb\r\n");

    TForm form(nullptr);
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    // The edit sits in a panel, not directly on the form, so the setup has to reach nested
    // controls.
    auto* edit = new TElFileNameEdit(&form);
    edit->SetParent(panel);
    SetOpenAndSaveDialogOption(3);

    SetHasCustomDeadKeyList(false);
    SetupFormInputAids(&form);
    EXPECT_EQ(GlobalDeadKeyList().Count(), 0);
    EXPECT_EQ(edit->DialogOption(), 3);

    SetHasCustomDeadKeyList(true);
    SetupFormInputAids(&form);
    ASSERT_EQ(GlobalDeadKeyList().Count(), 2);
    EXPECT_EQ(GlobalDeadKeyList().Strings(1), u"b");

    // The file now holds one line but the count stays 2: a loaded table is not read again, while
    // the dialog option is passed on at every call.
    test_support::WriteFileWhole(table, "c\r\n");
    SetOpenAndSaveDialogOption(1);
    SetupFormInputAids(&form);
    EXPECT_EQ(GlobalDeadKeyList().Count(), 2);
    EXPECT_EQ(edit->DialogOption(), 1);
}

} // namespace
} // namespace kn
