/*
 * Exercises named locks, window titles and the application's look, with a partner program as the
 * other process where one is needed. The partner creates a ready file once it holds its lock or
 * shows its window, and tests wait for that file before they look. Effects that happen in another
 * process are polled, not expected at once. Locks and titles are both represented by files in the
 * runtime folder.
 */
#include "genpack3/application_utilities.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/app_services.h"
#include "platform/win/instance.h"
#include "platform/win/programs.h"
#include "platform/win/tests/cross_process.h"
#include "platform/win/window_titles.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace kn {
namespace {

using test_support::FileExists;
using test_support::ProcessGone;
using test_support::WaitUntil;
using test_support::WriteFileWhole;

constexpr char16_t kSuiteMutex[] = u"Korvane Tools mutex";

// A file in the runtime folder, removed first so that each test starts afresh.
std::string RuntimeFile(const std::string& name) {
    // Asking for a path deletes the file there, so a test must ask before the partner creates it
    // and keep the result.
    const std::string path = RuntimeFolder() + "/" + name;
    unlink(path.c_str());
    return path;
}

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    // Keeps the permission bits alone. If stat fails, the zeroed structure gives 0.
    return info.st_mode & 0777;
}

// A partner program started for one test, ended by the test.
struct Partner {
    // Zero means not started. The destructor has to test for that, because kill with process 0
    // signals the caller's whole process group.
    pid_t pid = 0;
    ~Partner() {
        if (pid > 0 && !ProcessGone(pid))
            kill(pid, SIGKILL);
    }
};

TEST(SuiteLock, ToolsSeeTheLockOnlyWhileAnotherProgramHoldsIt) {
    EXPECT_EQ(TryOpenMutex(kSuiteMutex), 0u);
    const std::string ready = RuntimeFile("hold.ready");
    const std::string quit = RuntimeFile("hold.quit");
    Partner partner;
    ASSERT_GT(StartProgram(u"kn_partner_app.exe",
                           {u"hold", kSuiteMutex, Utf8ToUtf16(ready), Utf8ToUtf16(quit)}, &partner.pid),
              32);
    ASSERT_TRUE(WaitUntil([&] { return FileExists(ready); }));
    EXPECT_NE(TryOpenMutex(kSuiteMutex), 0u);
    // One lock whatever namespace prefix a caller writes.
    EXPECT_NE(TryOpenMutex(u"Global\\Korvane Tools mutex"), 0u);
    EXPECT_EQ(TryOpenMutex(u"Korvane Tools mutex 2"), 0u);
    EXPECT_EQ(ModeOf(SuiteLockPath(kSuiteMutex)), 0600u);

    // Creating this file tells the holder to let go. That happens in the other process some time
    // later, hence the polling below.
    ASSERT_TRUE(WriteFileWhole(quit, ""));
    ASSERT_TRUE(WaitUntil([&] { return TryOpenMutex(kSuiteMutex) == 0; }));
}

TEST(SuiteLock, AKilledHolderLeavesNoLockBehind) {
    const std::string ready = RuntimeFile("killed.ready");
    Partner partner;
    ASSERT_GT(StartProgram(u"kn_partner_app.exe",
                           {u"hold", u"killed lock", Utf8ToUtf16(ready), Utf8ToUtf16(RuntimeFile("never"))},
                           &partner.pid),
              32);
    ASSERT_TRUE(WaitUntil([&] { return FileExists(ready); }));
    EXPECT_NE(TryOpenMutex(u"killed lock"), 0u);
    // SIGKILL gives the holder no chance to clean up, so the lock must lapse with the process and
    // not depend on release code. The quit file is never written in this test.
    kill(partner.pid, SIGKILL);
    EXPECT_TRUE(WaitUntil([&] { return TryOpenMutex(u"killed lock") == 0; }));
}

TEST(SuiteLock, HoldersInOneProcessKeepTheLockUntilTheLastLetsGo) {
    const TLockHandle first = DoMutex(u"shared lock");
    // The prefix is not part of the name, so this is a second hold on the same lock. One release
    // must not free it while the other handle is out.
    const TLockHandle second = DoMutex(u"Global\\shared lock");
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    EXPECT_NE(TryOpenMutex(u"shared lock"), 0u);
    ReleaseSuiteLock(first);
    EXPECT_NE(TryOpenMutex(u"shared lock"), 0u);
    ReleaseSuiteLock(second);
    EXPECT_EQ(TryOpenMutex(u"shared lock"), 0u);
}

TEST(SuiteLock, NamesStayInsideTheRuntimeFolder) {
    const std::string folder = RuntimeFolder() + "/";
    for (const char16_t* name : {u"../../etc/passwd", u"a/b", u"..", u"x\u00e9 y"}) {
        const std::string path = SuiteLockPath(name);
        ASSERT_EQ(path.compare(0, folder.size(), folder), 0) << path;
        EXPECT_EQ(path.find('/', folder.size()), std::string::npos) << path;
    }
    // If a slash were written as %2F but a typed percent sign were left as it is, these two names
    // would share one lock file.
    EXPECT_NE(SuiteLockPath(u"a/b"), SuiteLockPath(u"a%2Fb"));
    EXPECT_EQ(SuiteLockPath(u""), "");
    EXPECT_EQ(DoMutex(u""), 0u);
    // 300 characters exceed the 255 bytes that Linux file systems commonly allow in a file name,
    // so no lock can be made and the handle is 0.
    EXPECT_EQ(DoMutex(UnicodeString(300, u'n')), 0u);
}

TEST(AppToFront, RaisesTheWindowOfTheProgramWithThatTitle) {
    // The process id keeps the title apart from that of another run on the same desktop.
    const UnicodeString title = u"Partner \u00e9 " + IntToStr(getpid());
    const std::string ready = RuntimeFile("window.ready");
    const std::string raised = RuntimeFile("window.raised");
    EXPECT_EQ(AppToFront(title), 0);
    Partner partner;
    ASSERT_GT(StartProgram(u"kn_partner_app.exe", {u"window", title, Utf8ToUtf16(ready), Utf8ToUtf16(raised)},
                           &partner.pid),
              32);
    ASSERT_TRUE(WaitUntil([&] { return FileExists(ready); }));
    EXPECT_EQ(ModeOf(RuntimeFolder() + "/" + std::to_string(partner.pid) + ".title"), 0600u);
    // Titles must match in full: an extra trailing space or a missing first letter finds nothing.
    EXPECT_EQ(AppToFront(title + u" "), 0);
    EXPECT_EQ(AppToFront(title.substr(1)), 0);

    EXPECT_NE(AppToFront(title), 0);
    EXPECT_TRUE(WaitUntil([&] { return FileExists(raised); }));
    // The partner ends after being raised, and its title must then no longer be found.
    EXPECT_TRUE(WaitUntil([&] { return ProcessGone(partner.pid); }));
    EXPECT_EQ(AppToFront(title), 0);
}

TEST(AppToFront, IgnoresTitleFilesThatDoNotNameALivingWindowOfTheirProcess) {
    // A process that has ended, for a title file left behind.
    pid_t gone = 0;
    ASSERT_GT(StartProgram(u"kn_partner_app.exe", {}, &gone), 32);
    ASSERT_TRUE(WaitUntil([&] { return ProcessGone(gone); }));
    // Window handles here are the process id times 256 plus a window number. For process 1000 the
    // first window is 256001, while 256000, used in a case below, names no window.
    const std::string own = std::to_string(getpid() * 256u + 1);
    const struct {
        std::string file;
        std::string content;
    } cases[] = {
        {std::to_string(gone) + ".title", std::to_string(gone * 256u + 1) + "\nForged"},
        {std::to_string(gone + 1) + ".title", own + "\nForged"},
        {"x" + std::to_string(getpid()) + ".title", own + "\nForged"},
        {std::to_string(getpid()) + ".title", "\nForged"},
        {std::to_string(getpid()) + ".title", std::to_string(getpid() * 256u) + "\nForged"},
        {std::to_string(getpid()) + ".title", "12abc\nForged"},
    };
    // The searched title is present in every file, so a rejection can come just from the file name
    // or the handle line: a dead process, a handle of another process, a malformed name, or a
    // missing, zero or non-numeric window number.
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteFileWhole(RuntimeFile(c.file), c.content));
        EXPECT_EQ(FindApplicationWindow(u"Forged"), 0u) << c.file << " " << c.content;
        unlink(RuntimeFile(c.file).c_str());
    }
}

TEST(ApplicationLook, TitleAndFontReachTheApplicationAndItsWindowComesToTheFront) {
    // Stands in for the user-interface library, whose application this test
    // must not change.
    UnicodeString font, title;
    int32_t points = 0;
    bool raised = false;
    TApplicationHandlers handlers;
    handlers.font = [&](const UnicodeString& name, int32_t size) {
        font = name;
        points = size;
    };
    handlers.title = [&](const UnicodeString& text) { title = text; };
    handlers.to_front = [&] { raised = true; };
    const TApplicationHandlers previous = SetApplicationHandlers(handlers);

    SetAppFontNameAndSize();
    EXPECT_EQ(font, u"Segoe UI");
    EXPECT_EQ(points, 9);
    EXPECT_EQ(ApplicationFontName(), u"Segoe UI");
    EXPECT_EQ(ApplicationFontSize(), 9);

    LoadAppTitle(u"Own Title");
    EXPECT_EQ(title, u"Own Title");
    EXPECT_EQ(ApplicationTitle(), u"Own Title");
    EXPECT_NE(AppToFront(u"Own Title"), 0);
    // The front request reaches the handler through the event loop, so events are pumped until it
    // arrives.
    EXPECT_TRUE(test_support::PumpUntil([&] { return raised; }));
    // A later title replaces the earlier one.
    LoadAppTitle(u"Own Title 2");
    EXPECT_EQ(AppToFront(u"Own Title"), 0);
    EXPECT_NE(AppToFront(u"Own Title 2"), 0);
    // The title must be taken back explicitly, or this process would still be found under it.
    WithdrawApplicationTitle();
    EXPECT_EQ(AppToFront(u"Own Title 2"), 0);
    // The handlers refer to local variables of this test and must be gone before it returns.
    SetApplicationHandlers(previous);
}

} // namespace
} // namespace kn
