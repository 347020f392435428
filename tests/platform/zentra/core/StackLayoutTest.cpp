/*
 * Tests three layout helpers against tables of named cases. distribute shares an available length
 * among children, totalSpacing sums the gaps between them, and scrollOffsetFor chooses an offset
 * that brings a target into a viewport. SCOPED_TRACE names the case that fails.
 */
#include "platform/zentra/core/StackLayout.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace zentra::layout {
namespace {

// Children that take what they are offered between a minimum and a maximum.
struct DistributeCase {
    std::string_view name;
    double available;
    std::vector<Flexibility> children;
    std::vector<double> expected;
};

// Each child is {minimum, maximum, third value}, and the case names treat the third value as
// priority. In the last case the two priority-1 children are served first and leave 10 for the
// fixed child's minimum, so they split 290 into 145 each; the priority-0 children then get their
// minimum of 0.
const DistributeCase kDistributeCases[] = {
    {"equal flexible children share equally", 300, {{0, 1e9, 0}, {0, 1e9, 0}, {0, 1e9, 0}}, {100, 100, 100}},
    {"a fixed child keeps its length, the rest goes to the flexible one", 300, {{80, 80, 0}, {0, 1e9, 0}}, {80, 220}},
    {"the least flexible is served first and leaves the rest", 100, {{0, 30, 0}, {0, 1e9, 0}}, {30, 70}},
    {"a higher priority takes all but the others' minimums", 200, {{20, 1e9, 0}, {0, 1e9, 1}}, {20, 180}},
    {"too little room still gives every minimum", 50, {{40, 40, 0}, {40, 40, 0}}, {40, 40}},
    {"nothing to share gives minimums", 0, {{0, 1e9, 0}, {10, 1e9, 0}}, {0, 10}},
    {"served by priority, then by flexibility, ties in their order",
     300,
     {{0, 50, 0}, {0, 1e9, 1}, {0, 20, 0}, {0, 1e9, 1}, {10, 10, 0}},
     {0, 145, 0, 145, 10}},
};

TEST(StackDistribution, SharesTheOfferedLengthByPriorityThenFlexibility) {
    for (const auto& c : kDistributeCases) {
        SCOPED_TRACE(c.name);
        // Each child answers an offer by clamping it into its own bounds, so the expected lengths
        // follow from the bounds and the shared length alone.
        const auto lengths = distribute(c.available, c.children, [&](std::size_t i, double offered) {
            return std::clamp(offered, c.children[i].minimum, c.children[i].maximum);
        });
        EXPECT_EQ(lengths, c.expected);
    }
}

struct GapCase {
    std::string_view name;
    std::optional<double> spacing;
    std::vector<bool> isSpacer;
    double expected;
};

// Default spacing gives 8 per gap: three views have two gaps, so 16. With an explicit 4, both gaps
// beside the spacer count, so 8. A single child has no gap at all.
const GapCase kGapCases[] = {
    {"default spacing between three views", std::nullopt, {false, false, false}, 16},
    {"no default spacing next to a spacer", std::nullopt, {false, true, false}, 0},
    {"explicit spacing applies next to spacers too", 4, {false, true, false}, 8},
    {"negative spacing overlaps", -11, {false, false}, -11},
    {"one child has no gap", 8, {false}, 0},
};

TEST(StackDistribution, SpacingBetweenChildren) {
    for (const auto& c : kGapCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(totalSpacing(c.spacing, c.isSpacer), c.expected);
    }
}

struct ScrollCase {
    std::string_view name;
    double targetStart, targetLength, viewport, content, current;
    std::optional<double> anchor;
    double expected;
};

// Worked with viewport 300 and content 2000: centring a target at 500..600 gives 550 − 150 = 400,
// and a bottom anchor gives 600 − 300 = 300. The largest offset is 2000 − 300 = 1700. With no
// anchor, a target at 800..900 seen from 400 needs 900 − 300 = 600.
const ScrollCase kScrollCases[] = {
    {"top anchor puts the target at the top", 500, 100, 300, 2000, 0, 0.0, 500},
    {"centre anchor centres the target", 500, 100, 300, 2000, 0, 0.5, 400},
    {"bottom anchor puts the target's end at the bottom", 500, 100, 300, 2000, 0, 1.0, 300},
    {"an anchor near the end stops at the content's end", 1900, 100, 300, 2000, 0, 0.0, 1700},
    {"an anchor near the start stops at zero", 50, 100, 300, 2000, 400, 0.5, 0},
    {"no anchor: already visible does not move", 500, 100, 300, 2000, 400, std::nullopt, 400},
    {"no anchor: below moves until its end shows", 800, 100, 300, 2000, 400, std::nullopt, 600},
    {"no anchor: above moves until its start shows", 100, 100, 300, 2000, 400, std::nullopt, 100},
    {"no anchor: taller than the viewport shows its start", 800, 500, 300, 2000, 0, std::nullopt, 800},
    {"content shorter than the viewport never scrolls", 100, 50, 300, 200, 0, 0.0, 0},
};

TEST(StackDistribution, ScrollOffsetForATarget) {
    for (const auto& c : kScrollCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(scrollOffsetFor(c.targetStart, c.targetLength, c.viewport, c.content, c.current, c.anchor),
                  c.expected);
    }
}

}  // namespace
}  // namespace zentra::layout
