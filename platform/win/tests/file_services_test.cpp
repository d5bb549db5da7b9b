/*
 * Runs the file services against real files: attributes, times, sizes, listings, links, mount
 * points, moves and the trash. Each fixture test works in a folder named after itself, which SetUp
 * empties and TearDown removes, and builds its files with Make. Names are handled as fs::path on
 * the test's side and turned into UTF-16 by U for the calls under test. Tests that change state of
 * the whole process, such as the time zone, the umask or HOME, put it back themselves, since later
 * tests share that process.
 */
#include "platform/rtl/dateutils.h"
#include "platform/rtl/sysutils.h"
#include "platform/testing/scoped_env.h"
#include "platform/win/file_services.h"
#include "platform/win/instance.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kn {
namespace {

namespace fs = std::filesystem;

class FileServices : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::path(TempFolder()) /
                ("fs-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Leftovers of an aborted run go first; the probe test, for one, needs the folder to be
        // empty.
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override {
        std::error_code ec;
        // A folder the probe test has locked gets its owner's rights back so that they cannot
        // hinder the removal. The error code overloads keep this quiet for tests that made no such
        // folder.
        fs::permissions(root_ / "locked", fs::perms::owner_all, ec);
        fs::remove_all(root_, ec);
    }
    UnicodeString U(const fs::path& p) const { return Utf8ToUtf16(p.string()); }
    // Missing parent folders are made too, so a leaf may be "sub/b.txt". The default text is one
    // byte long, which the listing test relies on for its size.
    fs::path Make(const std::string& leaf, const std::string& text = "x") {
        const fs::path p = root_ / leaf;
        fs::create_directories(p.parent_path());
        std::ofstream(p) << text;
        return p;
    }
    fs::path root_;
};

TEST_F(FileServices, AttributesMapReadOnlyHiddenFolderAndLinks) {
    const fs::path file = Make("a.txt");
    const fs::path hidden = Make(".hid");
    const fs::path ro = Make("ro.txt");
    // No write bit is left for anyone, which is what the read-only attribute is drawn from.
    fs::permissions(ro, fs::perms::owner_read | fs::perms::group_read);
    fs::create_directory_symlink(root_, root_ / "link");

    EXPECT_EQ(GetFileAttributesW(U(file)), faArchive);
    EXPECT_EQ(GetFileAttributesW(U(hidden)), faArchive | faHidden);
    EXPECT_EQ(GetFileAttributesW(U(ro)), faArchive | faReadOnly);
    EXPECT_EQ(GetFileAttributesW(U(root_)), faDirectory);
    // The link leads to a folder, yet the answer is faSymLink without faDirectory: the link itself
    // is described, not its target.
    EXPECT_EQ(GetFileAttributesW(U(root_ / "link")), faSymLink);
    EXPECT_EQ(GetFileAttributesW(U(root_ / "missing")), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesW(u""), INVALID_FILE_ATTRIBUTES);
}

TEST_F(FileServices, LastWriteTimeRoundTripsAsLocalTime) {
    const fs::path file = Make("t.txt");
    const TDateTime noon = EncodeDate(2020, 2, 29) + EncodeTime(12, 0, 0, 0);
    ASSERT_TRUE(SetFileLastWriteTime(U(file), noon));
    TDateTime write = 0, access = 0;
    ASSERT_TRUE(GetFileTimes(U(file), write, access));
    // A TDateTime counts days, so the difference is scaled to seconds. A hundredth of a second is
    // allowed because a fraction of a day is seldom exact in a double.
    EXPECT_LT(std::fabs(write - noon) * SecsPerDay, 0.01);
    EXPECT_FALSE(GetFileTimes(U(root_ / "missing"), write, access));
    EXPECT_FALSE(SetFileLastWriteTime(U(root_ / "missing"), noon));
}

TEST_F(FileServices, LastWriteTimeInUniversalTimeIgnoresTheLocalZone) {
    const fs::path file = Make("utc.txt");
    // 2021-12-30 23:45:07 UTC, already the next day in Tokyo.
    const timespec times[2] = {{0, UTIME_OMIT}, {1640907907, 0}};
    // UTIME_OMIT leaves the access time alone, and only the modification time is set.
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    TUtcFileTime utc;
    // The result is kept and asserted after the block, so that a failed ASSERT, which returns at
    // once, cannot skip the tzset below.
    bool read = false;
    {
        ScopedEnv zone("TZ", "Asia/Tokyo");
        // The C library has to be told to read TZ again. In Tokyo, nine hours ahead, a mistaken
        // local reading would give 08:45:07 on the 31st.
        tzset();
        read = GetFileLastWriteUtc(U(file), utc);
    }
    // ScopedEnv has restored the variable by now; this call makes the process follow it again.
    tzset();
    ASSERT_TRUE(read);
    EXPECT_EQ(std::vector<int>({utc.year, utc.month, utc.day, utc.hour, utc.minute, utc.second}),
              std::vector<int>({2021, 12, 30, 23, 45, 7}));
    EXPECT_FALSE(GetFileLastWriteUtc(U(root_ / "missing"), utc));
    EXPECT_FALSE(GetFileLastWriteUtc(u"", utc));
}

TEST_F(FileServices, SizeAndLastWriteTimeOfAFileComeFromOneLook) {
    const fs::path file = Make("s.txt", "twelve bytes");
    const TDateTime noon = EncodeDate(2021, 7, 1) + EncodeTime(12, 0, 0, 0);
    ASSERT_TRUE(SetFileLastWriteTime(U(file), noon));
    std::int64_t size = 0;
    TDateTime write = 0;
    ASSERT_TRUE(GetFileSizeAndTime(U(file), size, write));
    EXPECT_EQ(size, 12);
    EXPECT_LT(std::fabs(write - noon) * SecsPerDay, 0.01);
    // A missing name, a folder and an empty name are no file.
    for (const UnicodeString& name : {U(root_ / "missing"), U(root_), UnicodeString()}) {
        EXPECT_FALSE(GetFileSizeAndTime(name, size, write));
        // Both outputs still held 12 and noon from the successful call, so a failure is seen to
        // overwrite them with -1 and not to leave old values standing.
        EXPECT_EQ(size, -1);
        EXPECT_EQ(write, -1);
    }
}

TEST_F(FileServices, ListingTakesMasksAndNeverFollowsLinks) {
    Make("one.txt");
    Make("two.TXT");
    Make("three.doc");
    fs::create_directory(root_ / "sub.txt");
    fs::create_directory_symlink(root_ / "sub.txt", root_ / "linked.txt");
    auto entries = ListFolder(U(root_), u"*.txt");
    // Folder order is up to the file system, so the entries are sorted before they are checked by
    // index. All four names match "*.txt": the mask ignores case, as two.TXT shows, and takes
    // folders and links as well as files.
    std::sort(entries.begin(), entries.end(), [](auto& a, auto& b) { return a.Name < b.Name; });
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].Name, u"linked.txt");
    EXPECT_EQ(entries[0].Attr, faSymLink);
    EXPECT_EQ(entries[1].Name, u"one.txt");
    EXPECT_EQ(entries[1].Size, 1);
    EXPECT_EQ(entries[2].Attr, faDirectory);
    EXPECT_EQ(entries[3].Name, u"two.TXT");
    EXPECT_TRUE(ListFolder(U(root_ / "missing"), u"*").empty());
}

TEST_F(FileServices, RealPathsAndMountPoints) {
    fs::create_directories(root_ / "a" / "b");
    fs::create_directory_symlink(root_ / "a", root_ / "l");
    // The path goes through the link to a, down into b and up again, and so ends at a.
    const UnicodeString real = RealPath(U(root_ / "l" / "b" / ".."));
    // The expected path is made canonical too, because the temporary folder may itself lie behind
    // a link.
    EXPECT_EQ(real, U(fs::canonical(root_ / "a")));
    EXPECT_TRUE(RealPath(U(root_ / "missing")).empty());

    EXPECT_TRUE(IsMountPoint(u"/"));
    EXPECT_FALSE(IsMountPoint(U(root_ / "a")));
    EXPECT_EQ(MountPointOf(u"/"), u"/");
    const UnicodeString mount = MountPointOf(U(root_ / "a" / "b"));
    ASSERT_FALSE(mount.empty());
    EXPECT_TRUE(IsMountPoint(mount));
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // mount point is a prefix of the path.
    EXPECT_EQ(U(fs::canonical(root_)).rfind(mount, 0), 0u);
}

TEST_F(FileServices, ProbeCreatesNothingThatStays) {
    EXPECT_TRUE(CanCreateFileIn(U(root_)));
    EXPECT_TRUE(fs::is_empty(root_));
    EXPECT_FALSE(CanCreateFileIn(U(root_ / "missing")));
    if (geteuid() != 0) { // the superuser writes anywhere
        fs::create_directory(root_ / "locked");
        fs::permissions(root_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_FALSE(CanCreateFileIn(U(root_ / "locked")));
    }
}

// A missing file reads as an empty string, so absence has to be checked with fs::exists.
std::string Contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(FileServices, WriteThroughMoveNeverReplacesATarget) {
    const fs::path from = Make("a.txt", "first");
    const fs::path kept = Make("sub/b.txt", "second");
    // A refused move must leave both files as they were, the source included.
    EXPECT_FALSE(MoveFileWriteThrough(U(from), U(kept)));
    EXPECT_EQ(Contents(from), "first");
    EXPECT_EQ(Contents(kept), "second");

    EXPECT_TRUE(MoveFileWriteThrough(U(from), U(root_ / "sub" / "a.moved")));
    EXPECT_FALSE(fs::exists(from));
    EXPECT_EQ(Contents(root_ / "sub" / "a.moved"), "first");
    // The source went away with the move above, so this one fails, and it must not leave an empty
    // target behind.
    EXPECT_FALSE(MoveFileWriteThrough(U(from), U(root_ / "c.txt")));
    EXPECT_FALSE(fs::exists(root_ / "c.txt"));
}

TEST_F(FileServices, WriteThroughMoveCopiesAcrossFileSystems) {
    // Shared memory is a file system of its own on most machines.
    const fs::path other = fs::path("/dev/shm") / ("kn-move-" + std::to_string(getpid()));
    std::error_code ec;
    fs::create_directories(other, ec);
    struct stat a, b;
    // Different device numbers prove that a plain rename cannot do the move and that the bytes
    // must be copied. Without a second file system the test would only repeat the one above, so it
    // is skipped.
    if (ec || stat(root_.c_str(), &a) != 0 || stat(other.c_str(), &b) != 0 || a.st_dev == b.st_dev) {
        fs::remove_all(other, ec);
        GTEST_SKIP() << "no second file system";
    }
    const fs::path from = Make("x.txt", "bytes");
    // A runnable file stays runnable on the other disk.
    ASSERT_EQ(chmod(from.c_str(), 0755), 0);
    // With a known umask a file created in the ordinary way would end up as 0644, so finding 0755
    // below shows that the mode was carried over.
    const mode_t saved_umask = umask(022);
    std::ofstream(other / "taken.txt") << "old";
    EXPECT_FALSE(MoveFileWriteThrough(U(from), U(other / "taken.txt")));
    EXPECT_EQ(Contents(other / "taken.txt"), "old");
    EXPECT_TRUE(MoveFileWriteThrough(U(from), U(other / "x.moved")));
    umask(saved_umask);
    EXPECT_FALSE(fs::exists(from));
    EXPECT_EQ(Contents(other / "x.moved"), "bytes");
    struct stat moved {};
    EXPECT_EQ(stat((other / "x.moved").c_str(), &moved), 0);
    // The mask drops the file type bits and keeps the permissions with the set-id and sticky bits.
    EXPECT_EQ(moved.st_mode & 07777, 0755u);
    fs::remove_all(other, ec);
}

TEST_F(FileServices, HomeFolderComesFromTheEnvironment) {
    const char* saved = getenv("HOME");
    // The value is copied because setenv may invalidate the pointer that getenv returned.
    const std::string keep = saved ? saved : "";
    setenv("HOME", "/somewhere/else", 1);
    EXPECT_EQ(HomeFolder(), u"/somewhere/else");
    if (saved)
        setenv("HOME", keep.c_str(), 1);
    else
        unsetenv("HOME");
}

TEST_F(FileServices, WithoutTheDesktopsTrashAFileIsUnlinked) {
    const fs::path file = Make("gone.txt");
    EXPECT_TRUE(MoveFileToTrash(U(file)));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(MoveFileToTrash(U(file)));
}

} // namespace
} // namespace kn
