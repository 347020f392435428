/*
 * Drives the rotation, underscan, overscan, HDR and TV-policy setting modules directly against the
 * simulated machine. The tests check what reaches the displays, the window server's journal, the
 * log and the manager's confirmation state. Rotation runs on the default scenario's display 2,
 * scanning on TV 3, and HDR and TV policy mostly on display 1. ChangeCounter counts how often a
 * reader closure is notified, which shows whether a setter publishes a change. settle and advance
 * move simulated time, so delayed writes and alerts can be checked at exact moments.
 */
#include "tests/modes/ModesFixture.h"

#include "tests/support/ChangeCounter.h"

#include "modes/HDRModeModule.h"
#include "modes/HDRModule.h"
#include "modes/OverscanModule.h"
#include "modes/RotationModule.h"
#include "modes/TVDisplayModesModule.h"
#include "modes/UnderscanModule.h"

#include "platform/morvane/XwDisplay.h"
#include "platform/sim/Machine.h"
#include "platform/windowserver/Wqs.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <limits>

namespace displays {
namespace {

using namespace std::chrono_literals;

// ---- Rotation (the default scenario's 4K monitor 2 can rotate) ----

class RotationTest : public ModesTest {
protected:
    void SetUp() override {
        ModesTest::SetUp();
        start();
        // Every rotation test starts from the default scenario, with the rotation module of
        // display 2.
        rotation = module<RotationModule>(2, ModuleType::rotation);
        ASSERT_NE(rotation, nullptr);
    }
    // This is the orientation the display shows, which may differ from the module's
    // currentRotation.
    std::int32_t shownRotation() { return display(2)->representedDisplay()->orientation(); }
    std::shared_ptr<RotationModule> rotation;
};

TEST_F(RotationTest, ANewRotationAsksForConfirmationOnceAndStaysApprovedAfterConfirm) {
    rotation->setCurrentRotation(90);
    // A new rotation joins the approved list at once, before any answer.
    EXPECT_EQ(rotation->approvedRotations(), (std::vector<std::int32_t>{0, 90}));
    settle();
    EXPECT_EQ(shownRotation(), 90);
    EXPECT_TRUE(manager().showConfirmationAlert());
    confirm();

    rotation->setCurrentRotation(0);
    settle();
    // After the confirm both 0 and 90 are approved, so neither switch asks again.
    EXPECT_FALSE(manager().showConfirmationAlert());
    rotation->setCurrentRotation(90);
    settle();
    EXPECT_FALSE(manager().showConfirmationAlert());
    EXPECT_EQ(shownRotation(), 90);
}

TEST_F(RotationTest, RevertRotatesBackAtOnceWithoutANewConfirmation) {
    rotation->setCurrentRotation(90);
    settle();
    revert();
    // Revert drops 90 from the approved list and sets the module back to 0 without waiting.
    EXPECT_EQ(rotation->approvedRotations(), (std::vector<std::int32_t>{0}));
    EXPECT_EQ(rotation->currentRotation(), 0);
    settle();
    EXPECT_EQ(shownRotation(), 0);
    EXPECT_FALSE(manager().showConfirmationAlert());
}

TEST_F(RotationTest, RevertWhenTheOldRotationIsShownWritesIt500msLater) {
    rotation->setCurrentRotation(90);
    advance(1s);
    ASSERT_TRUE(manager().showConfirmationAlert());
    // The display turns back by another way before the answer.
    display(2)->representedDisplay()->setOrientation(0);
    advance(300ms);
    ASSERT_EQ(shownRotation(), 0);
    revert();
    const auto lines = messages();
    // Revert logs one asynchronous write of 0 degrees.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.ends_with("0 degrees asynchronously"); }),
              1);
    const std::size_t sets = journalCount("setOrientation");
    // At 499 ms only the message from the first rotation exists. At 500 ms the delayed write logs
    // the second.
    advance(499ms);
    EXPECT_EQ(countMessagesStartingWith("Setting the rotation for "), 1u) << "not written yet";
    advance(1ms);
    EXPECT_EQ(countMessagesStartingWith("Setting the rotation for "), 2u);
    EXPECT_EQ(rotation->currentRotation(), 0);
    // The display already shows 0, so the delayed write calls setOrientation no more times.
    EXPECT_EQ(journalCount("setOrientation"), sets) << "the display shows it already";
    EXPECT_EQ(rotation->approvedRotations(), (std::vector<std::int32_t>{0}));
}

TEST_F(RotationTest, ARotationAlreadyShownLeavesNoConfirmationBehind) {
    // The display turns by another way before the pane asks for the same rotation.
    display(2)->representedDisplay()->setOrientation(90);
    advance(250ms);
    rotation->setCurrentRotation(90);
    // The display already shows 90, so nothing is kept to restore and no alert follows.
    EXPECT_FALSE(manager().hasRestoreOperation());
    advance(1s);
    EXPECT_FALSE(manager().showConfirmationAlert());
}

// Standard chosen before 90° shows replaces it: nothing waits for confirmation, 90° is no
// longer approved, and Standard is sent after it, so the display ends unturned.
TEST_F(RotationTest, AnApprovedChoiceBeforeANewRotationShowsReplacesIt) {
    rotation->setCurrentRotation(90);
    rotation->setCurrentRotation(0);
    EXPECT_FALSE(manager().hasRestoreOperation());
    EXPECT_EQ(rotation->approvedRotations(), (std::vector<std::int32_t>{0}));
    // Both rotations are sent, 90 then 0, so the display ends at Standard.
    EXPECT_EQ(journalCount("setOrientation"), 2u);
    settle();
    EXPECT_EQ(shownRotation(), 0);
    EXPECT_EQ(rotation->currentRotation(), 0);
    EXPECT_FALSE(manager().showConfirmationAlert());
}

// ---- Underscan and overscan (the default scenario's TV 3: limits 0 and 100, setting 10) ----

class ScanTest : public ModesTest {};

TEST_F(ScanTest, UnderscanSliderMirrorsTheSettingAndClampsWrites) {
    start();
    auto underscan = module<UnderscanModule>(3, ModuleType::underscan);
    ASSERT_NE(underscan, nullptr);
    EXPECT_TRUE(underscan->validRange());
    EXPECT_FALSE(underscan->useSteps());
    // The slider runs opposite to the setting: a setting of 10 within limits 0 to 100 shows as 90.
    EXPECT_EQ(underscan->underscanSliderValue(), 90.0);
    // 100 - 95.4 is 4.6, and the setting written is 5.
    underscan->setUnderscanSliderValue(95.4);
    EXPECT_EQ(display(3)->representedDisplay()->underscan(), 5);
    // Past the range's end the slider stops at it: the setting written is the limit itself.
    underscan->setUnderscanSliderValue(150.0);
    EXPECT_EQ(display(3)->representedDisplay()->underscan(), 0);
    // NaN writes nothing: the journal below holds only the two earlier writes.
    underscan->setUnderscanSliderValue(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(display(3)->representedDisplay()->underscan(), 0);
    EXPECT_EQ(journalArguments("setUnderscan"), (std::vector<std::string>{"display=3, value=5", "display=3, value=0"}));
}

TEST_F(ScanTest, OverscanForwardsToTheDisplayAndNotifiesItsReaders) {
    start();
    auto overscan = module<OverscanModule>(3, ModuleType::overscan);
    ASSERT_NE(overscan, nullptr);
    EXPECT_TRUE(overscan->overscanEnabled());
    // The reader is notified whenever a value it read changes.
    ChangeCounter readers([&] { (void)overscan->overscanEnabled(); });
    overscan->setOverscanEnabled(false);
    EXPECT_FALSE(display(3)->representedDisplay()->overscanEnabled());
    runUntilIdle();
    // The change reaches the reader exactly once, after the event loop runs.
    EXPECT_EQ(readers.count(), 1);
}

// ---- HDR ----

TEST_F(ScanTest, HDRModeAndHDRSwitchForwardToThePlatform) {
    start();
    auto hdrMode = module<HDRModeModule>(1, ModuleType::hdrMode);
    ASSERT_NE(hdrMode, nullptr);
    EXPECT_FALSE(hdrMode->preferHDRModes());
    hdrMode->setPreferHDRModes(true);
    EXPECT_TRUE(display(1)->representedDisplay()->preferHDRModes());
    // The display model makes no HDR module for display 1.
    EXPECT_EQ(module<HDRModule>(1, ModuleType::hdr), nullptr);

    // Made by hand, as the display model never asks for one; the state is system-wide.
    auto hdr = std::make_shared<HDRModule>(display(1));
    auto other = std::make_shared<HDRModule>(display(2));
    hdr->setHDREnabled(true);
    // The HDR module for display 2 sees the change made through display 1's module.
    EXPECT_TRUE(other->hdrEnabled());
}

// ---- TV policy ----

class TVPolicyTest : public ModesTest {
protected:
    // The module is looked up again on every call, always for display 1.
    std::shared_ptr<TVDisplayModesModule> tv() { return module<TVDisplayModesModule>(1, ModuleType::tvDisplayModes); }
};

TEST_F(TVPolicyTest, ReadsTheServersPolicyAndShowsAskWhenTheReadFails) {
    auto scenario = sim::defaultScenario();
    scenario.windowServer.tvConnectPolicy = 4;
    startWith(scenario);
    ASSERT_NE(tv(), nullptr);
    // Server value 4 reads as extend.
    EXPECT_EQ(tv()->selectedPolicy(), TVPolicy::extend);

    sim::Machine::shared()->faults().inject(
        {"WqsGetTVConnectDefaultPolicy", std::nullopt, sim::FaultAnswer::withStatus(1000)});
    // Validation reads the server again. The read fails with 1000, so the module falls back to ask
    // and logs the error.
    tv()->validateDefaultTVPolicy();
    EXPECT_EQ(tv()->selectedPolicy(), TVPolicy::ask);
    EXPECT_EQ(countMessages("Could not read default TV policy. Error: 1000."), 1u);
}

TEST_F(TVPolicyTest, AnUnknownValueSelectsNothing) {
    auto scenario = sim::defaultScenario();
    scenario.windowServer.tvConnectPolicy = 3;
    startWith(scenario);
    EXPECT_EQ(tv()->selectedPolicy(), std::nullopt);
    // Value 3 selects nothing and is logged at least once.
    EXPECT_GE(countMessages("Unknown or unsupported policy: 3"), 1u);
}

TEST_F(TVPolicyTest, ChoosingWritesEvenTheSelectedPolicyWithoutNotifying) {
    start();
    ChangeCounter readers([&] { (void)tv()->selectedPolicy(); });
    // Ask is already selected in the default scenario, yet choosing it still writes it to the
    // server.
    tv()->change(TVPolicy::ask);
    EXPECT_EQ(journalCount("WqsSetTVConnectDefaultPolicy"), 1u);
    runUntilIdle();
    // The write sends no change to readers of the selected policy.
    EXPECT_EQ(readers.count(), 0);
    tv()->change(TVPolicy::mirrorWindow);
    WqsTVConnectDefaultPolicy value = 0;
    WqsGetTVConnectDefaultPolicy(JvsMainConnectionID(), &value);
    // mirrorWindow reaches the server as 2.
    EXPECT_EQ(value, 2u);
    EXPECT_EQ(tv()->selectedPolicy(), TVPolicy::mirrorWindow);
}

TEST_F(TVPolicyTest, ARefusedWriteShowsTheServersValueAgain) {
    start();
    ASSERT_EQ(tv()->selectedPolicy(), TVPolicy::ask);
    sim::Machine::shared()->faults().inject(
        {"WqsSetTVConnectDefaultPolicy", std::nullopt, sim::FaultAnswer::withStatus(1001)});
    // The write is refused with 1001, so the selection goes back to the server's ask.
    tv()->change(TVPolicy::extend);
    EXPECT_EQ(countMessages("Could not write default TV policy. Error: 1001."), 1u);
    EXPECT_EQ(tv()->selectedPolicy(), TVPolicy::ask);
}

}  // namespace
}  // namespace displays
