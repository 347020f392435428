/*
 * Tests the runtime's executors and timers under deterministic driving. On the main executor,
 * normal, low and idle work run as separate bands, and new work joins its own band. Serial and
 * concurrent executors are checked, along with timer order, cancellation and timers that
 * reschedule themselves, and nextTimerDeadline. A reset must drop queued jobs and timers,
 * including work queued by the destructors of what it drops.
 */
#include "platform/runtime/Executor.h"
#include "tests/support/RuntimeTest.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

class ExecutorTest : public RuntimeTest {};

// Low work queued first still runs after every normal job, even one queued by a normal job while
// the queue runs.
TEST_F(ExecutorTest, LowPriorityMainWorkRunsAfterNormalWorkQueuedLater) {
    std::vector<std::string> order;
    auto& main = runtime::mainExecutor();
    main.enqueue([&] { order.push_back("low"); }, runtime::Priority::low);
    main.enqueue([&] { order.push_back("normal 1"); });
    main.enqueue([&] {
        order.push_back("normal 2");
        main.enqueue([&] { order.push_back("normal 3, queued by normal 2"); });
    });
    runUntilIdle();
    EXPECT_EQ(order, (std::vector<std::string>{"normal 1", "normal 2", "normal 3, queued by normal 2", "low"}));
}

TEST_F(ExecutorTest, IdleMainWorkRunsOnceNoOtherMainWorkWaits) {
    // A view graph's update waits in the idle band: the low-priority work queued after it
    // (the second half of a rebuild, and what that queues) runs before it.
    std::vector<std::string> order;
    auto& main = runtime::mainExecutor();
    // The serial executor's job runs after normal main work but before the low band, as the
    // expected order shows.
    auto serial = runtime::makeSerialExecutor("test.serial");
    main.enqueue([&] { order.push_back("idle 1"); }, runtime::Priority::idle);
    main.enqueue(
        [&] {
            order.push_back("low");
            main.enqueue([&] { order.push_back("low, queued by low"); }, runtime::Priority::low);
            // Queued later in the idle band, so it runs after "idle 1" in first-in, first-out
            // order.
            main.enqueue([&] { order.push_back("idle 2, queued by low"); }, runtime::Priority::idle);
        },
        runtime::Priority::low);
    main.enqueue([&] { order.push_back("normal"); });
    serial->enqueue([&] { order.push_back("serial"); });
    runUntilIdle();
    EXPECT_EQ(order, (std::vector<std::string>{"normal", "serial", "low", "low, queued by low", "idle 1",
                                               "idle 2, queued by low"}));
}

TEST_F(ExecutorTest, EachJobRunsOnItsOwnExecutor) {
    auto serial = runtime::makeSerialExecutor("test.serial");
    bool sawMain = false, sawSerial = false, sawPool = false;
    EXPECT_TRUE(runtime::isOnMain());  // the driver thread counts as main outside jobs
    runtime::mainExecutor().enqueue([&] { sawMain = runtime::isOnMain(); });
    // A serial job must see its own executor as current and must not count as main.
    serial->enqueue([&] { sawSerial = serial->isCurrent() && !runtime::isOnMain(); });
    runtime::concurrentExecutor().enqueue(
        [&] { sawPool = runtime::concurrentExecutor().isCurrent() && !runtime::isOnMain(); });
    runUntilIdle();
    EXPECT_TRUE(sawMain);
    EXPECT_TRUE(sawSerial);
    EXPECT_TRUE(sawPool);
}

// Both 1 s timers fire in the order they were scheduled, and the 1500 ms timer never fires because
// it was cancelled. 999 ms fires nothing, one more millisecond fires the pair, and 10 s more fires
// the 2 s timer. The clock ends at 11 s.
TEST_F(ExecutorTest, TimersFireInDeadlineOrderWithTiesFirstInFirstOut) {
    std::vector<std::string> fired;
    auto& main = runtime::mainExecutor();
    runtime::scheduleAfter(2s, main, [&] { fired.push_back("2s"); });
    runtime::scheduleAfter(1s, main, [&] { fired.push_back("1s a"); });
    runtime::scheduleAfter(1s, main, [&] { fired.push_back("1s b"); });
    auto cancelled = runtime::scheduleAfter(1500ms, main, [&] { fired.push_back("cancelled"); });
    cancelled.cancel();

    advance(999ms);
    EXPECT_TRUE(fired.empty());
    advance(1ms);
    EXPECT_EQ(fired, (std::vector<std::string>{"1s a", "1s b"}));
    advance(10s);
    EXPECT_EQ(fired, (std::vector<std::string>{"1s a", "1s b", "2s"}));
    EXPECT_EQ(runtime::now(), 11s);
}

TEST_F(ExecutorTest, TimerScheduledFromATimerFiresWithinTheSameAdvance) {
    int ticks = 0;
    // Each tick schedules the next one second later until the fifteenth. All fifteen fire within
    // one 15 s advance, so timers added during an advance fire if they fall due within it.
    std::function<void()> tick = [&] {
        if (++ticks < 15) runtime::scheduleAfter(1s, runtime::mainExecutor(), tick);
    };
    runtime::scheduleAfter(1s, runtime::mainExecutor(), tick);
    advance(15s);
    EXPECT_EQ(ticks, 15);
}

TEST_F(ExecutorTest, NextTimerDeadlineSkipsCancelledTimersAndEmptiesWhenAllFired) {
    auto& main = runtime::mainExecutor();
    EXPECT_EQ(runtime::nextTimerDeadline(), std::nullopt);
    auto early = runtime::scheduleAfter(300ms, main, [] {});
    runtime::scheduleAfter(700ms, main, [] {});
    // Reports the earliest deadline that is still pending.
    EXPECT_EQ(runtime::nextTimerDeadline(), 300ms);
    early.cancel();
    // After the cancel, the cancelled timer no longer counts, so the 700 ms timer is next.
    EXPECT_EQ(runtime::nextTimerDeadline(), 700ms);
    advance(700ms);
    // Once every timer has fired, no deadline remains.
    EXPECT_EQ(runtime::nextTimerDeadline(), std::nullopt);
}

// Reset drops jobs whose captures queue more work when destroyed; that work must go too,
// and queueing it from inside the reset must not block.
TEST_F(ExecutorTest, ResetAlsoDropsWorkQueuedByWhatItDestroys) {
    // Its destructor queues a main job and a 1 s timer on the concurrent executor, both of which
    // would bump `ran`.
    struct QueuesWhenDestroyed {
        int* ran;
        ~QueuesWhenDestroyed() {
            runtime::mainExecutor().enqueue([ran = ran] { ++*ran; });
            runtime::scheduleAfter(1s, runtime::concurrentExecutor(), [ran = ran] { ++*ran; });
        }
    };
    int ran = 0;
    auto serial = runtime::makeSerialExecutor("test.serial");
    // One such object is held by a main job and one by a serial job; a third is held by a main
    // timer below.
    for (auto* executor : {&runtime::mainExecutor(), serial.get()}) {
        executor->enqueue([held = std::make_shared<QueuesWhenDestroyed>(QueuesWhenDestroyed{&ran})] {});
    }
    runtime::scheduleAfter(1s, runtime::mainExecutor(),
                           [held = std::make_shared<QueuesWhenDestroyed>(QueuesWhenDestroyed{&ran})] {});
    // Destroying the dropped jobs and timers runs the destructors, which queue more work while the
    // reset is in progress.
    runtime::reset(runtime::Mode::deterministic);
    advance(10s);
    // The ten seconds pass every 1 s timer, so a zero count shows the work queued by the
    // destructors was dropped as well.
    EXPECT_EQ(ran, 0);
}

}  // namespace
