/*
 * Tests vexcal::debounce over an AsyncStream: an element passes only after 500 ms with no newer
 * one, finishing passes a waiting element at once, and cancelling passes nothing. DebouncedReader
 * owns a stream and its continuation. It starts a main task that reads through the debounce and
 * schedules yields and a finish at absolute virtual instants. Each delivery is stamped with
 * runtime::now, so expected times are exact under RuntimeTest's deterministic clock. The last test
 * follows notifications through a newest-one stream into the debounce.
 */
#include "platform/Vexcal.h"
#include "platform/runtime/AsyncStream.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Task.h"
#include "tests/support/RuntimeTest.h"

#include <chrono>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

using namespace std::chrono_literals;

namespace {

// One element as it came out of the debounce, with the virtual instant it arrived; defaulted
// equality lets whole vectors be compared.
struct Delivery {
    int value;
    runtime::Instant at;
    bool operator==(const Delivery&) const = default;
};

// Lets googletest print deliveries in milliseconds when an expectation fails.
void PrintTo(const Delivery& delivery, std::ostream* out) {
    *out << delivery.value << " at " << delivery.at / 1ms << " ms";
}

// A main task reading a stream through a 500 ms debounce, and the stream's feed. What it
// reads is shared with the task, which may outlive the reader object.
class DebouncedReader {
public:
    struct Results {
        std::vector<Delivery> deliveries;
        std::optional<runtime::Instant> endedAt;
    };

    // Makes the stream and its continuation once; start and the scheduling helpers copy from this
    // pair.
    DebouncedReader() : _made(runtime::AsyncStream<int>::make()) {}

    runtime::Task<void> start() {
        // The task captures the shared results by value, so writes stay valid even if the reader
        // object is destroyed first.
        return runtime::Task<void>::onMain([results = results, stream = _made.first]() -> runtime::Async<void> {
            auto debounced = vexcal::debounce(stream, 500ms);
            while (auto element = co_await debounced.next()) results->deliveries.push_back({*element, runtime::now()});
            results->endedAt = runtime::now();
        });
    }
    // Schedules the yield on the main executor at an absolute instant measured from the runtime's
    // clock origin.
    void yieldAt(runtime::Instant at, int value) {
        runtime::scheduleAt(at, runtime::mainExecutor(),
                            [continuation = _made.second, value] { continuation.yield(value); });
    }
    void finishAt(runtime::Instant at) {
        runtime::scheduleAt(at, runtime::mainExecutor(), [continuation = _made.second] { continuation.finish(); });
    }

    std::shared_ptr<Results> results = std::make_shared<Results>();

private:
    std::pair<runtime::AsyncStream<int>, runtime::AsyncStream<int>::Continuation> _made;
};

class DebounceTest : public RuntimeTest {
protected:
    DebouncedReader reader;
    // Members are initialised in declaration order, so reader, and its results, exist before this
    // reference binds.
    std::vector<Delivery>& deliveries = reader.results->deliveries;
};

// The last element comes at 300 ms, so the single delivery is due at 300 + 500 = 800 ms: nothing
// at 799 ms, value 4 at 800 ms.
TEST_F(DebounceTest, FourElementsWithinThreeTenthsGiveOneDeliveryHalfASecondAfterTheLast) {
    reader.start();
    reader.yieldAt(0ms, 1);
    reader.yieldAt(100ms, 2);
    reader.yieldAt(200ms, 3);
    reader.yieldAt(300ms, 4);
    advance(799ms);
    EXPECT_TRUE(deliveries.empty());
    advance(1ms);
    EXPECT_EQ(deliveries, (std::vector<Delivery>{{4, 800ms}}));
    // Ten more seconds add nothing, because earlier elements were replaced and never passed on.
    advance(10s);
    EXPECT_EQ(deliveries.size(), 1u);
}

struct Arrival {
    int at;  // milliseconds
    int value;
};

struct QuietCase {
    std::string_view name;
    std::vector<Arrival> arrivals;
    std::vector<Delivery> expected;
};

// In each row the wait restarts with every new element. A 501 ms gap lets 1 out at 500 ms and 2 at
// 1001 ms. 499 ms gaps pass only 3, at 998 + 500 = 1498 ms. Two bursts pass 2 at 700 ms and 4 at
// 1800 ms.
TEST_F(DebounceTest, EachElementWaitsForHalfASecondOfQuiet) {
    const QuietCase cases[] = {
        {"a lone element", {{0, 1}}, {{1, 500ms}}},
        {"a gap just over 500 ms lets the first through", {{0, 1}, {501, 2}}, {{1, 500ms}, {2, 1001ms}}},
        {"gaps of 499 ms keep restarting the wait", {{0, 1}, {499, 2}, {998, 3}}, {{3, 1498ms}}},
        {"two bursts a second apart", {{0, 1}, {200, 2}, {1200, 3}, {1300, 4}}, {{2, 700ms}, {4, 1800ms}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Resets the clock to zero and clears queued work, so each row starts from the same time
        // origin.
        runtime::reset(runtime::Mode::deterministic);
        // A fresh reader per row, built after the reset, so its stream and timers belong to the
        // reset runtime.
        DebouncedReader fresh;
        fresh.start();
        for (const auto& arrival : c.arrivals) fresh.yieldAt(std::chrono::milliseconds(arrival.at), arrival.value);
        advance(5s);
        EXPECT_EQ(fresh.results->deliveries, c.expected);
    }
}

TEST_F(DebounceTest, FinishingPassesTheWaitingElementOnAtOnce) {
    reader.start();
    reader.yieldAt(0ms, 1);
    // Finishing at 200 ms delivers the waiting 1 at once instead of at 500 ms, and the read loop
    // ends at the same instant.
    reader.finishAt(200ms);
    advance(1s);
    EXPECT_EQ(deliveries, (std::vector<Delivery>{{1, 200ms}}));
    EXPECT_EQ(reader.results->endedAt, 200ms);
}

TEST_F(DebounceTest, CancellingTheReaderPassesNothingMore) {
    auto task = reader.start();
    reader.yieldAt(0ms, 1);
    // Cancelling at 200 ms drops the element that was waiting and ends the read loop at that
    // instant.
    runtime::scheduleAt(200ms, runtime::mainExecutor(), [task] { task.cancel(); });
    advance(1s);
    EXPECT_TRUE(deliveries.empty());
    EXPECT_EQ(reader.results->endedAt, 200ms);
}

// The display list's path from notifications to one rebuild: one task per notification
// name feeds a stream that keeps only the newest element, read through the debounce.
TEST_F(DebounceTest, NotificationBurstGivesOneRebuildHalfASecondAfterTheLast) {
    auto& center = ZqNotificationCenter::defaultCenter();
    // A newest-one buffer, so a burst of notifications collapses to one pending signal.
    auto [updates, feed] = runtime::AsyncStream<std::monostate>::make(runtime::Buffering::newest(1));
    for (const char* name : {"hardwareChanged", "displaysReconfigured"}) {
        // Each task forwards every notification of its name into the shared feed as an empty
        // value.
        runtime::Task<void>::onMain([sequence = center.notifications(name), feed = feed]() -> runtime::Async<void> {
            while (co_await sequence.next()) feed.yield({});
        });
    }
    std::vector<runtime::Instant> rebuilds;
    runtime::Task<void>::onMain([&, updates = updates]() -> runtime::Async<void> {
        auto debounced = vexcal::debounce(updates, 500ms);
        while (co_await debounced.next()) rebuilds.push_back(runtime::now());
    });
    // Starts all three tasks before any post is scheduled.
    runUntilIdle();
    runtime::scheduleAt(0ms, runtime::mainExecutor(), [&] { center.post("hardwareChanged"); });
    for (auto at : {100ms, 200ms, 300ms}) {
        runtime::scheduleAt(at, runtime::mainExecutor(), [&] { center.post("displaysReconfigured"); });
    }
    advance(5s);
    // Posts at 0, 100, 200 and 300 ms from two names give one rebuild at 300 + 500 = 800 ms.
    EXPECT_EQ(rebuilds, (std::vector<runtime::Instant>{800ms}));
}

}  // namespace
