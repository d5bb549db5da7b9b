/*
 * Sends a real file through MoveFileToTrash with the Qt implementation installed, then reads the
 * trash folder on disk to see that content and info record arrived.
 */
#include "platform/rtl/sysutils.h"
#include "platform/ui/qt/file_trash_qt.h"
#include "platform/win/file_services.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace kn {
namespace {

namespace fs = std::filesystem;

TEST(FileTrashQt, AFileGoesToTheDesktopsTrashAndAFolderOrAMissingFileDoesNot) {
    InstallQtFileTrash();
    // TMPDIR and XDG_DATA_HOME must be set for the run, since getenv gives null for a missing
    // variable.
    const fs::path root = fs::path(std::getenv("TMPDIR")) / "file_trash_qt";
    fs::remove_all(root);
    fs::create_directories(root / "folder");
    // The unnamed stream closes at the end of this statement, so the text is written before the
    // file is moved.
    std::ofstream(root / "note.txt") << "kept in the trash";

    EXPECT_TRUE(MoveFileToTrash(Utf8ToUtf16((root / "note.txt").string())));
    EXPECT_FALSE(fs::exists(root / "note.txt"));
    const fs::path trash = fs::path(std::getenv("XDG_DATA_HOME")) / "Trash";
    std::ifstream kept(trash / "files" / "note.txt");
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "kept in the trash");
    EXPECT_TRUE(fs::exists(trash / "info" / "note.txt.trashinfo"));

    EXPECT_FALSE(MoveFileToTrash(Utf8ToUtf16((root / "folder").string())));
    EXPECT_TRUE(fs::exists(root / "folder"));
    EXPECT_FALSE(MoveFileToTrash(Utf8ToUtf16((root / "missing.txt").string())));
    fs::remove_all(root);
}

} // namespace
} // namespace kn
