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
    EXPECT_NE(byTime->find("the pane did not settle: after 10s of virtual time and 10 timers, a timer is still due at 11s"),
              std::string::npos)
        << *byTime;
    EXPECT_EQ(ticks, 10);

    auto byCount = settle({.longestWait = 1h, .mostTimers = 5});
    ASSERT_TRUE(byCount.has_value());
    EXPECT_EQ(ticks, 15);
}

}  // namespace
}  // namespace host
