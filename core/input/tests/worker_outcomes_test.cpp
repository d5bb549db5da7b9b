#include "core/input/worker_outcomes.h"

#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace kn {
namespace {

using TTurns = TTextsInTurn<std::int32_t>;

struct TurnsCase {
    std::int32_t texts;
    std::int32_t workers;
    std::int32_t ahead;
    std::int32_t group = 1; // texts a side is woken for
};

// Workers hand in each text's number as its outcome while the taker takes
// them in order; what runs under the hand-over's lock checks that no text
// is handed out further ahead of the taker than the window allows. Woken
// in groups, the sides still meet every text, also where fewer texts than
// a group remain or the group is as large as the window allows.
TEST(TextsInTurnTest, EachTextIsHandedOutOnceAndTakenInOrderWithinTheWindow) {
    for (const TurnsCase c : {TurnsCase{0, 3, 1}, TurnsCase{1, 4, 2}, TurnsCase{500, 4, 1},
                              TurnsCase{2000, 8, 3}, TurnsCase{3, 4, 16, 4}, TurnsCase{37, 3, 12, 3},
                              TurnsCase{2000, 8, 32, 8}, TurnsCase{500, 2, 4, 9}}) {
        SCOPED_TRACE(testing::Message() << c.texts << " texts, " << c.workers << " workers, ahead " << c.ahead
                                        << ", group " << c.group);
        TTurns turns(c.texts, c.ahead, c.group);
        std::int32_t taken = 0; // read and written under the hand-over's lock only
        std::int32_t furthest_ahead = 0;
        std::vector<std::int32_t> handed(static_cast<std::size_t>(c.texts), 0);
        std::atomic<std::int32_t> none_left{0};
        std::vector<std::thread> workers;
        for (std::int32_t w = 0; w < c.workers; ++w)
            workers.emplace_back([&] {
                for (;;) {
                    const std::int32_t i = turns.NextText([&](std::int32_t n) {
                        furthest_ahead = std::max(furthest_ahead, n - taken + 1);
                        ++handed[static_cast<std::size_t>(n)];
                    });
                    if (i < 0) {
                        none_left += i == TTurns::kNoneLeft;
                        return;
                    }
                    turns.Leave(i, std::make_unique<std::int32_t>(i));
                }
            });
        TYieldHookAside yield;
        for (std::int32_t i = 0; i < c.texts; ++i) {
            const std::unique_ptr<std::int32_t> outcome = turns.Take(i, yield);
            ASSERT_NE(outcome, nullptr);
            EXPECT_EQ(*outcome, i);
            turns.Taken(i, [&] { taken = i + 1; });
        }
        for (std::thread& t : workers)
            t.join();
        EXPECT_EQ(none_left.load(), c.workers);
        EXPECT_LE(furthest_ahead, c.ahead);
        EXPECT_EQ(std::count(handed.begin(), handed.end(), 1), c.texts);
    }
}

// A job takes the threads it asks for, else those the variable gives, else
// one for each processor it may run on; asked or given numbers are held to
// the machine's processors.
TEST(ThreadsForJobTest, AskedThenTheVariableThenTheProcessorsOfTheAffinity) {
    struct Case {
        std::int32_t asked;
        const char* variable;
        std::int32_t processors, cores, threads;
    };
    for (const Case c :
         {Case{0, nullptr, 3, 16, 3}, Case{0, "", 1, 16, 1}, Case{0, nullptr, 0, 16, 1},
          Case{0, "2", 8, 16, 2}, Case{0, "1", 8, 16, 1}, Case{0, "6", 2, 16, 6}, Case{0, "64", 2, 16, 16},
          Case{0, "0", 4, 16, 4}, Case{0, "-3", 4, 16, 4}, Case{0, "2x", 4, 16, 4}, Case{0, " 2", 4, 16, 4},
          Case{0, "99999999999999", 4, 16, 16}, Case{5, "2", 8, 16, 5}, Case{5, nullptr, 1, 16, 5},
          Case{40, nullptr, 4, 16, 16}, Case{1, "8", 8, 16, 1}}) {
        SCOPED_TRACE(testing::Message()
                     << "asked " << c.asked << ", variable " << (c.variable ? c.variable : "unset") << ", "
                     << c.processors << " processors of " << c.cores);
        EXPECT_EQ(ThreadsForJob(c.asked, c.variable, c.processors, c.cores), c.threads);
    }
}

// A run stopped while the workers wait for room ends them, and a worker
// that asks after the stop is told so rather than handed a text.
TEST(TextsInTurnTest, AStopEndsWorkersWaitingForRoom) {
    TTurns turns(100, 2);
    std::atomic<std::int32_t> handed{0};
    std::atomic<std::int32_t> stopped{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w)
        workers.emplace_back([&] {
            for (;;) {
                const std::int32_t i = turns.NextText();
                if (i < 0) {
                    stopped += i == TTurns::kStopped;
                    return;
                }
                ++handed;
                turns.Leave(i, std::make_unique<std::int32_t>(i));
            }
        });
    // Nothing is taken, so the workers stop at the window's edge.
    while (handed.load() < 2)
        std::this_thread::yield();
    turns.Stop();
    for (std::thread& t : workers)
        t.join();
    EXPECT_EQ(handed.load(), 2);
    EXPECT_EQ(stopped.load(), 4);
    EXPECT_EQ(turns.NextText(), TTurns::kStopped);
}

} // namespace
} // namespace kn
