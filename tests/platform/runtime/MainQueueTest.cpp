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

}  // namespace
