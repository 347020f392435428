#include "host/Settle.h"

#include "tests/support/RuntimeTest.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace host {
namespace {

using namespace std::chrono_literals;

class SettleTest : public RuntimeTest {};

TEST_F(SettleTest, RunsQueuedWorkAndEveryTimerItLeadsToThenStops) {
    std::vector<std::string> ran;
    auto& main = runtime::mainExecutor();
    main.enqueue([&] {
        ran.push_back("queued");
        runtime::scheduleAfter(500ms, main, [&] {
            ran.push_back("debounced");
            runtime::scheduleAfter(2s, main, [&] { ran.push_back("delayed"); });
        });
    });
    auto cancelled = runtime::scheduleAfter(1h, main, [&] { ran.push_back("cancelled"); });
    cancelled.cancel();

    EXPECT_EQ(settle(), std::nullopt);
    EXPECT_EQ(ran, (std::vector<std::string>{"queued", "debounced", "delayed"}));
    // The clock stops at the last timer that ran; a cancelled timer does not hold it up.
    EXPECT_EQ(runtime::now(), 2500ms);
    EXPECT_EQ(settle(), std::nullopt);
    EXPECT_EQ(runtime::now(), 2500ms);
}

TEST_F(SettleTest, WorkThatNeverStopsIsReportedInsteadOfRunForever) {
    int ticks = 0;
    std::function<void()> tick = [&] {
        ++ticks;
        runtime::scheduleAfter(1s, runtime::mainExecutor(), tick);
    };
    runtime::scheduleAfter(1s, runtime::mainExecutor(), tick);

    auto byTime = settle({.longestWait = 10s, .mostTimers = 1000});
    ASSERT_TRUE(byTime.has_value());
    EXPECT_NE(
        byTime->find("the pane did not settle: after 10s of virtual time and 10 timers, a timer is still due at 11s"),
        std::string::npos)
        << *byTime;
    EXPECT_EQ(ticks, 10);

    auto byCount = settle({.longestWait = 1h, .mostTimers = 5});
    ASSERT_TRUE(byCount.has_value());
    EXPECT_EQ(ticks, 15);
}

// What is shown, as a counter the test moves, and work that repeats every `period` for ever.
class ShownSettleTest : public SettleTest {
protected:
    void repeatForEver(runtime::Duration period, std::function<void()> work) {
        _repeat = [this, period, work = std::move(work)] {
            ++_repeats;
            work();
            runtime::scheduleAfter(period, runtime::mainExecutor(), _repeat);
        };
        runtime::scheduleAfter(period, runtime::mainExecutor(), _repeat);
    }
    ShownGeneration shown() {
        return [this] { return _generation; };
    }

    std::uint64_t _generation = 0;
    int _repeats = 0;
    std::function<void()> _repeat;
};

TEST_F(ShownSettleTest, PeriodicWorkThatChangesNothingShownDoesNotHoldItUp) {
    repeatForEver(5s, [] {});
    // A debounced change half a second in, then a delayed one two seconds after it.
    runtime::scheduleAfter(500ms, runtime::mainExecutor(), [this] {
        ++_generation;
        runtime::scheduleAfter(2s, runtime::mainExecutor(), [this] { ++_generation; });
    });

    EXPECT_EQ(settle({}, shown()), std::nullopt);
    EXPECT_EQ(_generation, 2u);
    // The capture at 5 s fell within 3 s of the last change at 2.5 s; the next, at 10 s, did not.
    EXPECT_EQ(_repeats, 1);
    EXPECT_EQ(runtime::now(), 5s);
}

TEST_F(ShownSettleTest, ACountdownThatChangesWhatIsShownEverySecondIsFollowedToItsEnd) {
    repeatForEver(5s, [] {});
    int ticks = 0;
    std::function<void()> tick = [&] {
        ++_generation;
        if (++ticks < 15) runtime::scheduleAfter(1s, runtime::mainExecutor(), tick);
    };
    runtime::scheduleAfter(1s, runtime::mainExecutor(), tick);

    EXPECT_EQ(settle({}, shown()), std::nullopt);
    EXPECT_EQ(ticks, 15);
    EXPECT_EQ(runtime::now(), 15s);
}

TEST_F(ShownSettleTest, WhatIsShownChangingForEverIsReported) {
    repeatForEver(1s, [this] { ++_generation; });
    auto error = settle({.longestWait = 20s}, shown());
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find("a timer is still due at 21s (what is shown keeps changing)"), std::string::npos) << *error;
}

}  // namespace
}  // namespace host
