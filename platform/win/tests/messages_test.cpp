/*
 * Tests window messages that travel between processes as 16-byte datagrams over Unix sockets, one
 * socket file per process in the runtime folder. Posts go to windows of this process, to bare
 * sockets that stand in for other processes, and to a real partner program that echoes or counts
 * them. Messages reach a handler only while the test pumps, so each test posts first, then pumps
 * until a condition holds or time runs out. Where a message must be dropped, a valid one is sent
 * after it, and its arrival shows that the earlier one has already been dealt with.
 */
#include "platform/win/instance.h"
#include "platform/win/messages.h"
#include "platform/win/programs.h"
#include "platform/win/tests/cross_process.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <signal.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace kn {
namespace {

using test_support::ProcessGone;
using test_support::PumpUntil;
using test_support::WaitUntil;

// Numbers agreed with the partner program, which must use the same values. The partner sends
// kHello with its window handle in lParam and kCounted with its count there; kQuit asks it to end.
constexpr uint32_t kHello = 0x8001;
constexpr uint32_t kQuit = 0x8002;
constexpr uint32_t kCounted = 0x8003;

// The default comparison lets a test check the whole list at once, so order, count and contents
// are all covered.
struct Seen {
    uint32_t msg;
    uint32_t wParam;
    int32_t lParam;
    bool operator==(const Seen&) const = default;
};

// A window of this process that records what reaches it.
class RecordingWindow {
public:
    // The handler keeps a pointer to this object, so the object must stay at its address until the
    // destructor has freed the handle.
    RecordingWindow() {
        handle = AllocateHWnd([this](TMessage& m) { seen.push_back({m.Msg, m.WParam, m.LParam}); });
    }
    ~RecordingWindow() { DeallocateHWnd(handle); }
    HWND handle = 0;
    std::vector<Seen> seen;
};

// The caller owns the descriptor and must close it. SOCK_CLOEXEC keeps it out of programs that a
// test starts.
int RawSocket() {
    return socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
}

sockaddr_un AddressOf(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The structure is zeroed and the copy leaves out the last byte, so the path stays terminated;
    // a longer path would be cut.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    return address;
}

bool SendRaw(const std::string& path, const std::vector<uint8_t>& bytes) {
    const int fd = RawSocket();
    const sockaddr_un address = AddressOf(path);
    const ssize_t sent = sendto(fd, bytes.data(), bytes.size(), 0,
                                reinterpret_cast<const sockaddr*>(&address), sizeof address);
    close(fd);
    // A datagram is sent whole or not at all; a failed send gives -1, which never equals the size.
    return sent == static_cast<ssize_t>(bytes.size());
}

std::vector<uint8_t> PostBytes(uint32_t handle, uint32_t msg, uint32_t wParam, uint32_t lParam) {
    std::vector<uint8_t> bytes;
    // Each word goes out lowest byte first, so 0x01020304 becomes 04 03 02 01. The four words make
    // the 16 bytes of a valid post.
    for (uint32_t word : {handle, msg, wParam, lParam})
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(word >> (8 * i)));
    return bytes;
}

// Calls the yield handler as a busy loop would, until the condition holds.
bool YieldUntil(const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + test_support::kPartnerTimeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        // There is no sleep here, because the handler pumps only once in many calls and needs the
        // loop to spin.
        ProcessPendingMessages();
    }
    return true;
}

std::string OwnSocketPath() {
    return RuntimeFolder() + "/" + std::to_string(getpid());
}

TEST(Messages, HandlesCarryThePidAndAreNumberedFromOne) {
    RecordingWindow first, second;
    // A handle is the process id shifted left by 8 bits plus a window number in the low byte:
    // process 0x1234 with window 1 gives 0x123401.
    EXPECT_EQ(first.handle >> 8, static_cast<uint32_t>(getpid()));
    EXPECT_GE(first.handle & 0xFF, 1u);
    EXPECT_NE(first.handle, second.handle);
    EXPECT_EQ(second.handle >> 8, static_cast<uint32_t>(getpid()));
}

TEST(Messages, PostsToAnOwnHandleAreDispatchedInOrderByTheYieldHandler) {
    RecordingWindow window;
    ASSERT_TRUE(PostMessage(window.handle, 1, 10, -1));
    ASSERT_TRUE(PostMessage(window.handle, 2, 20, -2));
    ASSERT_TRUE(PostMessage(window.handle, 3, 30, -3));
    EXPECT_TRUE(YieldUntil([&] { return window.seen.size() >= 3; }));
    const std::vector<Seen> expected{{1, 10, -1}, {2, 20, -2}, {3, 30, -3}};
    EXPECT_EQ(window.seen, expected);
}

TEST(Messages, YieldHandlerPumpsOnlyEveryFewHundredCalls) {
    RecordingWindow window;
    ASSERT_TRUE(PostMessage(window.handle, 1, 0, 0));
    ASSERT_TRUE(YieldUntil([&] { return !window.seen.empty(); }));
    // The call that pumped just read the clock; the next ones must not even look.
    ASSERT_TRUE(PostMessage(window.handle, 2, 0, 0));
    // The count must stay below the number of calls the handler lets pass between two pumps, or
    // the second message would arrive here.
    for (int i = 0; i < 200; ++i)
        ProcessPendingMessages();
    EXPECT_EQ(window.seen.size(), 1u);
    EXPECT_TRUE(YieldUntil([&] { return window.seen.size() == 2; }));
}

TEST(Messages, PostsToNoWindowFail) {
    RecordingWindow window;
    const HWND freed = AllocateHWnd([](TMessage&) {});
    DeallocateHWnd(freed);
    EXPECT_FALSE(PostMessage(0, 1, 0, 0));
    EXPECT_FALSE(PostMessage(freed, 1, 0, 0));
    // Clearing the low byte keeps this process's id but leaves window number 0, which no window
    // has, since numbering starts at one.
    EXPECT_FALSE(PostMessage(window.handle & ~0xFFu, 1, 0, 0));
}

TEST(Messages, MessagesQueuedForAFreedHandleAreDropped) {
    RecordingWindow kept;
    std::vector<uint32_t> got;
    const HWND freed = AllocateHWnd([&](TMessage& m) { got.push_back(m.Msg); });
    ASSERT_TRUE(PostMessage(freed, 5, 0, 0));
    DeallocateHWnd(freed);
    // Posted after message 5, so once 6 has arrived, an empty list means that 5 was dropped and is
    // not just late.
    ASSERT_TRUE(PostMessage(kept.handle, 6, 0, 0));
    ASSERT_TRUE(PumpUntil([&] { return !kept.seen.empty(); }));
    EXPECT_TRUE(got.empty());
}

TEST(Messages, DatagramsOfAnotherSizeAreDropped) {
    RecordingWindow window;
    std::vector<uint8_t> fifteen = PostBytes(window.handle, 7, 0, 0);
    std::vector<uint8_t> seventeen = fifteen;
    fifteen.pop_back();
    seventeen.push_back(0);
    ASSERT_TRUE(SendRaw(OwnSocketPath(), fifteen));
    ASSERT_TRUE(SendRaw(OwnSocketPath(), seventeen));
    // The one datagram of the right size comes last and proves that the two before it were read
    // and skipped. Its last word, 0xFFFFFFFE, must arrive as the signed value -2.
    ASSERT_TRUE(SendRaw(OwnSocketPath(), PostBytes(window.handle, 8, 0x01020304, 0xFFFFFFFE)));
    ASSERT_TRUE(PumpUntil([&] { return !window.seen.empty(); }));
    const std::vector<Seen> expected{{8, 0x01020304, -2}};
    EXPECT_EQ(window.seen, expected);
}

TEST(Messages, PostsFromAnotherUserAreDropped) {
    if (getuid() != 0)
        GTEST_SKIP() << "needs root to send as another user";
    RecordingWindow window;
    const sockaddr_un address = AddressOf(OwnSocketPath());
    const std::vector<uint8_t> bytes = PostBytes(window.handle, 66, 0, 0);
    // The child leaves through _exit so that it does not run the exit handlers and static
    // destructors copied from the test program. Its exit code tells which step failed: 2 for
    // connect, 3 for the change of user, 4 for the send.
    const pid_t child = fork();
    if (child == 0) {
        // Connects while still allowed into the private folder, then sends as nobody.
        const int fd = RawSocket();
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            _exit(2);
        if (setresuid(65534, 65534, 65534) != 0)
            _exit(3);
        _exit(send(fd, bytes.data(), bytes.size(), 0) == 16 ? 0 : 4);
    }
    int status = 0;
    // Waiting for the child puts message 66 in the socket before 67 is sent. Exit code 0 also
    // shows that the send itself went through, so a missing 66 was refused on the receiving side.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_TRUE(SendRaw(OwnSocketPath(), PostBytes(window.handle, 67, 0, 0)));
    ASSERT_TRUE(PumpUntil([&] { return !window.seen.empty(); }));
    const std::vector<Seen> expected{{67, 0, 0}};
    EXPECT_EQ(window.seen, expected);
}

TEST(Messages, SocketIsWatchableAndRuntimeFolderPrivate) {
    RecordingWindow window;
    EXPECT_GE(MessageSocketFd(), 0);
    struct stat info {};
    // lstat does not follow links, so a link to a folder would fail the check below.
    ASSERT_EQ(lstat(RuntimeFolder().c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(Messages, RuntimeFolderThatIsALinkIsRefused) {
    // Copied into a string because setenv may invalidate the pointer that getenv returned.
    const std::string saved = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
    const std::string base = TempFolder() + "/xdg";
    std::filesystem::create_directories(base + "/elsewhere");
    // The link sits at the very path RuntimeFolder will want to use, and its target is a real
    // folder, so only the link itself can be the reason for refusal.
    std::filesystem::create_directory_symlink(base + "/elsewhere", base + "/korvane-" + InstanceName());
    setenv("XDG_RUNTIME_DIR", base.c_str(), 1);
    std::string message;
    // The error is caught and kept so that the environment is restored before anything is checked;
    // later tests need the real runtime folder.
    try {
        RuntimeFolder();
    } catch (const EInstanceError& error) {
        message = error.what();
    }
    saved.empty() ? unsetenv("XDG_RUNTIME_DIR") : setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    EXPECT_NE(message.find("not a real folder"), std::string::npos) << message;
}

TEST(Messages, AProcessIsAliveWhileItsSocketIsBound) {
    const HWND own = AllocateHWnd([](TMessage&) {});
    ASSERT_NE(own, 0u);
    EXPECT_TRUE(WindowProcessAlive(own));
    DeallocateHWnd(own);
    // The process itself is still running; it no longer counts as alive because its window is
    // gone.
    EXPECT_FALSE(WindowProcessAlive(own));
    EXPECT_FALSE(WindowProcessAlive(0));

    // A process of another program (the pid is alive) that has no socket.
    EXPECT_FALSE(WindowProcessAlive(static_cast<HWND>(getppid()) * 256 + 1));
    // A socket standing in for a peer; a killed peer leaves its file behind.
    const uint32_t pid = 0xFFFFF1;
    // The id 0xFFFFF1 is above the highest process id Linux hands out, so the path cannot clash
    // with a real process. Shifted by 8 bits, it still fits a 32-bit handle.
    const std::string path = RuntimeFolder() + "/" + std::to_string(pid);
    const int fd = RawSocket();
    const sockaddr_un address = AddressOf(path);
    ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    EXPECT_TRUE(WindowProcessAlive(pid * 256 + 1));
    close(fd);
    // Closing a bound Unix socket does not remove its file. Checking that it is still there makes
    // sure the next answer comes from nobody listening, not from a missing path.
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_FALSE(WindowProcessAlive(pid * 256 + 1));
    unlink(path.c_str());
}

TEST(Messages, PostToAFullPeerFails) {
    // A socket standing in for a process that never reads its messages.
    const uint32_t pid = 0xFFFFF0;
    const std::string path = RuntimeFolder() + "/" + std::to_string(pid);
    const int fd = RawSocket();
    const sockaddr_un address = AddressOf(path);
    ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    int accepted = 0;
    // The limit ends the loop should posts never be refused; the check for fewer than 100000 then
    // fails instead of the test hanging.
    while (accepted < 100000 && PostMessage(pid * 256 + 1, 9, 0, 0))
        ++accepted;
    // Once full, each further post fails at once: a frozen peer costs the
    // sender nothing. (A wait for room would make these ten take seconds.)
    const auto start = std::chrono::steady_clock::now();
    int refused = 0;
    for (int i = 0; i < 10; ++i)
        refused += PostMessage(pid * 256 + 1, 9, 0, 0) ? 0 : 1;
    const auto spent = std::chrono::steady_clock::now() - start;
    // Closed and unlinked before the checks, so that the path is free again whatever they find.
    close(fd);
    unlink(path.c_str());
    EXPECT_GT(accepted, 0);
    EXPECT_LT(accepted, 100000);
    EXPECT_EQ(refused, 10);
    EXPECT_LT(spent, std::chrono::milliseconds(250));
}

// Runs the echo partner and waits until it has announced its window.
class EchoPartner : public ::testing::Test {
protected:
    void SetUp() override {
        // The window must exist before the program starts, because its handle is passed on the
        // command line as the address to answer to. Anything but the greeting is recorded as an
        // echo.
        own = AllocateHWnd([this](TMessage& m) {
            if (m.Msg == kHello)
                partner = static_cast<HWND>(m.LParam);
            else
                echoed.push_back({m.Msg, m.WParam, m.LParam});
        });
        // As with ShellExecute, results up to 32 are error codes.
        ASSERT_GT(StartProgram(u"kn_partner_echo.exe", {u"echo", Utf8ToUtf16(std::to_string(own))}, &pid),
                  32);
        ASSERT_TRUE(PumpUntil([&] { return partner != 0; }));
        // Proves that the greeting came from the process just started.
        ASSERT_EQ(partner >> 8, static_cast<uint32_t>(pid));
    }
    void TearDown() override {
        // This also runs when SetUp failed, with pid possibly still 0, and kill with 0 would
        // signal the test's whole process group.
        if (pid > 0 && !ProcessGone(pid))
            kill(pid, SIGKILL);
        DeallocateHWnd(own);
    }
    HWND own = 0;
    HWND partner = 0;
    pid_t pid = 0;
    std::vector<Seen> echoed;
};

TEST_F(EchoPartner, PostArrivesUnchangedAndIsEchoedBack) {
    ASSERT_TRUE(PostMessage(partner, 1635, 0x00100265, 7));
    ASSERT_TRUE(PumpUntil([&] { return !echoed.empty(); }));
    const std::vector<Seen> expected{{1635, 0x00100265, 7}};
    EXPECT_EQ(echoed, expected);
}

TEST_F(EchoPartner, PostToAnExitedProcessFails) {
    ASSERT_TRUE(PostMessage(partner, kQuit, 0, 0));
    ASSERT_TRUE(WaitUntil([&] { return ProcessGone(pid); }));
    EXPECT_FALSE(PostMessage(partner, 1635, 0, 0));
}

TEST_F(EchoPartner, PostToAKilledProcessFails) {
    kill(pid, SIGKILL);
    ASSERT_TRUE(WaitUntil([&] { return ProcessGone(pid); }));
    EXPECT_FALSE(PostMessage(partner, 1635, 0, 0));
}

TEST(Messages, EveryPostOfABurstThatWasAcceptedArrives) {
    // The receiver's socket holds only a few datagrams; of a burst far larger
    // the posts that find no room fail at once, and every accepted one
    // arrives.
    constexpr int kBurst = 300;
    HWND partner = 0;
    // Starts at -1 so that a reported count of 0 still ends the wait.
    int32_t counted = -1;
    const HWND own = AllocateHWnd([&](TMessage& m) {
        if (m.Msg == kHello)
            partner = static_cast<HWND>(m.LParam);
        else if (m.Msg == kCounted)
            counted = m.LParam;
    });
    pid_t pid = 0;
    ASSERT_GT(StartProgram(u"kn_partner_echo.exe", {u"count", Utf8ToUtf16(std::to_string(own))}, &pid), 32);
    ASSERT_TRUE(PumpUntil([&] { return partner != 0; }));
    int accepted = 0;
    for (int i = 0; i < kBurst; ++i)
        accepted += PostMessage(partner, 1635, static_cast<uint32_t>(i), i) ? 1 : 0;
    // The socket may still be full from the burst, so the request to quit is repeated until it is
    // accepted. Datagrams on a Unix socket keep their order, so the partner reads every accepted
    // post before it and its count is complete.
    ASSERT_TRUE(WaitUntil([&] { return PostMessage(partner, kQuit, 0, 0); }));
    EXPECT_TRUE(PumpUntil([&] { return counted >= 0; }));
    EXPECT_GT(accepted, 0);
    EXPECT_EQ(counted, accepted);
    if (!ProcessGone(pid))
        kill(pid, SIGKILL);
    // The handler refers to local variables, so the window has to be freed before they go out of
    // scope.
    DeallocateHWnd(own);
}

} // namespace
} // namespace kn
