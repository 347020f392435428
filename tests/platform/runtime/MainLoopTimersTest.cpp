#include "platform/runtime/MainLoopTimers.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/MainQueue.h"
#include "tests/support/MainThreadWork.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

// A host loop that fires main's timers itself. Timers here are either already due or an
// hour away, so nothing depends on how long anything takes; where the timer thread must act,
// the test waits for it with a generous timeout.
namespace {

class MainLoopTimersTest : public ::testing::Test {
protected:
    void SetUp() override {
        runtime::reset(runtime::Mode::threaded);
        runtime::adoptMainThread();
        runtime::setMainWakeHandler([this] { ++wakes; });
        runtime::setMainLoopFiresTimers(true);
    }
    void TearDown() override {
        runtime::setMainWakeHandler({});
        runtime::reset(runtime::Mode::deterministic);
    }

    static bool runMainUntil(const std::function<bool()>& done) { return testsupport::runMainUntil(done); }

    std::atomic<int> wakes{0};
};

TEST_F(MainLoopTimersTest, ADueMainTimerWaitsForTheLoopToFireIt) {
    int ran = 0;
    runtime::scheduleAfter(0s, runtime::mainExecutor(), [&] { ++ran; });
    ASSERT_EQ(runtime::timeUntilNextMainTimer(), runtime::Duration::zero());
    runtime::drainMain();
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(runtime::fireDueMainTimers(), 1u);
    runtime::drainMain();
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(runtime::timeUntilNextMainTimer(), std::nullopt);
}

TEST_F(MainLoopTimersTest, TheLoopWaitsForTheEarliestTimerStillWanted) {
    const auto later = runtime::scheduleAfter(1h, runtime::mainExecutor(), [] {});
    const auto wait = runtime::timeUntilNextMainTimer();
    ASSERT_TRUE(wait.has_value());
    EXPECT_GT(*wait, 59min);
    EXPECT_LE(*wait, 1h);
    EXPECT_EQ(runtime::fireDueMainTimers(), 0u);
    // A cancelled timer is nothing to wait for.
    later.cancel();
    EXPECT_EQ(runtime::timeUntilNextMainTimer(), std::nullopt);
    // Neither is a timer of another executor: the timer thread fires that one.
    std::atomic<bool> ranElsewhere{false};
    runtime::scheduleAfter(0s, runtime::concurrentExecutor(), [&] { ranElsewhere = true; });
    EXPECT_EQ(runtime::timeUntilNextMainTimer(), std::nullopt);
    EXPECT_TRUE(runMainUntil([&] { return ranElsewhere.load(); }));
}

// The loop works out its wait after main's work, so only a timer from another thread that
// comes before the loop's earliest one needs to wake it.
TEST_F(MainLoopTimersTest, OnlyAnEarlierTimerFromAnotherThreadWakesTheLoop) {
    const auto fromAnotherThread = [](runtime::Duration delay) {
        std::thread([delay] { runtime::scheduleAfter(delay, runtime::mainExecutor(), [] {}); }).join();
    };
    fromAnotherThread(2h);
    EXPECT_EQ(wakes.load(), 1);
    fromAnotherThread(3h);
    EXPECT_EQ(wakes.load(), 1);
    runtime::scheduleAfter(30min, runtime::mainExecutor(), [] {});
    EXPECT_EQ(wakes.load(), 1);
    fromAnotherThread(1h);
    EXPECT_EQ(wakes.load(), 1);
    fromAnotherThread(10min);
    EXPECT_EQ(wakes.load(), 2);
}

// A loop that stops firing main's timers hands them back to the timer thread.
TEST_F(MainLoopTimersTest, ALoopThatStopsHandsItsTimersToTheTimerThread) {
    bool ran = false;
    runtime::scheduleAfter(0s, runtime::mainExecutor(), [&] { ran = true; });
    ASSERT_EQ(runtime::timeUntilNextMainTimer(), runtime::Duration::zero());
    runtime::setMainLoopFiresTimers(false);
    EXPECT_EQ(runtime::timeUntilNextMainTimer(), std::nullopt);
    EXPECT_TRUE(runMainUntil([&] { return ran; }));
}

TEST(MainLoopTimersDeterministicTest, TheVirtualClockKeepsFiringMainTimers) {
    runtime::reset(runtime::Mode::deterministic);
    runtime::setMainLoopFiresTimers(true);
    int ran = 0;
    runtime::scheduleAfter(1s, runtime::mainExecutor(), [&] { ++ran; });
    EXPECT_EQ(runtime::timeUntilNextMainTimer(), std::nullopt);
    runtime::advance(1s);
    EXPECT_EQ(ran, 1);
    runtime::reset(runtime::Mode::deterministic);
}

// The loop's drain ends in front of work queued for its next turn, so that the loop shows
// the frame of this turn first; the next drain starts with it.
TEST_F(MainLoopTimersTest, TheLoopShowsItsFrameBeforeWorkForItsNextTurn) {
    std::vector<int> ran;
    runtime::mainQueueAsync([&] {
        ran.push_back(1);
        runtime::mainQueueAsyncNextTurn([&] { ran.push_back(2); });
        runtime::mainQueueAsync([&] { ran.push_back(3); });
    });
    EXPECT_EQ(runtime::drainMain(), 1u);
    EXPECT_EQ(ran, (std::vector<int>{1}));
    EXPECT_EQ(runtime::drainMain(), 2u);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

}  // namespace
