/*
 * Tests of runtime::Task on the deterministic runtime, driven by runUntilIdle and advance. They
 * check where a new task falls relative to the job that creates it, and how awaiting value() hands
 * back a result or rethrows an exception. They also check that handles share identity and
 * cancellation, how cancellation shows before and inside suspension points, and that a main-bound
 * coroutine and its nested calls resume only on main. The rest cover global-actor order, low
 * priority, stack depth across quick awaited calls, and reset destroying the frames of suspended
 * and unstarted tasks.
 */
#include "platform/runtime/Task.h"
#include "platform/runtime/AsyncStream.h"
#include "platform/runtime/GlobalActor.h"
#include "platform/runtime/Hop.h"
#include "platform/runtime/Sleep.h"
#include "tests/support/RuntimeTest.h"

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

struct TestActor : runtime::GlobalActor<TestActor> {
    static constexpr const char* kName = "TestActor";
};

class TaskTest : public RuntimeTest {};

// onMain only enqueues. The creating job finishes first, then the task runs, and a job enqueued
// after onMain runs after the task, so the task takes its place in main's order when it is
// created.
TEST_F(TaskTest, StartsOnItsExecutorAfterTheCurrentJobNeverInline) {
    std::vector<std::string> order;
    runtime::mainExecutor().enqueue([&] {
        runtime::Task<void>::onMain([&]() -> runtime::Async<void> {
            order.push_back("task");
            co_return;
        });
        order.push_back("rest of the job that started it");
        runtime::mainExecutor().enqueue([&] { order.push_back("job queued after the task"); });
    });
    runUntilIdle();
    EXPECT_EQ(order,
              (std::vector<std::string>{"rest of the job that started it", "task", "job queued after the task"}));
}

// The exception thrown by the second task is kept and rethrown from value() in the main task; both
// tasks count as finished either way.
TEST_F(TaskTest, AwaitingAnotherTaskGivesItsValueOrRethrowsItsError) {
    auto doubled = runtime::Task<int>::detached([]() -> runtime::Async<int> { co_return 21 * 2; });
    auto failing = runtime::Task<int>::detached([]() -> runtime::Async<int> {
        throw std::runtime_error("no thumbnail");
        // This co_return is never reached; it is there so that the lambda is a coroutine returning
        // Async<int>.
        co_return 0;
    });
    int value = 0;
    std::string error;
    runtime::Task<void>::onMain([&]() -> runtime::Async<void> {
        value = co_await doubled.value();
        try {
            co_await failing.value();
        } catch (const std::runtime_error& thrown) {
            error = thrown.what();
        }
    });
    runUntilIdle();
    EXPECT_EQ(value, 42);
    EXPECT_EQ(error, "no thumbnail");
    EXPECT_TRUE(doubled.isFinished());
    EXPECT_TRUE(failing.isFinished());
}

// Copies of a handle refer to one task: they compare equal and share cancellation. A second task
// with the same body gets a different id.
TEST_F(TaskTest, HandlesCompareByIdentity) {
    auto body = []() -> runtime::Async<void> { co_return; };
    auto first = runtime::Task<void>::onMain(body);
    auto copy = first;
    auto second = runtime::Task<void>::onMain(body);
    EXPECT_TRUE(first == copy);
    EXPECT_FALSE(first == second);
    EXPECT_NE(first.id(), second.id());
    copy.cancel();
    EXPECT_TRUE(first.isCancelled());
    EXPECT_FALSE(second.isCancelled());
}

// Cancelling before the task starts does not skip the body. The code before the first await runs
// and sees the cancellation, and the sleep then throws at once, so the clock stays at 0 s.
TEST_F(TaskTest, CancelledBeforeStartRunsUpToItsFirstSuspensionPoint) {
    std::vector<std::string> steps;
    auto task = runtime::Task<void>::onMain([&]() -> runtime::Async<void> {
        steps.push_back("before the sleep");
        steps.push_back(runtime::isCurrentTaskCancelled() ? "sees the cancellation" : "not cancelled");
        try {
            co_await runtime::sleep(100ms);
            steps.push_back("slept");
        } catch (const runtime::CancellationError&) {
            steps.push_back("sleep failed");
        }
    });
    task.cancel();
    runUntilIdle();
    EXPECT_EQ(steps, (std::vector<std::string>{"before the sleep", "sees the cancellation", "sleep failed"}));
    EXPECT_EQ(runtime::now(), 0s);
}

// Trace: the task starts on main and passes the first check, then hops to the concurrent executor.
// The cancel job, queued on main behind the task, runs before the task resumes, so the second
// check throws.
TEST_F(TaskTest, CheckCancellationThrowsOnlyOnceCancelled) {
    std::vector<std::string> steps;
    auto task = runtime::Task<void>::onMain([&]() -> runtime::Async<void> {
        runtime::checkCancellation();
        steps.push_back("passed the first check");
        co_await runtime::hop(runtime::concurrentExecutor());
        try {
            runtime::checkCancellation();
            steps.push_back("passed the second check");
        } catch (const runtime::CancellationError& error) {
            steps.push_back(error.what());
        }
    });
    runtime::mainExecutor().enqueue([&] { task.cancel(); });
    runUntilIdle();
    EXPECT_EQ(steps, (std::vector<std::string>{"passed the first check", runtime::CancellationError::kDescription}));
    EXPECT_FALSE(runtime::isCurrentTaskCancelled());  // outside any task
}

// Each kind of await must come back to main: another task's value, a sleep, a stream element
// yielded on a serial executor, a global-actor call, and a nested coroutine that itself sleeps.
// Seven checks count the resumptions, and advance(5s) covers both one-second sleeps.
TEST_F(TaskTest, MainBoundCoroutineResumesOnlyOnMain) {
    auto serial = runtime::makeSerialExecutor("test.producer");
    auto [stream, continuation] = runtime::AsyncStream<int>::make();
    std::vector<std::string> offMain;
    int resumptions = 0;
    auto check = [&](const char* after) {
        ++resumptions;
        if (!runtime::isOnMain()) offMain.push_back(after);
    };
    auto nested = [&]() -> runtime::Async<int> {
        co_await runtime::sleep(1s);
        check("a sleep in a nested call");
        co_return 1;
    };
    runtime::Task<void>::onMain([&, stream = stream]() -> runtime::Async<void> {
        check("start");
        auto inner = runtime::Task<int>::detached([]() -> runtime::Async<int> { co_return 7; });
        co_await inner.value();
        check("a detached task's value");
        co_await runtime::sleep(1s);
        check("a sleep");
        co_await stream.next();
        check("a stream element yielded on a serial executor");
        co_await TestActor::run([] { return 3; });
        check("a call on a global actor");
        co_await nested();
        check("a nested call");
    });
    // The stream element is yielded from an executor other than the reader's.
    serial->enqueue([continuation = continuation] { continuation.yield(5); });
    advance(5s);
    EXPECT_EQ(resumptions, 7);
    EXPECT_TRUE(offMain.empty()) << "resumed off main after: " << offMain.front();
}

// The expected log shows each caller's closure running on the actor and its return to main before
// the second caller's closure runs. The closure's result reports from inside the actor whether it
// was off main.
TEST_F(TaskTest, GlobalActorCallsRunOffMainInArrivalOrderAndComeBack) {
    std::vector<std::string> log;
    auto& actor = TestActor::shared();
    auto caller = [&](std::string name) {
        return runtime::Task<void>::onMain([&, name]() -> runtime::Async<void> {
            const bool ranOnActor = co_await TestActor::run([&] {
                log.push_back(name + " on actor");
                return actor.isCurrent() && !runtime::isOnMain();
            });
            log.push_back(name + (ranOnActor && runtime::isOnMain() ? " back on main" : " wrong executor"));
        });
    };
    caller("first");
    caller("second");
    runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"first on actor", "first back on main", "second on actor",
                                             "second back on main"}));
}

// The exception is thrown on the actor after a sleep, and it reaches the main task's catch, which
// runs on main.
TEST_F(TaskTest, ErrorThrownOnAnotherExecutorComesBackToTheCaller) {
    std::string caught;
    bool caughtOnMain = false;
    runtime::Task<void>::onMain([&]() -> runtime::Async<void> {
        try {
            co_await runtime::callOn(TestActor::shared(), []() -> runtime::Async<void> {
                co_await runtime::sleep(1s);
                throw std::runtime_error("setMode failed");
            });
        } catch (const std::runtime_error& error) {
            caught = error.what();
            caughtOnMain = runtime::isOnMain();
        }
    });
    advance(1s);
    EXPECT_EQ(caught, "setMode failed");
    EXPECT_TRUE(caughtOnMain);
}

// Created first, the low-priority task still runs after both the normal task and the normal job
// that were queued later.
TEST_F(TaskTest, LowPriorityMainTaskRunsAfterNormalWorkQueuedLater) {
    std::vector<std::string> order;
    runtime::Task<void>::onMain(
        [&]() -> runtime::Async<void> {
            order.push_back("low task");
            co_return;
        },
        runtime::Priority::low);
    runtime::Task<void>::onMain([&]() -> runtime::Async<void> {
        order.push_back("normal task");
        co_return;
    });
    runtime::mainExecutor().enqueue([&] { order.push_back("normal job"); });
    runUntilIdle();
    EXPECT_EQ(order, (std::vector<std::string>{"normal task", "normal job", "low task"}));
}

// Calls that finish without suspending must not nest stack frames, or a long loop of them
// overflows the stack of an unoptimised build.
TEST_F(TaskTest, LongLoopsOfQuickCallsDoNotGrowTheStack) {
    // one never suspends; the loop below awaits it 200000 times within a single task.
    auto one = []() -> runtime::Async<int> { co_return 1; };
    int total = 0;
    runtime::Task<void>::onMain([&]() -> runtime::Async<void> {
        for (int i = 0; i < 200000; ++i) total += co_await one();
    });
    runUntilIdle();
    EXPECT_EQ(total, 200000);
}

// Counts the objects a suspended task holds, to show that reset destroys its frame.
struct Held {
    explicit Held(int& alive) : alive(alive) { ++alive; }
    ~Held() { --alive; }
    int& alive;
};

// Four Held objects are alive before the reset: one each in the tasks waiting on the never-yielded
// stream, on the hour-long sleep and on never, and one in a task made after runUntilIdle that has
// not run. Reset destroys all four without finishing those tasks.
TEST_F(TaskTest, ResetDestroysEverySuspendedTask) {
    int alive = 0;
    auto [stream, continuation] = runtime::AsyncStream<int>::make();
    auto never = runtime::Task<int>::on(
        TestActor::shared(), [held = std::make_shared<Held>(alive), stream = stream]() -> runtime::Async<int> {
            co_return (co_await stream.next()).value_or(0);
        });
    runtime::Task<void>::onMain(
        [held = std::make_shared<Held>(alive)]() -> runtime::Async<void> { co_await runtime::sleep(1h); });
    runtime::Task<void>::onMain(
        [held = std::make_shared<Held>(alive), never]() -> runtime::Async<void> { co_await never.value(); });
    runUntilIdle();
    runtime::Task<void>::onMain([held = std::make_shared<Held>(alive)]() -> runtime::Async<void> { co_return; });
    EXPECT_EQ(alive, 4);  // three suspended, one never started

    runtime::reset(runtime::Mode::deterministic);
    EXPECT_EQ(alive, 0);
    EXPECT_FALSE(never.isFinished());
    continuation.yield(1);  // reaches no one: the reader's frame is gone
    // runUntilIdle returns the number of jobs it ran, and zero shows that the yield queued
    // nothing.
    EXPECT_EQ(runUntilIdle(), 0u);
}

}  // namespace
