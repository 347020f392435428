/*
 * Checks the simulated call journal: a ring of bounded capacity that keeps the newest entries,
 * counts every record made, and answers lookups by call name and by framework. Each Journal is
 * built on a caller-owned recursive mutex and sized with setCapacity before recording.
 */
#include "platform/sim/Journal.h"

#include "platform/runtime/Executor.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace {

// Collects only the call names, in the order entries() returns them, oldest first.
std::vector<std::string> calls(const sim::Journal& journal) {
    std::vector<std::string> names;
    for (const auto& entry : journal.entries()) names.push_back(entry.call);
    return names;
}

// Records call<from> to call<to - 1> under framework Test, with empty arguments and result.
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
    // recordedCount counts all seven records, including the four the ring dropped.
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
    // A capacity of zero keeps nothing but still counts each record.
    journal.setCapacity(0);
    recordCalls(journal, 0, 2);
    EXPECT_TRUE(journal.entries().empty());
    EXPECT_EQ(journal.recordedCount(), 2u);
}

// Entries of very different lengths pass through the slots of a wrapping ring, each slot
// taking longer and shorter texts in turn: every field comes back whole, and the lookups by
// call and by framework match whole names only.
TEST(Journal, EntriesOfEveryLengthComeBackWholeThroughAWrappingRing) {
    const std::string longText(300, 'x');
    const std::vector<sim::JournalEntry> table = {
        {"Morvane", "setMode", "display=2, mode=7", "changed", ""},
        {"", "", "", "", ""},
        {"WindowServer", "JvsConfigureDisplayOrigin", longText, longText + "y", ""},
        {"M", "set", "", "none", ""},
        {"Morvane", "setModeLater", "display=" + longText, "", ""},
    };
    const auto* executor = runtime::currentExecutor();
    const std::string here = executor ? executor->name() : std::string();
    std::recursive_mutex mutex;
    sim::Journal journal(mutex);
    journal.setCapacity(3);
    std::vector<sim::JournalEntry> recorded;
    for (int round = 0; round < 4; ++round) {
        for (std::size_t i = 0; i < table.size(); ++i) {
            // Stepping by two through five rows visits indices 0, 2, 4, 1, 3 in round 0 and shifts
            // by one each round, so in round 3 the last three are 2, 4 and 1: the long
            // WindowServer entry, setModeLater and the all-empty entry.
            auto entry = table[(i * 2 + static_cast<std::size_t>(round)) % table.size()];
            journal.record(entry.framework, entry.call, entry.arguments, entry.result);
            // record takes no executor; the journal stamps the current executor's name, empty when
            // there is none, so the expected copy gets the same.
            entry.executor = here;
            recorded.push_back(entry);
        }
    }
    const std::vector<sim::JournalEntry> newest(recorded.end() - 3, recorded.end());
    EXPECT_EQ(journal.entries(), newest);
    // With those three newest entries, setMode and set match nothing, and the empty call matches
    // only the all-empty entry.
    for (const auto& call : {"set", "setMode", "setModeLater", ""}) {
        std::vector<sim::JournalEntry> expected;
        for (const auto& entry : newest)
            if (entry.call == call) expected.push_back(entry);
        EXPECT_EQ(journal.entriesFor(call), expected) << call;
        EXPECT_EQ(journal.count(call), expected.size()) << call;
    }
    std::size_t fromMorvane = 0;
    for (const auto& entry : newest) fromMorvane += entry.framework == "Morvane" ? 1 : 0;
    EXPECT_EQ(journal.entriesOf("Morvane").size(), fromMorvane);
}

}  // namespace
