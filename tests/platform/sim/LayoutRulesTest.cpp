#include "platform/sim/DisplayRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using sim::Arrangement;
using sim::Displays;
using sim::DisplaySpec;
using sim::NeighbourDisplay;

DisplaySpec at(std::int32_t id, double x, double y, double w, double h, std::optional<std::int32_t> mirrors = {}) {
    DisplaySpec display;
    display.id = id;
    display.bounds = JvRectMake(x, y, w, h);
    display.mirrors = mirrors;
    return display;
}

NeighbourDisplay linked(std::uint64_t group, std::uint64_t id, double x, double y, double w, double h) {
    return {group, id, JvRectMake(x, y, w, h)};
}

struct LayoutCase {
    const char* name;
    Displays before;
    Arrangement changed;  // the change as a rule made it, before settling
    Arrangement expected;
};

std::vector<LayoutCase> layoutCases() {
    const auto main = at(1, 0, 0, 1000, 600);
    return {
        {"a wider display pushes what lies beyond its right edge, linked devices included",
         {main, at(2, 1000, 0, 1000, 600), at(3, 2000, 0, 800, 600)},
         {{main, at(2, 1000, 0, 1600, 900), at(3, 2000, 0, 800, 600)}, {linked(7, 1, 2800, 0, 500, 400)}},
         {{main, at(2, 1000, 0, 1600, 900), at(3, 2600, 0, 800, 600)}, {linked(7, 1, 3400, 0, 500, 400)}}},
        {"a narrower display pulls its neighbours along instead of leaving them afloat",
         {main, at(2, 1000, 0, 1000, 600)},
         {{main, at(2, 1000, 0, 700, 600)}, {linked(7, 1, 2000, 0, 500, 400), linked(7, 2, 2500, 0, 500, 400)}},
         {{main, at(2, 1000, 0, 700, 600)}, {linked(7, 1, 1700, 0, 500, 400), linked(7, 2, 2200, 0, 500, 400)}}},
        {"a quarter turn pulls the right side in and pushes the display below down",
         {main, at(2, 1000, 0, 1600, 900), at(3, 1000, 900, 800, 600)},
         {{main, at(2, 1000, 0, 900, 1600), at(3, 1000, 900, 800, 600)}, {linked(7, 1, 2600, 0, 500, 400)}},
         {{main, at(2, 1000, 0, 900, 1600), at(3, 1000, 1600, 800, 600)}, {linked(7, 1, 1900, 0, 500, 400)}}},
        {"a display left of the main one grows to the left and the main display stays at the origin",
         {main, at(2, -1000, 0, 1000, 600)},
         {{main, at(2, -1000, 0, 1500, 600)}, {}},
         {{main, at(2, -1500, 0, 1500, 600)}, {}}},
        {"a plugged display that would cover a linked device lands clear of it",
         {main, at(2, 1000, 0, 1000, 600)},
         {{main, at(2, 1000, 0, 1000, 600), at(3, 2000, 0, 800, 600)}, {linked(7, 1, 2000, 0, 500, 400)}},
         {{main, at(2, 1000, 0, 1000, 600), at(3, 2500, 0, 800, 600)}, {linked(7, 1, 2000, 0, 500, 400)}}},
        {"a display split from a mirror set pushes the linked device beyond it",
         {main, at(2, 1000, 0, 1000, 600), at(3, 1000, 0, 1000, 600, 2)},
         {{main, at(2, 1000, 0, 1000, 600), at(3, 2000, 0, 1000, 600)}, {linked(7, 1, 2000, 100, 500, 400)}},
         {{main, at(2, 1000, 0, 1000, 600), at(3, 2000, 0, 1000, 600)}, {linked(7, 1, 3000, 100, 500, 400)}}},
        {"mirrors stay on their source while it is pushed",
         {main, at(2, 1000, 0, 1000, 600), at(3, 2000, 0, 1000, 600), at(4, 2000, 0, 1000, 600, 3)},
         {{main, at(2, 1000, 0, 1400, 600), at(3, 2000, 0, 1000, 600), at(4, 2000, 0, 1000, 600, 3)}, {}},
         {{main, at(2, 1000, 0, 1400, 600), at(3, 2400, 0, 1000, 600), at(4, 2400, 0, 1000, 600, 3)}, {}}},
    };
}

TEST(LayoutRules, ChangesSettleWithoutOverlapsAndWithoutStrays) {
    for (const auto& c : layoutCases()) {
        SCOPED_TRACE(c.name);
        const auto result = sim::settled(c.before, c.changed);
        EXPECT_EQ(result, c.expected);
        EXPECT_TRUE(sim::overlaps(result).empty());
    }
}

TEST(LayoutRules, OverlapsNameThePairsButNotMirrorsOrTouchingEdges) {
    const Arrangement sound{{at(1, 0, 0, 1000, 600), at(2, 1000, 0, 1000, 600), at(3, 1000, 0, 800, 600, 2)},
                            {linked(7, 1, 2000, 0, 500, 400), linked(7, 2, 2000, 0, 500, 400)}};
    EXPECT_TRUE(sim::overlaps(sound).empty());
    const Arrangement covered{{at(1, 0, 0, 1000, 600), at(2, 900, 0, 1000, 600)}, {linked(7, 1, 1800, 0, 500, 400)}};
    EXPECT_EQ(sim::overlaps(covered), (std::vector<std::pair<std::string, std::string>>{
                                          {"display 1", "display 2"}, {"display 2", "neighbour group 7"}}));
}

}  // namespace
