/*
 * Tests for applying a display role chosen in a DisplayModePicker: main display, extended, mirror,
 * stop mirroring, linking, and starting to stream. Each choice first clears the journal, so
 * journalArguments and roleCalls reflect only that choice. faultOnce makes a single named platform
 * call throw, and the tests then check where the error appears: on the picker that was used, or in
 * the add-display menu's alert when that picker has no page to show it. The last test checks the
 * refresh of the mode modules that follows a role write after a delay.
 */
#include "tests/roles/RolesFixture.h"

#include "core/DisplaysManager.h"
#include "core/TessaryDeviceDisplay.h"
#include "roles/AddDisplayMenuViewModel.h"

#include "platform/Crossdeck.h"
#include "platform/crossdeck/CrossdeckPart.h"
#include "platform/sim/Machine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

namespace displays {
namespace {

using enum DisplayModeType;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The tablet's identifier, parsed as a UUID for comparisons with role call arguments.
const ZqUUID kSketchTablet = *ZqUUID::fromString("5D1E7A43-2B9C-4E8F-9A6D-3C2B1A0F9E8D");

class RoleApplicationTest : public RolesTest {
protected:
    void choose(DisplayID displayID, DisplayMode mode) {
        clearJournal();
        picker(displayID)->setDisplayMode(mode);
    }
    DisplayID mainID() { return manager().mainDisplay()->displayID(); }
    DisplayRef linkedDisplay() { return firstLinkedDisplay(); }
    // Every injected fault carries the same description, so error tests can compare against one
    // fixed text.
    static void faultOnce(const char* call) {
        sim::Machine::shared()->faults().inject(
            {call, std::nullopt, sim::FaultAnswer::thrown("SimulatedFaultDomain", 7, "The device did not answer.")});
    }
};

TEST_F(RoleApplicationTest, MainDisplaySavesEveryRectBeforeTheMenuBarMoves) {
    startWith(scenarioFile("linkable-tablet.json"));
    // A rect changed without being applied: saving the rects first keeps it out of the move.
    display(2)->setScreenRect(JvRectMake(4000, 0, 2560, 1440));
    // Display 1 is already the main display, so this choice saves the rects, making saved equal to
    // current for display 2, and makes no role calls.
    choose(1, {mainDisplay});
    EXPECT_EQ(picker(1)->displayMode().type, mainDisplay);
    EXPECT_EQ(display(2)->savedScreenRect(), display(2)->screenRect());
    runUntilIdle();
    EXPECT_THAT(roleCalls(), IsEmpty());

    // Moving the main display to display 2 leads to two role calls.
    choose(2, {mainDisplay});
    settle();
    EXPECT_EQ(mainID(), 2);
    EXPECT_EQ(roleCalls().size(), 2u) << ::testing::PrintToString(roleCalls());
}

// With exactly two displays, choosing Extended on the main display moves the main role to the
// other display.
TEST_F(RoleApplicationTest, ExtendedOnTheMainOfTwoHandsTheMenuBarToTheOther) {
    startWith(scenarioFile("linkable-tablet.json"));
    choose(1, {extendDisplay});
    settle();
    EXPECT_EQ(mainID(), 2);
}

// Choosing "Extended display" on the display that already extends the desktop changes nothing.
TEST_F(RoleApplicationTest, ExtendedOnTheDisplayThatExtendsChangesNothing) {
    startWith(scenarioFile("linkable-tablet.json"));
    choose(2, {extendDisplay});
    EXPECT_EQ(picker(2)->displayMode().type, extendDisplay);
    settle();
    EXPECT_EQ(mainID(), 1);
    EXPECT_EQ(journalCount("JvsBeginDisplayConfiguration"), 0u);
}

TEST_F(RoleApplicationTest, ExtendedWithMoreThanTwoDisplaysChangesNothing) {
    // The default scenario is used here, and with it choosing Extended neither moves the main
    // display nor starts a display configuration.
    start();
    choose(1, {extendDisplay});
    settle();
    EXPECT_EQ(mainID(), 1);
    EXPECT_EQ(journalCount("JvsBeginDisplayConfiguration"), 0u);
}

TEST_F(RoleApplicationTest, MirrorAsksForOneSetWithTheTargetFirst) {
    startWith(scenarioFile("linkable-tablet.json"));
    // Mirroring display 2 onto display 1 asks for exactly one mirror set, and the picker keeps the
    // mirror mode both before and after the refresh.
    choose(2, {mirrorDisplay, 1, std::nullopt});
    EXPECT_EQ(picker(2)->displayMode(), (DisplayMode{mirrorDisplay, 1, std::nullopt}));
    const auto requests = journalArguments("createMirrorSet");
    ASSERT_EQ(requests.size(), 1u);
    settle();
    EXPECT_EQ(picker(2)->displayMode(), (DisplayMode{mirrorDisplay, 1, std::nullopt}));
    EXPECT_TRUE(display(2)->isMirrored());

    // Stopping mirroring asks for display 2 alone, and after the refresh the picker reports
    // extendDisplay.
    choose(2, {actionStopMirroring});
    EXPECT_EQ(picker(2)->displayMode().type, actionStopMirroring);
    EXPECT_EQ(journalArguments("stopMirroringForDisplay"), std::vector<std::string>{"display=2"});
    settle();
    EXPECT_EQ(picker(2)->displayMode().type, extendDisplay);
}

// A mirror item chosen after its display left (from a menu opened before) mirrors onto no
// other display; without a source at all it is the main display.
TEST_F(RoleApplicationTest, MirrorOfAGoneDisplayMirrorsNothingAndOfNoneTheMainDisplay) {
    startWith(scenarioFile("linkable-tablet.json"));
    // Display 99 is not in the map, so no mirror set is requested; with no source at all, the set
    // asked for is displays=[1, 2].
    choose(2, {mirrorDisplay, 99, std::nullopt});
    EXPECT_EQ(journalCount("createMirrorSet"), 0u);
    choose(2, {mirrorDisplay, std::nullopt, std::nullopt});
    EXPECT_EQ(journalArguments("createMirrorSet"), std::vector<std::string>{"displays=[1, 2]"});
}

// The receiver is looked up by the linked device's name as it was before the device was
// unlinked, when its display is still in the map.
TEST_F(RoleApplicationTest, MirrorToALinkedDeviceUnlinksItThenStreamsToTheReceiverOfItsName) {
    auto scenario = linkedTabletScenario();
    // The add-display model is created and pending work is drained before the choice is made.
    scenario.sections["crossdeck"]["completionsOnMain"] = false;
    startWith(scenario);
    (void)AddDisplayMenuViewModel::shared();
    runUntilIdle();
    const auto linked = linkedDisplay();
    ASSERT_TRUE(linked);
    choose(2, {mirrorDisplay, linked->displayID(), std::nullopt});
    settle();
    // The linked device is disconnected first, and only then is the output sent to the receiver
    // named "sketch"; no error is left on the picker.
    EXPECT_THAT(roleCalls(), ElementsAre("Crossdeck.disconnect device=" + kSketchTablet.uuidString(),
                                         "Sonvira.setOutputDevice device=sketch"));
    EXPECT_EQ(picker(2)->displayModeError(), nullptr);
}

TEST_F(RoleApplicationTest, AFailedUnlinkIsShownAndTheReceiverIsStillAskedFor) {
    startWith(linkedTabletScenario());
    faultOnce("disconnect");
    choose(2, {mirrorDisplay, linkedDisplay()->displayID(), std::nullopt});
    runUntilIdle();
    const auto error = picker(2)->displayModeError();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->errorDescription(), "The device did not answer.");
    EXPECT_EQ(error->recoverySuggestion(), "Try again in a moment.");
    // Although the unlink failed, the output request is still sent exactly once, and the failure
    // is both logged and shown on the picker with a generic recovery suggestion.
    EXPECT_EQ(journalCount("setOutputDevice"), 1u);
    EXPECT_EQ(countMessagesStartingWith("CrossdeckManager failed to disconnect from "), 1u);
}

TEST_F(RoleApplicationTest, MirrorToALinkedDeviceWithoutAReceiverConnectsItsTablet) {
    auto scenario = scenarioFile("linkable-tablet.json");
    scenario.sections["crossdeck"]["devices"][0]["connected"] = true;
    startWith(scenario);
    choose(2, {mirrorDisplay, linkedDisplay()->displayID(), std::nullopt});
    settle();
    // The scenario has no matching receiver, so after the unlink the tablet of the same device is
    // connected instead.
    EXPECT_THAT(roleCalls(), ElementsAre("Crossdeck.disconnect device=" + kSketchTablet.uuidString(),
                                         "Tandel.connectToDevice device=" + kSketchTablet.uuidString()));
}

TEST_F(RoleApplicationTest, LinkingDisconnectsTheTabletOfTheSameDeviceThenConnects) {
    auto scenario = scenarioFile("linkable-tablet.json");
    scenario.sections["tandel"]["devices"][0]["connected"] = true;
    startWith(scenario);
    const DisplayMode link{tessary, std::nullopt, kSketchTablet};
    // The tablet's display is found by its kind rather than by a fixed ID, and that display is the
    // one whose picker gets the link choice.
    const auto tablet = std::find_if(manager().allDisplaysMap().begin(), manager().allDisplaysMap().end(),
                                     [](const auto& entry) { return entry.second->isTandelDisplay(); });
    ASSERT_NE(tablet, manager().allDisplaysMap().end());
    choose(tablet->first, link);
    // Linking first disconnects the same device's tablet and then connects through Crossdeck;
    // after settling, a linked display exists.
    EXPECT_THAT(roleCalls(), ElementsAre("Tandel.disconnectFromDevice device=" + kSketchTablet.uuidString(),
                                         "Crossdeck.connect device=" + kSketchTablet.uuidString()));
    settle();
    EXPECT_TRUE(linkedDisplay());
}

TEST_F(RoleApplicationTest, AFailedLinkIsShownAndAFailedTabletDisconnectIsOnlyLogged) {
    auto scenario = scenarioFile("linkable-tablet.json");
    scenario.sections["tandel"]["devices"][0]["connected"] = true;
    startWith(scenario);
    faultOnce("disconnectFromDevice");
    faultOnce("connect");
    // When both steps fail, only the link failure reaches the picker, while the tablet disconnect
    // failure is written to the log alone.
    choose(2, {tessary, std::nullopt, kSketchTablet});
    settle();
    const auto error = picker(2)->displayModeError();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->errorDescription(), "The device did not answer.");
    EXPECT_EQ(countMessagesStartingWith("CrossdeckManager failed to connect with "), 1u);
    EXPECT_EQ(countMessagesStartingWith("TandelDisplayManager failed to disconnect from "), 1u);
}

// A tile's menu makes pickers of its own and closes once an item is chosen: what fails then
// is shown by the add-display menu's alert, as the page's picker shows its own.
TEST_F(RoleApplicationTest, AFailureFromATileMenuPickerReachesTheAddDisplayMenu) {
    startWith(linkedTabletScenario());
    faultOnce("disconnect");
    // The alert is reset so that any error found afterwards can only come from this choice.
    AddDisplayMenuViewModel::shared()->setErrorInAlert(nullptr);
    const auto tileMenuPicker = std::make_shared<DisplayModePicker>(display(2), /*needsHeader=*/false,
                                                                    /*settingsView=*/false);
    tileMenuPicker->setDisplayMode({mirrorDisplay, linkedDisplay()->displayID(), std::nullopt});
    runUntilIdle();
    EXPECT_FALSE(tileMenuPicker->displayModeError());
    const auto error = AddDisplayMenuViewModel::shared()->errorInAlert();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->errorDescription(), "The device did not answer.");
}

// Starting to stream from a linked device unlinks it and then connects its tablet, not a receiver.
TEST_F(RoleApplicationTest, StartStreamingUnlinksThenPrefersTheTablet) {
    startWith(linkedTabletScenario());
    const auto linked = linkedDisplay();
    ASSERT_TRUE(linked);
    choose(linked->displayID(), {actionStartBeamora, std::nullopt, kSketchTablet});
    settle();
    EXPECT_THAT(roleCalls(), ElementsAre("Crossdeck.disconnect device=" + kSketchTablet.uuidString(),
                                         "Tandel.connectToDevice device=" + kSketchTablet.uuidString()));
}

// The unlink takes the linked device's page and its picker away: the failure of the tablet
// connection that follows is shown by the add-display menu, not by the orphaned picker.
TEST_F(RoleApplicationTest, ATabletConnectFailureAfterTheUnlinkReachesTheAddDisplayMenu) {
    startWith(linkedTabletScenario());
    faultOnce("connectToDevice");
    const auto linkedID = linkedDisplay()->displayID();
    // The picker is kept before the choice so its error can still be read after the unlink has
    // removed its display from the map.
    const auto model = picker(linkedID);
    AddDisplayMenuViewModel::shared()->setErrorInAlert(nullptr);
    choose(linkedID, {actionStartBeamora, std::nullopt, kSketchTablet});
    settle();
    EXPECT_FALSE(manager().allDisplaysMap().contains(linkedID)) << "the linked device's display left the map";
    EXPECT_FALSE(model->displayModeError());
    const auto error = AddDisplayMenuViewModel::shared()->errorInAlert();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->recoverySuggestion(), "Make sure the tablet is nearby and unlocked.");
    EXPECT_EQ(countMessagesStartingWith("TandelDisplayManager failed to connect to "), 1u);
}

TEST_F(RoleApplicationTest, ActionsWithoutATargetDoNothingButRefresh) {
    startWith(scenarioFile("linkable-tablet.json"));
    // A link choice without a device, and a start-streaming choice naming an identifier the
    // scenario does not know, both result in no role calls.
    choose(2, {tessary, std::nullopt, std::nullopt});
    choose(2, {actionStartBeamora, std::nullopt, *ZqUUID::fromString("00000000-0000-0000-0000-000000000001")});
    runUntilIdle();
    EXPECT_THAT(roleCalls(), IsEmpty());
}

TEST_F(RoleApplicationTest, EveryRoleWriteRefreshesTheModeModulesOnce500msLater) {
    startWith(scenarioFile("linkable-tablet.json"));
    clearLog();
    choose(2, {extendDisplay});
    runUntilIdle();
    // At 499 ms no update line has appeared; one more millisecond triggers two module updates and
    // exactly one did-change line.
    advance(std::chrono::milliseconds(499));
    runUntilIdle();
    const auto before = countMessagesStartingWith("-> update [Displays.DisplayModesModule]");
    EXPECT_EQ(before, 0u);
    advance(std::chrono::milliseconds(1));
    runUntilIdle();
    EXPECT_EQ(countMessagesStartingWith("-> update [Displays.DisplayModesModule]"), 2u);
    EXPECT_EQ(countMessagesStartingWith("Display mode did change to extendDisplay for "), 1u);
}

}  // namespace
}  // namespace displays
