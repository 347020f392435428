#include "platform/sim/Journal.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace {

std::vector<std::string> calls(const sim::Journal& journal) {
    std::vector<std::string> names;
    for (const auto& entry : journal.entries()) names.push_back(entry.call);
    return names;
}

void recordCalls(sim::Journal& journal, int from, int to) {
    for (int i = from; i < to; ++i) journal.record("Test", "call" + std::to_string(i), "", "");
}

TEST(Journal, KeepsTheMostRecentCallsInOrderOnceFull) {
    std::recursive_mutex mutex;
    sim::Journal journal(mutex);
    journal.setCapacity(3);
    recordCalls(journal, 0, 7);
    EXPECT_EQ(calls(journal), (std::vector<std::string>{"call4", "call5", "call6"}));
    EXPECT_EQ(journal.count("call5"), 1u);
    EXPECT_EQ(journal.count("call1"), 0u);
    EXPECT_EQ(journal.entriesOf("Test").size(), 3u);
    EXPECT_EQ(journal.recordedCount(), 7u);
}

TEST(Journal, ShrinkingKeepsTheNewestAndGrowingKeepsEverything) {
    std::recursive_mutex mutex;
    sim::Journal journal(mutex);
    journal.setCapacity(4);
    recordCalls(journal, 0, 6);  // the ring has wrapped: call2..call5
    journal.setCapacity(2);
    EXPECT_EQ(calls(journal), (std::vector<std::string>{"call4", "call5"}));
    journal.setCapacity(5);
    recordCalls(journal, 6, 9);
    EXPECT_EQ(calls(journal), (std::vector<std::string>{"call4", "call5", "call6", "call7", "call8"}));
    journal.clear();
    EXPECT_TRUE(journal.entries().empty());
    EXPECT_EQ(journal.recordedCount(), 0u);
    journal.setCapacity(0);
    recordCalls(journal, 0, 2);
    EXPECT_TRUE(journal.entries().empty());
    EXPECT_EQ(journal.recordedCount(), 2u);
}

}  // namespace
