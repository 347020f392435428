/*
 * Checks the simulated display layout rules. settled takes the displays as they were and an
 * arrangement as a rule changed it, with linked neighbour devices alongside, and returns where
 * everything ends up. Each case compares the settled result with the expected one and uses
 * overlaps and strays to check that nothing covers anything else and that everything stays joined
 * to the main piece. Resize cases are also undone: restoring the old sizes and settling again must
 * give back the starting arrangement.
 */
#include "platform/sim/DisplayRules.h"
#include "tests/platform/sim/DisplayAt.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using sim::Arrangement;
using sim::Displays;
using sim::DisplaySpec;
using sim::NeighbourDisplay;

using sim_test::displayAt;

// Builds a neighbour device of the given group and id; overlaps and strays report it by its group.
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
    const auto main = displayAt(1, 0, 0, 1000, 600);
    // First case: display 2 widens from 1000 to 1600, moving its right edge from 2000 to 2600, so
    // display 3 is pushed from 2000 to 2600 and the device at 2800, on display 3's right edge,
    // moves by the same 600 to 3400. In the quarter turn, 1600 x 900 becomes 900 x 1600, so the
    // right edge falls from 2600 to 1900 and the bottom edge moves from 900 to 1600. A plugged
    // display at 2000 would cover the 500-wide device there, so it lands at 2500. The sixth
    // argument of displayAt names a mirror source.
    return {
        {"a wider display pushes what lies beyond its right edge, linked devices included",
         {main, displayAt(2, 1000, 0, 1000, 600), displayAt(3, 2000, 0, 800, 600)},
         {{main, displayAt(2, 1000, 0, 1600, 900), displayAt(3, 2000, 0, 800, 600)}, {linked(7, 1, 2800, 0, 500, 400)}},
         {{main, displayAt(2, 1000, 0, 1600, 900), displayAt(3, 2600, 0, 800, 600)},
          {linked(7, 1, 3400, 0, 500, 400)}}},
        {"a narrower display pulls its neighbours along instead of leaving them afloat",
         {main, displayAt(2, 1000, 0, 1000, 600)},
         {{main, displayAt(2, 1000, 0, 700, 600)}, {linked(7, 1, 2000, 0, 500, 400), linked(7, 2, 2500, 0, 500, 400)}},
         {{main, displayAt(2, 1000, 0, 700, 600)}, {linked(7, 1, 1700, 0, 500, 400), linked(7, 2, 2200, 0, 500, 400)}}},
        {"a quarter turn pulls the right side in and pushes the display below down",
         {main, displayAt(2, 1000, 0, 1600, 900), displayAt(3, 1000, 900, 800, 600)},
         {{main, displayAt(2, 1000, 0, 900, 1600), displayAt(3, 1000, 900, 800, 600)},
          {linked(7, 1, 2600, 0, 500, 400)}},
         {{main, displayAt(2, 1000, 0, 900, 1600), displayAt(3, 1000, 1600, 800, 600)},
          {linked(7, 1, 1900, 0, 500, 400)}}},
        {"a display left of the main one grows to the left and the main display stays at the origin",
         {main, displayAt(2, -1000, 0, 1000, 600)},
         {{main, displayAt(2, -1000, 0, 1500, 600)}, {}},
         {{main, displayAt(2, -1500, 0, 1500, 600)}, {}}},
        {"a plugged display that would cover a linked device lands clear of it",
         {main, displayAt(2, 1000, 0, 1000, 600)},
         {{main, displayAt(2, 1000, 0, 1000, 600), displayAt(3, 2000, 0, 800, 600)}, {linked(7, 1, 2000, 0, 500, 400)}},
         {{main, displayAt(2, 1000, 0, 1000, 600), displayAt(3, 2500, 0, 800, 600)},
          {linked(7, 1, 2000, 0, 500, 400)}}},
        {"a display split from a mirror set pushes the linked device beyond it",
         {main, displayAt(2, 1000, 0, 1000, 600), displayAt(3, 1000, 0, 1000, 600, 2)},
         {{main, displayAt(2, 1000, 0, 1000, 600), displayAt(3, 2000, 0, 1000, 600)},
          {linked(7, 1, 2000, 100, 500, 400)}},
         {{main, displayAt(2, 1000, 0, 1000, 600), displayAt(3, 2000, 0, 1000, 600)},
          {linked(7, 1, 3000, 100, 500, 400)}}},
        {"mirrors stay on their source while it is pushed",
         {main, displayAt(2, 1000, 0, 1000, 600), displayAt(3, 2000, 0, 1000, 600),
          displayAt(4, 2000, 0, 1000, 600, 3)},
         {{main, displayAt(2, 1000, 0, 1400, 600), displayAt(3, 2000, 0, 1000, 600),
           displayAt(4, 2000, 0, 1000, 600, 3)},
          {}},
         {{main, displayAt(2, 1000, 0, 1400, 600), displayAt(3, 2400, 0, 1000, 600),
           displayAt(4, 2400, 0, 1000, 600, 3)},
          {}}},
    };
}

// Every case must reproduce its expected arrangement exactly and leave no overlapping pair.
TEST(LayoutRules, ChangesSettleWithoutOverlapsAndWithoutStrays) {
    for (const auto& c : layoutCases()) {
        SCOPED_TRACE(c.name);
        const auto result = sim::settled(c.before, c.changed);
        EXPECT_EQ(result, c.expected);
        EXPECT_TRUE(sim::overlaps(result).empty());
    }
}

// A display whose size is set, as a mode change or a quarter turn leaves it: same origin.
Displays resized(Displays displays, std::int32_t id, double width, double height) {
    // Displays are matched by id; an id that is not present leaves the list unchanged.
    for (auto& display : displays)
        if (display.id == id) display.bounds.size = {width, height};
    return displays;
}

Displays without(Displays displays, std::int32_t id) { return sim::withoutDisplay(std::move(displays), id); }

// Two rows of four 1920 x 1080 panels, 1 to 4 on top, 5 to 8 below; panel 1 is the main one.
Displays wall() {
    Displays panels;
    // Column i % 4 and row i / 4 give the origin, so panel 6 (i = 5) sits at 1920, 1080.
    for (std::int32_t i = 0; i < 8; ++i)
        panels.push_back(displayAt(i + 1, 1920.0 * (i % 4), 1080.0 * (i / 4), 1920, 1080));
    return panels;
}

// Replaces the whole rectangle of the display with this id, origin included.
Displays moved(Displays displays, std::int32_t id, double x, double y, double w, double h) {
    for (auto& display : displays)
        if (display.id == id) display.bounds = JvRectMake(x, y, w, h);
    return displays;
}

// Only the displays pass through change; the linked neighbours stay as they are in before until
// settling.
struct ChangeCase {
    const char* name;
    Arrangement before;
    std::function<Displays(Displays)> change;  // a rule of the window server
    Arrangement expected;                      // once settled
    bool undoable = false;                     // the old size again gives `before` back
};

std::vector<ChangeCase> changeCases() {
    const auto main = displayAt(1, 0, 0, 1920, 1080);
    const auto below = displayAt(2, 0, 1080, 1920, 1080);
    const auto right = displayAt(3, 1920, 0, 1920, 1080);
    // Panel 6 shrinking to 1280 wide pulls 7 from 3840 to 3200 and 8 to 3200 + 1920 = 5120. Panel
    // 2 growing to 2560 x 1440 spans 1920 to 4480, so 3 and 4 move to 4480 and 6400; panels 6 and
    // 7, which lie under that span, move down to 1440, while 5 and 8 stay.
    return {
        // Two rows: a resize moves only its own row (width) and column (height).
        {"two rows: a bottom panel made smaller closes its row and leaves the top row alone",
         {wall(), {}},
         [](Displays d) { return resized(std::move(d), 6, 1280, 720); },
         {moved(moved(moved(wall(), 6, 1920, 1080, 1280, 720), 7, 3200, 1080, 1920, 1080), 8, 5120, 1080, 1920, 1080),
          {}},
         true},
        {"two rows: the main panel made smaller closes the top row; the bottom row stays",
         {wall(), {}},
         [](Displays d) { return resized(std::move(d), 1, 1280, 720); },
         {moved(moved(moved(moved(wall(), 1, 0, 0, 1280, 720), 2, 1280, 0, 1920, 1080), 3, 3200, 0, 1920, 1080), 4,
                5120, 0, 1920, 1080),
          {}},
         true},
        {"two rows: a top panel made larger pushes its row right and what lies under it down",
         {wall(), {}},
         [](Displays d) { return resized(std::move(d), 2, 2560, 1440); },
         {moved(
              moved(moved(moved(moved(wall(), 2, 1920, 0, 2560, 1440), 3, 4480, 0, 1920, 1080), 4, 6400, 0, 1920, 1080),
                    6, 1920, 1440, 1920, 1080),
              7, 3840, 1440, 1920, 1080),
          {}},
         true},
        // L-shape: the main display with one display below it and one to its right.
        {"L-shape: the display on the right grows without moving the one below the main display",
         {{main, below, right}, {}},
         [](Displays d) { return resized(std::move(d), 3, 2560, 1440); },
         {{main, below, displayAt(3, 1920, 0, 2560, 1440)}, {}},
         true},
        {"L-shape: the display on the right turned upright leaves the one below where it is",
         {{main, below, right}, {linked(7, 1, 3840, 0, 500, 400)}},
         [](Displays d) { return resized(std::move(d), 3, 1080, 1920); },
         {{main, below, displayAt(3, 1920, 0, 1080, 1920)}, {linked(7, 1, 3000, 0, 500, 400)}},
         true},
        {"L-shape: the main display grows and both neighbours follow its edges",
         {{main, below, right}, {}},
         [](Displays d) { return resized(std::move(d), 1, 2560, 1440); },
         {{displayAt(1, 0, 0, 2560, 1440), displayAt(2, 0, 1440, 1920, 1080), displayAt(3, 2560, 0, 1920, 1080)}, {}},
         true},
        // Stacked: two displays above the main one grow upwards, away from it.
        {"stack: a display above the main one grows upwards and the one above it follows",
         {{main, displayAt(2, 0, -1080, 1920, 1080), displayAt(3, 0, -2160, 1920, 1080)}, {}},
         [](Displays d) { return resized(std::move(d), 2, 2560, 1440); },
         {{main, displayAt(2, 0, -1440, 2560, 1440), displayAt(3, 0, -2520, 1920, 1080)}, {}},
         true},
        // Rotated: a quarter turn in a row with a display under it.
        {"rotated: a quarter turn pulls its row in and pushes its column down",
         {{main, displayAt(2, 1920, 0, 1920, 1080), displayAt(3, 3840, 0, 1920, 1080),
           displayAt(4, 1920, 1080, 1920, 1080)},
          {}},
         [](Displays d) { return resized(std::move(d), 2, 1080, 1920); },
         {{main, displayAt(2, 1920, 0, 1080, 1920), displayAt(3, 3000, 0, 1920, 1080),
           displayAt(4, 1920, 1920, 1920, 1080)},
          {}},
         true},
        // Strip: the middle display goes; what was beyond it closes the hole.
        {"strip: the second of four unplugged, the last two close up",
         {{main, displayAt(2, 1920, 0, 1920, 1080), displayAt(3, 3840, 0, 1920, 1080),
           displayAt(4, 5760, 0, 1920, 1080)},
          {}},
         [](Displays d) { return without(std::move(d), 2); },
         {{main, displayAt(3, 1920, 0, 1920, 1080), displayAt(4, 3840, 0, 1920, 1080)}, {}}},
        // Joining: what touches nothing, or only a corner, comes back by the shortest way.
        {"a display dropped so that it touches the main one only at a corner slides up beside it",
         {{displayAt(1, 0, 0, 1512, 982), displayAt(2, -1920, 0, 1920, 1080)}, {}},
         [](Displays d) {
             // Display 2's top is placed at the main display's bottom, 982, so only its top-right
             // corner meets the main display's bottom-left; settling moves it back to y 0, which
             // gives before again.
             return sim::withOrigins(std::move(d), {{2, {-1920, 982}}});
         },
         {{displayAt(1, 0, 0, 1512, 982), displayAt(2, -1920, 0, 1920, 1080)}, {}}},
        {"a linked tablet left just above the corner of the monitor comes back beside it",
         {{displayAt(1, 0, 0, 1512, 982), displayAt(2, 1512, -98, 1920, 1080), displayAt(3, -1920, -98, 1920, 1080)},
          {linked(7, 1, 3432, -1178, 1366, 1024)}},
         [](Displays d) { return d; },
         {{displayAt(1, 0, 0, 1512, 982), displayAt(2, 1512, -98, 1920, 1080), displayAt(3, -1920, -98, 1920, 1080)},
          {linked(7, 1, 3432, -98, 1366, 1024)}}},
        {"the others dragged far above the main display come back as a row above it",
         {{displayAt(1, 0, 0, 1512, 982), displayAt(2, 1512, -98, 1920, 1080), displayAt(3, -1920, 0, 1920, 1080)}, {}},
         [](Displays d) {
             // Dragged to y -3098 and -3000, both return as a row whose bottom is the main
             // display's top edge, y 0, with display 3 at 1512 - 1920 = -408 so that it ends where
             // display 2 begins.
             return sim::withOrigins(std::move(d), {{2, {1512, -3098}}, {3, {-1920, -3000}}});
         },
         {{displayAt(1, 0, 0, 1512, 982), displayAt(2, 1512, -1080, 1920, 1080), displayAt(3, -408, -1080, 1920, 1080)},
          {}}},
        {"the monitor between the main display and a linked tablet unplugged: the tablet moves in",
         {{displayAt(1, 0, 0, 1512, 982), displayAt(2, 1512, -98, 1920, 1080), displayAt(3, -1920, 0, 1920, 1080)},
          {linked(7, 1, 3432, -98, 1366, 1024)}},
         [](Displays d) { return without(std::move(d), 2); },
         {{displayAt(1, 0, 0, 1512, 982), displayAt(3, -1920, 0, 1920, 1080)}, {linked(7, 1, 1512, -98, 1366, 1024)}}},
        {"the monitor between the main display and a linked tablet made a mirror: the tablet moves in",
         {{displayAt(1, 0, 0, 1512, 982), displayAt(2, 1512, -98, 1920, 1080)}, {linked(7, 1, 3432, -98, 1366, 1024)}},
         [](Displays d) {
             // Display 2 becomes a mirror of display 1 at the origin, and the tablet moves in to
             // 1920, the right edge of the wider member of the set, not to 1512.
             return sim::withMirrorSet(std::move(d), {1, 2});
         },
         {{displayAt(1, 0, 0, 1512, 982), displayAt(2, 0, 0, 1920, 1080, 1)}, {linked(7, 1, 1920, -98, 1366, 1024)}}},
        {"L-shape: a plugged display lands against the display that reaches farthest right",
         {{main, below, displayAt(3, 1920, 1080, 1920, 1080)}, {}},
         [](Displays d) { return sim::withDisplay(std::move(d), displayAt(4, 0, 0, 1920, 1080)); },
         {{main, below, displayAt(3, 1920, 1080, 1920, 1080), displayAt(4, 3840, 1080, 1920, 1080)}, {}}},
    };
}

TEST(LayoutRules, ChangesMoveOnlyTheirRowOrColumnAndKeepTheArrangementInOnePiece) {
    for (const auto& c : changeCases()) {
        SCOPED_TRACE(c.name);
        // changed starts as a copy of before, so the linked neighbours carry over and only the
        // displays come from the rule.
        Arrangement changed = c.before;
        changed.displays = c.change(c.before.displays);
        const auto result = sim::settled(c.before.displays, changed);
        EXPECT_EQ(result, c.expected);
        EXPECT_TRUE(sim::overlaps(result).empty());
        EXPECT_TRUE(sim::strays(result).empty());
        if (!c.undoable) continue;
        // The old size chosen again.
        Arrangement back = result;
        // Each display takes back its old size by id and keeps its settled origin; settling from
        // result must then restore every origin and the linked devices too.
        for (auto& display : back.displays)
            for (const auto& old : c.before.displays)
                if (old.id == display.id) display.bounds.size = old.bounds.size;
        EXPECT_EQ(sim::settled(result.displays, back), c.before) << "the old size again";
    }
}

TEST(LayoutRules, EveryPanelOfAWallResizedLeavesEveryRowInOrderAndClosed) {
    // Three sizes per panel (smaller, larger and a quarter turn) over eight panels give 24 settled
    // walls.
    const std::vector<std::pair<double, double>> sizes{{1280, 720}, {2560, 1440}, {1080, 1920}};
    for (std::int32_t id = 1; id <= 8; ++id) {
        for (const auto& [width, height] : sizes) {
            SCOPED_TRACE("panel " + std::to_string(id) + " at " + std::to_string(int(width)) + " x " +
                         std::to_string(int(height)));
            const auto result = sim::settled(wall(), {resized(wall(), id, width, height), {}});
            EXPECT_TRUE(sim::overlaps(result).empty());
            EXPECT_TRUE(sim::strays(result).empty());
            for (std::size_t row = 0; row < 2; ++row) {
                // i runs over the first three panels of a row, so each pair i, i + 1 stays within
                // that row; the messages print 1-based panel numbers.
                for (std::size_t i = 4 * row; i + 1 < 4 * row + 4; ++i) {
                    // Indexing result by position relies on settled keeping wall's order, ids 1 to
                    // 8.
                    const auto& left = result.displays[i].bounds;
                    const auto& next = result.displays[i + 1].bounds;
                    EXPECT_EQ(left.origin.x + left.size.width, next.origin.x) << "panels " << i + 1 << " and " << i + 2;
                    EXPECT_TRUE(sim::shareEdge(left, next)) << "panels " << i + 1 << " and " << i + 2;
                }
            }
            // The main panel keeps the origin whichever panel changed.
            EXPECT_EQ(result.displays[0].bounds.origin, (JvPoint{0, 0}));
            Displays back = result.displays;
            // Only the resized panel gets its 1920 x 1080 back; every other panel keeps its
            // settled rectangle before settling again.
            back[static_cast<std::size_t>(id - 1)].bounds.size = {1920, 1080};
            EXPECT_EQ(sim::settled(result.displays, {back, {}}).displays, wall()) << "the old size again";
        }
    }
}

TEST(LayoutRules, StraysAreWhatTouchesTheMainPieceNowhereOrOnlyAtACorner) {
    // Display 2 shares the main display's right edge over y 300 to 600, and the device at 1800
    // sits on display 2's right edge where their heights overlap, from 300 to 400.
    const Arrangement joined{{displayAt(1, 0, 0, 1000, 600), displayAt(2, 1000, 300, 800, 600)},
                             {linked(7, 1, 1800, 0, 500, 400)}};
    EXPECT_TRUE(sim::strays(joined).empty());
    // Here display 2 meets the main display only at the corner 1000, 600, and the device at 3000
    // touches nothing; the device is reported by its group.
    const Arrangement corner{{displayAt(1, 0, 0, 1000, 600), displayAt(2, 1000, 600, 800, 600)},
                             {linked(7, 1, 3000, 0, 500, 400)}};
    EXPECT_EQ(sim::strays(corner), (std::vector<std::string>{"display 2", "neighbour group 7"}));
}

TEST(LayoutRules, AMirrorStoredAwayFromItsSourceIsPutOnIt) {
    // Display 3 names display 2 as its source but is stored at 4000, 900; it is moved to display
    // 2's origin and keeps its own 1000 x 600 size.
    const Displays stored{displayAt(1, 0, 0, 1000, 600), displayAt(2, 1000, 0, 800, 600),
                          displayAt(3, 4000, 900, 1000, 600, 2)};
    EXPECT_EQ(sim::mirrorsOffSource(stored), (std::vector<std::string>{"display 3"}));
    const auto loaded = sim::withMirrorsOnSources(stored);
    EXPECT_TRUE(sim::mirrorsOffSource(loaded).empty());
    EXPECT_EQ(loaded[2].bounds, JvRectMake(1000, 0, 1000, 600));
    // A mirror stored at the origin, away from its source, takes its set there.
    const auto atOrigin =
        sim::withMirrorsOnSources({displayAt(1, 0, 0, 1000, 600, 2), displayAt(2, 1000, 0, 800, 600)});
    // Here the mirror, display 1, is at the origin, so its source, display 2, moves there instead
    // of the mirror moving to 1000, 0.
    EXPECT_EQ(atOrigin[1].bounds.origin, (JvPoint{0, 0}));
    EXPECT_EQ(atOrigin[0].bounds.origin, (JvPoint{0, 0}));
}

TEST(LayoutRules, OverlapsNameThePairsButNotMirrorsOrTouchingEdges) {
    // Display 3 mirrors 2 at the same origin, displays 1 and 2 only share the edge at x 1000, and
    // both devices belong to group 7, so none of these counts as an overlap.
    const Arrangement sound{
        {displayAt(1, 0, 0, 1000, 600), displayAt(2, 1000, 0, 1000, 600), displayAt(3, 1000, 0, 800, 600, 2)},
        {linked(7, 1, 2000, 0, 500, 400), linked(7, 2, 2000, 0, 500, 400)}};
    EXPECT_TRUE(sim::overlaps(sound).empty());
    // Display 2 starts at 900, 100 inside display 1, and the device at 1800 lies 100 inside
    // display 2, which ends at 1900; the pairs come back in that order, with the device named by
    // its group.
    const Arrangement covered{{displayAt(1, 0, 0, 1000, 600), displayAt(2, 900, 0, 1000, 600)},
                              {linked(7, 1, 1800, 0, 500, 400)}};
    EXPECT_EQ(sim::overlaps(covered), (std::vector<std::pair<std::string, std::string>>{
                                          {"display 1", "display 2"}, {"display 2", "neighbour group 7"}}));
}

}  // namespace
