/*
 * Checks waiting with yields, the delivery of posted messages and the messages shown for failed
 * program starts. The waiting tests replace the global yield handler and the wait clock with
 * static functions of one test struct, so that time passes by yields or clock reads instead of for
 * real. Their fixture resets that struct before each test and puts the handler back afterwards,
 * which the later test of the standard handler depends on. The remaining tests record message
 * boxes instead of showing them.
 */
#include "genpack1/my_ruZadav.h"
#include "platform/ui/message_box.h"
#include "platform/win/messages.h"

#include <chrono>
#include <gtest/gtest.h>

namespace kn {
namespace {

// A yield handler that counts its calls and moves a test clock on by a fixed
// step each time, so that waits run without real time passing.
struct TestTime {
    static inline int yields = 0;
    static inline int64_t now_ms = 0;
    static inline int64_t step_per_yield_ms = 0;
    // Moves the clock on when it is read, which lets a wait run out even with no yield handler to
    // do so.
    static inline int64_t step_per_read_ms = 0;
    // The yield count starts at 0 and rises, so -1 is never reached and the flag stays as the test
    // set it.
    static inline int clear_after_yields = -1;
    static inline bool flag = false;

    static void Yield() {
        ++yields;
        now_ms += step_per_yield_ms;
        if (yields == clear_after_yields)
            flag = false;
    }
    // The step is added before the value is returned, so even the first reading is one step past
    // the start.
    static int64_t Clock() {
        now_ms += step_per_read_ms;
        return now_ms;
    }
};

class Yielding : public testing::Test {
protected:
    void SetUp() override {
        // The handler is global to the process, so it is saved here and put back in TearDown.
        saved_handler_ = Global_YieldProcessProc;
        TestTime::yields = 0;
        TestTime::now_ms = 1000000;
        TestTime::step_per_yield_ms = 0;
        TestTime::step_per_read_ms = 0;
        TestTime::clear_after_yields = -1;
        TestTime::flag = false;
        Global_YieldProcessProc = TYieldProcessProc::Function<&TestTime::Yield>();
        SetWaitClock(&TestTime::Clock);
    }
    void TearDown() override {
        Global_YieldProcessProc = saved_handler_;
        SetWaitClock(nullptr);
    }

    TYieldProcessProc saved_handler_;
};

TEST_F(Yielding, MyYieldProcessCallsTheHandlerOnceAndNothingWithoutOne) {
    MyYieldProcess();
    EXPECT_EQ(TestTime::yields, 1);
    Global_YieldProcessProc = nullptr;
    EXPECT_NO_THROW(MyYieldProcess());
    EXPECT_EQ(TestTime::yields, 1);
}

TEST_F(Yielding, WaitOnAFalseFlagReturnsAtOnceWithoutYielding) {
    TestTime::flag = false;
    EXPECT_FALSE(WaitTillUntrue(TestTime::flag, 5));
    EXPECT_EQ(TestTime::yields, 0);
}

TEST_F(Yielding, WaitRunsOutWhenMoreWholeSecondsThanTheLimitHavePassed) {
    // Four yields a pass at 300 ms each: 1.2 s after one pass (1 whole second,
    // not more than the limit), 2.4 s after two.
    TestTime::flag = true;
    TestTime::step_per_yield_ms = 300;
    // True means that the time ran out; false means that the flag or function turned false.
    EXPECT_TRUE(WaitTillUntrue(TestTime::flag, 1));
    EXPECT_EQ(TestTime::yields, 8);
}

TEST_F(Yielding, WaitWithoutHandlerStillEndsByTheClock) {
    Global_YieldProcessProc = nullptr;
    TestTime::flag = true;
    TestTime::step_per_read_ms = 700;
    EXPECT_TRUE(WaitTillUntrue(TestTime::flag, 1));
    // The first reading was already 700 ms past the start, hence the 700 taken off. Time then
    // passes in steps of 700 ms, and 2100 is the first sum with two whole seconds, more than the
    // limit of one.
    EXPECT_GT(TestTime::now_ms - 1000000 - 700, 2000); // the limit passed by more than a second
}

TEST_F(Yielding, WaitEndsAfterThePassInWhichTheFlagWasCleared) {
    TestTime::flag = true;
    TestTime::clear_after_yields = 5;
    EXPECT_FALSE(WaitTillUntrue(TestTime::flag, 5));
    // The fifth yield falls in the second pass of four. The flag is looked at between passes, so
    // that pass runs to its end and the count is 8, not 5.
    EXPECT_EQ(TestTime::yields, 8);
}

TEST_F(Yielding, FunctionFormAsksOnceBeforeAndOnceAfterEachPass) {
    // Static, so that the lambdas can count without a capture; it is set to 0 by hand before each
    // use.
    static int asked;
    asked = 0;
    auto still_true = [] { return ++asked < 3; };
    // The answers are true, true, false: one before the first pass and one after each of two
    // passes, which makes 2 * 4 = 8 yields.
    EXPECT_FALSE(WaitTillUntrue(TBoolFunct::Of(still_true), 5));
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(TestTime::yields, 8);

    asked = 0;
    auto never_true = [] {
        ++asked;
        return false;
    };
    EXPECT_FALSE(WaitTillUntrue(TBoolFunct::Of(never_true), 5));
    EXPECT_EQ(asked, 1);
    // Still the 8 from the first half: a function that is false at once causes no pass.
    EXPECT_EQ(TestTime::yields, 8);
}

TEST(StandardYieldHandler, DeliversPostedMessagesThroughMyYieldProcess) {
    EXPECT_TRUE(Global_YieldProcessProc == TYieldProcessProc::Function<&ProcessPendingMessages>());
    int received = 0;
    const HWND handle = AllocateHWnd([&received](TMessage& message) {
        if (message.Msg == 0x0401 && message.WParam == 7)
            ++received;
    });
    ASSERT_NE(handle, 0u);
    ASSERT_TRUE(PostMessage(handle, 0x0401, 7, 0));
    // A message that never arrives fails the test after five seconds instead of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (received == 0 && std::chrono::steady_clock::now() < deadline)
        MyYieldProcess();
    EXPECT_EQ(received, 1);
    // The window procedure refers to a local variable, so the window must be gone before the
    // function returns.
    DeallocateHWnd(handle);
}

TEST(CheckExec, CodesBelow32ShowWhyUnderAnEmptyTitleWithOK) {
    // Codes 27 and 31 both mean that no program is set. The text names the extension when the file
    // has one and is worded differently for a bare name such as "browser".
    const struct {
        uint32_t code;
        const char16_t* file;
        const char16_t* message;
    } cases[] = {
        {0, u"p", u"Not enough memory to run p"},
        {8, u"p", u"Not enough memory to run p"},
        {2, u"p", u"Can't access p"},
        {3, u"p", u"Can't access p"},
        {5, u"p", u"Can't access p"},
        {16, u"p", u"p already running"},
        {26, u"p", u"Sharing problem: p"},
        {27, u"/texts/f.xyz",
         u"No program is set for \".xyz\" files on this desktop, so /texts/f.xyz was not opened."},
        {31, u"f.xyz", u"No program is set for \".xyz\" files on this desktop, so f.xyz was not opened."},
        {31, u"browser", u"No program is set on this desktop to open browser."},
        {1, u"p", u"Can't communicate with p"},
        {30, u"p", u"Can't communicate with p"},
    };
    for (const auto& c : cases) {
        // A new recorder for each row keeps the transcript to one box, and the answer is queued
        // before the call that shows it.
        MessageBoxTestMode boxes;
        boxes.QueueAnswer(mrOk);
        EXPECT_EQ(CheckExec(c.code, c.file), c.code);
        const auto shown = boxes.Transcript();
        ASSERT_EQ(shown.size(), 1u) << c.code;
        EXPECT_EQ(shown[0].Title, u"");
        EXPECT_EQ(shown[0].Text, c.message) << c.code;
        EXPECT_EQ(shown[0].ButtonSet, mbOKOnly);
    }
}

TEST(CheckExec, CodesFrom32UpAreReturnedSilently) {
    MessageBoxTestMode boxes;
    EXPECT_EQ(CheckExec(42, u"a"), 42u);
    // 32 is the lowest code that counts as success.
    EXPECT_EQ(CheckExec(32, u"a"), 32u);
    EXPECT_TRUE(boxes.Transcript().empty());
}

} // namespace
} // namespace kn
