/*
 * Checks the retry rules of copying text, using a scripted clipboard that fails a set number of
 * times and a wait function that records the delays instead of sleeping. CopyToClipboard makes up
 * to three attempts, with waits of 100 and 200 ms between them, and then raises. Each successful
 * open must be matched by a close, even when setting the text fails.
 */
#include "genpack3/clipboard_Utils.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/clipboard.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace kn {
namespace {

// A clipboard that fails its first `busy_opens` opens and its first
// `failed_sets` sets, and counts what is asked of it.
class TScriptedClipboard : public TClipboardBackend {
public:
    TScriptedClipboard(int busy_opens, int failed_sets)
        : busy_opens_(busy_opens), failed_sets_(failed_sets) {}
    void Open() override {
        // Counted before the possible throw, so opens is the number of attempts, not of successes.
        ++opens;
        // With busy_opens 2 the first two calls see 2 and 1 and throw; the third sees 0 and
        // succeeds, as do later ones.
        if (busy_opens_-- > 0)
            throw EClipboardBusy(u"held by another program");
        open = true;
    }
    void SetText(const UnicodeString& t) override {
        if (failed_sets_-- > 0)
            throw Exception(u"cannot set");
        text = t;
    }
    void Close() override {
        ++closes;
        open = false;
    }
    int opens = 0;
    int closes = 0;
    bool open = false;
    UnicodeString text;

private:
    int busy_opens_;
    int failed_sets_;
};

class CopyToTheClipboard : public ::testing::Test {
protected:
    void SetUp() override {
        SetClipboardWait([this](int ms) { waits.push_back(ms); });
    }
    void TearDown() override {
        SetClipboardBackend(previous_);
        // The installed function captures the fixture, so it must not outlive the test.
        SetClipboardWait(nullptr);
    }
    std::shared_ptr<TScriptedClipboard> Install(int busy_opens, int failed_sets) {
        auto clipboard = std::make_shared<TScriptedClipboard>(busy_opens, failed_sets);
        previous_ = SetClipboardBackend(clipboard);
        return clipboard;
    }
    std::vector<int> waits;

private:
    std::shared_ptr<TClipboardBackend> previous_;
};

TEST_F(CopyToTheClipboard, AClipboardThatStaysBusyRaisesAfterWaitsOf100And200Ms) {
    const auto clipboard = Install(1000, 0);
    try {
        CopyToClipboard(u"text");
        FAIL() << "no error raised";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, u"Cannot set clipboard");
    }
    EXPECT_EQ(waits, (std::vector<int>{100, 200}));
    EXPECT_EQ(clipboard->opens, 3);
    // No open succeeded, so there is nothing to close.
    EXPECT_EQ(clipboard->closes, 0);
}

TEST_F(CopyToTheClipboard, RetriesUntilTheClipboardTakesTheTextAndClosesWhatItOpened) {
    // In the last case the first open is busy, the second opens but cannot set the text, and the
    // third works: two waits and two closes.
    const struct {
        int busy_opens;
        int failed_sets;
        std::vector<int> waits;
        int closes;
    } cases[] = {
        {0, 0, {}, 1}, {1, 0, {100}, 1}, {2, 0, {100, 200}, 1}, {0, 2, {100, 200}, 3}, {1, 1, {100, 200}, 2},
    };
    for (const auto& c : cases) {
        waits.clear();
        const auto clipboard = Install(c.busy_opens, c.failed_sets);
        EXPECT_TRUE(CopyToClipboard(u"copied"));
        EXPECT_EQ(clipboard->text, u"copied");
        EXPECT_EQ(waits, c.waits);
        EXPECT_EQ(clipboard->closes, c.closes);
        EXPECT_FALSE(clipboard->open);
    }
    // Three failed sets use up all attempts. The clipboard was opened each time, so three closes
    // are due before the error leaves.
    const auto failing = Install(0, 3);
    EXPECT_THROW(CopyToClipboard(u"x"), Exception);
    EXPECT_EQ(failing->closes, 3);
    EXPECT_FALSE(failing->open);
}

TEST_F(CopyToTheClipboard, WithoutADesktopTheTextStaysInTheProgram) {
    // Without a backend the text is kept privately at the first attempt, so no wait may be
    // recorded.
    SetClipboardBackend(nullptr);
    EXPECT_TRUE(CopyToClipboard(u"kept \u00e9"));
    EXPECT_EQ(PrivateClipboardText(), u"kept \u00e9");
    EXPECT_TRUE(waits.empty());
}

} // namespace
} // namespace kn
