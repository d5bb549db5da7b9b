/*
 * Exercises the program services on real files and processes: the test's own path, the mapping of
 * suite file names, the failure codes of StartProgram and one successful start. The failure cases
 * build their files in TempFolder(). The successful start runs kn_partner_echo in its args mode,
 * whose output file shows what the child received.
 */
#include "platform/win/instance.h"
#include "platform/win/programs.h"
#include "platform/win/tests/cross_process.h"

#include <climits>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace kn {
namespace {

using test_support::FileExists;
using test_support::ProcessGone;
using test_support::ReadWholeFile;
using test_support::WaitUntil;

std::string OwnPath() {
    char path[PATH_MAX];
    const ssize_t size = readlink("/proc/self/exe", path, sizeof path);
    // readlink appends no terminating zero, so the string takes its length from the returned
    // count.
    return std::string(path, static_cast<size_t>(size));
}

std::string MakeFile(const std::string& name, const std::string& content, mode_t mode) {
    const std::string path = TempFolder() + "/" + name;
    EXPECT_TRUE(test_support::WriteFileWhole(path, content));
    // Set after the write because the umask can strip bits from a file's creation mode, and the
    // start cases depend on the execute bit.
    chmod(path.c_str(), mode);
    return path;
}

TEST(Programs, OwnFileAndFolder) {
    const std::string own = OwnPath();
    EXPECT_EQ(Utf16ToUtf8(ProgramFileName()), own);
    EXPECT_EQ(Utf16ToUtf8(ProgramFolder()), own.substr(0, own.rfind('/') + 1));
}

// The last suffix decides: a.exe.dll loses .dll, gains lib and .so, and keeps .exe within its
// name.
TEST(Programs, SuiteFileNamesMapToExecutablesAndLibrariesInTheProgramFolder) {
    const UnicodeString folder = ProgramFolder();
    const struct {
        UnicodeString name;
        UnicodeString path;
    } cases[] = {
        {u"tindral.exe", folder + u"tindral"},
        {u"engine_api.dll", folder + u"libengine_api.so"},
        {u"genpack1.bpl", folder + u"libgenpack1.so"},
        {u"/opt/kn/pkg.BPL", u"/opt/kn/libpkg.so"},
        {u"Korvane.EXE", folder + u"Korvane"},
        {u"notes.txt", folder + u"notes.txt"},
        {u"/opt/kn/filter.dll", u"/opt/kn/libfilter.so"},
        {u"/opt/kn/tool.exe", u"/opt/kn/tool"},
        {u"a.exe.dll", folder + u"liba.exe.so"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SuiteFilePath(c.name), c.path) << Utf16ToUtf8(c.name);
}

// A file without the execute bit is denied; an executable one with unrecognised content and a
// folder both give no association.
TEST(Programs, StartFailuresGiveShellStyleCodes) {
    const std::string plain = MakeFile("plain", "data", 0600);
    const std::string garbage = MakeFile("garbage", std::string("\x01\x02\x03\x04", 4), 0700);
    const struct {
        UnicodeString file;
        int code;
    } cases[] = {
        {u"kn_missing.exe", kStartFileNotFound},
        {Utf8ToUtf16(plain), kStartAccessDenied},
        {Utf8ToUtf16(garbage), kStartNoAssociation},
        {Utf8ToUtf16(TempFolder()), kStartNoAssociation},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StartProgram(c.file, {}), c.code) << Utf16ToUtf8(c.file);
}

TEST(Programs, StartPassesTheArgumentVectorUntouchedAndReapsTheChild) {
    const std::string out = TempFolder() + "/args.txt";
    pid_t pid = 0;
    const int code =
        StartProgram(u"kn_partner_echo.exe",
                     {u"args", Utf8ToUtf16(out), u"two words", u"$HOME;*", u"\"q\"", u"\u00e9"}, &pid);
    // Codes above 32 mean success; stopping here avoids waiting for output that no child will
    // write.
    ASSERT_GT(code, 32);
    ASSERT_TRUE(WaitUntil([&] { return FileExists(out); }));
    // The partner writes from argv[3] on, so the mode word and the output path are absent. Spaces,
    // quotes and $HOME arrive literally because no shell splits or expands them.
    EXPECT_EQ(ReadWholeFile(out), "two words\n$HOME;*\n\"q\"\n\xc3\xa9\n");
    // Only a reaped child disappears from the process table.
    EXPECT_TRUE(WaitUntil([&] { return ProcessGone(pid); }));
}

} // namespace
} // namespace kn
