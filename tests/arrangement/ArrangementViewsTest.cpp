/*
 * Drives the arrangement views through a zentra Driver on top of the ArrangementTest fixture. Each
 * test starts a simulated display set, builds either the canvas alone or the sheet that holds it
 * at a fixed size, settles it, and then acts as a person would, with pointer drags, hovers,
 * right-clicks and key presses. Checks go to the view graph (texts, labels, focus, presented
 * layers, evaluation counts of named view types) and back to the model, the displays' rectangles
 * and the fixture's journal and log. Some tests call MenuBarDrag's dragChanged directly, walking
 * the menu-bar strip through hovering, leaving and dropping without a pointer. The
 * evaluation-count tests use evaluationsOf to show which views run again when a parent or a layout
 * does.
 */
#include "tests/arrangement/ArrangementFixture.h"
#include "tests/support/Evaluations.h"

#include "arrangement/ArrangementCanvas.h"
#include "arrangement/ArrangementSheet.h"
#include "arrangement/ArrangementView.h"
#include "arrangement/DisplayTile.h"
#include "core/Display.h"
#include "core/DisplaysManager.h"

#include "platform/halcyra/HalcyraPart.h"
#include "platform/halcyra/ZqEvent.h"
#include "platform/sim/DisplayWorld.h"
#include "platform/zentra/core/Driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace displays {
namespace {

using namespace std::chrono_literals;
using zentra::Driver;
using zentra::Query;

// Adds two helpers. showCanvas builds and settles the canvas alone in a 600 × 300 window. centreOf
// finds a tile by its "display-<id>" identifier and returns the centre of its frame, where drags
// start.
class ArrangementViewsTest : public ArrangementTest {
protected:
    Driver showCanvas() {
        Driver driver(zentra::View(ArrangementView{}), {600, 300});
        driver.settle();
        return driver;
    }
    zentra::Point centreOf(const Driver& driver, DisplayID displayID) {
        const auto& node = driver.require(Query::identifier("display-" + std::to_string(displayID)));
        return {node.frame.midX(), node.frame.midY()};
    }
};

TEST_F(ArrangementViewsTest, TheSheetShowsItsTextsAndReturnClosesIt) {
    startArrangement(sim::rowOfDisplays(2));
    // The Binding reads and writes this local flag, so dismissing the sheet shows up as presented
    // turning false.
    bool presented = true;
    Driver driver(zentra::View(ArrangementSheet{
                      zentra::Binding<bool>([&] { return presented; }, [&](bool value) { presented = value; })}),
                  {700, 500});
    driver.settle();
    EXPECT_TRUE(driver.exists(Query::text("Arrange Displays")));
    EXPECT_TRUE(driver.exists(Query::text(
        "To rearrange displays, drag them to the desired position. To mirror displays, hold Option while dragging "
        "them on top of each other. To relocate the menu bar, drag it to a different display.")));
    EXPECT_TRUE(driver.exists(Query::label("Arrangement View")));
    // Return dismisses the sheet by writing false through the binding.
    driver.press(zentra::Key::returnKey);
    EXPECT_FALSE(presented);
}

TEST_F(ArrangementViewsTest, DraggingATileMovesItsDisplayAndSnapsItToTheEdge) {
    // A person's pointer rests on the tile before pressing it, which shows the tile's
    // popover; the press still picks the tile up.
    for (const bool restsFirst : {false, true}) {
        SCOPED_TRACE(restsFirst ? "pointer resting on the tile first" : "pressed at once");
        startArrangement(sim::rowOfDisplays(2));
        auto driver = showCanvas();
        const auto from = centreOf(driver, 2);
        // Resting first presents exactly one layer, the tile's popover, before the press.
        if (restsFirst) {
            driver.hoverAt(from);
            ASSERT_EQ(driver.presented().size(), 1u);
        }
        // Down by 50 and 2 points into display 1: it snaps back onto the edge.
        const double scale = model().currentScale();
        // The pointer moves 50 points down and 2 left in two steps. Snapping undoes the 2-point
        // overlap with display 1, so x stays 1920 while y becomes round(50 / scale) display
        // points.
        driver.drag({from, {from.x, from.y + 25}, {from.x - 2, from.y + 50}});
        EXPECT_EQ(display(2)->screenRect().origin, (JvPoint{1920, std::round(50 / scale)}));
        // After the drop, updates are no longer paused and no simulated window is left on screen.
        EXPECT_FALSE(model().updatesPaused());
        EXPECT_TRUE(sim::windowsOnScreen().empty());
    }
}

TEST_F(ArrangementViewsTest, ANarrowCanvasShrinksItsTilesIntoItsWidthAndDragsThemThere) {
    startArrangement(sim::rowOfDisplays(2));
    // At 260 points the canvas is narrower than kCanvasWidth, so the model shrinks the tiles until
    // each lies inside the canvas frame.
    Driver driver(zentra::View(ArrangementView{}), {260, 300});
    driver.settle();
    EXPECT_LT(model().canvasWidth(), kCanvasWidth);
    const zentra::Rect canvas = driver.require(Query::label("Arrangement View")).frame;
    for (const DisplayID id : {1, 2}) {
        const auto& tile = driver.require(Query::identifier("display-" + std::to_string(id))).frame;
        EXPECT_GE(tile.x, canvas.x) << id;
        EXPECT_LE(tile.maxX(), canvas.maxX()) << id;
    }
    // Down by 30 and 2 points into display 1, at the smaller scale: it snaps back onto the edge.
    const auto from = centreOf(driver, 2);
    const double scale = model().currentScale();
    // The drag is half as long, 30 points down, and the result is round(30 / scale) at the smaller
    // scale.
    driver.drag({from, {from.x, from.y + 15}, {from.x - 2, from.y + 30}});
    EXPECT_EQ(display(2)->screenRect().origin, (JvPoint{1920, std::round(30 / scale)}));
}

TEST_F(ArrangementViewsTest, AnOptionDragOntoAnotherTileMirrorsIt) {
    startArrangement(sim::rowOfDisplays(2));
    auto driver = showCanvas();
    const auto from = centreOf(driver, 1);
    const auto onto = centreOf(driver, 2);
    // With Option held through the drag from display 1's centre onto display 2's, exactly one
    // mirror set is created.
    driver.drag({from, {(from.x + onto.x) / 2, from.y}, onto}, zentra::Modifiers::option);
    EXPECT_EQ(journalCount("createMirrorSet"), 1u);
}

TEST_F(ArrangementViewsTest, TheMenuBarIsPickedUpHoveredAndDroppedOnAnotherTile) {
    startArrangement(sim::rowOfDisplays(2));
    auto driver = showCanvas();
    // The menu-bar strip is its own node, found by the identifier "MenuBar"; the drag starts at
    // its centre.
    const auto& strip = driver.require(Query::identifier("MenuBar"));
    const zentra::Point from{strip.frame.midX(), strip.frame.midY()};
    const auto onto = centreOf(driver, 2);
    driver.drag({from, {from.x + 20, from.y + 5}, onto});
    EXPECT_EQ(countMessages("Picked up menubar from display: Display 1"), 1u);
    EXPECT_EQ(countMessages("Dropped menubar on display: Display 2"), 1u);
    // Dropping on display 2 makes it main: it moves to (0, 0) and display 1 moves to −1920.
    EXPECT_EQ(display(2)->screenRect().origin, (JvPoint{0, 0}));
    EXPECT_EQ(display(1)->screenRect().origin, (JvPoint{-1920, 0}));
}

TEST_F(ArrangementViewsTest, TheMenuBarDroppedOnItsOwnTileChangesNothing) {
    startArrangement(sim::rowOfDisplays(2));
    // MenuBarDrag is driven directly here. As the calls below use it, dragChanged takes a
    // position, a second pair, and a flag that is true while moving and false to drop.
    auto drag = std::make_shared<MenuBarDrag>(_model);
    drag->setMainScreenProxy(findMainTile(model()));
    const JvPoint inside = {tile(1)->proxyRect().origin.x + 5, tile(1)->proxyRect().origin.y + 5};
    // Picking the strip up over its own tile shows hoverState; dropping it there restores hasMenu
    // and begins no configuration.
    drag->dragChanged(inside, {1, 1}, true);
    EXPECT_EQ(tile(1)->menuBarStyle(), MenuBarStyle::hoverState);
    drag->dragChanged(inside, {2, 2}, true);
    drag->dragChanged(inside, {2, 2}, false);
    EXPECT_EQ(tile(1)->menuBarStyle(), MenuBarStyle::hasMenu);
    EXPECT_FALSE(manager().isChangingConfiguration());

    // Onto display 2, then off every tile: the menu bar stays where it was.
    const JvPoint onTwo = {tile(2)->proxyRect().origin.x + 5, tile(2)->proxyRect().origin.y + 5};
    drag->dragChanged(inside, {1, 1}, true);
    // Moving onto display 2 takes the mark off tile 1 and shows the hover state on tile 2.
    drag->dragChanged(onTwo, {1, 1}, true);
    EXPECT_EQ(tile(1)->menuBarStyle(), MenuBarStyle::noMenu);
    EXPECT_EQ(tile(2)->menuBarStyle(), MenuBarStyle::hoverState);
    // Leaving every tile leaves tile 2 with hadMenu and points the target back at tile 1. The drop
    // then keeps display 1 main, and the set-main message is logged once in the whole test, on
    // this drop.
    drag->dragChanged({-50, -50}, {1, 1}, true);
    EXPECT_EQ(tile(2)->menuBarStyle(), MenuBarStyle::hadMenu);
    EXPECT_EQ(drag->targetProxy(), tile(1));
    drag->dragChanged({-50, -50}, {1, 1}, false);
    EXPECT_EQ(display(1)->screenRect().origin, (JvPoint{0, 0}));
    EXPECT_EQ(countMessages("Set the main display to: Display 1"), 1u);
}

// One row per case: the trace name, whether the strip leaves every tile before the relayout, and
// which display should sit at (0, 0) once the drop settles.
struct StripRelayoutCase {
    std::string_view name;
    bool leavesEveryTile;  // the strip is moved off every tile before the relayout
    DisplayID mainAfterwards;
};

TEST_F(ArrangementViewsTest, AStripHeldThroughARelayoutDropsWhereItWasHeld) {
    const StripRelayoutCase cases[] = {
        {"held over display 2", false, 2},
        {"held off every tile, having left display 2", true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startArrangement(sim::rowOfDisplays(2));
        auto drag = std::make_shared<MenuBarDrag>(_model);
        drag->setMainScreenProxy(findMainTile(model()));
        const JvPoint onOne = {tile(1)->proxyRect().origin.x + 5, tile(1)->proxyRect().origin.y + 5};
        const JvPoint onTwo = {tile(2)->proxyRect().origin.x + 5, tile(2)->proxyRect().origin.y + 5};
        drag->dragChanged(onOne, {1, 1}, true);
        drag->dragChanged(onTwo, {1, 1}, true);
        if (c.leavesEveryTile) drag->dragChanged({-50, -50}, {1, 1}, true);
        // A relayout gives every tile its display's own mark again.
        model().layoutProxies(model().rebuildProxyList());
        // If the relayout did not reset tile 1's mark, this stops the case here, since the drop
        // below is meant to happen after that reset.
        ASSERT_EQ(tile(1)->menuBarStyle(), MenuBarStyle::hasMenu);
        // The drop repeats the last position the strip was held at, onTwo or off every tile. The
        // outcome then rests on where it was held, even though the relayout has reset the tiles'
        // marks.
        drag->dragChanged(c.leavesEveryTile ? JvPoint{-50, -50} : onTwo, {1, 1}, false);
        runUntilIdle();
        // runUntilIdle and a second of clock let the configuration and any delayed layout finish
        // before the origin is read.
        advance(1s);
        EXPECT_EQ(display(c.mainAfterwards)->screenRect().origin, (JvPoint{0, 0}));
    }
}

TEST_F(ArrangementViewsTest, TilesTakeTheFocusInReadingOrderAndMoveByArrowAsByADrag) {
    // Display 3 stands below display 1, display 2 right of display 1: the reading order is
    // 1, 2, then 3.
    auto scenario = sim::rowOfDisplays(3);
    // Display 3 is placed at (0, 1080), right under display 1.
    scenario.displays[2].bounds.origin = JvPoint{0, 1080};
    startArrangement(scenario);
    bool presented = true;
    Driver driver(zentra::View(ArrangementSheet{
                      zentra::Binding<bool>([&] { return presented; }, [&](bool value) { presented = value; })}),
                  {700, 500});
    driver.settle();
    // focusedIs compares the graph's focused identity with the node that the query finds.
    const auto focusedIs = [&](const Query& query) { return driver.graph().focusedIdentity() == driver.find(query); };
    std::vector<Query> stops;
    for (const DisplayID id : {1, 2, 3}) stops.push_back(Query::identifier("display-" + std::to_string(id)));
    stops.push_back(Query::label("Done"));
    // Each Tab moves to the next stop: the tiles in reading order, then the Done button.
    for (const auto& stop : stops) {
        driver.press(zentra::Key::tab);
        EXPECT_TRUE(focusedIs(stop)) << stop.value;
    }

    // Display 3 slides right along display 1's bottom edge by one step, dropped by Space; the
    // focus stays.
    for (int i = 0; i < 3; ++i) driver.press(zentra::Key::tab);
    // From Done, three Tabs wrap round to display 1, then 2, then 3.
    ASSERT_TRUE(focusedIs(stops[2]));
    const double scale = model().currentScale();
    // step is the canvas distance one right-arrow press moves a tile of this size. Dividing it by
    // scale gives display points, checked to within 1 to allow for rounding.
    const double step = keyboardStep(tile(3)->proxyRect().size, KeyDirection::right).width;
    // The arrow picks the tile up, which pauses updates until Space drops it.
    driver.press(zentra::Key::right);
    EXPECT_TRUE(model().updatesPaused());
    driver.press(zentra::Key::space);
    advance(1s);
    driver.settle();
    EXPECT_NEAR(display(3)->screenRect().origin.x, step / scale, 1.0);
    EXPECT_EQ(display(3)->screenRect().origin.y, 1080);
    EXPECT_TRUE(focusedIs(stops[2]));
    EXPECT_FALSE(model().updatesPaused());
    EXPECT_TRUE(sim::windowsOnScreen().empty());
    // No menu is open; the focused tile names its display, as a pointer resting on it would.
    const auto menuOpen = [&] {
        const auto& layers = driver.presented();
        return std::any_of(layers.begin(), layers.end(),
                           [](const auto& layer) { return layer.kind == zentra::LayerKind::menu; });
    };
    EXPECT_FALSE(menuOpen());
    // The one layer still presented is the focused tile's popover.
    ASSERT_EQ(driver.presented().size(), 1u);
    EXPECT_EQ(driver.presented().back().kind, zentra::LayerKind::popover);
    // A step up into display 1 snaps back to where the tile stands: nothing moves.
    const JvRect before = display(3)->screenRect();
    // Up moves the tile into display 1; on the drop it snaps back, so the rectangle does not
    // change.
    driver.press(zentra::Key::up);
    driver.press(zentra::Key::space);
    advance(1s);
    driver.settle();
    EXPECT_EQ(display(3)->screenRect(), before);

    // Without a tile held, Space opens the tile's menu and Escape closes it; Return presses
    // "Done".
    driver.press(zentra::Key::space);
    EXPECT_EQ(driver.presented().back().kind, zentra::LayerKind::menu);
    driver.press(zentra::Key::escape);
    EXPECT_FALSE(menuOpen());
    // Escape closes only the menu. The sheet stays presented until Return presses Done.
    EXPECT_TRUE(presented);
    driver.press(zentra::Key::returnKey);
    EXPECT_FALSE(presented);
}

// Counts the evaluations of its body, which reads `turn`.
class Turns final : public notara::Observable {
public:
    // Observed value read by SheetWithTurns::body; setting it makes the driver evaluate that body
    // again.
    notara::Observed<int> turn{*this, "turn", 0};
};

// Parent view whose body reads turn and returns a fresh ArrangementSheet with a constant true
// binding each time it runs.
struct SheetWithTurns {
    std::shared_ptr<Turns> turns;
    zentra::View body() const {
        (void)turns->turn.get();
        return zentra::View(ArrangementSheet{zentra::Binding<bool>::constant(true)});
    }
};

// The sheet made again (its parent ran again) keeps its canvas as it stands: neither the
// canvas nor its tiles are evaluated again.
TEST_F(ArrangementViewsTest, TheSheetMadeAgainKeepsItsCanvas) {
    startArrangement(sim::rowOfDisplays(3));
    auto turns = std::make_shared<Turns>();
    Driver driver(zentra::View(SheetWithTurns{turns}), {700, 500});
    driver.settle();
    // evaluationsOf counts how many times views of a named type have been evaluated in the graph.
    auto evaluations = [&](std::string_view type) { return evaluationsOf(driver.graph(), type); };
    const std::uint64_t sheets = evaluations("ArrangementSheet");
    const std::uint64_t canvases = evaluations("ArrangementView");
    const std::uint64_t tiles = evaluations("CanvasTile");
    ASSERT_GT(tiles, 0u);
    // The node's address is kept so the end of the test can check that the same node survives.
    const zentra::Node* tile = &driver.require(Query::identifier("display-2"));

    // Changing turn runs the parent again. The sheet is evaluated again, but the canvas and its
    // tiles are not, and display-2's node is the same object.
    turns->turn.set(1);
    driver.settle();
    EXPECT_GT(evaluations("ArrangementSheet"), sheets);
    EXPECT_EQ(evaluations("ArrangementView"), canvases);
    EXPECT_EQ(evaluations("CanvasTile"), tiles);
    EXPECT_EQ(&driver.require(Query::identifier("display-2")), tile);
}

// A layout writes every tile's menu-bar style again, which evaluates each tile again (the
// write tells its readers even when the style stays); what a tile draws is kept as it stands.
TEST_F(ArrangementViewsTest, ALayoutThatMovesNothingKeepsWhatTheTilesDraw) {
    startArrangement(sim::rowOfDisplays(3));
    Driver driver(zentra::View(ArrangementView{}), {700, 500});
    driver.settle();
    auto evaluations = [&](std::string_view type) { return evaluationsOf(driver.graph(), type); };
    // Counts taken before the layout: the tile views and the layers that draw them.
    const std::uint64_t tiles = evaluations("DisplayItemView");
    const std::uint64_t drawn = evaluations("DisplayTileLayers");
    ASSERT_GT(drawn, 0u);
    // The tiles' picture nodes themselves.
    auto images = [&] {
        std::vector<const zentra::Node*> nodes;
        // Collects the image nodes' addresses so the end check compares node identity rather than
        // content.
        for (const auto identity : driver.findAll(Query::kind(zentra::NodeKind::image)))
            nodes.push_back(driver.graph().state().find(identity));
        return nodes;
    };
    const auto pictures = images();
    ASSERT_FALSE(pictures.empty());

    // The layout moves nothing. It evaluates the tile views again but not their drawn layers, and
    // the same image nodes remain.
    model().layoutProxies(model().rebuildProxyList());
    driver.settle();
    EXPECT_GT(evaluations("DisplayItemView"), tiles);
    EXPECT_EQ(evaluations("DisplayTileLayers"), drawn);
    EXPECT_EQ(images(), pictures);
}

TEST_F(ArrangementViewsTest, WithoutAMainTileThereIsNoStrip) {
    startArrangement(sim::rowOfDisplays(1));
    // An empty proxy list leaves no tile with the menu bar, so findMainTile returns nullptr and
    // logs the message once.
    model().layoutProxies({});
    EXPECT_EQ(findMainTile(model()), nullptr);
    EXPECT_EQ(countMessages("No main display found"), 1u);
}

TEST_F(ArrangementViewsTest, TileLabelsFollowLinkedDevicesAndMirrorSets) {
    startArrangement(sim::rowOfDisplays(2));
    // A single local display is labelled by its name alone.
    EXPECT_EQ(labelLines(*tile(1)), (std::vector<std::string>{"Display 1"}));

    startArrangement(sim::defaultScenario());
    // With a linked device present, a local tile is labelled by computer and then display, and the
    // tablet by its device name.
    EXPECT_EQ(labelLines(*tile(2)), (std::vector<std::string>{"Studio Workstation", "Lumen 27 4K"}));
    EXPECT_EQ(labelLines(*tile(-1)), (std::vector<std::string>{"Studio Tablet"}));
    // For accessibility a tile is called by its display, never by the computer.
    EXPECT_EQ(tileAccessibilityLabel(*tile(1)), "Built-in Display");
    EXPECT_EQ(tileAccessibilityLabel(*tile(2)), "Lumen 27 4K");
    EXPECT_EQ(tileAccessibilityLabel(*tile(-1)), "Studio Tablet");

    auto scenario = sim::rowOfDisplays(3);
    scenario.displays[1].mirrors = 1;
    scenario.displays[2].mirrors = 1;
    startArrangement(scenario);
    // A source gets an extra line counting its mirrors; mirrorCountLine(1) uses the singular form.
    EXPECT_EQ(labelLines(*tile(1)), (std::vector<std::string>{"Display 1", "2 Mirrors"}));
    EXPECT_EQ(tileAccessibilityLabel(*tile(1)), "Display 1, 2 Mirrors");
    EXPECT_EQ(mirrorCountLine(1), "1 Mirror");
}

TEST_F(ArrangementViewsTest, HoveringATileShowsItsNameInAPopover) {
    startArrangement(sim::defaultScenario());
    auto driver = showCanvas();
    // Hovering display 2 shows both lines of its label in the popover.
    driver.hover(Query::identifier("display-2"));
    EXPECT_TRUE(driver.exists(Query::text("Studio Workstation")));
    EXPECT_TRUE(driver.exists(Query::text("Lumen 27 4K")));
}

TEST_F(ArrangementViewsTest, TheTileMenuOffersStopMirroringToASourceAndHidesDisconnectLocally) {
    auto scenario = sim::rowOfDisplays(2);
    scenario.displays[1].mirrors = 1;
    startArrangement(scenario);
    auto driver = showCanvas();
    // Display 2 mirrors display 1, so right-clicking the source offers Stop Mirroring, and
    // disconnect is hidden for this local display.
    driver.rightClick(Query::identifier("display-1"));
    ASSERT_TRUE(driver.exists(Query::text("Stop Mirroring")));
    EXPECT_TRUE(hidesDisconnect(display(1)));
    driver.click(Query::text("Stop Mirroring"));
    EXPECT_EQ(journalCount("stopMirroringForDisplay"), 1u);
}

TEST_F(ArrangementViewsTest, TheTileMenuShowsTheRoleChoicesOfItsDisplayAndOfEachMirrorOfASource) {
    startArrangement(sim::rowOfDisplays(2));
    auto driver = showCanvas();
    driver.rightClick(Query::identifier("display-2"));
    EXPECT_TRUE(driver.exists(Query::text("Extended Display"))) << driver.dump();
    // A display outside any mirror set gets no Stop Mirroring item.
    EXPECT_FALSE(driver.exists(Query::text("Stop Mirroring")));

    auto mirrored = sim::rowOfDisplays(3);
    mirrored.displays[1].mirrors = 1;
    startArrangement(mirrored);
    auto source = showCanvas();
    source.rightClick(Query::identifier("display-1"));
    // The source's role choices, then its mirror's, then the button; display 3 mirrors
    // nothing and has no picker here.
    EXPECT_TRUE(source.exists(Query::text("Main Display"))) << source.dump();
    EXPECT_TRUE(source.exists(Query::text("Mirror Display 1")));
    EXPECT_TRUE(source.exists(Query::text("Stop Mirroring")));
}

TEST_F(ArrangementViewsTest, DisconnectOnALocalDisplayActsOnTheTabletOfItsMirrorSet) {
    // On its own, display 20's disconnect acts on itself, and display 1's disconnect is hidden.
    startArrangement(tabletScenario(false, true));
    ASSERT_NE(display(20), nullptr);
    EXPECT_EQ(disconnectTarget(display(20)), display(20));
    EXPECT_TRUE(hidesDisconnect(display(1)));
    {
        const auto lock = machine()->lock();
        // Making display 20 mirror display 1 puts it into display 1's mirror set.
        machine()->world().find(20)->mirrors = 1;
        machine()->world().reconfigured();
    }
    manager().rebuildDisplaysList();
    runUntilIdle();
    // Display 1 now shows disconnect, aimed at display 20, and using it disconnects from the
    // device once.
    EXPECT_FALSE(hidesDisconnect(display(1)));
    EXPECT_EQ(disconnectTarget(display(1)), display(20));
    disconnect(display(1));
    runUntilIdle();
    EXPECT_EQ(journalCount("disconnectFromDevice"), 1u);
}

}  // namespace
}  // namespace displays
