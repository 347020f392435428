/*
 * Checks `assignSyntheticID` against a table. Each row gives the known ID map, the next free ID, a
 * display, and an optional mirror source. It expects the two IDs handed out, the entries to
 * remember, and the next free ID afterwards. IDs count down from the next value, one step per new
 * entry.
 */
#include "core/SyntheticDisplayIDs.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace displays {
namespace {

using Table = std::map<int, std::int32_t>;
using Entries = std::vector<std::pair<int, std::int32_t>>;

struct AssignCase {
    std::string_view name;
    Table known;
    std::int32_t next;
    int id;
    std::optional<int> mirrorPrimary;
    std::int32_t displayID;
    std::int32_t mirrorID;
    Entries newEntries;
    std::int32_t nextAfter;
};

// Example, fourth row: source 11 is known as -1, so display 10 alone takes -2, mirror ID is -1,
// and next moves to -3.
const AssignCase kAssignCases[] = {
    {"first display of the process gets -1", {}, -1, 10, std::nullopt, -1, 0, {{10, -1}}, -2},
    {"a known display keeps its ID and uses none", {{10, -1}}, -3, 10, std::nullopt, -1, 0, {}, -3},
    {"a new mirror of an unknown source names the next ID", {}, -4, 10, 11, -4, -5, {{10, -4}, {11, -5}}, -6},
    {"a new mirror of a known source takes its ID", {{11, -1}}, -2, 10, 11, -2, -1, {{10, -2}}, -3},
    {"a known mirror of an unknown source has mirror ID 0", {{10, -1}}, -2, 10, 11, -1, 0, {}, -2},
    {"a known mirror of a known source has its ID", {{10, -1}, {11, -2}}, -3, 10, 11, -1, -2, {}, -3},
};

TEST(SyntheticDisplayIDs, HandsOutEachIDOnceAndRemembersIt) {
    for (const auto& c : kAssignCases) {
        SCOPED_TRACE(c.name);
        const auto result = assignSyntheticID(c.known, c.next, c.id, c.mirrorPrimary);
        EXPECT_EQ(result.displayID, c.displayID);
        EXPECT_EQ(result.mirrorID, c.mirrorID);
        EXPECT_EQ(result.newEntries, c.newEntries);
        EXPECT_EQ(result.nextDisplayID, c.nextAfter);
    }
}

}  // namespace
}  // namespace displays
