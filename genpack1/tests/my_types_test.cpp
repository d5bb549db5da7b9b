/*
 * Checks the tool tables, the update addresses, the number conversions and how a program learns
 * which tool it is. The first groups call the functions directly; the address test changes a
 * process-wide setting and puts it back. The last one needs real processes, because the tool
 * follows from the name of the running file: it copies a partner program under several names, runs
 * the copies and reads the numbers they wrote.
 */
#include "genpack1/my_types.h"
#include "platform/win/instance.h"
#include "platform/win/programs.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace kn {
namespace {

namespace fs = std::filesystem;

// Numbers without a tool, such as 6, 17 or -1, give empty strings for both name and file.
TEST(MyTypes, ToolNamesAndProgramFilesByNumber) {
    const struct {
        int tool;
        const char16_t* name;
        const char16_t* file;
    } cases[] = {
        {0, u"Voxtal", u"voxtal.exe"},
        {1, u"Tindral", u"tindral.exe"},
        {3, u"ZoveRurid", u"gramscan.exe"},
        {11, u"KN8 General API DLL", u"engine_api.dll"},
        {14, u"Korvane version check", u"verwatch.exe"},
        {16, u"Korvane", u"korvane.exe"},
        {6, u"", u""},
        {17, u"", u""},
        {18, u"", u""},
        {200, u"", u""},
        {-1, u"", u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Tool_Name(c.tool), c.name) << c.tool;
        EXPECT_EQ(GetShortToolFilename(c.tool), c.file) << c.tool;
    }
    // The folder is joined to the file name directly, so ProgramFolder has to end with a
    // separator.
    EXPECT_EQ(GetFullToolFilename(1), ProgramFolder() + u"tindral.exe");
}

// The running name is expected without its extension, so "tindral.exe" matches no tool although
// the table holds that very name.
TEST(MyTypes, RunningNameGivesToolByTableNameLessExeIgnoringCase) {
    const struct {
        const char16_t* running;
        tool_type tool;
    } cases[] = {
        {u"tindral", tt_tindral}, {u"TINDRAL", tt_tindral},
        {u"korvane", tt_shell},   {u"mytool", tt_no_tool_at_all},
        {u"voxtal", tt_devodore}, {u"VerWatch", tt_version_checker},
        {u"", tt_no_tool_at_all}, {u"tindral.exe", tt_no_tool_at_all},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToolFromProgramFileName(c.running), c.tool) << Utf16ToUtf8(c.running);
}

TEST(MyTypes, ControllerCaptionCarriesTheVersion) {
    EXPECT_EQ(KorvaneControllerCaption(), u"Korvane Tools 8.0");
}

TEST(MyTypes, AddressesAreBuiltOnTheUpdateServerSetting) {
    // Kept so the last line can restore the setting for tests that run later in this process.
    const UnicodeString saved = UpdateServerBaseAddress();
    EXPECT_TRUE(saved.starts_with(u"https://"));
    EXPECT_TRUE(saved.ends_with(u"/"));

    ASSERT_TRUE(SetUpdateServerBaseAddress(u"https://updates.example.net/kn/"));
    EXPECT_EQ(KNCurrentDownloadFolder(), u"https://updates.example.net/kn/downloads/version8/");
    EXPECT_EQ(KNVerifiqueINF(), u"https://updates.example.net/kn/downloads/version8/KNUpdate8.inf");
    EXPECT_EQ(KorvaneHelpURL(), u"https://updates.example.net/kn/downloads/version8/HTML/");

    // A base address without a final slash gets one, otherwise the folder would run into the host
    // name.
    ASSERT_TRUE(SetUpdateServerBaseAddress(u"https://mirror.example.org"));
    EXPECT_EQ(KNVerifiqueINF(), u"https://mirror.example.org/downloads/version8/KNUpdate8.inf");

    // Plain http, another scheme, a scheme with no host, an empty string and a bare host are all
    // refused.
    for (const char16_t* refused :
         {u"http://plain.example.org/", u"ftp://x/", u"https://", u"", u"example.org"})
        EXPECT_FALSE(SetUpdateServerBaseAddress(refused)) << Utf16ToUtf8(refused);
    // A refused address leaves the last accepted one in force.
    EXPECT_EQ(UpdateServerBaseAddress(), u"https://mirror.example.org/");
    ASSERT_TRUE(SetUpdateServerBaseAddress(saved));
}

TEST(MyTypes, IntegersBecomeSinglePrecisionFloats) {
    // 16777217 is 2^24 + 1, one bit more than a float's significand holds, so it rounds to the
    // even neighbour 16777216.
    EXPECT_EQ(IntToSingle(16777217), 16777216.0f);
    EXPECT_EQ(IntToSingle(-5), -5.0f);
    EXPECT_EQ(CardinalToSingle(4294967295u), 4294967296.0f);
}

// Runs a copy of the partner program under `name` and returns what it wrote.
std::string RunPartnerAs(const fs::path& folder, const std::string& name) {
    const fs::path bin = Utf16ToUtf8(ProgramFolder());
    const fs::path copy = folder / name;
    const fs::path out = folder / (name + ".out");
    fs::copy_file(bin / "kn_partner_tool", copy, fs::copy_options::overwrite_existing);
    // The copy runs from another folder, so the loader is pointed at the original program folder
    // for shared libraries.
    const std::string library_path = "LD_LIBRARY_PATH=" + bin.string();
    std::vector<char*> env{const_cast<char*>(library_path.c_str())};
    for (char** e = environ; *e; ++e)
        env.push_back(*e);
    // posix_spawn finds the end of the environment by this null entry.
    env.push_back(nullptr);
    // These strings own the text that argv points into, so they must stay alive until the spawn
    // has been made.
    const std::string copy_s = copy.string(), out_s = out.string();
    char* argv[] = {const_cast<char*>(copy_s.c_str()), const_cast<char*>(out_s.c_str()), nullptr};
    pid_t pid;
    if (posix_spawn(&pid, copy_s.c_str(), nullptr, nullptr, argv, env.data()) != 0)
        return "spawn failed";
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // With WNOHANG the call returns 0 while the child still runs, which lets the loop enforce the
    // 30 second limit.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // Collects the killed child, so it does not stay behind as a zombie.
            waitpid(pid, &status, 0);
            return "timed out";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "exit " + std::to_string(status);
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(MyTypes, ProgramIsTheControllerAtLoadAndItsOwnToolAfterSetCurrentTool) {
    const fs::path folder = fs::path(TempFolder()) / "my_types_test";
    fs::create_directories(folder);
    // The first number is the tool at load, 16 for every copy; the second is the tool after the
    // file name was looked up, and 17 stands for no tool.
    EXPECT_EQ(RunPartnerAs(folder, "tindral"), "16 1");
    EXPECT_EQ(RunPartnerAs(folder, "TINDRAL"), "16 1");
    EXPECT_EQ(RunPartnerAs(folder, "korvane"), "16 16");
    EXPECT_EQ(RunPartnerAs(folder, "mytool"), "16 17");
    fs::remove_all(folder);
}

} // namespace
} // namespace kn
