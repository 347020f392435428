#include "platform/runtime/MainQueue.h"
#include "platform/runtime/Task.h"
#include "tests/support/RuntimeTest.h"

#include <chrono>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

class MainQueueTest : public RuntimeTest {};

// Blocks, main-actor tasks and run-loop deliveries are one queue: each runs after all the
// main work queued before it, including work queued by the job that is running.
TEST_F(MainQueueTest, BlocksTasksAndRunLoopDeliveriesShareOneOrder) {
    std::vector<std::string> order;
    runtime::mainQueueAsync([&] {
        order.push_back("block 1");
        runtime::deliverOnMainRunLoop([&] { order.push_back("run-loop delivery queued by block 1"); });
        runtime::Task<void>::onMain([&]() -> runtime::Async<void> {
            order.push_back("task started by block 1");
            co_return;
        });
        order.push_back("end of block 1");
    });
    runtime::mainQueueAsync([&] { order.push_back("block 2"); });
    runUntilIdle();
    EXPECT_EQ(order, (std::vector<std::string>{"block 1", "end of block 1", "block 2",
                                               "run-loop delivery queued by block 1", "task started by block 1"}));
}

TEST_F(MainQueueTest, DelayedBlockRunsOnMainOnceItsDelayHasPassed) {
    std::vector<runtime::Instant> ranAt;
    runtime::mainQueueAsyncAfter(500ms, [&] { ranAt.push_back(runtime::isOnMain() ? runtime::now() : -1s); });
    advance(499ms);
    EXPECT_TRUE(ranAt.empty());
    advance(1ms);
    EXPECT_EQ(ranAt, (std::vector<runtime::Instant>{500ms}));
}

// Work queued for the host loop's next turn keeps its place in main's one order when main
// is drained whole, but a turn of the loop stops in front of it once other work has run.
TEST_F(MainQueueTest, WorkForTheNextTurnWaitsForTheLoopToShowItsFrame) {
    std::vector<std::string> order;
    auto queue = [&] {
        runtime::mainQueueAsync([&] {
            order.push_back("render");
            runtime::mainQueueAsyncNextTurn([&] {
                order.push_back("after the render");
                runtime::mainQueueAsync([&] { order.push_back("queued by it"); });
            });
            runtime::mainQueueAsync([&] { order.push_back("queued by the render"); });
        });
    };

    queue();
    runUntilIdle();
    EXPECT_EQ(order, (std::vector<std::string>{"render", "after the render", "queued by the render", "queued by it"}));

    order.clear();
    queue();
    EXPECT_EQ(runtime::runTurn(), 1u);
    EXPECT_EQ(order, (std::vector<std::string>{"render"}));
    EXPECT_TRUE(runtime::nextTurnQueued());
    // The next turn starts with it, and runs what was queued behind it as well.
    EXPECT_EQ(runtime::runTurn(), 3u);
    EXPECT_EQ(order, (std::vector<std::string>{"render", "after the render", "queued by the render", "queued by it"}));
    EXPECT_FALSE(runtime::nextTurnQueued());
}

// A turn moving the clock stops where a fired timer's work queued work for the next turn:
// the clock stands at that timer's deadline, and the timers due after it fire in a later turn.
TEST_F(MainQueueTest, ATurnMovingTheClockStopsAtTheTimerThatQueuedTheNextTurn) {
    std::vector<std::string> order;
    runtime::mainQueueAsyncAfter(10ms, [&] {
        order.push_back("timer at 10 ms");
        runtime::mainQueueAsyncNextTurn([&] { order.push_back("next turn"); });
    });
    runtime::mainQueueAsyncAfter(12ms, [&] { order.push_back("timer at 12 ms"); });

    EXPECT_FALSE(runtime::advanceTurn(16ms));
    EXPECT_EQ(runtime::now(), runtime::Instant(10ms));
    EXPECT_EQ(order, (std::vector<std::string>{"timer at 10 ms"}));

    EXPECT_TRUE(runtime::advanceTurn(6ms));
    EXPECT_EQ(runtime::now(), runtime::Instant(16ms));
    EXPECT_EQ(order, (std::vector<std::string>{"timer at 10 ms", "next turn", "timer at 12 ms"}));
}

}  // namespace
