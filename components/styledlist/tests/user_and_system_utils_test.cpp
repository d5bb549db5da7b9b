/*
 * Checks where the settings information file is looked for, what its folder entry answers and
 * which shared data folder is used. The answers depend on environment variables and on the sysfs
 * tree, so the tests replace both: ScopedEnv for the variables, and a small imitation tree in a
 * temporary folder for sysfs.
 */
#include "components/styledlist/user_and_system_utils.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/sysutils.h"
#include "platform/testing/scoped_env.h"
#include "platform/win/instance.h"
#include "platform/win/programs.h"
#include "platform/win/user_folders.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace kn {
namespace {

namespace fs = std::filesystem;

class SettingsFolder : public ::testing::Test {
protected:
    // The folder has a fixed name, so remains of an interrupted run are removed before it is made
    // anew.
    void SetUp() override {
        folder_ = TempFolder() + "/user_and_system_utils_test";
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override {
        // The USB test leaves the sysfs root pointing into the folder deleted on the next line, so
        // the root is set again first.
        SetSysfsRootForTests(u"");
        fs::remove_all(folder_);
    }
    std::string folder_;
};

TEST_F(SettingsFolder, TheSuiteFolderIsKvane8InTheDocumentsAndANamedInstanceHasItsOwn) {
    ScopedEnv docs("XDG_DOCUMENTS_DIR", "/tmp/t/Docs");
    // A named instance is appended after a hyphen, so b-2 gives kvane8-b-2, while the first two
    // cases keep the plain name. Only paths are compared.
    const struct {
        const char* instance;
        const char16_t* folder;
    } cases[] = {
        {nullptr, u"/tmp/t/Docs/kvane8"}, {"", u"/tmp/t/Docs/kvane8"}, {"b-2", u"/tmp/t/Docs/kvane8-b-2"}};
    for (const auto& c : cases) {
        ScopedEnv instance("KORVANE_INSTANCE", c.instance);
        EXPECT_EQ(GetMyDocumentsFolder(), u"/tmp/t/Docs");
        EXPECT_EQ(GetMyDocumentsKvaneFolder(), c.folder);
        EXPECT_EQ(FilenameForSettingsFolderInfo(), UnicodeString(c.folder) + u"/settings_folder.txt");
    }
}

TEST_F(SettingsFolder, TheFolderEntryIsAnsweredAsStoredExceptTheWordSelf) {
    ScopedEnv docs("XDG_DOCUMENTS_DIR", folder_ + "/Docs");
    // Built with the name of the running instance, so the file lands where Get_Ini_Folder looks
    // for it.
    const UnicodeString kvane = Utf8ToUtf16(folder_) + u"/Docs/kvane8-" + Utf8ToUtf16(InstanceName());
    ASSERT_TRUE(ForceDirectories(kvane));
    EXPECT_EQ(Get_Ini_Folder(), u"") << "no file";

    // Only the exact lower-case word stands for the program's folder; "Self" comes back as
    // written. An entry under another section does not count.
    const struct {
        const char16_t* text;
        UnicodeString expected;
    } cases[] = {
        {u"[Settings]\r\nfolder=self\r\n", ProgramFolder()},
        {u"[Settings]\r\nfolder=Self\r\n", u"Self"},
        {u"[Settings]\r\nfolder=/data/corpora\r\n", u"/data/corpora"},
        {u"[Other]\r\nfolder=self\r\n", u""},
    };
    for (const auto& c : cases) {
        TStringList file;
        file.SetText(c.text);
        file.SaveToFile(kvane + u"/settings_folder.txt");
        EXPECT_EQ(Get_Ini_Folder(), c.expected) << Utf16ToUtf8(c.text);
    }
}

TEST_F(SettingsFolder, AProgramOnAUsbStickKeepsTheInformationFileBesideItself) {
    ScopedEnv docs("XDG_DOCUMENTS_DIR", "/tmp/t/Docs");
    struct stat st;
    // The device number of the program's own file decides which link is made. For major 8 and
    // minor 33 it would be dev/block/8:33, leading to a device path that passes through usb1.
    ASSERT_EQ(stat(Utf16ToUtf8(ProgramFileName()).c_str(), &st), 0);
    const std::string sys = folder_ + "/sys";
    const std::string device = "/devices/pci0000:00/usb1/1-2/1-2:1.0/host3/block/sdc/sdc1";
    fs::create_directories(sys + "/dev/block");
    fs::create_directories(sys + device);
    fs::create_symlink(sys + device, sys + "/dev/block/" + std::to_string(major(st.st_dev)) + ":" +
                                         std::to_string(minor(st.st_dev)));
    // A root that does not exist must answer no, which also shows that the later yes comes from
    // the link.
    SetSysfsRootForTests(Utf8ToUtf16(folder_ + "/no-sys"));
    EXPECT_FALSE(RunningFromUSBStick());
    SetSysfsRootForTests(Utf8ToUtf16(sys));
    EXPECT_TRUE(RunningFromUSBStick());
    // The documents folder is still set here, so the stick takes precedence over it. ProgramFolder
    // already ends in a delimiter, hence no slash before the name.
    EXPECT_EQ(FilenameForSettingsFolderInfo(), ProgramFolder() + u"settings_folder.txt");
}

TEST(SharedData, TheAllUsersFolderIsTheFirstSharedDataFolder) {
    ScopedEnv dirs("XDG_DATA_DIRS", "/opt/kn/share:/usr/share");
    EXPECT_EQ(GetUsersAppDataFolder(), u"/opt/kn/share");
}

} // namespace
} // namespace kn
