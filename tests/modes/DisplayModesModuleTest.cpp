#include "tests/modes/ModesFixture.h"

#include "modes/DisplayModeOperations.h"
#include "modes/DisplayModesModule.h"

#include "platform/morvane/DisplayControl.h"
#include "platform/morvane/XwDisplay.h"
#include "platform/sim/Machine.h"

#include <gtest/gtest.h>

#include <chrono>

namespace displays {
namespace {

using namespace std::chrono_literals;

class DisplayModesModuleTest : public ModesTest {
protected:
    void SetUp() override {
        ModesTest::SetUp();
        startWith(unsafeRatesScenario());
        modes = module<DisplayModesModule>(1, ModuleType::displayModes);
        ASSERT_NE(modes, nullptr);
        ASSERT_EQ(shownMode(1), 1);
    }
    // The alert's "OK", the alert closing, the switch and the debounced rebuild.
    void proceed() {
        modes->proceedWithUnsafeModeSwitch();
        modes->setPresentRefreshAlert(false);
        advance(250ms);
        advance(500ms);
    }
    std::shared_ptr<DisplayModesModule> modes;
};

TEST_F(DisplayModesModuleTest, StartsFromTheDisplaysModeWithTheRatesOfItsResolution) {
    EXPECT_EQ(modes->currentModeNumber(), 1);
    EXPECT_EQ(modes->previousModeNumber(), 1);
    EXPECT_EQ(modes->defaultModeNumber(), 1);
    ASSERT_EQ(modes->standardModes().size(), 3u);
    EXPECT_EQ(modes->standardModes()[0]->refreshString(), "144 Hertz");
    EXPECT_EQ(modes->standardModes()[2]->refreshString(), "60 Hertz");
    EXPECT_FALSE(modes->canSelectDefaultMode());
}

TEST_F(DisplayModesModuleTest, AnUnsafeModeWaitsBehindTheAlertAndCancelNeverTouchesTheDisplay) {
    modes->setCurrentModeNumber(3);
    EXPECT_TRUE(modes->presentRefreshAlert());
    EXPECT_EQ(modes->currentModeNumber(), 3);
    EXPECT_EQ(modes->previousModeNumber(), 1);
    EXPECT_EQ(countMessages("Requested mode (3) is not safe. Displaying the sheet."), 1u);
    // Further writes while the alert is up are stored but switch nothing.
    modes->setCurrentModeNumber(2);
    EXPECT_EQ(modes->currentModeNumber(), 2);
    EXPECT_EQ(countMessages("Requested mode (2) is not safe. Displaying the sheet."), 0u);

    modes->cancelInflightModeChange();
    modes->setPresentRefreshAlert(false);
    advance(1s);
    EXPECT_EQ(modes->currentModeNumber(), 1);
    EXPECT_EQ(shownMode(1), 1);
    EXPECT_EQ(journalCount("setMode"), 0u);
    EXPECT_FALSE(manager().showConfirmationAlert());
}

TEST_F(DisplayModesModuleTest, CancelAfterTheAlertClosedStillSwitchesNothing) {
    modes->setCurrentModeNumber(3);
    modes->setPresentRefreshAlert(false);
    modes->cancelInflightModeChange();
    advance(1s);
    EXPECT_EQ(modes->currentModeNumber(), 1);
    EXPECT_EQ(journalCount("setMode"), 0u);
    EXPECT_FALSE(modes->presentRefreshAlert());
}

TEST_F(DisplayModesModuleTest, OKSwitchesThenTheCountdownRevertsToThePreviousMode) {
    modes->setCurrentModeNumber(3);
    proceed();
    EXPECT_EQ(shownMode(1), 3);
    EXPECT_TRUE(manager().showConfirmationAlert());
    EXPECT_EQ(manager().countdownSeconds(), 15.0);
    advance(15s);
    EXPECT_FALSE(manager().showConfirmationAlert());
    EXPECT_EQ(modes->currentModeNumber(), 1);
    advance(250ms);
    EXPECT_EQ(shownMode(1), 1);
    // The reverted mode is not safe-checked again: no second alert.
    EXPECT_FALSE(modes->presentRefreshAlert());
}

TEST_F(DisplayModesModuleTest, RevertRestoresAndConfirmKeeps) {
    modes->setCurrentModeNumber(2);
    proceed();
    revert();
    advance(250ms);
    EXPECT_EQ(shownMode(1), 1);

    modes->setCurrentModeNumber(2);
    proceed();
    confirm();
    advance(1s);
    EXPECT_EQ(shownMode(1), 2);
    EXPECT_EQ(modes->currentModeNumber(), 2);
}

TEST_F(DisplayModesModuleTest, ASecondUnsafeChangeRevertsToTheModeShownNotOneFromTwoChangesAgo) {
    modes->setCurrentModeNumber(2);
    proceed();
    confirm();
    ASSERT_EQ(shownMode(1), 2);

    modes->setCurrentModeNumber(3);
    EXPECT_EQ(modes->previousModeNumber(), 2);
    proceed();
    ASSERT_EQ(shownMode(1), 3);
    revert();
    advance(250ms);
    EXPECT_EQ(shownMode(1), 2);
    // Mode 2 is not safe either; going back to it raises no second alert.
    EXPECT_FALSE(modes->presentRefreshAlert());
}

TEST_F(DisplayModesModuleTest, ASecondUnsafeChangeCancelledKeepsTheModeShown) {
    modes->setCurrentModeNumber(2);
    proceed();
    confirm();

    modes->setCurrentModeNumber(3);
    modes->setPresentRefreshAlert(false);
    modes->cancelInflightModeChange();
    advance(1s);
    EXPECT_EQ(shownMode(1), 2);
    EXPECT_EQ(modes->currentModeNumber(), 2);
}

TEST_F(DisplayModesModuleTest, ASwitchThatFindsTheModeShownLeavesNoConfirmationBehind) {
    modes->setCurrentModeNumber(3);
    // The display reaches that mode by another way before "OK".
    display(1)->representedDisplay()->setMode(display(1)->representedDisplay()->modeWithNumber(3));
    advance(250ms);
    modes->proceedWithUnsafeModeSwitch();
    modes->setPresentRefreshAlert(false);
    runUntilIdle();
    EXPECT_FALSE(manager().hasRestoreOperation());
    advance(1s);
    EXPECT_FALSE(manager().showConfirmationAlert());
}

TEST_F(DisplayModesModuleTest, ASafeSwitchDisablesInteractionUntilItsTaskEnds) {
    display(1)->representedDisplay()->setMode(display(1)->representedDisplay()->modeWithNumber(2));
    advance(250ms);
    advance(500ms);
    ASSERT_EQ(modes->currentModeNumber(), 2);
    modes->selectDefaultMode();
    EXPECT_TRUE(modes->disableInteraction());
    EXPECT_EQ(modes->previousModeNumber(), 1);
    runUntilIdle();
    EXPECT_FALSE(modes->disableInteraction());
    advance(250ms);
    EXPECT_EQ(shownMode(1), 1);
}

TEST_F(DisplayModesModuleTest, UpdateFollowsTheDisplayWithoutSwitching) {
    display(1)->representedDisplay()->setMode(display(1)->representedDisplay()->modeWithNumber(2));
    advance(250ms);
    advance(500ms);
    EXPECT_EQ(modes->currentModeNumber(), 2);
    EXPECT_EQ(modes->previousModeNumber(), 2);
    EXPECT_FALSE(modes->presentRefreshAlert());
    EXPECT_EQ(countMessagesStartingWith("Internal mode representation for "), 1u);
}

TEST_F(DisplayModesModuleTest, AnUnknownModeIsStoredLoggedAndNotSwitched) {
    modes->setCurrentModeNumber(77);
    EXPECT_EQ(modes->currentModeNumber(), 77);
    EXPECT_EQ(countMessagesStartingWith("Failed to find mode 77 for display "), 2u);
    EXPECT_EQ(journalCount("setMode"), 0u);
}

// A switch the window server never carries out: until the take-up time the model shows the
// choice and its confirmation waits for the display; then the switch did not happen: the model
// shows the display's real mode and nothing waits, so a later rebuild asks for nothing.
TEST_F(DisplayModesModuleTest, ASwitchThatTakesNoEffectShowsTheRealModeAndAsksNothing) {
    sim::Machine::shared()->faults().inject({"setMode", 1, sim::FaultAnswer::of(sim::FaultKind::noEffect)});
    modes->setCurrentModeNumber(3);
    proceed();
    EXPECT_EQ(shownMode(1), 1);
    EXPECT_TRUE(manager().hasRestoreOperation(1)) << "still waiting for the display";
    advance(kSettingTakeUpTime - 1s);
    EXPECT_EQ(modes->currentModeNumber(), 3);
    advance(1s);
    EXPECT_EQ(modes->currentModeNumber(), 1);
    EXPECT_EQ(modes->previousModeNumber(), 1);
    EXPECT_FALSE(manager().hasRestoreOperation(1));
    // An unrelated rebuild.
    ASSERT_TRUE(sim::changeMode(1, 2));
    advance(1s);
    EXPECT_FALSE(manager().showConfirmationAlert());
    EXPECT_EQ(modes->currentModeNumber(), 2);
}

TEST_F(DisplayModesModuleTest, ASwitchTakenUpInTimeIsLeftAlone) {
    modes->setCurrentModeNumber(3);
    proceed();
    advance(3s);
    EXPECT_TRUE(manager().showConfirmationAlert());
    EXPECT_EQ(modes->currentModeNumber(), 3);
    EXPECT_TRUE(manager().hasRestoreOperation());
}

// A rebuild for another display keeps the alert's question: "OK" still switches to it.
TEST_F(DisplayModesModuleTest, AHotPlugWhileTheAlertIsUpKeepsItsRequest) {
    modes->setCurrentModeNumber(3);
    sim::DisplaySpec other;
    other.id = 9;
    other.name = "Plugged";
    ASSERT_TRUE(sim::hotPlug(other));
    advance(1s);
    ASSERT_EQ(module<DisplayModesModule>(1, ModuleType::displayModes), modes);
    EXPECT_TRUE(modes->presentRefreshAlert());
    EXPECT_EQ(modes->currentModeNumber(), 3);
    proceed();
    EXPECT_EQ(shownMode(1), 3);
    EXPECT_TRUE(manager().showConfirmationAlert());
}

// The display's mode changing under the alert overwrites its request: the alert closes and
// the model follows the display.
TEST_F(DisplayModesModuleTest, AModeChangedUnderTheAlertClosesIt) {
    modes->setCurrentModeNumber(3);
    ASSERT_TRUE(sim::changeMode(1, 2));
    advance(1s);
    EXPECT_FALSE(modes->presentRefreshAlert());
    EXPECT_EQ(modes->currentModeNumber(), 2);
    EXPECT_EQ(modes->previousModeNumber(), 2);
    // The closing alert writes false again; nothing is switched or restored.
    modes->setPresentRefreshAlert(false);
    runUntilIdle();
    EXPECT_EQ(journalCount("setMode"), 0u);
    EXPECT_EQ(shownMode(1), 2);
}

// An alert that goes away unanswered (its view left the window) cancels the change, so the
// next choice is switched to as usual.
TEST_F(DisplayModesModuleTest, AnAlertClosedWithoutAnAnswerLeavesTheModelFree) {
    modes->setCurrentModeNumber(3);
    modes->setPresentRefreshAlert(false);
    EXPECT_EQ(modes->currentModeNumber(), 1);
    modes->setCurrentModeNumber(3);
    EXPECT_TRUE(modes->presentRefreshAlert()) << "a new alert, not a blocked model";
}

// A safe choice made before an unsafe switch shows replaces it: nothing waits for
// confirmation, and the choice is sent although the display still seems to show it, so that
// it is the last switch the window server carries out.
TEST_F(DisplayModesModuleTest, ASafeChoiceBeforeAnUnsafeSwitchShowsReplacesIt) {
    sim::Machine::shared()->faults().inject({"setMode", 1, sim::FaultAnswer::of(sim::FaultKind::noEffect)});
    modes->setCurrentModeNumber(3);
    proceed();
    ASSERT_TRUE(manager().hasRestoreOperation(1));
    ASSERT_EQ(modes->currentModeNumber(), 3);
    modes->selectDefaultMode();
    runUntilIdle();
    EXPECT_FALSE(manager().hasRestoreOperation(1));
    EXPECT_EQ(journalCount("setMode"), 2u);
    // Cancel in a later alert is no new choice: what waits for confirmation stays.
    modes->setCurrentModeNumber(3);
    modes->proceedWithUnsafeModeSwitch();
    modes->setPresentRefreshAlert(false);
    modes->setCurrentModeNumber(2);
    modes->cancelInflightModeChange();
    modes->setPresentRefreshAlert(false);
    EXPECT_TRUE(manager().hasRestoreOperation(1));
}

// A module whose display has gone (a view still holds it) looks no mode up and logs nothing.
TEST_F(DisplayModesModuleTest, AModuleWhoseDisplayWentLooksNothingUp) {
    auto gone = Display::make(XwDisplay::initWithJvsDisplayID(1));
    const auto orphan = std::make_shared<DisplayModesModule>(gone);
    gone.reset();
    EXPECT_EQ(orphan->modeObjectForModeNumber(2), nullptr);
    EXPECT_EQ(orphan->bestDisplayMode("1920 x 1080"), nullptr);
    EXPECT_TRUE(messages(ulog::Level::error).empty());
}

}  // namespace
}  // namespace displays
