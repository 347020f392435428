/*
 * Tests of runtime::sleep and sleepUntil on the virtual clock. A sleeping task resumes on the
 * executor it is bound to, at its deadline, and a cancelled sleep throws CancellationError at
 * once, without the clock moving. CountdownTest runs a sixteen-pass loop on main or on a global
 * actor and checks its ticks. SleepTest covers zero and past deadlines, a task cancelling itself,
 * and the order in which several sleepers wake.
 */
#include "platform/runtime/Sleep.h"
#include "platform/runtime/GlobalActor.h"
#include "platform/runtime/Task.h"
#include "tests/support/RuntimeTest.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

struct TickActor : runtime::GlobalActor<TickActor> {
    static constexpr const char* kName = "TickActor";
};

// A countdown shaped like the confirm-or-revert one: passes 0..15, one second each, that
// log the failed wait and stop when the task is cancelled.
class CountdownTest : public RuntimeTest {
protected:
    // Call this only after boundTo is set: the task binds to *boundTo when it is created, and each
    // pass checks boundTo->isCurrent() after it resumes.
    void start() {
        task = runtime::Task<void>::on(*boundTo, [this]() -> runtime::Async<void> {
            // There are sixteen passes, so the last tick falls at 16 s; the first test stops at 15
            // s and sees 15.
            for (int pass = 0; pass <= 15; ++pass) {
                try {
                    co_await runtime::sleep(1s);
                } catch (const runtime::CancellationError& error) {
                    log.push_back("Could not wait for 1 second: " + error.description());
                    co_return;
                }
                ticks.push_back(runtime::now());
                if (!boundTo->isCurrent()) log.push_back("resumed off its executor");
            }
        });
    }
    // This is optional because the task exists only after start().
    std::optional<runtime::Task<void>> task;
    runtime::Executor* boundTo = &runtime::mainExecutor();
    std::vector<runtime::Instant> ticks;
    std::vector<std::string> log;
};

TEST_F(CountdownTest, FifteenOneSecondSleepsFinishAfterAdvancingFifteenSeconds) {
    start();
    advance(14s);
    EXPECT_EQ(ticks.size(), 14u);
    // The fifteenth tick is due at 15 s, so at 14.999 s it has not fired, and one more millisecond
    // fires it.
    advance(999ms);
    EXPECT_EQ(ticks.size(), 14u);
    advance(1ms);
    ASSERT_EQ(ticks.size(), 15u);
    EXPECT_EQ(ticks.front(), 1s);
    EXPECT_EQ(ticks.back(), 15s);
    EXPECT_TRUE(log.empty());
}

TEST_F(CountdownTest, CancellingMidSleepWakesAtOnceWithTheStableText) {
    start();
    advance(5500ms);
    ASSERT_EQ(ticks.size(), 5u);
    task->cancel();
    runUntilIdle();  // no time passes: the sleep must not wait for its deadline
    EXPECT_EQ(log, (std::vector<std::string>{
                       "Could not wait for 1 second: The operation couldn\u2019t be completed. (CancellationError)"}));
    EXPECT_TRUE(task->isFinished());
    // The clock still stands at 5.5 s, so the sleep ended through cancellation, not its deadline;
    // the 20 s that follow add no ticks, because the task has returned.
    EXPECT_EQ(runtime::now(), 5500ms);
    advance(20s);
    EXPECT_EQ(ticks.size(), 5u);
}

TEST_F(CountdownTest, SleepsOnAGlobalActorResumeThere) {
    boundTo = &TickActor::shared();
    start();
    advance(16s);
    EXPECT_EQ(ticks.size(), 16u);
    EXPECT_TRUE(log.empty()) << log.front();
}

class SleepTest : public RuntimeTest {};

// Both awaits go on within one runUntilIdle, with no advance of the clock.
TEST_F(SleepTest, ZeroAndPastDeadlinesGoOnWithoutWaiting) {
    std::vector<std::string> steps;
    runtime::Task<void>::onMain([&]() -> runtime::Async<void> {
        co_await runtime::sleep(0s);
        steps.push_back("zero");
        co_await runtime::sleepUntil(runtime::now() - 1s);
        steps.push_back("past");
    });
    runUntilIdle();
    EXPECT_EQ(steps, (std::vector<std::string>{"zero", "past"}));
}

// A tick that is already running finishes; the cancellation shows at the next sleep.
TEST_F(SleepTest, ATaskThatCancelsItselfFinishesItsJobAndFailsItsNextSleep) {
    std::vector<std::string> steps;
    std::optional<runtime::Task<void>> self;
    // self is assigned after onMain returns, and the body first uses it only after its first
    // sleep, by which time the assignment has happened.
    self = runtime::Task<void>::onMain([&]() -> runtime::Async<void> {
        co_await runtime::sleep(1s);
        // Cancelling does not stop the code that is running: "rest of the tick" is still logged,
        // and only the following sleep throws.
        self->cancel();
        steps.push_back("rest of the tick");
        try {
            co_await runtime::sleep(1s);
            steps.push_back("slept");
        } catch (const runtime::CancellationError&) {
            steps.push_back("next sleep failed");
        }
    });
    advance(1s);
    EXPECT_EQ(steps, (std::vector<std::string>{"rest of the tick", "next sleep failed"}));
    EXPECT_TRUE(self->isFinished());
}

// Deadlines are ordered 100 ms, 100 ms, 500 ms; the two equal ones wake in the order their tasks
// were started.
TEST_F(SleepTest, SleepsOfSeveralTasksEndInDeadlineOrder) {
    std::vector<std::string> woke;
    auto sleeper = [&](std::string name, runtime::Duration duration) {
        runtime::Task<void>::onMain([&woke, name, duration]() -> runtime::Async<void> {
            co_await runtime::sleep(duration);
            woke.push_back(name);
        });
    };
    sleeper("500 ms", 500ms);
    sleeper("100 ms", 100ms);
    sleeper("100 ms again", 100ms);
    advance(1s);
    EXPECT_EQ(woke, (std::vector<std::string>{"100 ms", "100 ms again", "500 ms"}));
}

}  // namespace
