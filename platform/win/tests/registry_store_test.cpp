/*
 * Drives the registry store through its ini file, with XDG_CONFIG_HOME or HOME pointed into the
 * fixture's folder. Plain reads go through RegistryReadString; keys are made, written and deleted
 * through TRegistry, whose root and open key carry over from call to call. Separate TRegistry
 * objects check that changes reach the file and not just one object's memory. The environment has
 * to be set before the first access, since it decides which file is used.
 */
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/win/registry_store.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace kn {
namespace {

// The leading backslash is part of the section name in the ini file, as the text written below
// shows.
constexpr char16_t kInternet[] = u"\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

// Path() and Write() take names relative to the fixture's folder, so each test keeps its store
// there.
class RegistryStore : public TempFileFixture {
protected:
    RegistryStore() : TempFileFixture(u"registry_store") {}
};

TEST_F(RegistryStore, ValuesAreReadFromTheIniFileInTheSettingsFolder) {
    const std::string config = Utf16ToUtf8(Path(u"config"));
    ScopedEnv xdg("XDG_CONFIG_HOME", config);
    EXPECT_EQ(RegistryStoreFileName(), Path(u"config/korvane/registry.ini"));
    // The file name is known before the file exists, and a missing file, key or value reads as an
    // empty string.
    EXPECT_EQ(RegistryReadString(kInternet, u"ProxyServer"), u"") << "no file yet";

    std::filesystem::create_directories(config + "/korvane");
    Write(u"config/korvane/registry.ini",
          "[\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings]\n"
          "ProxyServer=proxybox:3128\n"
          "[\\Software\\Other]\nName=x\n");
    // An earlier lookup found no file; that result must not be remembered once the file is there.
    EXPECT_EQ(RegistryReadString(kInternet, u"ProxyServer"), u"proxybox:3128");
    EXPECT_EQ(RegistryReadString(kInternet, u"ProxyOverride"), u"");
    EXPECT_EQ(RegistryReadString(u"\\Software\\Missing", u"ProxyServer"), u"");
    EXPECT_EQ(RegistryReadString(u"\\Software\\Other", u"Name"), u"x");
}

TEST_F(RegistryStore, WithoutTheXdgVariableTheHomeConfigFolderHoldsIt) {
    ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
    {
        ScopedEnv home("HOME", Utf16ToUtf8(Path(u"home")));
        EXPECT_EQ(RegistryStoreFileName(), Path(u"home/.config/korvane/registry.ini"));
    }
    // With neither variable set there is no place for the store, so its name is empty and reads
    // come back empty.
    ScopedEnv no_home("HOME", nullptr);
    EXPECT_EQ(RegistryStoreFileName(), u"");
    EXPECT_EQ(RegistryReadString(kInternet, u"ProxyServer"), u"");
}

TEST_F(RegistryStore, KeysAreCreatedWrittenAndDeletedWithTheirSubkeysUnderEachRoot) {
    ScopedEnv xdg("XDG_CONFIG_HOME", Utf16ToUtf8(Path(u"config")));
    {
        TRegistry reg;
        EXPECT_FALSE(reg.OpenKey(u"\\Software\\Classes\\.pmn", false)) << "missing and not to be created";
        ASSERT_TRUE(reg.OpenKey(u"\\Software\\Classes\\.PMN_file\\shell\\open\\command", true));
        // The empty name stands for the key's default value.
        EXPECT_TRUE(reg.WriteString(u"", u"\"/bin/korvane\" \"%1\""));
        // The key was opened with a leading backslash and is found here without one: both forms
        // name the same key.
        EXPECT_TRUE(reg.KeyExists(u"Software\\Classes\\.PMN_file\\shell")) << "the keys above are made too";
        reg.CloseKey();
        ASSERT_TRUE(reg.OpenKey(u"Software\\Classes\\.pmn", true));
        // This key's name differs from .PMN_file by more than case, so deleting that one later
        // must leave this one.
        EXPECT_TRUE(reg.WriteString(u"", u".PMN_file"));
        EXPECT_FALSE(reg.HasSubKeys());
        reg.SetRootKey(TRegistryRoot::HKEY_CLASSES_ROOT);
        EXPECT_FALSE(reg.KeyExists(u"Software\\Classes\\.pmn")) << "each root has its own keys";
        ASSERT_TRUE(reg.OpenKey(u"Tindral file", true));
        reg.SetRootKey(TRegistryRoot::HKEY_LOCAL_MACHINE);
        // A key under a third root lets the deletions below show that one root's keys go without
        // touching another's.
        ASSERT_TRUE(reg.OpenKey(u"\\Software\\Classes\\Aligner file\\DefaultIcon", true));
        EXPECT_TRUE(reg.WriteString(u"", u"x"));
    }
    // A new object reads what the earlier one wrote, the default value and
    // a quoted command included.
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(u"Software\\Classes\\.pmn\\", false));
    EXPECT_EQ(reg.ReadString(u""), u".PMN_file");
    EXPECT_EQ(RegistryReadString(u"\\Software\\Classes\\.PMN_file\\shell\\open\\command", u""),
              u"\"/bin/korvane\" \"%1\"");
    // Leaves open the very key that is deleted next, to see the object let go of it.
    ASSERT_TRUE(reg.OpenKey(u"Software\\Classes\\.pmn_FILE", false)) << "names are compared without case";
    EXPECT_TRUE(reg.HasSubKeys());
    EXPECT_TRUE(reg.DeleteKey(u"Software\\Classes\\.PMN_file"));
    EXPECT_EQ(reg.CurrentPath(), u"") << "the open key went with it";
    EXPECT_FALSE(reg.KeyExists(u"Software\\Classes\\.PMN_file\\shell\\open\\command"));
    EXPECT_FALSE(reg.KeyExists(u"Software\\Classes\\.PMN_file"));
    EXPECT_TRUE(reg.KeyExists(u"Software\\Classes\\.pmn")) << "a key beside it stays";
    EXPECT_FALSE(reg.DeleteKey(u"Software\\Classes\\.PMN_file")) << "already gone";
    reg.SetRootKey(TRegistryRoot::HKEY_LOCAL_MACHINE);
    EXPECT_TRUE(reg.DeleteKey(u"Software\\Classes\\Aligner file"));
    reg.SetRootKey(TRegistryRoot::HKEY_CLASSES_ROOT);
    EXPECT_TRUE(reg.KeyExists(u"Tindral file"));

    // A fresh object shows that the deletions were written out too, under both roots.
    TRegistry again;
    EXPECT_FALSE(again.KeyExists(u"Software\\Classes\\.PMN_file"));
    again.SetRootKey(TRegistryRoot::HKEY_LOCAL_MACHINE);
    EXPECT_FALSE(again.KeyExists(u"Software\\Classes\\Aligner file\\DefaultIcon"));
}

TEST_F(RegistryStore, AChangeThatCannotBeWrittenFailsAndIsNotKept) {
    const std::string config = Utf16ToUtf8(Path(u"config"));
    ScopedEnv xdg("XDG_CONFIG_HOME", config);
    // The store's folder cannot be made where a file stands.
    Write(u"config", "not a folder");
    TRegistry reg;
    // A failed OpenKey has to take the new key back out of memory as well, and leave no key open.
    EXPECT_FALSE(reg.OpenKey(u"Software\\Classes\\.pmn", true));
    EXPECT_FALSE(reg.KeyExists(u"Software\\Classes\\.pmn"));
    EXPECT_EQ(reg.CurrentPath(), u"");
}

} // namespace
} // namespace kn
