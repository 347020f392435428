/*
 * Drives DisplaysManager against the simulated machine. Each test resets sim::Machine from a
 * scenario and lets the manager start; it then posts notifications, plugs displays in or out or
 * connects linked devices, and checks the display map, selection, main display and log lines. A
 * rebuild works in two phases: rebuildDisplaysList drops vanished displays at once, while new
 * displays arrive only after runUntilIdle, and many tests read the map between the two. advance
 * moves simulated time for the debounce tests, and the ChangeCounter tests count how often readers
 * of the map or of the ID list are notified.
 */
#include "tests/support/ChangeCounter.h"
#include "tests/support/ManagerTest.h"

#include "core/Display.h"
#include "core/DisplayModule.h"
#include "core/TessaryDeviceDisplay.h"

#include "platform/crossdeck/CrossdeckPart.h"
#include "platform/halcyra/ZqImage.h"
#include "platform/lattica/LatticaControl.h"
#include "platform/morvane/DisplayControl.h"
#include "platform/morvane/MorvaneNotifications.h"
#include "platform/sim/DisplayWorld.h"
#include "platform/uuid/ZqUUID.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>

namespace displays {
namespace {

using namespace std::chrono_literals;
using Keys = std::vector<DisplayID>;

// The device of the default scenario whose display stands under the synthetic ID -1, so
// setTabletConnected toggles that display in and out of the map.
const ZqUUID kTablet = *ZqUUID::fromString("6F1D2C3B-8A4E-4F5D-9C2B-1E0A7B6C5D4E");
// Each rebuild logs exactly one message with this prefix, so counting the prefix counts rebuilds.
constexpr std::string_view kRebuildStart = "rebuildDisplaysList mainDisplay:";

void setTabletConnected(bool connected) {
    sim::Machine::shared()->part<sim::CrossdeckPart>().setConnected(kTablet, connected);
}

TEST_F(ManagerTest, StartUpSetsTheHeroImageAndFillsTheMap) {
    sim::Machine::reset(sim::defaultScenario());
    _manager = DisplaysManager::shared();
    // Nothing has run yet: the main display is known, the map is not.
    EXPECT_TRUE(manager().allDisplaysMap().empty());
    EXPECT_EQ(manager().mainDisplay()->displayID(), 1);
    const auto emptyImage = manager().osHeroImage();

    runUntilIdle();
    EXPECT_NE(manager().osHeroImage(), emptyImage);
    EXPECT_EQ(manager().osHeroImage()->representations().size(), 1u);
    // -1 is the synthetic ID given to the linked device's display, while the three real displays
    // keep their own IDs. This matches the logged count of 4 devices, 3 of them from the display
    // manager.
    EXPECT_EQ(mapKeys(), (Keys{-1, 1, 2, 3}));
    EXPECT_EQ(manager().mainDisplay()->displayID(), 1);
    ASSERT_TRUE(manager().selectedDisplay());
    EXPECT_EQ(manager().selectedDisplay()->displayID(), 1);
    EXPECT_TRUE(manager().hasRemoteDevices());
    EXPECT_EQ(countMessagesStartingWith(kRebuildStart), 1u);
    EXPECT_EQ(countMessages("Found 4 total display devices (3 from DisplayManager)"), 1u);
}

TEST_F(ManagerTest, WithoutAnyPictureTheErrorIsLoggedAndTheMapStillFills) {
    // Neither the default picture nor the solid-colour fallback can be made into an image.
    lattica::setFault(lattica::Fault::imageCreate, true);
    sim::Machine::reset(sim::defaultScenario());
    _manager = DisplaysManager::shared();
    const auto emptyImage = manager().osHeroImage();
    runUntilIdle();
    // Faults are cleared only after runUntilIdle, so the fault covers every image attempt made
    // during start-up.
    lattica::clearFaults();

    EXPECT_EQ(manager().osHeroImage(), emptyImage);
    EXPECT_EQ(countMessagesStartingWith("Could not obtain the default wallpaper thumbnail: "), 1u);
    EXPECT_EQ(mapKeys(), (Keys{-1, 1, 2, 3}));
}

TEST_F(ManagerTest, BurstOfDisplayNotificationsGivesOneDebouncedRebuild) {
    start();
    const auto rebuildsBefore = countMessagesStartingWith(kRebuildStart);
    const auto confirmsBefore = countFunction("confirmIfNeeded()");
    // One hardware change, then three reconfigures 100 ms apart. Each post restarts a 500 ms wait,
    // so with the last post at 300 ms the rebuild is due at 800 ms. advance(499ms) stops 1 ms
    // short, advance(1ms) fires exactly one rebuild, and a further 5 s brings no second one.
    sim::postNotifications({kXwDisplaysHardwareChangeNotification});
    for (int step = 0; step < 3; ++step) {
        advance(100ms);
        sim::postNotifications({kXwDisplaysReconfigureNotification});
    }
    advance(499ms);
    EXPECT_EQ(countMessagesStartingWith(kRebuildStart), rebuildsBefore);
    advance(1ms);
    EXPECT_EQ(countMessagesStartingWith(kRebuildStart), rebuildsBefore + 1);
    EXPECT_EQ(countFunction("confirmIfNeeded()"), confirmsBefore + 1);
    EXPECT_EQ(countMessages("hardwareChanged"), 1u);
    EXPECT_EQ(countMessages("displaysReconfigured"), 3u);
    advance(5s);
    EXPECT_EQ(countMessagesStartingWith(kRebuildStart), rebuildsBefore + 1);
}

TEST_F(ManagerTest, WillReconfigureAloneOnlyLogs) {
    start();
    const auto rebuildsBefore = countMessagesStartingWith(kRebuildStart);
    // A will-reconfigure notice on its own only logs; no rebuild follows even after 2 s.
    sim::postNotifications({kXwDisplaysWillReconfigureNotification});
    advance(2s);
    EXPECT_EQ(countMessages("Received displaysWillReconfigure notification"), 1u);
    EXPECT_EQ(countMessagesStartingWith(kRebuildStart), rebuildsBefore);
}

TEST_F(ManagerTest, LinkedDeviceChangeRebuildsAtOnceAndKeepsSyntheticIDs) {
    start();
    const auto linked = manager().allDisplaysMap().at(-1);
    const auto rebuildsBefore = countMessagesStartingWith(kRebuildStart);

    // A linked-device change skips the debounce: one rebuild completes within runUntilIdle, with
    // no advance of time.
    setTabletConnected(false);
    runUntilIdle();
    EXPECT_EQ(countMessagesStartingWith(kRebuildStart), rebuildsBefore + 1);
    EXPECT_EQ(countMessages("crossdeckSink"), 1u);
    EXPECT_EQ(mapKeys(), (Keys{1, 2, 3}));
    EXPECT_FALSE(manager().hasRemoteDevices());

    setTabletConnected(true);
    runUntilIdle();
    EXPECT_EQ(mapKeys(), (Keys{-1, 1, 2, 3}));
    // The returning display takes -1 again and the next free ID stays -2, so a reconnection does
    // not use up synthetic IDs.
    EXPECT_EQ(manager().nextDisplayID(), -2);
    // The dropped object is not brought back: a new one stands under the same ID.
    EXPECT_NE(manager().allDisplaysMap().at(-1), linked);
    // As in the first build, the linked display carries a single module.
    EXPECT_EQ(manager().allDisplaysMap().at(-1)->typeToModule().size(), 1u);
}

TEST_F(ManagerTest, LinkedDisplayKeepsItsPlaceUntilTheDeviceReportsANewOne) {
    start();
    const auto linked = manager().allDisplaysMap().at(-1);
    const JvRect reported = linked->screenRect();
    // The arrangement moves the tile; the device still reports its old rect.
    JvRect dragged = reported;
    dragged.origin = {4000, 0};
    linked->setScreenRect(dragged);
    manager().rebuildDisplaysList();
    runUntilIdle();
    // The device still reports the old rect, so the rebuild keeps the same object and leaves the
    // dragged position in place.
    EXPECT_EQ(manager().allDisplaysMap().at(-1), linked);
    EXPECT_EQ(linked->screenRect(), dragged);

    // Once the device reports a new origin, the manager moves the display there and stores the
    // value as the last reported rect.
    machine()->part<sim::CrossdeckPart>().moveDisplay(CrossdeckDisplayID(1), {3600, 50});
    runUntilIdle();
    EXPECT_EQ(linked->screenRect().origin, (JvPoint{3600, 50}));
    EXPECT_EQ(std::dynamic_pointer_cast<TessaryDeviceDisplay>(linked)->lastXdScreenRect().origin, (JvPoint{3600, 50}));
}

TEST_F(ManagerTest, ALinkedDisplayItsDeviceNoLongerReportsLeavesTheMap) {
    start();
    {
        // The device's display list is cleared under the machine lock, so nothing reads the
        // simulated machine while it changes.
        auto guard = machine()->lock();
        machine()->part<sim::CrossdeckPart>().devices().front().displays.clear();
    }
    manager().rebuildDisplaysList();
    // The display leaves in the first phase, before runUntilIdle, and does not come back in the
    // second.
    EXPECT_EQ(mapKeys(), (Keys{1, 2, 3}));
    runUntilIdle();
    EXPECT_EQ(mapKeys(), (Keys{1, 2, 3}));
    EXPECT_EQ(countMessages("Connected device Studio Tablet has no displays"), 1u);
    EXPECT_FALSE(manager().hasRemoteDevices());
}

TEST_F(ManagerTest, ADisconnectedDeviceTakesItsDisplaysAlongThoughAConnectedOneSharesItsName) {
    sim::Scenario scenario = sim::defaultScenario();
    // Adds a second connected device with the same name, whose display receives -2. Disconnecting
    // it removes only -2, and -1 of the same-named device stays.
    scenario.sections["crossdeck"]["devices"].push_back(nlohmann::json::parse(R"({
        "id": "0A9B8C7D-6E5F-4A3B-8C1D-2E3F4A5B6C7D", "name": "Studio Tablet", "model": "Pellin8,1",
        "connected": true,
        "displays": [{"id": 2, "origin": {"x": -3500, "y": 0}, "size": {"width": 1366, "height": 1024}}]})"));
    startWith(scenario);
    ASSERT_EQ(mapKeys(), (Keys{-2, -1, 1, 2, 3}));

    machine()->part<sim::CrossdeckPart>().setConnected(*ZqUUID::fromString("0A9B8C7D-6E5F-4A3B-8C1D-2E3F4A5B6C7D"),
                                                       false);
    runUntilIdle();
    EXPECT_EQ(mapKeys(), (Keys{-1, 1, 2, 3}));
}

TEST_F(ManagerTest, NewDisplaysAppearInTheSecondPhaseWithTheirModules) {
    start();
    sim::DisplaySpec added;
    added.id = 4;
    added.name = "Side Monitor";
    ASSERT_TRUE(sim::hotPlug(added));

    // The first phase only refreshes displays it already knows; display 4 and its modules appear
    // after runUntilIdle.
    manager().rebuildDisplaysList();
    EXPECT_EQ(mapKeys(), (Keys{-1, 1, 2, 3}));
    runUntilIdle();
    EXPECT_EQ(mapKeys(), (Keys{-1, 1, 2, 3, 4}));
    const auto display = manager().allDisplaysMap().at(4);
    EXPECT_TRUE(display->typeToModule().contains(ModuleType::brightness));
    EXPECT_TRUE(display->typeToModule().contains(ModuleType::modePicker));
}

TEST_F(ManagerTest, OverlappingRebuildsMakeOneDisplayPerID) {
    start();
    sim::DisplaySpec added;
    added.id = 4;
    ASSERT_TRUE(sim::hotPlug(added));
    machine()->journal().clear();

    // Two rebuilds back to back both reach their second phase. The journal counts the thermal
    // query made for display 4 to show that only one display object is built for it.
    manager().rebuildDisplaysList();
    manager().rebuildDisplaysList();
    runUntilIdle();
    // A display is made once; the second rebuild's second phase takes the one the first made.
    std::size_t made = 0;
    for (const auto& entry : machine()->journal().entriesFor("WqsDisplayIsThermallyLimited")) {
        made += entry.arguments == "display=4";
    }
    EXPECT_EQ(made, 1u);
    EXPECT_EQ(mapKeys(), (Keys{-1, 1, 2, 3, 4}));
}

TEST_F(ManagerTest, LostSelectionFallsBackToTheMainDisplayDeactivatingFirst) {
    start();
    const auto removed = manager().allDisplaysMap().at(2);
    const auto removedModules = removed->typeToModule().size();
    // Selecting display 2 and then unplugging it forces the next rebuild to choose a new
    // selection.
    manager().setSelectedDisplay(removed);
    ASSERT_TRUE(sim::unplug(2));
    clearLog();
    manager().rebuildDisplaysList();

    ASSERT_TRUE(manager().selectedDisplay());
    EXPECT_EQ(manager().selectedDisplay()->displayID(), 1);
    const auto lines = messages();
    // Finds the index of the last deactivate line and of the first activate line. Every module of
    // the removed display must be deactivated, and all of those deactivations must come before the
    // first activation.
    std::size_t lastDeactivate = 0, firstActivate = lines.size();
    std::size_t deactivations = 0;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        if (lines[index].starts_with("-> deactivate [")) {
            lastDeactivate = index;
            ++deactivations;
        }
        if (lines[index].starts_with("-> activate [") && firstActivate == lines.size()) firstActivate = index;
    }
    EXPECT_EQ(deactivations, removedModules);
    EXPECT_LT(lastDeactivate, firstActivate);
}

TEST_F(ManagerTest, ClearingTheSelectionIsRefused) {
    start();
    clearLog();
    // A null selection is ignored: display 1 stays selected and no module is deactivated.
    manager().setSelectedDisplay(nullptr);
    ASSERT_TRUE(manager().selectedDisplay());
    EXPECT_EQ(manager().selectedDisplay()->displayID(), 1);
    EXPECT_EQ(countMessagesStartingWith("-> deactivate ["), 0u);
}

TEST_F(ManagerTest, RebuildWithoutAMenuBarChangesNothing) {
    sim::Scenario scenario = rowOfDisplays(2);
    startWith(scenario);
    // With both displays gone, no display carries the menu bar. The rebuild therefore logs and
    // returns early, leaving the map and the main display as they were.
    ASSERT_TRUE(sim::unplug(1));
    ASSERT_TRUE(sim::unplug(2));
    const auto map = manager().allDisplaysMap();
    manager().rebuildDisplaysList();
    runUntilIdle();
    EXPECT_EQ(
        countMessages("Display list was rebuilt before the main display was identified... dropping the notification"),
        1u);
    EXPECT_EQ(manager().allDisplaysMap(), map);
    EXPECT_EQ(manager().mainDisplay()->displayID(), 1);
}

}  // namespace
}  // namespace displays

namespace displays {
namespace {

// A mode of `displayID` whose size differs from the current one's.
std::int32_t otherSizedMode(std::int32_t displayID) {
    auto machine = sim::Machine::shared();
    // The simulated world is read under the machine lock.
    auto guard = machine->lock();
    const auto* display = machine->world().find(displayID);
    // Both width and height must differ from the current bounds. The function returns 0 when no
    // such mode exists, and the caller asserts against that value.
    for (const auto& mode : display->modes) {
        if (mode.width != display->bounds.size.width && mode.height != display->bounds.size.height) return mode.number;
    }
    return 0;
}

TEST_F(ManagerTest, ARebuildThatChangesOneModeTellsMapReadersOnceAndIDReadersNever) {
    start();
    // A mode change alters a display in the map but not the set of IDs, so the map readers expect
    // one notice and the ID readers none.
    ChangeCounter mapReaders([&] { (void)manager().allDisplaysMap(); });
    ChangeCounter idReaders([&] { (void)manager().displayIDs(); });
    const auto monitor = display(2);
    const auto mode = otherSizedMode(2);
    ASSERT_NE(mode, 0);
    ASSERT_TRUE(sim::changeMode(2, mode));
    // One second passes the 500 ms debounce, so the rebuild caused by the mode change runs.
    advance(1s);

    EXPECT_EQ(mapReaders.count(), 1);
    EXPECT_EQ(idReaders.count(), 0);
    // The display stays the same object with its new size.
    EXPECT_EQ(display(2), monitor);
    EXPECT_NE(monitor->screenRect().size.width, 1920);
}

TEST_F(ManagerTest, ARebuildThatChangesNothingTellsNobody) {
    start();
    ChangeCounter mapReaders([&] { (void)manager().allDisplaysMap(); });
    manager().rebuildDisplaysList();
    runUntilIdle();
    EXPECT_EQ(mapReaders.count(), 0);
}

// A new display changes both the map and the ID list. Spread over the two rebuild phases, it still
// gives a single notice to each group of readers.
TEST_F(ManagerTest, ANewDisplayIsNewsOnceForBothPhases) {
    start();
    ChangeCounter mapReaders([&] { (void)manager().allDisplaysMap(); });
    ChangeCounter idReaders([&] { (void)manager().displayIDs(); });
    sim::DisplaySpec added;
    added.id = 4;
    ASSERT_TRUE(sim::hotPlug(added));
    advance(1s);
    EXPECT_EQ(mapKeys(), (Keys{-1, 1, 2, 3, 4}));
    EXPECT_EQ(mapReaders.count(), 1);
    EXPECT_EQ(idReaders.count(), 1);
}

TEST_F(ManagerTest, ASelectedLinkedDisplayThatLeavesHandsThePageToTheMapsMainDisplay) {
    start();
    const auto builtIn = display(1);
    // The selected linked display leaves, returns as a new object and leaves again. Throughout,
    // display 1 stays the same object, and it ends up both main and selected.
    manager().setSelectedDisplay(firstLinkedDisplay());
    setTabletConnected(false);
    advance(1s);
    setTabletConnected(true);
    advance(1s);
    setTabletConnected(false);
    advance(1s);

    EXPECT_EQ(display(1), builtIn);
    EXPECT_EQ(manager().mainDisplay(), builtIn);
    EXPECT_EQ(manager().selectedDisplay(), builtIn);
}

}  // namespace
}  // namespace displays
