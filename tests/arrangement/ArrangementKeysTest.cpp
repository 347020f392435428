#include "tests/arrangement/ArrangementFixture.h"

#include "arrangement/ArrangementCanvas.h"
#include "arrangement/ArrangementGeometry.h"
#include "arrangement/ArrangementSheet.h"
#include "core/Display.h"
#include "core/DisplaysManager.h"

#include "platform/morvane/DisplayControl.h"
#include "platform/sim/DisplayRules.h"
#include "platform/sim/Machine.h"
#include "platform/sim/ScenarioLoader.h"
#include "platform/zentra/core/Driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The arrangement sheet worked by the keyboard alone, as a table of key sequences on several
// layouts. After every press: a tile moved at most one step along its arrow (and no other
// tile moved), and the displays' roles (which carries the menu bar, which mirrors which, which
// linked devices are there) changed only where the sequence chose an item of a menu.
namespace displays {
namespace {

using namespace std::chrono_literals;
using zentra::Driver;
using zentra::Key;
using zentra::Query;

enum class Act : std::uint8_t { up, down, left, right, space, enter, escape, tab, unplug };

struct Step {
    Act act;
    int times = 1;
    // unplug: the display that leaves.
    DisplayID displayID = 0;
    // The press chooses an item of an open menu other than its checked one.
    bool choice = false;
};

struct KeyCase {
    const char* name;
    const char* layout;  // a scenario file, or "64" for a grid of 8 x 8 displays
    DisplayID tile;      // the tile focused first
    std::vector<Step> steps;
    // Afterwards: whether the tile's display moved, and whether a menu is open.
    bool moved;
    bool menuOpen = false;
};

sim::Scenario gridOf64() {
    sim::Scenario scenario;
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
            sim::DisplaySpec display;
            display.id = row * 8 + column + 1;
            display.name = "Panel " + std::to_string(display.id);
            display.bounds = JvRectMake(1920.0 * column, 1080.0 * row, 1920, 1080);
            scenario.displays.push_back(display);
        }
    }
    return scenario;
}

sim::Scenario layout(const std::string& name) {
    if (name == "64") return gridOf64();
    auto loaded = sim::loadScenarioFile(std::filesystem::path(ARRANGEMENT_SCENARIOS_DIR) / (name + ".json"));
    EXPECT_TRUE(loaded.hasValue()) << name;
    return loaded ? *loaded : sim::defaultScenario();
}

// What the displays are to each other: the roles only a choice may change.
struct Roles {
    std::optional<std::int32_t> menuBar;
    std::map<std::int32_t, std::optional<std::int32_t>> mirrorSources;
    std::vector<DisplayID> linked;
    friend bool operator==(const Roles&, const Roles&) = default;
};

std::optional<KeyDirection> directionOf(Act act) {
    switch (act) {
        case Act::up: return KeyDirection::up;
        case Act::down: return KeyDirection::down;
        case Act::left: return KeyDirection::left;
        case Act::right: return KeyDirection::right;
        default: return std::nullopt;
    }
}

Key keyOf(Act act) {
    switch (act) {
        case Act::up: return Key::up;
        case Act::down: return Key::down;
        case Act::left: return Key::left;
        case Act::right: return Key::right;
        case Act::space: return Key::space;
        case Act::enter: return Key::returnKey;
        case Act::escape: return Key::escape;
        default: return Key::tab;
    }
}

class ArrangementKeysTest : public ArrangementTest {
protected:
    Roles roles() {
        Roles roles;
        {
            const auto lock = machine()->lock();
            const auto& displays = machine()->world().displays();
            roles.menuBar = sim::menuBarDisplay(displays);
            for (const auto& display : displays) roles.mirrorSources[display.id] = sim::mirrorSource(displays, display);
        }
        for (const auto& [displayID, display] : manager().allDisplaysMap()) {
            if (display->remoteDisplay()) roles.linked.push_back(displayID);
        }
        return roles;
    }
    // Where each tile is drawn: its laid-out place moved by its offsets.
    std::map<DisplayID, JvPoint> shownPlaces() {
        std::map<DisplayID, JvPoint> places;
        for (const auto& proxy : model().proxyList()) {
            const JvPoint offset = proxy->tileOffset();
            places[proxy->id()] = {proxy->proxyRect().origin.x + offset.x, proxy->proxyRect().origin.y + offset.y};
        }
        return places;
    }
    static Roles without(Roles roles, DisplayID gone) {
        roles.mirrorSources.erase(gone);
        return roles;
    }
};

// A step of one press along `direction` for a tile of `size`, with the snapping's reach: the
// tile goes forwards by no more than that, and across the arrow by no more than `sidestep`
// (one display point: a tile that meets a neighbour at a corner shares its edge by that much).
void expectAtMostOneStep(JvPoint before, JvPoint after, JvSize size, KeyDirection direction, double sidestep) {
    const JvSize step = keyboardStep(size, direction);
    const double dx = after.x - before.x, dy = after.y - before.y;
    const bool across = step.width != 0;
    const double along = across ? dx * (step.width > 0 ? 1 : -1) : dy * (step.height > 0 ? 1 : -1);
    const double sideways = across ? dy : dx;
    const double reach = std::abs(across ? step.width : step.height) + kSnapThreshold;
    EXPECT_LE(std::abs(sideways), sidestep + 1e-9) << "moved across its arrow";
    EXPECT_GE(along, -1e-9) << "moved against its arrow";
    EXPECT_LT(along, reach) << "moved further than a step";
}

TEST_F(ArrangementKeysTest, EveryPressMovesATileAtMostOneStepAndOnlyAChoiceChangesARole) {
    using enum Act;
    const KeyCase cases[] = {
        // The TV, left of the built-in display, pushed right into it: nothing moves, and the
        // presses leave nothing behind (a later press does not throw the tile).
        {"default: push into a neighbour", "default", 3, {{right, 24}, {up, 1}, {space}}, true},
        {"default: push into a neighbour, put back", "default", 3, {{right, 24}, {escape}}, false},
        // Up the built-in display's left edge and past its corner: the tile stops there.
        {"default: past a corner", "default", 3, {{up, 40}, {space}}, true},
        // Round the corner: up past it, then right along the top edge.
        {"default: round a corner", "default", 3, {{up, 40}, {right, 10}, {space}}, true},
        // Escape puts the tile back and keeps the focus: the next arrow takes the same tile.
        {"default: escape, then on", "default", 2, {{down, 3}, {escape}, {down, 2}, {escape}}, false},
        // Space opens the tile's menu on its checked item; Return keeps it. Escape closes a
        // menu; Down and Return choose the item after the checked one.
        {"default: menu by space, return", "default", 1, {{space}, {enter}}, false},
        {"default: the TV's menu by space, return", "default", 3, {{space}, {enter}}, false},
        {"default: the tablet's menu by space, return", "default", -1, {{space}, {enter}}, false},
        {"default: escape in a menu, then arrows", "default", 3, {{space}, {escape}, {down, 3}, {space}}, true},
        {"default: a choice", "default", 3, {{space}, {down}, {enter, 1, 0, true}}, true},
        // Unplugged while a tile is held, or while a menu is open.
        {"default: unplug another while held", "default", 3, {{down, 2}, {unplug, 1, 2}, {down, 2}, {space}}, true},
        {"default: unplug with a menu open", "default", 3, {{space}, {unplug, 1, 3}}, false},
        {"default: unplug another with a menu open", "default", 1, {{space}, {unplug, 1, 2}, {down}, {escape}}, false},
        // The L-shape: the 4K monitor pushed left into the desk monitor, then down past the
        // lower monitor's corner.
        {"L-shape: push into a neighbour", "l-shape", 2, {{left, 20}, {space}}, false},
        {"L-shape: past a corner", "l-shape", 2, {{down, 30}, {left, 20}, {space}}, true},
        {"L-shape: menu, escape, arrows", "l-shape", 3, {{space}, {escape}, {right, 12}, {escape}}, false},
        // Eight displays in a wall of 4 x 2: panel 8, at its lower right corner, pushed into
        // its neighbour, out along the wall's edge and round its corner.
        {"eight displays: push into a neighbour", "eight-displays", 8, {{left, 20}, {right, 20}, {space}}, true},
        {"eight displays: round a corner", "eight-displays", 8, {{down, 12}, {left, 12}, {up, 12}, {space}}, true},
        {"eight displays: unplug while held",
         "eight-displays",
         8,
         {{down, 3}, {unplug, 1, 2}, {down, 3}, {escape}},
         false},
        // 64 displays in a grid: a middle panel has neighbours on every side.
        {"64: push into every neighbour", "64", 28, {{up, 6}, {right, 6}, {down, 6}, {left, 6}, {space}}, false},
        {"64: out of the corner cell and along", "64", 64, {{down, 4}, {left, 12}, {escape}}, false},
        {"64: a corner cell out and dropped", "64", 64, {{right, 4}, {up, 12}, {space}}, true},
        {"64: menu by space, return", "64", 10, {{space}, {enter}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startArrangement(layout(c.layout));
        bool presented = true;
        Driver driver(zentra::View(ArrangementSheet{
                          zentra::Binding<bool>([&] { return presented; }, [&](bool value) { presented = value; })}),
                      {700, 500});
        driver.settle();
        const auto tileQuery = Query::identifier("display-" + std::to_string(c.tile));
        driver.focus(tileQuery);
        ASSERT_EQ(driver.graph().focusedIdentity(), driver.find(tileQuery));
        const JvRect before = display(c.tile)->screenRect();
        Roles expected = roles();
        int press = 0;
        for (const auto& step : c.steps) {
            for (int i = 0; i < step.times; ++i, ++press) {
                SCOPED_TRACE("press " + std::to_string(press));
                if (step.act == unplug) {
                    sim::unplug(step.displayID);
                    advance(1s);
                    driver.settle();
                    expected = without(expected, step.displayID);
                    EXPECT_EQ(roles(), expected);
                    continue;
                }
                const auto placesBefore = shownPlaces();
                const auto held = tile(c.tile);
                driver.press(keyOf(step.act));
                if (const auto direction = directionOf(step.act)) {
                    const auto placesAfter = shownPlaces();
                    ASSERT_EQ(placesAfter.size(), placesBefore.size());
                    for (const auto& [displayID, place] : placesAfter) {
                        if (displayID == c.tile || (held && held->deviceIsRemote())) continue;
                        EXPECT_EQ(place, placesBefore.at(displayID)) << "display " << displayID << " moved";
                    }
                    if (held) {
                        expectAtMostOneStep(placesBefore.at(c.tile), placesAfter.at(c.tile), held->dragRect().size,
                                            *direction, model().currentScale());
                    }
                }
                advance(1s);
                driver.settle();
                if (step.choice) {
                    EXPECT_NE(roles(), expected) << "the choice changed nothing";
                    expected = roles();
                } else {
                    EXPECT_EQ(roles(), expected);
                }
            }
        }
        const auto& layers = driver.presented();
        EXPECT_EQ(std::any_of(layers.begin(), layers.end(),
                              [](const auto& layer) { return layer.kind == zentra::LayerKind::menu; }),
                  c.menuOpen);
        EXPECT_TRUE(presented) << "Return went to \"Done\"";
        if (display(c.tile)) {
            EXPECT_EQ(display(c.tile)->screenRect() != before, c.moved);
            EXPECT_EQ(driver.graph().focusedIdentity(), driver.find(tileQuery)) << "the tile lost the focus";
        }
        EXPECT_FALSE(model().updatesPaused());
        EXPECT_TRUE(messages(ulog::Level::error).empty()) << messages(ulog::Level::error).front();
    }
}

}  // namespace
}  // namespace displays
