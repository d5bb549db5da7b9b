/*
 * Checks that a file's type name and icon index follow from its type, that folders share an icon,
 * and that bad indexes give a null icon.
 */
#include "platform/ui/qt/shell_information.h"
#include "platform/ui/qt/tests/test_app.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

TEST(ShellInformation, FilesOfOneTypeShareTheirTypeNameAndIconAndFoldersShareOneIcon) {
    App();
    const TShellFileInfo a = ShellFileInfo(u"/nowhere/a.txt", false);
    // Folder, base name and the case of the extension all differ from the first file, so only the
    // common type can make the results equal.
    const TShellFileInfo b = ShellFileInfo(u"/elsewhere/B.TXT", false);
    EXPECT_FALSE(a.TypeName.empty());
    EXPECT_EQ(b.TypeName, a.TypeName);
    EXPECT_EQ(b.IconIndex, a.IconIndex);
    EXPECT_GE(a.IconIndex, 0);
    EXPECT_FALSE(ShellIcon(a.IconIndex).isNull());

    const TShellFileInfo folder1 = ShellFileInfo(u"/tmp", true);
    const TShellFileInfo folder2 = ShellFileInfo(u"/usr/share", true);
    EXPECT_EQ(folder1.IconIndex, folder2.IconIndex);
    EXPECT_NE(folder1.IconIndex, a.IconIndex);
    EXPECT_FALSE(ShellIcon(folder1.IconIndex).isNull());
}

TEST(ShellInformation, AZipArchiveHasTheIconOfItsMimeType) {
    App();
    const int32_t zip = ShellIconIndexOfMimeType(u"application/zip");
    ASSERT_GE(zip, 0);
    EXPECT_EQ(ShellFileInfo(u"/d/set.zip", false).IconIndex, zip);
    EXPECT_NE(ShellFileInfo(u"/d/set.pdf", false).IconIndex, zip);
    // An unknown type gives -1, and ShellIcon answers that index, like one far too large, with a
    // null icon.
    EXPECT_EQ(ShellIconIndexOfMimeType(u"no/such-type"), -1);
    EXPECT_TRUE(ShellIcon(-1).isNull());
    EXPECT_TRUE(ShellIcon(1 << 20).isNull());
}

} // namespace
} // namespace kn
