/*
 * Checks that SmallVector<int, 3> keeps its values in order both in its three in-place slots and
 * after they spill to the heap, and that a copy owns its values. Each fill case repeats every
 * operation on a std::vector and compares the two after each step, then clears and refills to see
 * the vector still works from empty.
 */
#include "platform/zentra/core/SmallVector.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string_view>
#include <vector>

namespace zentra {
namespace {

// Copies the values into a std::vector so EXPECT_EQ compares whole sequences and prints both on a
// mismatch.
std::vector<int> contents(const SmallVector<int, 3>& values) { return {values.begin(), values.end()}; }

// Values kept in place, then moved to the heap once there are more than fit, keep their
// order and stay whole through every way of filling and emptying.
struct FillCase {
    std::string_view name;
    std::size_t pushes;
    std::size_t assigned;  // 0: no assign after the pushes
};

const FillCase kFillCases[] = {
    {"in place", 3, 0},
    {"one past the place", 4, 0},
    {"many past the place", 40, 0},
    {"assigned in place after spilling", 10, 2},
    {"assigned past the place while in place", 1, 7},
};

TEST(SmallVectorTest, KeepsItsValuesInOrderInPlaceAndOnTheHeap) {
    for (const auto& c : kFillCases) {
        SCOPED_TRACE(c.name);
        SmallVector<int, 3> values;
        std::vector<int> expected;
        for (std::size_t i = 0; i < c.pushes; ++i) {
            values.push_back(int(i) * 7);
            expected.push_back(int(i) * 7);
        }
        EXPECT_EQ(contents(values), expected);
        if (c.assigned != 0) {
            // With 10 pushes then 2 this shrinks a spilled vector; with 1 push then 7 it grows
            // past the three slots in a single call.
            values.assign(c.assigned, -1);
            expected.assign(c.assigned, -1);
            EXPECT_EQ(contents(values), expected);
            values.push_back(5);
            expected.push_back(5);
            EXPECT_EQ(contents(values), expected);
        }
        EXPECT_EQ(values.size(), expected.size());
        EXPECT_EQ(values.back(), expected.back());
        values.clear();
        EXPECT_TRUE(values.empty());
        values.push_back(9);
        EXPECT_EQ(contents(values), std::vector<int>{9});
    }
}

TEST(SmallVectorTest, ACopyHoldsItsOwnValues) {
    // Four values exceed the three slots, so the copy is made from spilled storage, and writes to
    // it must leave 1, 2, 3, 4 in the source.
    SmallVector<int, 3> spilled{1, 2, 3, 4};
    SmallVector<int, 3> copy = spilled;
    copy[0] = 10;
    copy.push_back(5);
    EXPECT_EQ(contents(spilled), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(contents(copy), (std::vector<int>{10, 2, 3, 4, 5}));
}

}  // namespace
}  // namespace zentra
