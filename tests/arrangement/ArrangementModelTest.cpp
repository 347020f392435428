/*
 * Tests the arrangement model that lays out tiles for a set of simulated displays, using the
 * ArrangementTest fixture. Each test starts a scenario, runs the fixture's clock with advance, and
 * checks four things: the proxy tiles the model lays out, how layouts are delayed, coalesced and
 * paused, how dragged or dropped tiles become new display origins, mirror sets or a new main
 * display, and where linked tablets may be placed. Results come from three places: the model's own
 * counters and proxies, the displays the manager holds, and the journal and log messages the
 * fixture counts once runUntilIdle has let queued work finish. Two local helpers keep the checks
 * short: one lists proxy IDs in order, the other compares a rectangle within 0.05, since expected
 * values are given to one decimal place.
 */
#include "tests/arrangement/ArrangementFixture.h"

#include "core/Display.h"
#include "core/DisplaysManager.h"

#include "platform/runtime/NotificationCenter.h"
#include "platform/sim/DisplayWorld.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace displays {
namespace {

using namespace std::chrono_literals;

// Keeps the proxies' order, so comparing with a vector also checks the order the model produced.
std::vector<DisplayID> ids(const std::vector<DisplayItemProxyRef>& proxies) {
    std::vector<DisplayID> out;
    for (const auto& proxy : proxies) out.push_back(proxy->id());
    return out;
}

void expectRect(const JvRect& actual, double x, double y, double w, double h) {
    EXPECT_NEAR(actual.origin.x, x, 0.05);
    EXPECT_NEAR(actual.origin.y, y, 0.05);
    EXPECT_NEAR(actual.size.width, w, 0.05);
    EXPECT_NEAR(actual.size.height, h, 0.05);
}

// Creating the model does not lay out at once: at 99 ms the count is still zero, and the single
// layout lands at exactly 100 ms.
TEST_F(ArrangementTest, TheFirstLayoutComesAHundredMillisecondsAfterCreation) {
    startWith(sim::rowOfDisplays(1));
    _model = ArrangementProxy::shared();
    advance(99ms);
    EXPECT_EQ(model().layoutCount(), 0u);
    advance(1ms);
    ASSERT_EQ(model().layoutCount(), 1u);

    // The expected numbers agree with each other: 1920 × 290/2160 ≈ 257.8 wide and 1080 × 290/2160
    // = 145 high, and 116.1 + 257.8 + 116.1 = 490, so the lone tile has the same space on both
    // sides.
    EXPECT_DOUBLE_EQ(model().currentScale(), 290.0 / 2160.0);
    ASSERT_EQ(model().proxyList().size(), 1u);
    const auto& only = model().proxyList().front();
    expectRect(only->proxyRect(), 116.1, 0, 257.8, 145);
    // A lone tile has no neighbour, so all four corners stay rounded, and as the only display it
    // carries the menu bar.
    EXPECT_EQ(only->roundedCorners(), (CornerSet{CornerLocation::all}));
    EXPECT_EQ(only->menuBarStyle(), MenuBarStyle::hasMenu);
    EXPECT_EQ(model().localDisplayCount(), 1);
}

TEST_F(ArrangementTest, TwoDisplaysSideBySideShareTheCanvasAndSquareTheirInnerCorners) {
    startArrangement(sim::rowOfDisplays(2));
    // Each tile is 1920 × 0.0895 ≈ 171.9 by 1080 × 0.0895 ≈ 96.7. The 343.8-wide pair starts at
    // 73.1, which is (490 − 343.8) / 2, and sits 24.2 down, which is half of 145 − 96.7.
    EXPECT_NEAR(model().currentScale(), 0.0895, 0.0001);
    expectRect(tile(1)->proxyRect(), 73.1, 24.2, 171.9, 96.7);
    expectRect(tile(2)->proxyRect(), 73.1 + 171.9, 24.2, 171.9, 96.7);
    // Corners are rounded only on the outer side of the row; where the two tiles meet they are
    // square.
    EXPECT_EQ(tile(1)->roundedCorners(), (CornerSet{CornerLocation::topLeft, CornerLocation::bottomLeft}));
    EXPECT_EQ(tile(2)->roundedCorners(), (CornerSet{CornerLocation::topRight, CornerLocation::bottomRight}));
    EXPECT_EQ(tile(2)->menuBarStyle(), MenuBarStyle::noMenu);
}

TEST_F(ArrangementTest, GroupsLinkedDisplaysByDeviceAndKeepsTheTabletTenPointsOff) {
    startArrangement(sim::defaultScenario());
    // The linked display, with a negative ID, comes first in proxyList, then the local displays in
    // ID order; deviceProxies splits the same tiles into the local computer and the remote device.
    EXPECT_EQ(ids(model().proxyList()), (std::vector<DisplayID>{-1, 1, 2, 3}));
    ASSERT_EQ(model().deviceProxies().size(), 2u);
    const auto& local = model().deviceProxies()[0];
    const auto& remote = model().deviceProxies()[1];
    EXPECT_FALSE(local->isRemote);
    EXPECT_TRUE(remote->isRemote);
    EXPECT_EQ(ids(local->displayProxies), (std::vector<DisplayID>{1, 2, 3}));
    EXPECT_EQ(ids(remote->displayProxies), (std::vector<DisplayID>{-1}));
    // The tablet's left edge lies on the monitor's right edge.
    EXPECT_EQ(remote->deviceOffset(), (JvPoint{10, 0}));
    // The tile repeats its device's offset, and the tablet is not counted by localDisplayCount,
    // which stays at the three local displays.
    EXPECT_EQ(tile(-1)->tileOffset(), (JvPoint{10, 0}));
    EXPECT_EQ(model().localDisplayCount(), 3);
    EXPECT_EQ(tile(-1)->menuBarStyle(), MenuBarStyle::noMenu);
}

TEST_F(ArrangementTest, MirrorsStackOnTheirSourceWithShades) {
    auto scenario = sim::rowOfDisplays(3);
    // mirrors holds the source's ID, so displays 2 and 3 both mirror display 1.
    scenario.displays[1].mirrors = 1;
    scenario.displays[2].mirrors = 1;
    startArrangement(scenario);
    // Mirrors first, by ID; the source last.
    EXPECT_EQ(ids(model().proxyList()), (std::vector<DisplayID>{2, 3, 1}));
    // zOrder follows list position: the mirrors lie underneath and the source is drawn last, on
    // top.
    EXPECT_EQ(tile(2)->zOrder(), 0);
    EXPECT_EQ(tile(3)->zOrder(), 1);
    EXPECT_EQ(tile(1)->zOrder(), 2);
    // The first mirror reports the set's two mirrors, while the source reports 0.
    EXPECT_EQ(tile(2)->mirrorsInSet(), 2);
    EXPECT_EQ(tile(1)->mirrorsInSet(), 0);
    // The shade fades with z order, 0.7 on the bottom mirror and 0.4 on the next. The source's
    // tile is shifted 16 points each way, and a mirror tile shows the source's desktop picture.
    EXPECT_DOUBLE_EQ(tile(2)->mirrorShadeOpacity(), 0.7);
    EXPECT_DOUBLE_EQ(tile(3)->mirrorShadeOpacity(), 0.4);
    EXPECT_EQ(tile(1)->tileOffset(), (JvPoint{16, 16}));
    EXPECT_EQ(tile(3)->tileImage(), display(1)->desktopImage());
}

TEST_F(ArrangementTest, PausedUpdatesOnlyLogAndTheEndOfThePauseLaysOutAtOnce) {
    startArrangement(sim::rowOfDisplays(2));
    const auto before = model().layoutCount();
    // While paused, each update only logs and sets the queued flag: ten calls give ten messages,
    // and a full second of clock brings no layout.
    model().setUpdatesPaused(true);
    for (int i = 0; i < 10; ++i) model().update();
    EXPECT_EQ(countMessages("Received an update while paused. Ignoring for now."), 10u);
    EXPECT_TRUE(model().updatesQueued());
    advance(1s);
    EXPECT_EQ(model().layoutCount(), before);

    // Unpausing lays out within the same call, with no 100 ms wait, and clears the flag; ten
    // queued updates still give only one layout.
    model().setUpdatesPaused(false);
    EXPECT_EQ(model().layoutCount(), before + 1);
    EXPECT_FALSE(model().updatesQueued());

    // Ending a pause with nothing queued still lays out.
    model().setUpdatesPaused(true);
    model().setUpdatesPaused(false);
    EXPECT_EQ(model().layoutCount(), before + 2);
}

TEST_F(ArrangementTest, UpdatesInOneTurnCoalesceAndLaterOnesEachLayOut) {
    startArrangement(sim::rowOfDisplays(2));
    const auto before = model().layoutCount();
    // Two updates in one turn share a single layout at 100 ms, and the "Could not wait" message is
    // logged exactly once.
    model().update();
    model().update();
    advance(100ms);
    EXPECT_EQ(model().layoutCount(), before + 1);
    EXPECT_EQ(countMessagesStartingWith("Could not wait for 100mS: "), 1u);

    // Updates 50 ms apart do not merge. The first lays out 100 ms after its call (t = 100) and the
    // second 100 ms after its own call (t = 150).
    model().update();
    advance(50ms);
    model().update();
    advance(50ms);
    EXPECT_EQ(model().layoutCount(), before + 2);
    advance(50ms);
    EXPECT_EQ(model().layoutCount(), before + 3);
}

TEST_F(ArrangementTest, ALayoutThatComesDueDuringADragWaitsForItsEnd) {
    startArrangement(sim::rowOfDisplays(2));
    const auto before = model().layoutCount();
    // This update comes due at t = 100, but the pause set at t = 50 holds it back. It stays queued
    // and runs the moment the pause ends.
    model().update();
    advance(50ms);
    model().setUpdatesPaused(true);
    advance(100ms);
    EXPECT_EQ(model().layoutCount(), before);
    EXPECT_TRUE(model().updatesQueued());
    model().setUpdatesPaused(false);
    EXPECT_EQ(model().layoutCount(), before + 1);
}

TEST_F(ArrangementTest, ANewDisplayListLaysOutAgainAndKeepsTheTilesItHad) {
    startArrangement(sim::rowOfDisplays(3));
    const auto before = model().layoutCount();
    // Holding the tile's shared pointer lets the last check compare object identity, not just the
    // ID.
    const auto kept = tile(1);
    {
        // The last display is removed from the simulated world while the machine's lock is held,
        // before the manager rebuilds its list from it.
        const auto lock = machine()->lock();
        auto& displays = machine()->world().displays();
        displays.pop_back();
        machine()->world().reconfigured();
    }
    manager().rebuildDisplaysList();
    // runUntilIdle lets the rebuild's queued work finish, and the layout it leads to arrives 100
    // ms later; display 1 keeps the very same proxy object.
    runUntilIdle();
    advance(100ms);
    EXPECT_EQ(model().layoutCount(), before + 1);
    EXPECT_EQ(ids(model().proxyList()), (std::vector<DisplayID>{1, 2}));
    EXPECT_EQ(tile(1), kept);
}

TEST_F(ArrangementTest, AScaleThatIsNotFiniteKeepsThePreviousLayout) {
    startArrangement(sim::rowOfDisplays(1));
    const JvRect laidOut = tile(1)->proxyRect();
    // A zero-sized screen makes the computed scale non-finite, so layoutProxies leaves both the
    // tile rectangles and currentScale as they were.
    display(1)->setScreenRect(JvRectMake(0, 0, 0, 0));
    model().layoutProxies(model().rebuildProxyList());
    EXPECT_EQ(tile(1)->proxyRect(), laidOut);
    EXPECT_DOUBLE_EQ(model().currentScale(), 290.0 / 2160.0);
}

TEST_F(ArrangementTest, DraggingTheMainDisplayMovesTheOthersAndTheOriginsReachTheTransaction) {
    startArrangement(sim::rowOfDisplays(3));
    const double scale = model().currentScale();
    // Dragging the main display 100 points right keeps it at (0, 0). The other displays move the
    // opposite way instead, by 100 / scale display points, rounded.
    tile(1)->setDragOffset(JvSize{100, 0});
    model().applyDraggedPositions();

    EXPECT_EQ(display(1)->screenRect().origin, (JvPoint{0, 0}));
    const double moved = std::round(1920 - 100 / scale);
    EXPECT_EQ(display(2)->screenRect().origin, (JvPoint{moved, 0}));
    EXPECT_EQ(display(3)->screenRect().origin, (JvPoint{std::round(3840 - 100 / scale), 0}));
    // The saved rectangle keeps the origin from before the drag, and a configuration change stays
    // under way until the queued work runs.
    EXPECT_EQ(display(2)->savedScreenRect().origin, (JvPoint{1920, 0}));
    EXPECT_TRUE(manager().isChangingConfiguration());
    runUntilIdle();
    // Only the two moved displays are written, and display 2's entry carries its rounded new x.
    const auto origins = journalArguments("JvsConfigureDisplayOrigin");
    ASSERT_EQ(origins.size(), 2u);
    EXPECT_EQ(origins[0], "config=1, display=2, x=" + std::to_string(int(moved)) + ", y=0");
}

TEST_F(ArrangementTest, ADraggedDisplayGetsItsRoundedOriginAndMirrorsNeverMove) {
    auto scenario = sim::rowOfDisplays(3);
    // Display 3 mirrors display 2, and both tiles get the same 30-point downward offset. Only the
    // source's display moves, by round(30 / scale); the mirror's rectangle stays as saved.
    scenario.displays[2].mirrors = 2;
    startArrangement(scenario);
    const double scale = model().currentScale();
    tile(2)->setDragOffset(JvSize{0, 30});
    tile(3)->setDragOffset(JvSize{0, 30});
    model().applyDraggedPositions();
    EXPECT_EQ(display(2)->screenRect().origin, (JvPoint{1920, std::round(30 / scale)}));
    EXPECT_EQ(display(3)->screenRect(), display(3)->savedScreenRect());
    EXPECT_EQ(display(1)->screenRect().origin, (JvPoint{0, 0}));
}

TEST_F(ArrangementTest, NothingMovedAsksNothingOfTheManager) {
    startArrangement(sim::rowOfDisplays(2));
    // No tile has a drag offset, so nothing changed and no configuration is begun at all.
    model().applyDraggedPositions();
    EXPECT_FALSE(manager().isChangingConfiguration());
    runUntilIdle();
    EXPECT_EQ(journalCount("JvsBeginDisplayConfiguration"), 0u);
}

TEST_F(ArrangementTest, APositionThatIsNotANumberMovesNothing) {
    startArrangement(sim::rowOfDisplays(2));
    // A NaN offset leaves display 2 at 1920 and, since nothing moved, starts no configuration.
    tile(2)->setDragOffset(JvSize{std::numeric_limits<double>::quiet_NaN(), 0});
    model().applyDraggedPositions();
    EXPECT_EQ(display(2)->screenRect().origin, (JvPoint{1920, 0}));
    EXPECT_FALSE(manager().isChangingConfiguration());
}

TEST_F(ArrangementTest, AnOptionDropOnAnotherTileMakesItAMirror) {
    startArrangement(sim::rowOfDisplays(2));
    // Display 2 is the tile dropped on and display 1 the tile dragged. As the message shows,
    // display 2 becomes a mirror of display 1, and both proxy slots are cleared afterwards.
    model().setMirrorDisplayProxy(tile(2));
    model().setLastDraggedDisplayProxy(tile(1));
    model().mirrorDraggedDisplay();
    EXPECT_EQ(countMessages("Making \u201cDisplay 2\u201d a mirror of \u201cDisplay 1\u201d"), 1u);
    EXPECT_EQ(journalCount("createMirrorSet"), 1u);
    EXPECT_EQ(model().mirrorDisplayProxy(), nullptr);
    EXPECT_EQ(model().lastDraggedDisplayProxy(), nullptr);
}

TEST_F(ArrangementTest, AnOptionDropOnNoTileStopsMirroringOnlyWhileSomethingIsMirrored) {
    startArrangement(sim::rowOfDisplays(2));
    model().setLastDraggedDisplayProxy(tile(1));
    // Dropped on no tile while nothing is mirrored: no stop call is made and the dragged proxy
    // stays set.
    model().mirrorDraggedDisplay();
    EXPECT_EQ(journalCount("stopMirroringForDisplay"), 0u);
    EXPECT_EQ(model().lastDraggedDisplayProxy(), tile(1));

    auto scenario = sim::rowOfDisplays(2);
    scenario.displays[1].mirrors = 1;
    // startArrangement replaces the scenario. Now display 2 mirrors display 1, so the same drop
    // stops mirroring once and clears the dragged proxy.
    startArrangement(scenario);
    model().setLastDraggedDisplayProxy(tile(2));
    model().mirrorDraggedDisplay();
    EXPECT_EQ(journalCount("stopMirroringForDisplay"), 1u);
    EXPECT_EQ(model().lastDraggedDisplayProxy(), nullptr);
}

TEST_F(ArrangementTest, AMenuBarDropMakesTheDisplayMainWithoutTouchingTheTiles) {
    startArrangement(sim::rowOfDisplays(2));
    saveAllRects();
    // Making display 2 main moves it to (0, 0) and shifts display 1 by the same −1920;
    // menubarDrop() reads false afterwards.
    model().setMainDisplay(tile(2));
    EXPECT_FALSE(model().menubarDrop());
    EXPECT_EQ(countMessages("Set the main display to: Display 2"), 1u);
    EXPECT_EQ(display(2)->screenRect().origin, (JvPoint{0, 0}));
    EXPECT_EQ(display(1)->screenRect().origin, (JvPoint{-1920, 0}));
    // The will-reconfigure handler left the styles alone during the drop.
    EXPECT_EQ(tile(1)->menuBarStyle(), MenuBarStyle::hasMenu);
    runUntilIdle();
    // Both new origins are written once the queued configuration work runs.
    EXPECT_EQ(journalCount("JvsConfigureDisplayOrigin"), 2u);
}

TEST_F(ArrangementTest, TheWillReconfigureHandlerTakesTheMarkOffTilesThatLostTheMenuBar) {
    startArrangement(sim::rowOfDisplays(2));
    // Tile 2 is marked as holding the menu bar even though display 2 is not main. The notification
    // resets it to noMenu and leaves tile 1, the main one, with hasMenu.
    tile(2)->setMenuBarStyle(MenuBarStyle::hasMenu);
    ZqNotificationCenter::defaultCenter().post(kDisplaysWillReconfigureNotification);
    EXPECT_EQ(tile(2)->menuBarStyle(), MenuBarStyle::noMenu);
    EXPECT_EQ(tile(1)->menuBarStyle(), MenuBarStyle::hasMenu);
}

TEST_F(ArrangementTest, NothingMayBeAttachedBelowATablet) {
    startArrangement(sim::defaultScenario());
    const auto tablet = tile(-1);
    // The tablet is a valid placement where defaultScenario puts it.
    EXPECT_TRUE(model().isPlacementValid(*tablet));
    // Above the monitor: the monitor would lie along the tablet's bottom edge.
    const double scale = model().currentScale();
    // Offsets are in canvas points. (1512 − 3432) × scale and (−1122 + 98) × scale move the device
    // from (3432, −98) to (1512, −1122), as deviceOrigin confirms.
    tablet->setDragOffset(JvSize{(1512.0 - 3432.0) * scale, (-1122.0 + 98.0) * scale});
    EXPECT_EQ(model().deviceOrigin(*tablet->deviceProxy()).origin, (JvPoint{1512, -1122}));
    EXPECT_FALSE(model().isPlacementValid(*tablet));
    // Beside the monitor's bottom-right corner only: accepted.
    tablet->setDragOffset(JvSize{0, (-98.0 + 982.0 + 98.0) * scale});
    EXPECT_TRUE(model().isPlacementValid(*tablet));
}

TEST_F(ArrangementTest, ADisplayBelowALinkedTabletIsRefused) {
    startArrangement(withLinkedDevices(R"({"devices": [
        {"id": "8B2F6C1D-4E3A-4B9C-A7D5-0F1E2D3C4B5A", "name": "Studio Pellin", "typeIdentifier": "com.tavrel.pellin.8",
         "connected": true, "displays": [{"id": 1, "builtIn": true, "origin": {"x": 3432, "y": -98},
                                          "size": {"width": 1366, "height": 1024}}]},
        {"id": "3C5A9E21-7B4D-4F0A-8E6C-2D1B9A8F7E60", "name": "Desk Korvo", "typeIdentifier": "com.tavrel.korvo",
         "connected": true, "displays": [{"id": 21, "origin": {"x": 4798, "y": -98},
                                          "size": {"width": 1000, "height": 800}}]}]})"));
    // There are three devices: the local computer and the two linked ones, whose displays get
    // negative IDs here.
    ASSERT_EQ(model().deviceProxies().size(), 3u);
    DisplayItemProxyRef korvo;
    for (const auto& proxy : model().proxyList()) {
        // The second device's display is the negative-ID tile whose display is not the tablet.
        if (proxy->id() < 0 && !proxy->display()->isPellin()) korvo = proxy;
    }
    ASSERT_NE(korvo, nullptr);
    EXPECT_TRUE(model().isPlacementValid(*korvo));
    // Right below the tablet: refused.
    const double scale = model().currentScale();
    // x moves from 4798 to 3432 and y from −98 to 926, which is −98 + 1024, the tablet's bottom
    // edge; a display there is refused.
    korvo->setDragOffset(JvSize{(3432.0 - 4798.0) * scale, (926.0 + 98.0) * scale});
    EXPECT_FALSE(model().isPlacementValid(*korvo));
    // Above it: accepted.
    korvo->setDragOffset(JvSize{(3432.0 - 4798.0) * scale, (-898.0 + 98.0) * scale});
    EXPECT_TRUE(model().isPlacementValid(*korvo));
}

TEST_F(ArrangementTest, ADraggedLinkedDeviceMovesWholeAndItsMirrorsFollow) {
    startArrangement(withLinkedDevices(R"({"devices": [
        {"id": "3C5A9E21-7B4D-4F0A-8E6C-2D1B9A8F7E60", "name": "Desk Korvo", "typeIdentifier": "com.tavrel.korvo",
         "connected": true, "displays": [
           {"id": 21, "origin": {"x": 3432, "y": -98}, "size": {"width": 1000, "height": 800}},
           {"id": 22, "origin": {"x": 3432, "y": -98}, "size": {"width": 1000, "height": 800}, "mirrors": 21},
           {"id": 23, "origin": {"x": 4432, "y": -98}, "size": {"width": 1000, "height": 800}}]}]})"));
    // Displays 21, 22 and 23 of the linked device appear here under negative IDs.
    std::vector<DisplayItemProxyRef> linked;
    for (const auto& proxy : model().proxyList()) {
        if (proxy->id() < 0) linked.push_back(proxy);
    }
    ASSERT_EQ(linked.size(), 3u);
    const double scale = model().currentScale();
    DisplayItemProxyRef source;
    for (const auto& proxy : linked) {
        // The source is display 21: it sits at x 3432 and mirrors nothing (mirror master 0).
        // Display 22 shares its origin but mirrors it.
        if (proxy->display()->screenRect().origin.x == 3432 && proxy->display()->mirrorMasterDisplayID() == 0) {
            source = proxy;
        }
    }
    ASSERT_NE(source, nullptr);
    source->setDragOffset(JvSize{0, 200 * scale});
    // Every tile of the device reads the one offset.
    for (const auto& proxy : linked) EXPECT_EQ(proxy->dragOffset(), (JvSize{0, 200 * scale}));
    model().applyDraggedPositions();
    // Every display of the device, the mirror included, moves from y −98 to −98 + 200 = 102.
    for (const auto& proxy : linked) EXPECT_EQ(proxy->display()->screenRect().origin.y, 102) << proxy->id();
}

}  // namespace
}  // namespace displays
