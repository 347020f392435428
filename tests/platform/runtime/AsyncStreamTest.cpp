/*
 * Tests runtime::AsyncStream, which is made as a pair: a stream that a task reads and a
 * Continuation that yields into it and finishes it. Reader tasks run on the main executor and
 * progress only when RuntimeTest's runUntilIdle or advance drives the executors and clock. The
 * cases cover the buffering policies, that yield does not wait for the reader, cancellation, the
 * end of the stream when the last continuation is destroyed, and reads with a deadline through
 * nextUntil.
 */
#include "platform/runtime/AsyncStream.h"
#include "platform/runtime/Task.h"
#include "tests/support/RuntimeTest.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Collects what a reader task sees into `read` and `ended`, so a test can inspect them after
// driving the runtime.
class AsyncStreamTest : public RuntimeTest {
protected:
    // A main task that reads `stream` to its end, recording each element and the end.
    runtime::Task<void> startReader(runtime::AsyncStream<int> stream) {
        // Captures `this` and a copy of the stream; the fixture must outlive the task, which the
        // test body guarantees.
        return runtime::Task<void>::onMain([this, stream]() -> runtime::Async<void> {
            while (auto element = co_await stream.next()) read.push_back(*element);
            // Set only when next() yields no element, whether because of finish, cancellation or
            // the last continuation going away.
            ended = true;
        });
    }

    std::vector<int> read;
    bool ended = false;
};

struct BufferingCase {
    std::string_view name;
    runtime::Buffering buffering;
    std::vector<int> expected;
};

// Every yield and the finish happen before the reader starts, so the buffer alone decides what
// gets through. newest(n) keeps the last n of 1..4. newest(0) keeps nothing, yet the finish still
// reaches the reader.
TEST_F(AsyncStreamTest, BufferKeepsWhatItsPolicyAllowsUntilTheReaderComes) {
    const BufferingCase cases[] = {
        {"unbounded keeps every element in order", runtime::Buffering::unbounded(), {1, 2, 3, 4}},
        {"newest one keeps the last of a burst", runtime::Buffering::newest(1), {4}},
        {"newest two keeps the last two", runtime::Buffering::newest(2), {3, 4}},
        {"newest zero keeps nothing", runtime::Buffering::newest(0), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is shared across rows, so its state is cleared for each one.
        read.clear();
        ended = false;
        auto [stream, continuation] = runtime::AsyncStream<int>::make(c.buffering);
        for (int element : {1, 2, 3, 4}) continuation.yield(element);
        continuation.finish();
        continuation.yield(5);  // after the end: dropped
        startReader(stream);
        // Runs the reader until it has drained the buffer and seen the end.
        runUntilIdle();
        EXPECT_EQ(read, c.expected);
        EXPECT_TRUE(ended);
    }
}

// With a reader already waiting, yield 1 goes straight to it. Elements 2, 3 and 4 then land in a
// buffer of one, and only 4 survives, giving {1, 4}.
TEST_F(AsyncStreamTest, ABurstWhileTheReaderWaitsGivesItTheFirstAndKeepsTheNewest) {
    auto [stream, continuation] = runtime::AsyncStream<int>::make(runtime::Buffering::newest(1));
    startReader(stream);
    runUntilIdle();  // the reader now waits
    for (int element : {1, 2, 3, 4}) continuation.yield(element);
    runUntilIdle();
    EXPECT_EQ(read, (std::vector<int>{1, 4}));
    // No finish was called and the continuation is still alive, so the reader is still waiting.
    EXPECT_FALSE(ended);
}

TEST_F(AsyncStreamTest, YieldingNeverWaitsForTheReader) {
    auto [stream, continuation] = runtime::AsyncStream<int>::make();
    startReader(stream);
    std::vector<std::string> order;
    // The continuation is captured by copy; the job yields and then records, all before the
    // reader's resumption runs.
    runtime::mainExecutor().enqueue([&, continuation = continuation] {
        continuation.yield(1);
        order.push_back("yielded");
    });
    // This job was queued before the yield happened, so it runs ahead of the resumed reader and
    // sees nothing read.
    runtime::mainExecutor().enqueue([&] { order.push_back(read.empty() ? "not read yet" : "read"); });
    runUntilIdle();
    EXPECT_EQ(order, (std::vector<std::string>{"yielded", "not read yet"}));
    EXPECT_EQ(read, (std::vector<int>{1}));
}

TEST_F(AsyncStreamTest, CancellingTheReaderEndsTheSequenceAndDropsWhatIsBuffered) {
    auto [stream, continuation] = runtime::AsyncStream<int>::make();
    int terminations = 0;
    // Counts termination callbacks, to show that cancellation, the later finish and destruction
    // together fire it once.
    continuation.setOnTermination([&] { ++terminations; });
    auto reader = startReader(stream);
    runUntilIdle();
    continuation.yield(1);
    continuation.yield(2);
    reader.cancel();  // before the reader has taken either
    runUntilIdle();
    // The buffered 1 and 2 are dropped rather than handed over, and the cancelled read still ends
    // the loop.
    EXPECT_TRUE(read.empty());
    EXPECT_TRUE(ended);
    continuation.yield(3);
    continuation.finish();
    runUntilIdle();
    // After cancellation, a further yield and finish deliver nothing.
    EXPECT_TRUE(read.empty());
    EXPECT_EQ(terminations, 1);
}

TEST_F(AsyncStreamTest, TheLastContinuationGoingAwayFinishesTheStream) {
    auto [stream, original] = runtime::AsyncStream<int>::make();
    // Held in an optional so the test can destroy the last continuation at a chosen moment.
    std::optional<runtime::AsyncStream<int>::Continuation> continuation = std::move(original);
    startReader(stream);
    {
        // A copy shares the stream, and its destruction at the end of the block must not finish
        // the stream.
        auto copy = *continuation;
        copy.yield(1);
    }
    runUntilIdle();
    EXPECT_EQ(read, (std::vector<int>{1}));
    EXPECT_FALSE(ended);  // one copy going away is not the end
    // Destroying the last continuation ends the stream as if finish had been called.
    continuation.reset();
    runUntilIdle();
    EXPECT_TRUE(ended);
}

TEST_F(AsyncStreamTest, TimedReadGivesUpAtTheDeadlineUnlessAnElementComesFirst) {
    auto [stream, continuation] = runtime::AsyncStream<int>::make();
    std::vector<std::string> events;
    runtime::Task<void>::onMain([&, stream = stream]() -> runtime::Async<void> {
        using Kind = runtime::StreamEvent<int>::Kind;
        for (;;) {
            // The deadline is recomputed on each call, one second after that call begins. Element
            // 7 arrives at 400 ms. The next waits time out at 1400 and 2400 ms. The wait started
            // at 2400 sees the finish at 2500 ms.
            auto event = co_await stream.nextUntil(runtime::now() + 1s);
            const auto at = std::to_string(runtime::now() / 1ms) + " ms";
            // The end breaks out before recording, so it is logged once, after the loop.
            if (event.kind == Kind::ended) break;
            events.push_back(event.kind == Kind::element
                                 ? std::to_string(*event.element) + " at " + at + ", added at " +
                                       std::to_string(event.arrival / 1ms) + " ms"
                                 : "timed out at " + at);
        }
        events.push_back("ended at " + std::to_string(runtime::now() / 1ms) + " ms");
    });
    // Yield and finish come from the concurrent executor at virtual times, to check that the
    // reader is resumed from another executor.
    runtime::scheduleAfter(400ms, runtime::concurrentExecutor(),
                           [continuation = continuation] { continuation.yield(7); });
    runtime::scheduleAfter(2500ms, runtime::concurrentExecutor(),
                           [continuation = continuation] { continuation.finish(); });
    // Three seconds covers the finish at 2500 ms with room to spare.
    advance(3s);
    EXPECT_EQ(events, (std::vector<std::string>{"7 at 400 ms, added at 400 ms", "timed out at 1400 ms",
                                                "timed out at 2400 ms", "ended at 2500 ms"}));
}

}  // namespace
