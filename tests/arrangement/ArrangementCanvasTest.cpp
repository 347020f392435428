#include "tests/arrangement/ArrangementFixture.h"

#include "arrangement/ArrangementCanvas.h"
#include "core/Display.h"
#include "core/DisplaysManager.h"

#include "platform/halcyra/HalcyraPart.h"
#include "platform/halcyra/ZqEvent.h"
#include "platform/morvane/DisplayControl.h"
#include "platform/sim/DisplayWorld.h"
#include "platform/sim/Faults.h"
#include "platform/sim/Machine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace displays {
namespace {

using namespace std::chrono_literals;

constexpr std::uint64_t kOption = ZqEventModifierFlagOption;
constexpr std::uint64_t kShift = ZqEventModifierFlagShift;
constexpr std::uint64_t kCommand = ZqEventModifierFlagCommand;

JvPoint centre(const JvRect& r) { return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2}; }

class CanvasTest : public ArrangementTest {
protected:
    void startCanvas(const sim::Scenario& scenario) {
        startArrangement(scenario);
        canvas = std::make_unique<ArrangementCanvas>(_model);
    }
    void TearDown() override {
        canvas.reset();
        ArrangementTest::TearDown();
    }
    // Presses on `from`, moves by each translation in turn (all with `flags`), and releases
    // at the last one with `dropFlags`.
    void drag(JvPoint from, std::vector<JvSize> moves, std::uint64_t flags = 0, std::uint64_t dropFlags = 0) {
        canvas->handleDrag({from, {0, 0}}, true, flags);
        for (const auto& t : moves) canvas->handleDrag({{from.x + t.width, from.y + t.height}, t}, true, flags);
        const JvSize last = moves.empty() ? JvSize{} : moves.back();
        canvas->handleDrag({{from.x + last.width, from.y + last.height}, last}, false, dropFlags);
    }
    void press(JvPoint from, std::uint64_t flags = 0) { canvas->handleDrag({from, {0, 0}}, true, flags); }
    void move(JvPoint from, JvSize t, std::uint64_t flags = 0) {
        canvas->handleDrag({{from.x + t.width, from.y + t.height}, t}, true, flags);
    }
    void expectCleanedUp() {
        for (const auto& proxy : model().proxyList()) {
            EXPECT_FALSE(proxy->selected()) << proxy->id();
            EXPECT_TRUE(proxy->placementCorrect()) << proxy->id();
            EXPECT_FALSE(proxy->screenBorders()->showing()) << proxy->id();
        }
        EXPECT_TRUE(sim::windowsOnScreen().empty());
        EXPECT_FALSE(model().updatesPaused());
    }

    std::unique_ptr<ArrangementCanvas> canvas;
};

TEST(ModifierTest, MirrorModeIgnoresShiftAndCapsLockButTheDropDoesNot) {
    struct Case {
        std::uint64_t flags;
        bool mode, drop;
    };
    const Case cases[] = {
        {kOption, true, true},
        {kOption | kShift, true, false},
        {kOption | ZqEventModifierFlagCapsLock, true, false},
        {kOption | 0x1234, true, true},  // device-dependent low bits
        {kOption | kCommand, false, false},
        {kOption | ZqEventModifierFlagControl, false, false},
        {0, false, false},
        {kShift, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isMirrorMode(c.flags), c.mode) << std::hex << c.flags;
        EXPECT_EQ(isMirrorDrop(c.flags), c.drop) << std::hex << c.flags;
    }
}

TEST_F(CanvasTest, DraggingATileShowsItsBordersPausesTheModelAndSnapsToTheEdge) {
    startCanvas(sim::rowOfDisplays(2));
    const JvPoint from = centre(tile(2)->proxyRect());
    press(from);
    move(from, {0, 60});
    EXPECT_TRUE(model().updatesPaused());
    EXPECT_TRUE(tile(2)->selected());
    EXPECT_FALSE(tile(2)->placementCorrect());
    EXPECT_EQ(sim::windowsOnScreen().size(), 4u);
    // Straight down by 60: the tile sits 60 lower, still against display 1's right edge.
    EXPECT_EQ(tile(2)->dragOffset(), (JvSize{0, 60}));
    // Moved 2 points left of the edge: back onto it.
    move(from, {-2, 60});
    EXPECT_EQ(tile(2)->dragOffset(), (JvSize{0, 60}));
    // The tile itself keeps its laid-out rect during the drag.
    EXPECT_EQ(tile(2)->proxyRect(), model().proxyList()[1]->proxyRect());

    const double scale = model().currentScale();
    canvas->handleDrag({{from.x - 2, from.y + 60}, {-2, 60}}, false, 0);
    expectCleanedUp();
    EXPECT_EQ(display(2)->screenRect().origin, (JvPoint{1920, std::round(60 / scale)}));
    runUntilIdle();
    EXPECT_EQ(journalCount("JvsConfigureDisplayOrigin"), 1u);
}

TEST_F(CanvasTest, TheOnlyDisplayCannotBeDraggedButOptionDropsReachTheModel) {
    startCanvas(sim::rowOfDisplays(1));
    const JvPoint from = centre(tile(1)->proxyRect());
    press(from);
    move(from, {30, 30});
    EXPECT_FALSE(model().updatesPaused());
    EXPECT_FALSE(tile(1)->selected());
    EXPECT_EQ(tile(1)->dragOffset(), (JvSize{0, 0}));
    canvas->handleDrag({from, {30, 30}}, false, 0);

    drag(from, {{30, 30}}, kOption, kOption);
    expectCleanedUp();
    // No target and nothing mirrored: the dragged tile stays recorded.
    EXPECT_EQ(model().lastDraggedDisplayProxy(), tile(1));
    EXPECT_EQ(journalCount("createMirrorSet") + journalCount("stopMirroringForDisplay"), 0u);
}

TEST_F(CanvasTest, ADragThatEndsAfterOptionWasReleasedStillCleansUp) {
    startCanvas(sim::rowOfDisplays(1));
    const JvPoint from = centre(tile(1)->proxyRect());
    press(from, kOption);
    move(from, {30, 30}, kOption);
    EXPECT_TRUE(model().updatesPaused());
    EXPECT_EQ(sim::windowsOnScreen().size(), 4u);
    canvas->handleDrag({from, {30, 30}}, false, 0);
    expectCleanedUp();
    EXPECT_EQ(model().lastDraggedDisplayProxy(), nullptr);
    EXPECT_FALSE(manager().isChangingConfiguration());
}

TEST_F(CanvasTest, ACancelledGestureOrAVanishedCanvasEndsTheDragWithoutCommitting) {
    startCanvas(sim::rowOfDisplays(2));
    const JvPoint from = centre(tile(2)->proxyRect());
    press(from);
    move(from, {0, 60});
    canvas->cancelDrag();
    expectCleanedUp();
    EXPECT_EQ(display(2)->screenRect().origin, (JvPoint{1920, 0}));
    EXPECT_EQ(tile(2)->dragOffset(), (JvSize{0, 0}));
    EXPECT_FALSE(manager().isChangingConfiguration());

    press(from);
    move(from, {0, 60});
    canvas.reset();
    expectCleanedUp();
    EXPECT_FALSE(manager().isChangingConfiguration());
}

TEST_F(CanvasTest, AnOptionDropOnAnotherTileMakesItAMirrorAndShiftOptionOnlyMoves) {
    startCanvas(sim::rowOfDisplays(2));
    const JvPoint from = centre(tile(1)->proxyRect());
    const JvPoint onto = centre(tile(2)->proxyRect());
    const JvSize toTwo{onto.x - from.x, onto.y - from.y};
    press(from, kOption);
    move(from, toTwo, kOption);
    EXPECT_EQ(model().mirrorDisplayProxy(), tile(2));
    // The dragged tile is last, drawn above the others.
    EXPECT_EQ(model().proxyList().back(), tile(1));
    // No snapping over a mirror target.
    EXPECT_EQ(tile(1)->dragOffset(), toTwo);
    canvas->handleDrag({onto, toTwo}, false, kOption);
    EXPECT_EQ(journalCount("createMirrorSet"), 1u);
    EXPECT_EQ(countMessages("Making \u201cDisplay 2\u201d a mirror of \u201cDisplay 1\u201d"), 1u);

    startCanvas(sim::rowOfDisplays(2));
    drag(centre(tile(1)->proxyRect()), {toTwo}, kOption | kShift, kOption | kShift);
    EXPECT_EQ(journalCount("createMirrorSet"), 0u);
    // Committed as a move: the main display stays, display 2 moves the other way.
    EXPECT_NE(display(2)->screenRect().origin, (JvPoint{1920, 0}));
    EXPECT_EQ(display(1)->screenRect().origin, (JvPoint{0, 0}));
}

TEST_F(CanvasTest, ADisplayIsDraggedWithItsMirrorsAndOptionPullsTheLastMirrorOut) {
    auto scenario = sim::rowOfDisplays(3);
    scenario.displays[2].mirrors = 2;
    scenario.displays[2].bounds = scenario.displays[1].bounds;
    startCanvas(scenario);
    const JvPoint from = centre(tile(2)->hitTestRect());
    EXPECT_EQ(canvas->proxiesToDrag(from).size(), 2u);
    press(from);
    move(from, {0, 40});
    EXPECT_EQ(tile(2)->dragOffset(), (JvSize{0, 40}));
    EXPECT_EQ(tile(3)->dragOffset(), (JvSize{0, 40}));
    canvas->cancelDrag();

    press(from, kOption);
    move(from, {0, 40}, kOption);
    EXPECT_EQ(canvas->draggedMirrorProxy(), tile(3));
    EXPECT_EQ(tile(2)->dragOffset(), (JvSize{0, 0}));
    EXPECT_EQ(tile(3)->dragOffset(), (JvSize{0, 40}));
    canvas->cancelDrag();
}

TEST_F(CanvasTest, ALinkedDeviceIsDraggedWholeAndRefusedBelowATablet) {
    startCanvas(sim::defaultScenario());
    const auto tablet = tile(-1);
    const JvPoint from = centre(tablet->hitTestRect());
    ASSERT_EQ(canvas->proxiesToDrag(from).front(), tablet);
    // Up and to the left, onto display 2's top edge: the tablet would have the monitor below it.
    const double scale = model().currentScale();
    const JvSize up{(1512.0 - 3432.0) * scale, (-1122.0 + 98.0) * scale};
    press(from);
    move(from, up);
    EXPECT_TRUE(tablet->deviceProxy()->dragging);
    EXPECT_FALSE(model().isPlacementValid(*tablet));
    canvas->handleDrag({{from.x + up.width, from.y + up.height}, up}, false, 0);
    expectCleanedUp();
    EXPECT_EQ(display(-1)->screenRect().origin, (JvPoint{3432, -98}));
    EXPECT_FALSE(manager().isChangingConfiguration());
}

TEST_F(CanvasTest, TilesIgnoreDragsOnNoTile) {
    startCanvas(sim::rowOfDisplays(2));
    drag({1, 1}, {{50, 50}});
    EXPECT_FALSE(model().updatesPaused());
    EXPECT_FALSE(manager().isChangingConfiguration());
}

TEST_F(CanvasTest, BorderWindowsOfTheWorkedExample) {
    auto scenario = sim::rowOfDisplays(2);
    scenario.displays[1].bounds = JvRectMake(0, -1080, 1920, 1080);
    scenario.sections["dock"] = 70;
    startCanvas(scenario);
    tile(1)->screenBorders()->showDisplayBorders();
    auto windows = tile(1)->screenBorders()->windows();
    const std::vector<JvRect> main{windows[0]->frame(), windows[1]->frame(), windows[2]->frame(), windows[3]->frame()};
    EXPECT_EQ(main, (std::vector<JvRect>{JvRectMake(0, 8, 8, 1056), JvRectMake(0, 1072, 1920, 8),
                                         JvRectMake(1912, 8, 8, 1056), JvRectMake(0, 0, 1920, 8)}));
    // Showing again moves the same windows.
    tile(1)->screenBorders()->showDisplayBorders();
    EXPECT_EQ(tile(1)->screenBorders()->windows()[0], windows[0]);
    EXPECT_EQ(sim::windowsOnScreen().size(), 4u);

    tile(2)->screenBorders()->showDisplayBorders();
    EXPECT_EQ(tile(2)->screenBorders()->windows()[0]->frame(), JvRectMake(0, 1088, 8, 1080));
    EXPECT_EQ(tile(2)->screenBorders()->windows()[1]->frame(), JvRectMake(0, 2152, 1920, 8));
    tile(1)->screenBorders()->hideDisplayBorders();
    tile(2)->screenBorders()->hideDisplayBorders();
    EXPECT_TRUE(sim::windowsOnScreen().empty());
    tile(1)->screenBorders()->showDisplayBorders();
    EXPECT_NE(tile(1)->screenBorders()->windows()[0], windows[0]);
}

TEST_F(CanvasTest, AnUnknownDisplayGetsNoBorders) {
    startCanvas(sim::rowOfDisplays(1));
    const auto borders = ScreenBorders::make(77);
    borders->showDisplayBorders();
    EXPECT_FALSE(borders->showing());
    EXPECT_EQ(countMessagesStartingWith("JvsGetDisplayBounds failed for display id (77), error = "), 1u);
    EXPECT_TRUE(sim::windowsOnScreen().empty());
}

// The tiles' rectangles brought back to display points through the model's fit.
JvRect displayRectOfTile(const ArrangementProxy& model, const DisplayItemProxy& tile) {
    const JvRect r = tile.proxyRect();
    const double s = model.currentScale();
    return JvRectMake(std::round((r.origin.x - model.baseOffset().x) / s),
                      std::round((r.origin.y - model.baseOffset().y) / s), std::round(r.size.width / s),
                      std::round(r.size.height / s));
}

TEST_F(CanvasTest, AnOptionDropThatMakesAMirrorSetMovesNoDisplay) {
    startCanvas(sim::rowOfDisplays(3));
    const JvPoint from = centre(tile(3)->proxyRect());
    const JvPoint onto = centre(tile(2)->proxyRect());
    drag(from, {{onto.x - from.x, onto.y - from.y}}, kOption, kOption);
    EXPECT_EQ(journalCount("createMirrorSet"), 1u);
    EXPECT_EQ(journalCount("JvsConfigureDisplayOrigin"), 0u);
    EXPECT_FALSE(manager().isChangingConfiguration());
    EXPECT_EQ(display(1)->screenRect().origin, (JvPoint{0, 0}));
}

TEST_F(CanvasTest, DraggingTheMainDisplayKeepsLinkedDisplaysBesideTheOthers) {
    startCanvas(sim::defaultScenario());
    const JvPoint monitor = display(2)->screenRect().origin;
    const JvPoint linked = display(-1)->screenRect().origin;
    const JvPoint from = centre(tile(1)->proxyRect());
    // Down, well clear of the snapping of any neighbour.
    drag(from, {{0, 6}, {0, 12}});
    runUntilIdle();
    const JvPoint movedMonitor = display(2)->screenRect().origin;
    const JvPoint movedLinked = display(-1)->screenRect().origin;
    ASSERT_NE(movedMonitor, monitor);
    EXPECT_EQ(display(1)->screenRect().origin, (JvPoint{0, 0}));
    EXPECT_EQ(movedLinked.x - linked.x, movedMonitor.x - monitor.x);
    EXPECT_EQ(movedLinked.y - linked.y, movedMonitor.y - monitor.y);
    EXPECT_EQ(journalCount("setOrigin"), 1u);
}

TEST_F(CanvasTest, ATileIsBoundToTheDisplayThatCameBackDuringADrag) {
    startCanvas(sim::rowOfDisplays(3));
    const auto kept = tile(2);
    const JvPoint from = centre(tile(3)->proxyRect());
    press(from);
    move(from, {0, 10});
    sim::DisplaySpec second;
    {
        auto guard = machine()->lock();
        second = *machine()->world().find(2);
    }
    ASSERT_TRUE(sim::unplug(2));
    advance(1s);
    ASSERT_TRUE(sim::hotPlug(second));
    advance(1s);
    canvas->cancelDrag();
    ASSERT_EQ(tile(2), kept);
    EXPECT_EQ(tile(2)->display(), display(2));

    // The next drag of that tile moves the display the map holds now.
    const JvPoint start = centre(tile(2)->proxyRect());
    drag(start, {{0, 6}, {0, 12}});
    EXPECT_NE(display(2)->screenRect().origin, second.bounds.origin);
}

// A held tile whose display leaves ends its drag at the notice, before the list is read
// again: no frame stays around a display that has gone, nothing is committed at the release,
// and the rest of the pointer's gesture moves no tile. A press on a tile whose display has
// just gone picks nothing up. Nothing is logged as an error.
TEST_F(CanvasTest, ADragEndsWhenItsDisplayLeaves) {
    canvas.reset();
    startArrangement(sim::rowOfDisplays(3));
    auto following = ArrangementCanvas::make(_model);
    const JvPoint from = centre(tile(3)->proxyRect());
    const JvPoint other = centre(tile(2)->proxyRect());
    following->handleDrag({from, {0, 0}}, true, 0);
    following->handleDrag({{from.x, from.y + 10}, {0, 10}}, true, 0);
    ASSERT_EQ(sim::windowsOnScreen().size(), 4u);
    ASSERT_TRUE(sim::unplug(3));
    runUntilIdle();
    EXPECT_EQ(following->draggedProxy(), nullptr);
    for (const auto& proxy : model().proxyList()) {
        EXPECT_FALSE(proxy->selected()) << proxy->id();
        EXPECT_FALSE(proxy->screenBorders()->showing()) << proxy->id();
    }
    EXPECT_TRUE(sim::windowsOnScreen().empty());
    EXPECT_FALSE(model().updatesPaused());
    // The pointer goes on over another tile and is released: nothing moves.
    following->handleDrag({other, {other.x - from.x, other.y - from.y}}, true, 0);
    following->handleDrag({other, {other.x - from.x, other.y - from.y}}, false, 0);
    EXPECT_TRUE(sim::windowsOnScreen().empty());
    // The gone display's tile is still shown until the list is read again: it is not picked up.
    ASSERT_TRUE(tile(3));
    following->handleDrag({from, {0, 0}}, true, 0);
    EXPECT_EQ(following->draggedProxy(), nullptr);
    EXPECT_TRUE(sim::windowsOnScreen().empty());
    following->handleDrag({from, {0, 0}}, false, 0);
    runUntilIdle();
    EXPECT_EQ(journalCount("JvsConfigureDisplayOrigin"), 0u);
    EXPECT_TRUE(messages(ulog::Level::error).empty());
}

TEST_F(CanvasTest, TilesFollowAResolutionChange) {
    startCanvas(sim::defaultScenario());
    std::int32_t larger = 0;
    JvSize size;
    {
        auto guard = machine()->lock();
        const auto* monitor = machine()->world().find(2);
        for (const auto& mode : monitor->modes) {
            if (mode.width > monitor->bounds.size.width) {
                larger = mode.number;
                size = JvSize{double(mode.width), double(mode.height)};
            }
        }
    }
    ASSERT_NE(larger, 0);
    ASSERT_TRUE(sim::changeMode(2, larger));
    advance(1s);
    EXPECT_EQ(displayRectOfTile(model(), *tile(2)).size, size);
}

TEST_F(CanvasTest, ARefusedMoveIsShownUndoneAndNeverSentAgain) {
    startCanvas(sim::rowOfDisplays(3));
    const JvRect third = display(3)->screenRect();
    machine()->faults().inject(
        sim::FaultSpec{"JvsConfigureDisplayOrigin", 3, sim::FaultAnswer::withStatus(1001), sim::FaultRepeat::once});
    drag(centre(tile(3)->proxyRect()), {{0, 6}, {0, 12}});
    runUntilIdle();
    advance(200ms);
    EXPECT_EQ(display(3)->screenRect(), third);
    EXPECT_EQ(displayRectOfTile(model(), *tile(3)), third);

    // Moving the main display's tile moves display 3 from where it really is.
    machine()->journal().clear();
    drag(centre(tile(1)->proxyRect()), {{0, 6}, {0, 12}});
    runUntilIdle();
    const JvPoint second = display(2)->screenRect().origin;
    const JvPoint moved = display(3)->screenRect().origin;
    EXPECT_EQ(moved.x - third.origin.x, second.x - 1920);
    EXPECT_EQ(moved.y - third.origin.y, second.y);
}

}  // namespace
}  // namespace displays

namespace displays {
namespace {

sim::Scenario gridOfDisplays(int columns, int rows) {
    sim::Scenario scenario;
    scenario.name = "grid-of-displays";
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            sim::DisplaySpec display;
            display.id = row * columns + column + 1;
            display.name = "Display " + std::to_string(display.id);
            display.bounds = JvRectMake(1920.0 * column, 1080.0 * row, 1920, 1080);
            scenario.displays.push_back(display);
        }
    }
    return scenario;
}

TEST(KeyboardStepTest, AStepIsAnEighthOfTheTileWithinOnePointAndTwiceTheSnapThreshold) {
    struct Case {
        JvSize tile;
        KeyDirection direction;
        JvSize step;
    };
    const Case cases[] = {
        {{40, 24}, KeyDirection::right, {5, 0}},   {{40, 24}, KeyDirection::up, {0, -3}},
        {{400, 240}, KeyDirection::left, {-6, 0}}, {{400, 240}, KeyDirection::down, {0, 6}},
        {{6, 3}, KeyDirection::right, {1, 0}},     {{NAN, 3}, KeyDirection::left, {-1, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(keyboardStep(c.tile, c.direction), c.step) << c.tile.width;
}

// How a keyboard drag ends.
enum class KeyEnd : std::uint8_t { space, escape, focusLeaves };

struct KeyboardDragCase {
    const char* name;
    sim::Scenario scenario;
    DisplayID tile;
    // Presses, each as a direction and how many of them, in tile lengths along its axis
    // (eight presses make one length when the tile is not too large or small).
    std::vector<std::pair<KeyDirection, double>> moves;
    KeyEnd end;
    // The display's rect afterwards, in the window server; none: where it was.
    std::optional<JvPoint> origin;
};

class KeyboardDragTest : public CanvasTest {
protected:
    // Presses an arrow as often as it takes to go `lengths` tile lengths that way.
    void pressArrows(DisplayID id, KeyDirection direction, double lengths) {
        const JvSize size = tile(id)->proxyRect().size;
        const JvSize step = keyboardStep(size, direction);
        const bool across = direction == KeyDirection::left || direction == KeyDirection::right;
        const double extent = across ? size.width : size.height;
        const int presses = int(std::lround(lengths * extent / std::abs(across ? step.width : step.height)));
        for (int i = 0; i < presses; ++i) canvas->moveByKey(tile(id), direction);
    }
};

TEST_F(KeyboardDragTest, ArrowsMoveAHeldTileThroughTheDragsSnappingAndOneDropCommits) {
    using enum KeyDirection;
    const KeyboardDragCase cases[] = {
        // The last of eight in a row goes up and over its neighbour and lands on it, left
        // edges aligned; straight left it would stay, as a held drag does.
        {"row", sim::rowOfDisplays(8), 8, {{up, 1.0}, {left, 1.0}}, KeyEnd::space, JvPoint{6 * 1920.0, -1080}},
        {"row, straight into the neighbour", sim::rowOfDisplays(8), 8, {{left, 1.0}}, KeyEnd::space, std::nullopt},
        // One step up in a grid of 64 snaps back into the tile's own cell: nothing moves and
        // no tile is thrown rows away.
        {"64 displays, one step", gridOfDisplays(8, 8), 64, {{up, 0.125}}, KeyEnd::space, std::nullopt},
        // Out of a 2 x 2 grid's corner cell below it, then left under the cell beside it.
        {"round a corner", gridOfDisplays(2, 2), 4, {{down, 1.0}, {left, 1.0}}, KeyEnd::space, JvPoint{0, 2 * 1080.0}},
        // A row of 64: the last goes under its neighbour; the snapping carries it onto the
        // left edges' alignment when that lies within its reach, a press before the end of
        // the tile's length, and further presses would take it on past.
        {"64 in a row",
         sim::rowOfDisplays(64),
         64,
         {{down, 1.0}, {left, 0.65}},
         KeyEnd::space,
         JvPoint{62 * 1920.0, 1080}},
        {"escape", sim::rowOfDisplays(3), 3, {{down, 0.5}}, KeyEnd::escape, std::nullopt},
        // Half a tile down is six steps of six canvas points: 536 display points.
        {"focus leaves", sim::rowOfDisplays(3), 3, {{down, 0.5}}, KeyEnd::focusLeaves, JvPoint{2 * 1920.0, 536}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startCanvas(c.scenario);
        // Every call of a transaction is counted, however many displays take part.
        sim::Machine::shared()->journal().setCapacity(1 << 16);
        const JvRect before = display(c.tile)->screenRect();
        canvas->setTileFocus(tile(c.tile), true);
        for (const auto& [direction, lengths] : c.moves) pressArrows(c.tile, direction, lengths);
        // Held: picked up once, nothing committed yet.
        EXPECT_EQ(canvas->keyboardDraggedProxy(), tile(c.tile));
        EXPECT_TRUE(model().updatesPaused());
        EXPECT_TRUE(tile(c.tile)->selected());
        EXPECT_EQ(journalCount("JvsBeginDisplayConfiguration"), 0u);
        switch (c.end) {
            case KeyEnd::space: canvas->dropKeyboardDrag(); break;
            case KeyEnd::escape: canvas->cancelKeyboardDrag(); break;
            case KeyEnd::focusLeaves: canvas->setTileFocus(tile(c.tile), false); break;
        }
        EXPECT_EQ(canvas->keyboardDraggedProxy(), nullptr);
        expectCleanedUp();
        settle();
        EXPECT_EQ(journalCount("JvsBeginDisplayConfiguration"), c.origin ? 1u : 0u);
        const JvPoint expected = c.origin.value_or(before.origin);
        EXPECT_EQ(display(c.tile)->screenRect().origin.x, expected.x);
        EXPECT_EQ(display(c.tile)->screenRect().origin.y, expected.y);
        EXPECT_EQ(display(c.tile)->screenRect().size, before.size);
        EXPECT_EQ(display(1)->screenRect().origin, (JvPoint{0, 0}));
    }
}

TEST_F(KeyboardDragTest, APointerDragDropsAHeldTileFirstAndAnImmovableTileIsNotPickedUp) {
    startCanvas(sim::rowOfDisplays(2));
    canvas->moveByKey(tile(2), KeyDirection::down);
    ASSERT_EQ(canvas->keyboardDraggedProxy(), tile(2));
    const JvPoint from = centre(tile(1)->proxyRect());
    canvas->handlePointerDrag({from, {0, 0}}, true, 0);
    EXPECT_EQ(canvas->keyboardDraggedProxy(), nullptr);
    EXPECT_EQ(canvas->draggedProxy(), tile(1));
    canvas->handlePointerDrag({from, {0, 0}}, false, 0);
    expectCleanedUp();

    startCanvas(sim::rowOfDisplays(1));
    canvas->moveByKey(tile(1), KeyDirection::right);
    EXPECT_EQ(canvas->keyboardDraggedProxy(), nullptr);
    EXPECT_FALSE(canvas->isDragging());
    expectCleanedUp();
}

}  // namespace
}  // namespace displays
