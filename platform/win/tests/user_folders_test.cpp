#include "platform/rtl/sysutils.h"
#include "platform/testing/scoped_env.h"
#include "platform/win/instance.h"
#include "platform/win/programs.h"
#include "platform/win/user_folders.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace kn {
namespace {

namespace fs = std::filesystem;

class UserFolders : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = TempFolder() + "/user_folders_test";
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override {
        // An empty string turns each override off; without this, later tests would look into a
        // deleted tree.
        SetSysfsRootForTests(u"");
        SetProgramDriveRootForTests(u"");
        fs::remove_all(folder_);
    }
    std::string folder_;
};

TEST_F(UserFolders, DocumentsComeFromTheEnvironmentThenUserDirsThenHome) {
    const std::string home = folder_ + "/home";
    fs::create_directories(home + "/.config");
    ScopedEnv h("HOME", home.c_str());
    // Unset, so that user-dirs.dirs is looked up in .config below the HOME set above.
    ScopedEnv c("XDG_CONFIG_HOME", nullptr);
    {
        ScopedEnv d("XDG_DOCUMENTS_DIR", "/tmp/t/Docs/");
        EXPECT_EQ(DocumentsFolder(), u"/tmp/t/Docs");
    }
    ScopedEnv d("XDG_DOCUMENTS_DIR", nullptr);
    EXPECT_EQ(DocumentsFolder(), Utf8ToUtf16(home) + u"/Documents");

    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the next call reads it.
    std::ofstream(home + "/.config/user-dirs.dirs")
        << "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
           "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n";
    EXPECT_EQ(DocumentsFolder(), Utf8ToUtf16(home) + u"/Papers");
    std::ofstream(home + "/.config/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"/srv/docs\"\n";
    EXPECT_EQ(DocumentsFolder(), u"/srv/docs");
}

TEST_F(UserFolders, CommonDataIsTheFirstDataFolderOrTheLocalDefault) {
    {
        ScopedEnv d("XDG_DATA_DIRS", "/opt/share/:/usr/share");
        EXPECT_EQ(CommonDataFolder(), u"/opt/share");
    }
    ScopedEnv d("XDG_DATA_DIRS", nullptr);
    EXPECT_EQ(CommonDataFolder(), u"/usr/local/share");
}

TEST_F(UserFolders, TheDriveRootHoldsTheProgramUnlessATestSetsIt) {
    const UnicodeString root = ProgramDriveRoot();
    ASSERT_FALSE(root.empty());
    EXPECT_EQ(root.back(), u'/');
    EXPECT_TRUE(ProgramFolder().starts_with(root));
    SetProgramDriveRootForTests(u"/tmp/T");
    EXPECT_EQ(ProgramDriveRoot(), u"/tmp/T/");
}

// A sysfs stand-in whose entry for the device of `file` leads to `target`.
void LinkDevice(const std::string& sys, const std::string& file, const std::string& target) {
    struct stat st;
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    fs::create_directories(sys + "/dev/block");
    // The target folder has to exist, since realpath fails on a link that leads nowhere.
    fs::create_directories(sys + target);
    // The link is named major:minor, for example 8:1, the form in which IsOnUsbDevice looks it up.
    fs::create_symlink(sys + target, sys + "/dev/block/" + std::to_string(major(st.st_dev)) + ":" +
                                         std::to_string(minor(st.st_dev)));
}

TEST_F(UserFolders, AFileIsOnUsbOnlyWhenItsBlockDevicePassesAUsbBus) {
    const std::string file = folder_ + "/program";
    std::ofstream(file) << "x";
    const UnicodeString name = Utf8ToUtf16(file);
    // The third path holds "/usb" with letters and no digits after it, so it must not pass for a
    // bus folder.
    const struct {
        const char* target;
        bool usb;
    } cases[] = {
        {"/devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0/block/sdb/sdb1", true},
        {"/devices/pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0/block/sda/sda2", false},
        {"/devices/virtual/block/usbish/loop0", false},
    };
    for (const auto& c : cases) {
        // Each case gets its own tree, sys0 to sys2, because the file's device number, and so the
        // link's name, is the same in all three.
        const std::string sys = folder_ + "/sys" + std::to_string(&c - cases);
        LinkDevice(sys, file, c.target);
        SetSysfsRootForTests(Utf8ToUtf16(sys));
        EXPECT_EQ(IsOnUsbDevice(name), c.usb) << c.target;
    }
    SetSysfsRootForTests(Utf8ToUtf16(folder_ + "/empty-sys"));
    // The empty-sys folder was not made, so the device lookup fails; the missing file below
    // already fails at stat. Both count as not on USB.
    EXPECT_FALSE(IsOnUsbDevice(name));
    EXPECT_FALSE(IsOnUsbDevice(name + u".missing"));
}

} // namespace
} // namespace kn
