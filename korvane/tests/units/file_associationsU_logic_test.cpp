/*
 * Checks the registry keys that tie file extensions to the program: what one extension needs, how
 * several are set and cleared together, and which older class names are removed. The first two
 * tests compare plain strings. The others write through a TRegistry while XDG_CONFIG_HOME points
 * into the fixture's folder, and look at the result with KeyExists or DesktopTypesFromStore.
 */
#include "genpack1/my_types.h"
#include "korvane/file_associationsU_logic.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_file_fixture.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

// The extension's own key keeps the spelling given, while the class name is built from its
// upper-case form: .tdr leads to .TDR_file. Both the program and %1 are quoted, so that a path
// with spaces stays one argument.
TEST(FileAssociationsLogic, AnExtensionsKeysFollowItsUpperCaseClassName) {
    const TExtensionKeys tdr = KeysOfExtension(u".tdr", u"/opt/kn/korvane");
    EXPECT_EQ(tdr.ext_key, u"Software\\Classes\\.tdr");
    EXPECT_EQ(tdr.class_name, u".TDR_file");
    EXPECT_EQ(tdr.class_key, u"Software\\Classes\\.TDR_file");
    EXPECT_EQ(tdr.description, u"Korvane .TDR_files");
    EXPECT_EQ(tdr.icon_key, u"Software\\Classes\\.TDR_file\\DefaultIcon");
    EXPECT_EQ(tdr.icon, GetFullToolFilename(1));
    EXPECT_EQ(tdr.command_key, u"Software\\Classes\\.TDR_file\\shell\\open\\command");
    EXPECT_EQ(tdr.command, u"\"/opt/kn/korvane\" \"%1\"");
    EXPECT_EQ(KeysOfExtension(u".lst", u"").icon, GetFullToolFilename(0));
}

TEST(FileAssociationsLogic, TwentyOlderClassNamesThePlainTenThenWithKorvaneInFront) {
    const std::vector<UnicodeString> names = OlderClassNames();
    ASSERT_EQ(names.size(), 20u);
    EXPECT_EQ(names[0], u"Tindral file");
    EXPECT_EQ(names[9], u"ZoveRurid file");
    // The second ten repeat the first in the same order, so name 10 is name 0 with Korvane in
    // front.
    EXPECT_EQ(names[10], u"Korvane Tindral file");
    EXPECT_EQ(names[17], u"Korvane Aligner file");
}

class FileAssociationsStore : public TempFileFixture {
protected:
    // The base is constructed before config_, so Path can be used here, and the variable is set
    // before a test body makes its TRegistry.
    FileAssociationsStore()
        : TempFileFixture(u"file_associations_logic"),
          config_("XDG_CONFIG_HOME", Utf16ToUtf8(Path(u"config"))) {}
    ScopedEnv config_;
};

TEST_F(FileAssociationsStore, ClearingDeletesBothKeysAndLeavesOtherExtensions) {
    TRegistry reg;
    ASSERT_TRUE(SetFileAssociations(reg, {u".pmn", u".vwr"}, u"/opt/kn/korvane"));
    ASSERT_EQ(DesktopTypesFromStore(reg).size(), 2u);
    EXPECT_TRUE(ClearFileAssociations(reg, {u".vwr", u".tdr"})) << "a key that is not there is no failure";
    EXPECT_FALSE(reg.KeyExists(u"Software\\Classes\\.vwr"));
    EXPECT_FALSE(reg.KeyExists(u"Software\\Classes\\.VWR_file\\shell\\open\\command"));
    EXPECT_FALSE(reg.KeyExists(u"Software\\Classes\\.VWR_file"));
    const std::vector<TDesktopFileType> left = DesktopTypesFromStore(reg);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].extension, u".pmn");
    EXPECT_EQ(left[0].comment, u"Korvane .PMN_files");
    EXPECT_TRUE(ClearFileAssociations(reg, {}));
    // Clearing an empty list succeeds, but setting one counts as a failure.
    EXPECT_FALSE(SetFileAssociations(reg, {}, u"/opt/kn/korvane")) << "no command key written";
}

TEST_F(FileAssociationsStore, OlderClassNamesGoFromBothRootsAndNothingElseDoes) {
    TRegistry reg;
    reg.SetRootKey(TRegistryRoot::HKEY_CLASSES_ROOT);
    ASSERT_TRUE(reg.OpenKey(u"Tindral file", true));
    // One letter longer than an older name: names must match whole, so this key has to stay.
    ASSERT_TRUE(reg.OpenKey(u"Tindral files", true));
    reg.SetRootKey(TRegistryRoot::HKEY_LOCAL_MACHINE);
    // Opening the subkey also creates its parent, so the removal has to take the key with
    // everything below it.
    ASSERT_TRUE(reg.OpenKey(u"Software\\Classes\\Korvane Aligner file\\shell", true));
    ASSERT_TRUE(reg.OpenKey(u"Tindral file", true)) << "not under Software\\Classes: no older key";
    RemoveOlderClassNames(reg);
    // The removal leaves the registry at the current user's root, so the root is chosen again
    // before each group of checks.
    EXPECT_EQ(reg.RootKey(), TRegistryRoot::HKEY_CURRENT_USER);
    reg.SetRootKey(TRegistryRoot::HKEY_CLASSES_ROOT);
    EXPECT_FALSE(reg.KeyExists(u"Tindral file"));
    EXPECT_TRUE(reg.KeyExists(u"Tindral files"));
    reg.SetRootKey(TRegistryRoot::HKEY_LOCAL_MACHINE);
    EXPECT_FALSE(reg.KeyExists(u"Software\\Classes\\Korvane Aligner file"));
    EXPECT_FALSE(reg.KeyExists(u"Software\\Classes\\Korvane Aligner file\\shell"));
    EXPECT_TRUE(reg.KeyExists(u"Tindral file"));
}

} // namespace
} // namespace kn
