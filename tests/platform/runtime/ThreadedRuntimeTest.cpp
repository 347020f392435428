/*
 * Tests of the threaded runtime on real threads. Each test puts the runtime in threaded mode with
 * the test thread adopted as main, and puts it back in deterministic mode afterwards. The tests
 * check which thread or executor each step ran on: a detached task's thread, a global actor that
 * never overlaps itself and never runs on main, prompt cancellation of a long sleep on a worker,
 * and a stream fed from another thread.
 */
#include "platform/runtime/AsyncStream.h"
#include "platform/runtime/GlobalActor.h"
#include "platform/runtime/Sleep.h"
#include "platform/runtime/Task.h"
#include "tests/support/MainThreadWork.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

// The few behaviours that need real threads. Each test drives main the way the host's
// event loop does and waits for a condition, giving up only after a generous timeout;
// nothing here depends on how long anything takes.
namespace {

struct ThreadedActor : runtime::GlobalActor<ThreadedActor> {
    static constexpr const char* kName = "ThreadedActor";
};

class ThreadedRuntimeTest : public ::testing::Test {
protected:
    // adoptMainThread makes this thread main's, and mainThread, recorded on the same thread when
    // the fixture is built, gives the id the tests compare against.
    void SetUp() override {
        runtime::reset(runtime::Mode::threaded);
        runtime::adoptMainThread();
    }
    void TearDown() override { runtime::reset(runtime::Mode::deterministic); }

    static bool runMainUntil(const std::function<bool()>& done) { return testsupport::runMainUntil(done); }

    const std::thread::id mainThread = std::this_thread::get_id();
};

// The detached task returns its own thread id, which must differ from main's, while the task that
// awaits it resumes on the main thread.
TEST_F(ThreadedRuntimeTest, DetachedTaskRunsOffMainAndHandsItsResultBack) {
    std::thread::id workerThread;
    bool resumedOnMainThread = false;
    bool done = false;
    runtime::Task<void>::onMain([&]() -> runtime::Async<void> {
        auto inner = runtime::Task<std::thread::id>::detached(
            []() -> runtime::Async<std::thread::id> { co_return std::this_thread::get_id(); });
        workerThread = co_await inner.value();
        resumedOnMainThread = std::this_thread::get_id() == mainThread && runtime::isOnMain();
        done = true;
    });
    ASSERT_TRUE(runMainUntil([&] { return done; }));
    EXPECT_NE(workerThread, mainThread);
    EXPECT_TRUE(resumedOnMainThread);
}

// Eight callers make 50 calls each, six from detached tasks and two from main. inside counts the
// closures running at once, and mostInside keeps its peak, so a peak of 1 shows the calls never
// overlapped; the yields widen the window in which an overlap would show.
TEST_F(ThreadedRuntimeTest, GlobalActorNeverRunsOnMainAndNeverOverlapsItself) {
    std::atomic<int> inside{0};
    std::atomic<int> mostInside{0};
    std::atomic<int> onMainThread{0};
    std::atomic<int> calls{0};
    auto callActor = [&]() -> runtime::Async<void> {
        for (int i = 0; i < 50; ++i) {
            co_await ThreadedActor::run([&] {
                const int now = ++inside;
                int most = mostInside.load();
                // compare_exchange_weak reloads most when it fails, so the loop ends once the
                // stored peak is at least now or the store succeeds.
                while (now > most && !mostInside.compare_exchange_weak(most, now)) {
                }
                if (std::this_thread::get_id() == mainThread || runtime::isOnMain()) ++onMainThread;
                for (int spin = 0; spin < 100; ++spin) std::this_thread::yield();
                ++calls;
                --inside;
            });
        }
    };
    std::vector<runtime::Task<void>> callers;
    for (int i = 0; i < 6; ++i) callers.push_back(runtime::Task<void>::detached(callActor));
    for (int i = 0; i < 2; ++i) callers.push_back(runtime::Task<void>::onMain(callActor));
    ASSERT_TRUE(runMainUntil([&] {
        return std::all_of(callers.begin(), callers.end(), [](const auto& task) { return task.isFinished(); });
    }));
    EXPECT_EQ(calls.load(), 8 * 50);
    EXPECT_EQ(mostInside.load(), 1);
    EXPECT_EQ(onMainThread.load(), 0);
}

// Cancelling from main must end the worker's hour-long sleep within runMainUntil's timeout, and
// the sleeper returns the error's description as its value.
TEST_F(ThreadedRuntimeTest, CancellingALongSleepOnAWorkerWakesItAtOnce) {
    std::atomic<bool> sleeping{false};
    auto sleeper = runtime::Task<std::string>::detached([&]() -> runtime::Async<std::string> {
        sleeping = true;
        try {
            co_await runtime::sleep(1h);
        } catch (const runtime::CancellationError& error) {
            co_return error.description();
        }
        co_return "slept an hour";
    });
    std::string outcome;
    runtime::Task<void>::onMain([&]() -> runtime::Async<void> { outcome = co_await sleeper.value(); });
    ASSERT_TRUE(runMainUntil([&] { return sleeping.load(); }));
    sleeper.cancel();
    ASSERT_TRUE(runMainUntil([&] { return !outcome.empty(); }));
    EXPECT_EQ(outcome, runtime::CancellationError::kDescription);
}

// A thousand elements are yielded on the concurrent executor and then finished. The main task must
// read all of them, in order and on the main thread, and it ends when it sees the finish.
TEST_F(ThreadedRuntimeTest, StreamFedFromAnotherThreadIsReadOnMain) {
    auto [stream, continuation] = runtime::AsyncStream<int>::make();
    std::vector<int> read;
    bool allOnMainThread = true;
    bool ended = false;
    runtime::Task<void>::onMain([&, stream = stream]() -> runtime::Async<void> {
        co_await runtime::sleep(1ms);  // a real timer, on the timer thread
        while (auto element = co_await stream.next()) {
            read.push_back(*element);
            allOnMainThread = allOnMainThread && std::this_thread::get_id() == mainThread;
        }
        ended = true;
    });
    // The continuation is moved into the producer, and its finish() is what ends the reader's
    // loop.
    runtime::concurrentExecutor().enqueue([continuation = std::move(continuation)] {
        for (int i = 0; i < 1000; ++i) continuation.yield(i);
        continuation.finish();
    });
    ASSERT_TRUE(runMainUntil([&] { return ended; }));
    ASSERT_EQ(read.size(), 1000u);
    EXPECT_EQ(read.front(), 0);
    EXPECT_EQ(read.back(), 999);
    EXPECT_TRUE(std::is_sorted(read.begin(), read.end()));
    EXPECT_TRUE(allOnMainThread);
}

}  // namespace
