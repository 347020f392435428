#include "tests/support/ManagerTest.h"

#include "core/Display.h"

#include "platform/morvane/DisplayControl.h"
#include "platform/morvane/MorvaneNotifications.h"
#include "platform/morvane/XwDisplay.h"

#include <gtest/gtest.h>

#include <chrono>

namespace displays {
namespace {

using namespace std::chrono_literals;

// A restore operation that only records the displays it was given.
struct RestoreLog {
    std::vector<DisplayRef> displays;
    RestoreOperation operation() {
        return [this](const DisplayRef& display) { displays.push_back(display); };
    }
};

class CountdownTest : public ManagerTest {
protected:
    // What the window server does after a change: a reconfiguration, then the debounced rebuild.
    void reconfigureAndRebuild() {
        sim::postNotifications({kXwDisplaysReconfigureNotification});
        advance(500ms);
    }
    bool isIdle() {
        return !manager().restoreDisplayID() && !manager().hasRestoreOperation() && !manager().countdownTask() &&
               !manager().showConfirmationAlert();
    }
};

TEST_F(CountdownTest, UnconfirmedChangeRevertsAfterFifteenTicksOnTheDisplayOfItsID) {
    start();
    RestoreLog restored;
    // Another object for display 2: the revert must use the one the map holds then.
    manager().requestConfirmation(Display::make(XwDisplay::initWithJvsDisplayID(2)), restored.operation());
    EXPECT_FALSE(manager().showConfirmationAlert());

    reconfigureAndRebuild();
    EXPECT_TRUE(manager().showConfirmationAlert());
    EXPECT_EQ(manager().countdownSeconds(), 15.0);
    EXPECT_EQ(manager().countdownRemainingString(), "15 seconds");
    EXPECT_TRUE(manager().countdownTask());

    advance(5s);
    EXPECT_EQ(manager().countdownSeconds(), 10.0);
    // A rebuild while the alert is up leaves the countdown running from where it is.
    reconfigureAndRebuild();
    EXPECT_EQ(manager().countdownSeconds(), 10.0);
    EXPECT_EQ(countMessages("Countdown already in progress. Ignoring..."), 0u);

    advance(9s);
    EXPECT_EQ(manager().countdownSeconds(), 1.0);
    EXPECT_EQ(manager().countdownRemainingString(), "1 second");
    EXPECT_TRUE(restored.displays.empty());

    advance(500ms);
    ASSERT_EQ(restored.displays.size(), 1u);
    EXPECT_EQ(restored.displays[0], manager().allDisplaysMap().at(2));
    EXPECT_EQ(manager().countdownSeconds(), 0.0);
    EXPECT_TRUE(isIdle());
    EXPECT_EQ(countMessagesStartingWith("Could not wait for 1 second: "), 1u);
    // The countdown's end cancels its wait, which is no failure.
    EXPECT_TRUE(messages(ulog::Level::error).empty());
}

TEST_F(CountdownTest, ConfirmAfterFiveTicksKeepsTheChange) {
    start();
    RestoreLog restored;
    manager().requestConfirmation(manager().allDisplaysMap().at(2), restored.operation());
    reconfigureAndRebuild();
    advance(5s);
    manager().completeOperation();
    manager().setShowConfirmationAlert(false);

    advance(20s);
    EXPECT_EQ(manager().countdownSeconds(), 10.0);
    EXPECT_TRUE(restored.displays.empty());
    EXPECT_TRUE(isIdle());
}

TEST_F(CountdownTest, UnpluggedDisplayRevertsNothing) {
    start();
    RestoreLog restored;
    manager().requestConfirmation(manager().allDisplaysMap().at(2), restored.operation());
    reconfigureAndRebuild();
    ASSERT_TRUE(sim::unplug(2));
    advance(15s);
    EXPECT_FALSE(manager().allDisplaysMap().contains(2));
    EXPECT_TRUE(restored.displays.empty());
    EXPECT_TRUE(isIdle());
}

TEST_F(CountdownTest, NothingPendingRaisesNoAlert) {
    start();
    reconfigureAndRebuild();
    EXPECT_TRUE(isIdle());
    EXPECT_EQ(manager().countdownRemainingString(), "");
}

TEST_F(CountdownTest, DismissalWithoutRevertKeepsTheRestorePendingForTheNextRebuild) {
    start();
    RestoreLog restored;
    manager().requestConfirmation(manager().allDisplaysMap().at(2), restored.operation());
    reconfigureAndRebuild();
    advance(3s);
    manager().setShowConfirmationAlert(false);
    EXPECT_FALSE(manager().countdownTask());
    EXPECT_EQ(manager().restoreDisplayID(), 2);

    reconfigureAndRebuild();
    EXPECT_EQ(manager().countdownSeconds(), 15.0);
    EXPECT_TRUE(restored.displays.empty());
}

TEST_F(CountdownTest, TwoPendingChangesOfOneDisplayRevertNewestFirstToTheConfirmedState) {
    start();
    const auto monitor = manager().allDisplaysMap().at(2);
    const auto panel = monitor->representedDisplay();
    const std::int32_t confirmedMode = panel->currentMode()->modeNumber();
    std::int32_t otherMode = confirmedMode;
    for (const auto& mode : panel->modesMatchingResolutionOfMode(panel->currentMode())) {
        if (mode->modeNumber() != confirmedMode) otherMode = mode->modeNumber();
    }
    ASSERT_NE(otherMode, confirmedMode);
    std::vector<std::string> order;

    // A rotation, then a mode change, both waiting for confirmation.
    manager().requestConfirmation(
        monitor,
        [&order](const DisplayRef& display) {
            order.push_back("rotation");
            display->setOrientation(0);
        },
        {}, ModuleType::rotation);
    monitor->setOrientation(90);
    manager().requestConfirmation(monitor, [&order, confirmedMode](const DisplayRef& display) {
        order.push_back("mode");
        const auto panel = display->representedDisplay();
        panel->setMode(panel->modeWithNumber(confirmedMode));
    });
    panel->setMode(panel->modeWithNumber(otherMode));
    advance(1s);
    ASSERT_TRUE(manager().showConfirmationAlert());
    EXPECT_EQ(manager().restoreDisplayID(), 2);

    manager().revertOperation();
    manager().setShowConfirmationAlert(false);
    advance(1s);

    EXPECT_EQ(order, (std::vector<std::string>{"mode", "rotation"}));
    const auto now = manager().allDisplaysMap().at(2)->representedDisplay();
    EXPECT_EQ(now->orientation(), 0);
    EXPECT_EQ(now->currentMode()->modeNumber(), confirmedMode);
    EXPECT_TRUE(isIdle());
}

TEST_F(CountdownTest, ConfirmKeepsEveryPendingChangeOfTheDisplay) {
    start();
    RestoreLog first, second;
    manager().requestConfirmation(manager().allDisplaysMap().at(2), first.operation());
    manager().requestConfirmation(manager().allDisplaysMap().at(2), second.operation(), {}, ModuleType::rotation);
    manager().completeOperation();
    manager().revertOperation();
    EXPECT_TRUE(first.displays.empty());
    EXPECT_TRUE(second.displays.empty());
}

// A restore may reconfigure the display and so rebuild the list before it returns; the
// display the next restore is given must be the one the map holds then. A display that is
// leaving (gone from the machine, still in the map until the rebuild) is restored no more
// than one that has left.
TEST_F(CountdownTest, ARestoreThatRebuildsAtOnceLeavesTheNextOneTheMapOfThen) {
    start();
    std::vector<DisplayID> given;
    auto restore = [this, &given](const DisplayRef& display) {
        manager().rebuildDisplaysList();
        given.push_back(display->displayID());
    };
    manager().requestConfirmation(manager().allDisplaysMap().at(2), restore);
    manager().requestConfirmation(manager().allDisplaysMap().at(3), restore);
    manager().requestConfirmation(manager().allDisplaysMap().at(3), restore, {}, ModuleType::rotation);
    ASSERT_TRUE(sim::unplug(2));
    manager().revertOperation();
    EXPECT_EQ(given, (std::vector<DisplayID>{3, 3}));
    EXPECT_FALSE(manager().allDisplaysMap().contains(2));
    EXPECT_TRUE(isIdle());
}

TEST_F(CountdownTest, ADisplayThatIsLeavingIsNotRestored) {
    start();
    RestoreLog restored;
    manager().requestConfirmation(manager().allDisplaysMap().at(2), restored.operation());
    reconfigureAndRebuild();
    ASSERT_TRUE(manager().showConfirmationAlert());
    ASSERT_TRUE(sim::unplug(2));
    ASSERT_TRUE(manager().allDisplaysMap().contains(2)) << "the rebuild is still to come";
    manager().revertOperation();
    manager().setShowConfirmationAlert(false);
    EXPECT_TRUE(restored.displays.empty());
    EXPECT_TRUE(isIdle());
}

// One way back per setting: a newer change of a setting that still waits goes back where the
// first would, to the value accepted before both.
TEST_F(CountdownTest, ANewerChangeOfASettingKeepsItsFirstWayBack) {
    start();
    std::vector<std::string> ran;
    const auto monitor = manager().allDisplaysMap().at(2);
    manager().requestConfirmation(
        monitor, [&ran](const DisplayRef&) { ran.push_back("to 0"); }, {}, ModuleType::rotation);
    manager().requestConfirmation(
        monitor, [&ran](const DisplayRef&) { ran.push_back("to 90"); }, {}, ModuleType::rotation);
    reconfigureAndRebuild();
    manager().revertOperation();
    EXPECT_EQ(ran, (std::vector<std::string>{"to 0"}));
    EXPECT_FALSE(manager().hasRestoreOperation());

    // Once settled, the next change of the setting starts with its own way back.
    manager().setShowConfirmationAlert(false);
    manager().requestConfirmation(
        monitor, [&ran](const DisplayRef&) { ran.push_back("to 270"); }, {}, ModuleType::rotation);
    reconfigureAndRebuild();
    manager().revertOperation();
    EXPECT_EQ(ran, (std::vector<std::string>{"to 0", "to 270"}));
}

// Each display keeps its own way back: a revert undoes every pending change, the newest
// display's first, and "Confirm" keeps them all.
TEST_F(CountdownTest, EveryDisplayKeepsItsWayBackUntilRevertOrConfirm) {
    start();
    std::vector<DisplayID> order;
    auto restore = [&order](const DisplayRef& display) { order.push_back(display->displayID()); };
    manager().requestConfirmation(manager().allDisplaysMap().at(2), restore);
    manager().requestConfirmation(manager().allDisplaysMap().at(3), restore);
    EXPECT_TRUE(manager().hasRestoreOperation(2));
    EXPECT_TRUE(manager().hasRestoreOperation(3));
    EXPECT_EQ(manager().restoreDisplayID(), 3);
    reconfigureAndRebuild();
    advance(15s);
    EXPECT_EQ(order, (std::vector<DisplayID>{3, 2}));
    EXPECT_TRUE(isIdle());

    RestoreLog kept;
    manager().requestConfirmation(manager().allDisplaysMap().at(2), kept.operation());
    manager().requestConfirmation(manager().allDisplaysMap().at(3), kept.operation());
    manager().completeOperation();
    manager().revertOperation();
    EXPECT_TRUE(kept.displays.empty());
    EXPECT_TRUE(isIdle());
}

// A change is asked about once a rebuild finds its display showing it: not while a slow
// display has yet to take it, nor ever for one that never does.
TEST_F(CountdownTest, AChangeIsAskedAboutOnceItsDisplayShowsIt) {
    start();
    RestoreLog restored;
    bool shown = false;
    manager().requestConfirmation(manager().allDisplaysMap().at(2), restored.operation(),
                                  [&shown](const Display&) { return shown; });
    reconfigureAndRebuild();
    EXPECT_FALSE(manager().showConfirmationAlert());
    EXPECT_TRUE(manager().hasRestoreOperation(2));

    shown = true;
    reconfigureAndRebuild();
    EXPECT_TRUE(manager().showConfirmationAlert());
    EXPECT_EQ(manager().countdownSeconds(), 15.0);
    // Once up, the alert stays up whatever a later rebuild finds.
    shown = false;
    reconfigureAndRebuild();
    EXPECT_TRUE(manager().showConfirmationAlert());
    advance(15s);
    ASSERT_EQ(restored.displays.size(), 1u);
    EXPECT_TRUE(isIdle());
}

// Dropping one display's request, once its change needs no confirmation, leaves another's.
TEST_F(CountdownTest, DroppingOneDisplaysRequestKeepsTheOthers) {
    start();
    RestoreLog restored;
    manager().requestConfirmation(manager().allDisplaysMap().at(2), restored.operation());
    manager().requestConfirmation(manager().allDisplaysMap().at(3), restored.operation());
    manager().dropConfirmation(3, ModuleType::displayModes);
    EXPECT_FALSE(manager().hasRestoreOperation(3));
    EXPECT_EQ(manager().restoreDisplayID(), 2);
    manager().revertOperation();
    ASSERT_EQ(restored.displays.size(), 1u);
    EXPECT_EQ(restored.displays[0]->displayID(), 2);
}

// Dropping one setting's request gives up that setting's change alone: the display's other
// settings keep theirs, and a change the dialog asks about is not given up under it.
TEST_F(CountdownTest, DroppingOneSettingKeepsTheDisplaysOtherSettings) {
    start();
    RestoreLog mode, rotation;
    const auto monitor = manager().allDisplaysMap().at(2);
    manager().requestConfirmation(monitor, mode.operation());
    manager().requestConfirmation(monitor, rotation.operation(), {}, ModuleType::rotation);
    manager().dropConfirmation(2, ModuleType::rotation);
    EXPECT_TRUE(manager().hasRestoreOperation(2, ModuleType::displayModes));
    EXPECT_FALSE(manager().hasRestoreOperation(2, ModuleType::rotation));
    reconfigureAndRebuild();
    ASSERT_TRUE(manager().showConfirmationAlert());
    manager().dropConfirmation(2, ModuleType::displayModes);
    manager().dropConfirmation(2, ModuleType::displayModes, PendingEvent::lapse);
    EXPECT_TRUE(manager().hasRestoreOperation(2, ModuleType::displayModes));
    manager().revertOperation();
    EXPECT_EQ(mode.displays.size(), 1u);
    EXPECT_TRUE(rotation.displays.empty());
}

}  // namespace
}  // namespace displays
