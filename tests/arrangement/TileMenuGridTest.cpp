#include "tests/arrangement/ArrangementFixture.h"

#include "arrangement/ArrangementView.h"

#include "platform/sim/ScenarioLoader.h"
#include "platform/zentra/core/Driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// A right-click anywhere on a tile, checked against what the canvas draws: wherever a tile
// shows, the click opens a menu, and it is the menu of the frontmost tile drawn there,
// whatever lies in front that draws nothing (the clear strip that carries the menu bar over
// the main tile's top). Points on a lattice over every tile, after the layouts a person
// reaches with an option-drag of one display onto another.
namespace displays {
namespace {

using namespace std::chrono_literals;
using zentra::Driver;
using zentra::Node;
using zentra::Query;

// A tile as drawn: its identifier and frame, in the order the canvas paints them.
struct DrawnTile {
    std::string identifier;
    zentra::Rect frame;
};

void collectDrawnTiles(const Node& node, std::vector<DrawnTile>& tiles) {
    if (node.state.isHidden) return;
    if (node.accessibility->identifier.starts_with("display-")) {
        tiles.push_back({node.accessibility->identifier, node.frame});
        return;
    }
    for (const Node* child : zentra::paintOrder(node)) collectDrawnTiles(*child, tiles);
}

// Whether the point lies where the frames alone do not tell what shows: on a tile's edge,
// or within a rounded corner's radius of one of its corners.
bool nearOutline(zentra::Point p, const std::vector<DrawnTile>& tiles) {
    constexpr double kEdge = 1, kCorner = 6;
    for (const auto& tile : tiles) {
        const auto& f = tile.frame;
        for (const double x : {f.minX(), f.maxX()}) {
            for (const double y : {f.minY(), f.maxY()}) {
                if (std::abs(p.x - x) < kCorner && std::abs(p.y - y) < kCorner) return true;
            }
        }
        const bool alongX = p.x > f.minX() - kEdge && p.x < f.maxX() + kEdge;
        const bool alongY = p.y > f.minY() - kEdge && p.y < f.maxY() + kEdge;
        if ((alongY && std::min(std::abs(p.x - f.minX()), std::abs(p.x - f.maxX())) < kEdge) ||
            (alongX && std::min(std::abs(p.y - f.minY()), std::abs(p.y - f.maxY())) < kEdge)) {
            return true;
        }
    }
    return false;
}

struct Case {
    const char* what;
    const char* scenario;                                       // a file under scenarios/
    std::optional<std::pair<DisplayID, DisplayID>> optionDrag;  // this display's tile onto that one's
};

class TileMenuGridTest : public ArrangementTest {
protected:
    static sim::Scenario scenarioNamed(const std::string& name) {
        auto loaded = sim::loadScenarioFile(std::filesystem::path(ARRANGEMENT_SCENARIOS_DIR) / (name + ".json"));
        EXPECT_TRUE(loaded.hasValue()) << name;
        return loaded ? *loaded : sim::defaultScenario();
    }

    // The identifier of the tile whose menu is open, "" for none.
    static std::string openMenuOwner(Driver& driver) {
        for (const auto* layer : driver.graph().layers()) {
            if (layer->kind != zentra::LayerKind::menu) continue;
            const Node* presenter = driver.node(layer->presenter);
            return presenter ? presenter->accessibility->identifier : "?";
        }
        return "";
    }
};

TEST_F(TileMenuGridTest, ARightClickOpensTheMenuOfTheFrontmostTileDrawnThere) {
    for (const Case& c : {
             Case{"the main tile under the menu-bar strip", "default", std::nullopt},
             Case{"a larger display mirrored onto the main one", "default", std::pair{DisplayID{2}, DisplayID{1}}},
             Case{"a small main monitor mirroring a large one, its middle under the strip", "small-monitor-between",
                  std::pair{DisplayID{2}, DisplayID{1}}},
         }) {
        SCOPED_TRACE(c.what);
        startArrangement(scenarioNamed(c.scenario));
        Driver driver(zentra::View(ArrangementView{}), {600, 300});
        driver.settle();
        if (c.optionDrag) {
            const auto frameOf = [&](DisplayID id) {
                return driver.require(Query::identifier("display-" + std::to_string(id))).frame;
            };
            const zentra::Point from = frameOf(c.optionDrag->first).center();
            const zentra::Point onto = frameOf(c.optionDrag->second).center();
            driver.drag({from, {(from.x + onto.x) / 2, (from.y + onto.y) / 2}, onto}, zentra::Modifiers::option);
            advance(2s);
            runUntilIdle();
            driver.settle();
            ASSERT_TRUE(display(c.optionDrag->second)->isMirrored()) << driver.dump();
        }
        std::vector<DrawnTile> tiles;
        collectDrawnTiles(driver.graph().root(), tiles);
        ASSERT_FALSE(tiles.empty());
        std::vector<std::string> wrong;
        constexpr int kLattice = 5;
        for (const auto& tile : tiles) {
            for (int i = 0; i < kLattice; ++i) {
                for (int j = 0; j < kLattice; ++j) {
                    const zentra::Point p{tile.frame.minX() + tile.frame.width * (i + 0.5) / kLattice,
                                          tile.frame.minY() + tile.frame.height * (j + 0.5) / kLattice};
                    if (nearOutline(p, tiles)) continue;
                    std::string frontmost;
                    for (const auto& drawn : tiles) {
                        if (drawn.frame.contains(p)) frontmost = drawn.identifier;
                    }
                    const zentra::MouseEvent click{p, zentra::MouseButton::right, zentra::Modifiers::none, 1};
                    driver.graph().mouseDown(click);
                    driver.graph().mouseUp(click);
                    driver.settle();
                    if (const std::string opened = openMenuOwner(driver); opened != frontmost) {
                        std::ostringstream line;
                        line << "(" << p.x << ", " << p.y << "): " << frontmost << " shows, the menu opened is "
                             << (opened.empty() ? "none" : opened);
                        wrong.push_back(line.str());
                    }
                    while (driver.dismissTopLayer(zentra::DismissPath::toolkit)) {
                    }
                }
            }
        }
        if (!wrong.empty()) ADD_FAILURE() << wrong.size() << " points, the first " << wrong.front();
    }
}

}  // namespace
}  // namespace displays
