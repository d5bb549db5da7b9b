/*
 * Drives the shared settings record from real processes: peers started with a list of commands
 * write their answers to a file, and the tests compare those lines. Signal files, raised by the
 * test and awaited by wait-file, hold a peer at a chosen point, which fixes the order of writes,
 * reads and exits. The Registration tests also make the test process a receiver of window
 * messages, with a sentinel message to mark the end of a batch. Other tests look at the raw block,
 * the run log and a block that is too small.
 */
#include "genpack1/My_streammemlists.h"
#include "platform/win/messages.h"
#include "sharedbuf/tests/sharedbuf_test_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <tuple>

namespace kn::test_support {
namespace {

using Messages = std::vector<std::tuple<uint32_t, uint32_t, int32_t>>;

constexpr uint32_t kSentinel = 0x8000;

// Keeps only the nine permission bits, so the file type does not disturb a comparison with 0600. A
// failed stat gives 0, which makes a missing file fail that comparison.
mode_t ModeOf(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

using SharedRecord = PeerFixture;

TEST_F(SharedRecord, TwoProcessesShareValuesAndTheRecordEndsWithTheLastOfThem) {
    const std::string a_gone = Signal("a-gone");
    const Peer b = Start("b", {"GetAutoSaveMinutes", "wait-until GetAutoSaveMinutes == 25", "GetSuffixFname",
                               "SetConc_SW_TXT_Marker **", "SetConc_SW_TXT_Marker **", "wait-file " + a_gone,
                               "GetSuffixFname", "GetAutoSaveMinutes", "wait-file " + Signal("b-release")});
    // B has the record open before A writes anything.
    ASSERT_TRUE(WaitForAnswer(b, "GetAutoSaveMinutes -> 0"));

    // The first two setters run twice: the first call changes the record and answers true, the
    // second finds the same value and answers false. The last setter answers false at its only
    // call, since B has already stored the same marker.
    const Peer a = Start("a", {"SetSuffixFilename /corpus/suffixes.txt", "SetAutoSaveMinutes 25",
                               "SetSuffixFilename /corpus/suffixes.txt", "SetAutoSaveMinutes 25",
                               "wait-until GetConc_SW_TXT_Marker == **", "SetConc_SW_TXT_Marker **"});
    ASSERT_TRUE(WaitForExit(a));
    EXPECT_EQ(Answers(a), (std::vector<std::string>{
                              "SetSuffixFilename /corpus/suffixes.txt -> true",
                              "SetAutoSaveMinutes 25 -> true",
                              "SetSuffixFilename /corpus/suffixes.txt -> false",
                              "SetAutoSaveMinutes 25 -> false",
                              "wait-until GetConc_SW_TXT_Marker == ** -> done",
                              "SetConc_SW_TXT_Marker ** -> false",
                          }));

    Raise(a_gone);
    // B gives this answer after A has exited and just before it waits for b-release, so the record
    // has outlived its writer and is still open in B while the file modes are read.
    ASSERT_TRUE(WaitForAnswer(b, "GetAutoSaveMinutes -> 25"));
    // The object and its lock file are private to the user while in use.
    EXPECT_EQ(ModeOf(BlockPath()), 0600u);
    EXPECT_EQ(ModeOf(LockPath()), 0600u);
    Raise(Signal("b-release"));
    ASSERT_TRUE(WaitForExit(b));
    EXPECT_EQ(Answers(b), (std::vector<std::string>{
                              "GetAutoSaveMinutes -> 0",
                              "wait-until GetAutoSaveMinutes == 25 -> done",
                              "GetSuffixFname -> /corpus/suffixes.txt",
                              "SetConc_SW_TXT_Marker ** -> true",
                              "SetConc_SW_TXT_Marker ** -> false",
                              "wait-file " + a_gone + " -> done",
                              "GetSuffixFname -> /corpus/suffixes.txt",
                              "GetAutoSaveMinutes -> 25",
                              "wait-file " + Signal("b-release") + " -> done",
                          }));

    // B was the last user, so both files are gone and a new process starts from an empty text and
    // zero instead of the old values.
    EXPECT_FALSE(FileExists(BlockPath()));
    EXPECT_FALSE(FileExists(LockPath()));
    const Peer c = Start("c", {"GetSuffixFname", "GetAutoSaveMinutes"});
    ASSERT_TRUE(WaitForExit(c));
    EXPECT_EQ(Answers(c), (std::vector<std::string>{"GetSuffixFname -> ", "GetAutoSaveMinutes -> 0"}));
}

TEST_F(SharedRecord, ANewRecordHoldsOnlyTheMapSizeInItsFirstColour) {
    const Peer first = Start("first", {"GetRandomRange", "GetShellWnd"});
    ASSERT_TRUE(WaitForExit(first));
    EXPECT_EQ(Answers(first), (std::vector<std::string>{"GetRandomRange -> 0", "GetShellWnd -> 0"}));

    SetupSharedbufSharing();
    SharedMemory raw;
    // A second mapping of the same block, opened by name after SetupSharedbufSharing, shows the
    // bytes without going through an accessor.
    ASSERT_TRUE(raw.Open(kSharedbufBlock, sharedbuf::kRecordSize + 4));
    EXPECT_EQ(raw.Size(), size_t(sharedbuf::kRecordSize + 4));
    int32_t size_word = 0;
    std::memcpy(&size_word, raw.Data(), 4);
    EXPECT_EQ(size_word, sharedbuf::kRecordSize);
    EXPECT_TRUE(std::all_of(raw.Data() + 4, raw.Data() + raw.Size(), [](uint8_t b) { return b == 0; }));
}

TEST_F(SharedRecord, TheLibraryStartsWithNoToolAndLogsClosingTheRecordWhenUnloaded) {
    const std::string log = TempFolder() + "/run.log";
    const Peer peer = Start("peer", {"current-tool", "SetTheLogFileName " + log, "SetLogging true"});
    ASSERT_TRUE(WaitForExit(peer));
    EXPECT_EQ(Answers(peer),
              (std::vector<std::string>{"current-tool -> 17", "SetTheLogFileName " + log + " -> true",
                                        "SetLogging true -> true"}));
    const std::string bytes = ReadWholeFile(log);
    // The log is read as UTF-16, two bytes to a unit, so the byte count is halved for the string
    // and doubled again for the copy.
    std::u16string text(bytes.size() / 2, u'\0');
    std::memcpy(text.data(), bytes.data(), text.size() * 2);
    const size_t unloading = text.find(u"unloading sharedbufShareUnit1\r\n");
    const size_t closing = text.find(u"closing sharedbuf share, ");
    EXPECT_NE(unloading, std::u16string::npos) << bytes;
    EXPECT_NE(closing, std::u16string::npos) << bytes;
    // Both messages must be present and in this order: the unload line is written before the
    // record is closed.
    EXPECT_LT(unloading, closing);
}

// The test process plays the controller: its window is the one stored, and
// it records what the tool peer posts to it.
class Registration : public PeerFixture {
protected:
    void SetUp() override {
        SetupSharedbufSharing();
        controller_ =
            AllocateHWnd([this](TMessage& m) { received_.emplace_back(m.Msg, m.WParam, m.LParam); });
        ASSERT_NE(controller_, 0u);
        ASSERT_TRUE(SetShellWnd(controller_));
    }
    void TearDown() override {
        DeallocateHWnd(controller_);
        PeerFixture::TearDown();
    }

    std::string Post(uint32_t wParam) const {
        return "post " + std::to_string(controller_) + " " + std::to_string(kSentinel) + " " +
               std::to_string(wParam) + " 0";
    }
    // Only the last received message is compared, so the sentinel must be the last thing the peer
    // posts before it waits or ends. Messages it caused earlier are in received_ by then.
    bool PumpUntilSentinel(uint32_t wParam) {
        return PumpUntil([&] {
            return !received_.empty() && received_.back() == Messages::value_type{kSentinel, wParam, 0};
        });
    }

    HWND controller_ = 0;
    Messages received_;
};

TEST_F(Registration, ToolWindowsAreAnnouncedAndWithdrawnOnlyWhileAControllerWindowIsStored) {
    const std::string later = Signal("controller-gone");
    const Peer tool = Start("tool", {"SetNewWnd 12 4242", "SetNewWnd 12 0", "SetNewWnd 16 4242",
                                     "SetNewWnd 140 77", "UnSetWnd 16 0", Post(1), "wait-file " + later,
                                     "SetNewWnd 12 4242", "UnSetWnd 12 4242", Post(2)});
    ASSERT_TRUE(PumpUntilSentinel(1));
    // Three of the five calls are announced: 12 with 4242, 140 with 77, which arrives as tool 12
    // because 140 - 128 = 12, and the UnSetWnd of 16. A zero window and SetNewWnd for tool 16 send
    // nothing.
    EXPECT_EQ(received_, (Messages{{1635, 12, 4242}, {1635, 12, 77}, {1636, 16, 0}, {kSentinel, 1, 0}}));

    received_.clear();
    // The stored handle is cleared before the signal is raised, so the peer's next calls find no
    // controller window. The sentinel still arrives because the script names the handle itself.
    ASSERT_TRUE(SetShellWnd(0));
    Raise(later);
    ASSERT_TRUE(PumpUntilSentinel(2));
    EXPECT_EQ(received_, (Messages{{kSentinel, 2, 0}}));
    ASSERT_TRUE(WaitForExit(tool));
}

TEST_F(Registration, ActiveToolWindowIsReportedOnceAndSeenByTheOtherProcess) {
    const Peer tool = Start("tool", {"SetActiveMainToolWindow 12 4242", "SetActiveMainToolWindow 12 4242",
                                     "SetActiveChildToolWindow 140 99", "SetToolsOpen 12 3"});
    ASSERT_TRUE(WaitForExit(tool));
    EXPECT_EQ(Answers(tool), (std::vector<std::string>{
                                 "SetActiveMainToolWindow 12 4242 -> true",
                                 "SetActiveMainToolWindow 12 4242 -> false",
                                 "SetActiveChildToolWindow 140 99 -> true",
                                 "SetToolsOpen 12 3 -> true",
                             }));
    EXPECT_EQ(GetActiveMainToolWindow(12), 4242u);
    // The peer stored 99 under 140, which is 12 once the bit worth 128 is dropped, so it is read
    // back under 12.
    EXPECT_EQ(GetActiveChildToolWindow(12), 99u);
    EXPECT_EQ(GetToolsOpen(12), 3);
    EXPECT_FALSE(SetActiveMainToolWindow(12, 4242));
}

TEST_F(SharedRecord, AVariantSetInOneProcessReadsTheSameInAnother) {
    SetupSharedbufSharing();
    const Peer writer = Start("writer", {"SetTempVariant double 2.5", "SetTempVariant string"});
    ASSERT_TRUE(WaitForExit(writer));
    EXPECT_EQ(Answers(writer), (std::vector<std::string>{"SetTempVariant double 2.5 -> true",
                                                         "SetTempVariant string -> false"}));
    TVarData value = VarEmpty();
    GetTempVariant(value);
    EXPECT_EQ(value.VType, varDouble);
    EXPECT_EQ(value.VDouble, 2.5);
}

TEST_F(SharedRecord, ABlockTooSmallForTheRecordLeavesTheAccessorsNeutral) {
    SharedMemory small;
    // This open comes first, so the block already exists with 64 bytes when the setup asks for the
    // full record.
    ASSERT_TRUE(small.Open(kSharedbufBlock, 64));
    std::memset(small.Data(), 0x5A, small.Size());

    testing::internal::CaptureStderr();
    SetupSharedbufSharing();
    const std::string reported = testing::internal::GetCapturedStderr();
    EXPECT_NE(reported.find("shared settings record could not be opened"), std::string::npos) << reported;

    EXPECT_EQ(GetAutoSaveMinutes(), 0);
    EXPECT_FALSE(SetAutoSaveMinutes(5));
    EXPECT_EQ(GetShellWnd(), 0u);
    EXPECT_FALSE(SetShellWnd(7));
    EXPECT_EQ(GetSuffixFname(), u"");
    EXPECT_EQ(std::u16string(GetTempPathFolder()), u"");
    EXPECT_FALSE(SetDefaultTextFolder(u"/x"));
    EXPECT_FALSE(GetThisTextFileWanted());
    EXPECT_FALSE(SetTindralParam(true)) << "even the setters that always write have nothing to write to";
    // The fill pattern shows that neither the setup nor a refused setter wrote into the short
    // block.
    EXPECT_TRUE(std::all_of(small.Data(), small.Data() + small.Size(), [](uint8_t b) { return b == 0x5A; }));
}

} // namespace
} // namespace kn::test_support
