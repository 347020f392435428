#include "platform/zentra/paint/NodePainters.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <vector>

namespace zentra::paint::detail {
namespace {

// Extents are added in the order the tree is walked, which is not the order of the nodes in
// memory; lookups may come before, between and after additions.
TEST(NodeExtents, EveryAddedNodeIsFoundWhateverTheOrderOfAddingAndLooking) {
    std::array<Node, 6> nodes;
    const auto extentOf = [&](int i) { return Rect{double(i), double(2 * i), 10.0 + i, 20.0 + i}; };

    struct Step {
        int add;                    // the node added
        std::vector<int> found;     // then looked up and found with its extent
        std::vector<int> notFound;  // then looked up and not found
    };
    const std::vector<Step> steps = {
        {4, {4}, {0, 5}},          {1, {1, 4}, {2}}, {5, {5, 1, 4}, {3}},  // added after lookups: found all the same
        {0, {0, 1, 4, 5}, {2, 3}}, {3, {3}, {2}},    {2, {0, 1, 2, 3, 4, 5}, {}},
    };
    NodeExtents extents;
    for (std::size_t s = 0; s < steps.size(); ++s) {
        SCOPED_TRACE(s);
        extents.add(&nodes[std::size_t(steps[s].add)], extentOf(steps[s].add));
        for (int i : steps[s].found) {
            const Rect* found = extents.find(&nodes[std::size_t(i)]);
            ASSERT_NE(found, nullptr) << "node " << i;
            EXPECT_EQ(*found, extentOf(i)) << "node " << i;
        }
        for (int i : steps[s].notFound) EXPECT_EQ(extents.find(&nodes[std::size_t(i)]), nullptr) << "node " << i;
    }

    // A new frame starts empty; what it adds is found at once.
    extents.clear();
    EXPECT_EQ(extents.find(&nodes[4]), nullptr);
    extents.add(&nodes[2], extentOf(3));
    ASSERT_NE(extents.find(&nodes[2]), nullptr);
    EXPECT_EQ(*extents.find(&nodes[2]), extentOf(3));
    EXPECT_EQ(extents.find(&nodes[1]), nullptr);
}

}  // namespace
}  // namespace zentra::paint::detail
