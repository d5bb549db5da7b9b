/*
 * Tests a named block of shared memory that several holders open at once, made of an object under
 * /dev/shm and a lock file. Separate SharedMemory objects play the separate processes. The first
 * Open creates and sizes the block, later ones join it at that size, and the last Close removes
 * both object and lock file. Other tests prepare leftover, exposed or linked files to see Open
 * rebuild the block or refuse it.
 */
#include "platform/win/instance.h"
#include "platform/win/shared_memory.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kn {
namespace {

// Two objects in one process hold separate locks, so they meet the block as
// two processes would.
std::string ObjectPath(const std::string& name) {
    // Linux shows shm_open objects as files in /dev/shm; the object name brings its own leading
    // slash.
    return "/dev/shm" + SharedMemoryObjectName(name);
}

bool Exists(const std::string& path) {
    struct stat info {};
    // lstat does not follow links, so a link whose target is missing still counts as existing.
    return lstat(path.c_str(), &info) == 0;
}

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    // Drops the file type bits so that the result compares with plain modes such as 0600.
    return info.st_mode & 0777;
}

TEST(SharedMemory, SecondOpenerSharesTheBlockAtItsRealSize) {
    SharedMemory first, second;
    ASSERT_TRUE(first.Open("block", 104)) << first.LastError();
    EXPECT_TRUE(first.Created());
    EXPECT_EQ(first.Size(), 104u);
    first.Data()[103] = 0x5A;

    // Asks for 11 bytes of a 104-byte block: reading byte 103 through this object shows that the
    // block's real size is mapped, not the requested one.
    ASSERT_TRUE(second.Open("block", 11)) << second.LastError();
    EXPECT_FALSE(second.Created());
    EXPECT_EQ(second.Size(), 104u);
    EXPECT_EQ(second.Data()[103], 0x5A);
    second.Data()[0] = 0x11;
    EXPECT_EQ(first.Data()[0], 0x11);
}

TEST(SharedMemory, LastCloserRemovesTheBlock) {
    SharedMemory first, second;
    ASSERT_TRUE(first.Open("gone", 16));
    ASSERT_TRUE(second.Open("gone", 16));
    first.Data()[5] = 9;
    first.Close();
    EXPECT_TRUE(Exists(ObjectPath("gone")));
    EXPECT_EQ(second.Data()[5], 9);
    second.Close();
    EXPECT_FALSE(Exists(ObjectPath("gone")));
    EXPECT_FALSE(Exists(SharedMemoryLockPath("gone")));

    // Reopening has to give a new block and not the old memory: byte 5, set to 9 before, is zero
    // again.
    ASSERT_TRUE(first.Open("gone", 8));
    EXPECT_TRUE(first.Created());
    EXPECT_EQ(first.Size(), 8u);
    EXPECT_EQ(first.Data()[5], 0);
}

TEST(SharedMemory, ObjectAndLockFileArePrivate) {
    SharedMemory block;
    ASSERT_TRUE(block.Open("private", 4));
    EXPECT_EQ(ModeOf(ObjectPath("private")), 0600u);
    EXPECT_EQ(ModeOf(SharedMemoryLockPath("private")), 0600u);
}

TEST(SharedMemory, BlockThatNoProcessHoldsIsMadeAnew) {
    // What a killed holder leaves: the object, with nobody's lock on it.
    const std::string object = SharedMemoryObjectName("stale");
    const int fd = shm_open(object.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 64), 0);
    ASSERT_EQ(pwrite(fd, "old", 3, 0), 3);
    // Closing the descriptor leaves the object in place, since it stays until shm_unlink removes
    // it.
    close(fd);

    SharedMemory block;
    ASSERT_TRUE(block.Open("stale", 20)) << block.LastError();
    EXPECT_TRUE(block.Created());
    // The leftover had 64 bytes and began with "old"; the new block has the 20 bytes asked for and
    // starts with zeros.
    EXPECT_EQ(block.Size(), 20u);
    EXPECT_EQ(std::memcmp(block.Data(), "\0\0\0", 3), 0);
}

TEST(SharedMemory, BlockOpenToOthersIsRefused) {
    SharedMemory first, second;
    ASSERT_TRUE(first.Open("opened", 8));
    // Read permission for group and others is enough for a refusal, even while the creator still
    // holds the block.
    ASSERT_EQ(chmod(ObjectPath("opened").c_str(), 0644), 0);
    EXPECT_FALSE(second.Open("opened", 8));
    EXPECT_FALSE(second.IsOpen());
    EXPECT_NE(second.LastError().find("not private"), std::string::npos) << second.LastError();
}

TEST(SharedMemory, LockFileThatIsALinkIsRefused) {
    const std::string lock = SharedMemoryLockPath("linked");
    ASSERT_EQ(symlink((TempFolder() + "/target").c_str(), lock.c_str()), 0);
    SharedMemory block;
    EXPECT_FALSE(block.Open("linked", 8));
    // The link's target does not exist, so an Open that followed the link would have created it
    // here.
    EXPECT_FALSE(Exists(TempFolder() + "/target"));
    EXPECT_FALSE(Exists(ObjectPath("linked")));
}

// A program of the same user and instance started with another runtime
// folder (another XDG_RUNTIME_DIR, so another lock file) meets the same
// object: it joins the block held by the first, and its leaving, however it
// leaves, removes nothing the first still holds.
TEST(SharedMemory, AHolderOfAnotherRuntimeFolderJoinsTheBlockAndNeverRemovesIt) {
    const std::string own_runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string other_runtime = TempFolder() + "/other_run";
    ASSERT_EQ(mkdir(other_runtime.c_str(), 0700), 0);
    SharedMemory first;
    ASSERT_TRUE(first.Open("settings", 32)) << first.LastError();
    first.Data()[3] = 7;
    for (const bool opened_twice : {false, true}) {
        SCOPED_TRACE(opened_twice ? "opened twice" : "opened once");
        // The lock path depends on this variable, so it is changed just around the opens and put
        // back before an assertion can end the test.
        setenv("XDG_RUNTIME_DIR", other_runtime.c_str(), 1);
        SharedMemory other;
        // In the second round Open is called again on an object that is already open; it must
        // still join the block and not create one.
        const bool opened = other.Open("settings", 8) && (!opened_twice || other.Open("settings", 8));
        setenv("XDG_RUNTIME_DIR", own_runtime.c_str(), 1);
        ASSERT_TRUE(opened) << other.LastError();
        EXPECT_FALSE(other.Created());
        ASSERT_EQ(other.Size(), 32u);
        EXPECT_EQ(other.Data()[3], 7);
        other.Close();
        EXPECT_TRUE(Exists(ObjectPath("settings")));
        // An opener under the first runtime folder still finds byte 3 set to 7, so the block was
        // neither removed nor remade.
        SharedMemory later;
        ASSERT_TRUE(later.Open("settings", 8)) << later.LastError();
        EXPECT_FALSE(later.Created());
        EXPECT_EQ(later.Data()[3], 7);
    }
}

TEST(SharedMemory, NamesAreEscapedAndCarryTheInstance) {
    const std::string name = SharedMemoryObjectName("Korvane Tools/fixed\xc3\xa9");
    // Escaped bytes become a percent sign and two hex digits: the space is %20, the slash %2F, and
    // U+00E9, two bytes in UTF-8, %C3%A9. An inner slash could not stand in the name of a file in
    // /dev/shm.
    EXPECT_EQ(name, "/" + InstancePrefix() + "-Korvane%20Tools%2Ffixed%C3%A9");
    SharedMemory block;
    ASSERT_TRUE(block.Open("Korvane Tools/fixed\xc3\xa9", 8)) << block.LastError();
    EXPECT_TRUE(Exists("/dev/shm" + name));
}

} // namespace
} // namespace kn
