#include "platform/testing/scoped_env.h"
#include "platform/win/instance.h"
#include "platform/win/shared_memory.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace kn {
namespace {

namespace fs = std::filesystem;

bool IsPrivateFolderOfUser(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
           (info.st_mode & 0777) == 0700;
}

// Opens a block under the instance, leaves one byte in it and keeps it open.
void OpenUnder(const char* instance, const std::string& block, SharedMemory& memory, uint8_t mark) {
    ScopedEnv scoped("KORVANE_INSTANCE", instance);
    ASSERT_TRUE(memory.Open(block, 16)) << memory.LastError();
    memory.Data()[0] = mark;
}

TEST(Instance, NamesOfDifferentInstancesAndBlocksNeverMeet) {
    // Each pair would run into one name if "-" were kept inside a part.
    const std::string own = InstanceName();
    struct Case {
        std::string instance_a;
        std::string block_a;
        std::string instance_b;
        std::string block_b;
    };
    for (const Case& c : {Case{own, "b-c", own + "-b", "c"}, Case{own + "-x", "y-z", own + "-x-y", "z"}}) {
        const auto object_name = [](const std::string& instance, const std::string& block) {
            ScopedEnv scoped("KORVANE_INSTANCE", instance);
            return SharedMemoryObjectName(block);
        };
        EXPECT_NE(object_name(c.instance_a, c.block_a), object_name(c.instance_b, c.block_b))
            << c.instance_a << " / " << c.block_a;
        SharedMemory first;
        SharedMemory second;
        OpenUnder(c.instance_a.c_str(), c.block_a, first, 1);
        OpenUnder(c.instance_b.c_str(), c.block_b, second, 2);
        EXPECT_TRUE(second.Created()) << c.instance_b << " / " << c.block_b;
        // Opened again by its name, the first block is still the one the
        // first instance holds, not one the second made in its place.
        SharedMemory again;
        OpenUnder(c.instance_a.c_str(), c.block_a, again, 3);
        EXPECT_FALSE(again.Created()) << c.instance_a << " / " << c.block_a;
        EXPECT_EQ(first.Data()[0], 3) << c.instance_a << " / " << c.block_a;
        EXPECT_EQ(second.Data()[0], 2) << c.instance_b << " / " << c.block_b;
    }
}

TEST(Instance, RemovingAnInstanceLeavesTheBlocksOfAnotherWhoseNameItBegins) {
    const std::string own = InstanceName();
    SharedMemory other;
    OpenUnder((own + "-b").c_str(), "c", other, 7);
    // The instance's own blocks, one of them with a "-" in its name, which
    // the removal must take for its own all the same.
    SharedMemory mine;
    OpenUnder(own.c_str(), "d", mine, 8);
    SharedMemory mine_with_dash;
    OpenUnder(own.c_str(), "e-f", mine_with_dash, 9);
    const std::string other_object = "/dev/shm" + [&] {
        ScopedEnv scoped("KORVANE_INSTANCE", own + "-b");
        return SharedMemoryObjectName("c");
    }();
    for (const char* block : {"d", "e-f"})
        ASSERT_TRUE(fs::exists("/dev/shm" + SharedMemoryObjectName(block))) << block;
    ASSERT_TRUE(fs::exists(other_object));

    RemoveInstanceFolders();
    for (const char* block : {"d", "e-f"})
        EXPECT_FALSE(fs::exists("/dev/shm" + SharedMemoryObjectName(block))) << block;
    EXPECT_TRUE(fs::exists(other_object));
    ScopedEnv scoped("KORVANE_INSTANCE", own + "-b");
    RemoveInstanceFolders();
    EXPECT_FALSE(fs::exists(other_object));
}

class InstanceWithoutRuntimeFolder : public ::testing::Test {
protected:
    InstanceWithoutRuntimeFolder() : runtime_("XDG_RUNTIME_DIR", nullptr) {}
    void SetUp() override {
        // Where the login manager keeps a runtime folder for the user, a
        // program without the variable meets the session's programs there.
        struct stat info {};
        const std::string session = "/run/user/" + std::to_string(getuid());
        if (stat(session.c_str(), &info) == 0 && info.st_uid == getuid())
            GTEST_SKIP() << "the session's runtime folder " << session << " is used";
    }
    void TearDown() override { RemoveInstanceFolders(); }

    ScopedEnv runtime_;
};

TEST_F(InstanceWithoutRuntimeFolder, ANameTakenByAnotherUserDoesNotStopTheInstance) {
    const char* tmp = std::getenv("TMPDIR");
    const std::string base = tmp && *tmp ? tmp : "/tmp";
    const passwd* entry = getpwuid(getuid());
    ASSERT_NE(entry, nullptr);
    // The names a temporary folder could be guessed by, taken first: by a
    // folder of another user where the tests may give one away, else by a link.
    for (const std::string& taken :
         {base + "/korvane-" + entry->pw_name + "-" + InstanceName(), base + "/korvane-" + entry->pw_name}) {
        fs::create_directory(taken);
        if (chown(taken.c_str(), 65534, 65534) != 0) {
            fs::remove(taken);
            fs::create_directory_symlink("/", taken);
        }
    }
    std::string folder;
    ASSERT_NO_THROW(folder = TempFolder());
    EXPECT_TRUE(IsPrivateFolderOfUser(folder)) << folder;
    EXPECT_EQ(folder.rfind(base + "/korvane-", 0), 0u) << folder;
    // Every program of the instance finds the same folder, and its runtime
    // folder inside it.
    EXPECT_EQ(TempFolder(), folder);
    EXPECT_EQ(RuntimeFolder(), folder + "/run");
    EXPECT_TRUE(IsPrivateFolderOfUser(folder + "/run"));

    // A recorded folder that is gone, or no longer private, is made anew.
    RemoveInstanceFolders();
    EXPECT_FALSE(fs::exists(folder));
    const std::string again = TempFolder();
    EXPECT_NE(again, folder);
    chmod(again.c_str(), 0755);
    const std::string third = TempFolder();
    EXPECT_NE(third, again);
    EXPECT_TRUE(IsPrivateFolderOfUser(third));
    fs::remove_all(again);
    for (const std::string& taken :
         {base + "/korvane-" + entry->pw_name + "-" + InstanceName(), base + "/korvane-" + entry->pw_name})
        fs::remove(taken);
}

// Programs of one instance started with other home and cache folders (a
// script run with HOME set elsewhere) find the same folders, as they find
// the same shared memory.
TEST_F(InstanceWithoutRuntimeFolder, ProgramsWithAnotherHomeFindTheSameFolders) {
    const std::string runtime = RuntimeFolder();
    const std::string temp = TempFolder();
    const std::string other_home = temp + "/other_home";
    fs::create_directories(other_home);
    ScopedEnv home("HOME", other_home);
    ScopedEnv cache("XDG_CACHE_HOME", other_home + "/.cache");
    EXPECT_EQ(RuntimeFolder(), runtime);
    EXPECT_EQ(TempFolder(), temp);
}

TEST_F(InstanceWithoutRuntimeFolder, ARuntimeFolderOthersCanWriteInIsNotUsed) {
    const std::string shared = std::string(std::getenv("TMPDIR")) + "/shared_run";
    fs::create_directories(shared);
    chmod(shared.c_str(), 01777);
    ScopedEnv runtime("XDG_RUNTIME_DIR", shared);
    EXPECT_EQ(RuntimeFolder().rfind(shared, 0), std::string::npos);
    EXPECT_EQ(RuntimeFolder(), TempFolder() + "/run");
}

TEST(Instance, WithARuntimeFolderTheTemporaryFolderLiesInIt) {
    const std::string runtime = std::getenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(RuntimeFolder(), runtime + "/korvane-" + EscapedNamePart(InstanceName()));
    EXPECT_EQ(TempFolder(), RuntimeFolder() + "/tmp");
    EXPECT_TRUE(IsPrivateFolderOfUser(TempFolder()));
}

} // namespace
} // namespace kn
