/*
 * Tests each display's brightness module against the simulated platform. Selecting a display
 * activates its module, which registers for five property keys and, where brightness can change,
 * reads the value. Slider writes go out at once and raise a pending-commit counter that holds off
 * sudden termination until delayed commit steps or deactivation bring it back to zero. The
 * automatic-brightness toggle writes a framework property and waits for the framework's report.
 * Tests move time with advance and runUntilIdle, queue faults per call and display, and check
 * effects through the call journal, the log and the process part's counters.
 */
#include "tests/brightness/BrightnessFixture.h"
#include "tests/support/ChangeCounter.h"

#include "platform/Halora.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

namespace displays {
namespace {

using namespace std::chrono_literals;
using ::testing::Contains;
using ::testing::ElementsAre;
using State = BrightnessModule::AutoSwitchState;

// Before any selection nothing has been read, so -1 marks the missing brightness. The checkbox
// reports the unknown inner state yet still reads as checked and enabled.
TEST_F(BrightnessTest, AModuleNotYetActivatedShowsNothingRead) {
    const auto studio = brightness(2);
    ASSERT_NE(studio, nullptr);
    EXPECT_EQ(studio->currentBrightness(), -1.0);
    EXPECT_TRUE(studio->autoSwitchCheckboxState());
    EXPECT_TRUE(studio->autoSwitchCheckboxEnabled());
    EXPECT_EQ(studio->autoSwitchCheckboxInnerState(), State::checkboxStateUnknown);
    EXPECT_TRUE(studio->showBrightnessControls());
    EXPECT_FALSE(brightness(3)->showBrightnessControls()) << "the projector's brightness cannot be changed";
}

TEST_F(BrightnessTest, ActivationWatchesTheFiveKeysAndReadsTheDisplay) {
    // Cleared so the journal holds only what selecting display 2 triggers.
    clearJournal();
    select(2);
    const auto studio = brightness(2);
    EXPECT_THAT(journalArguments("registerNotificationForKeys:andDisplay:"),
                ElementsAre("keys=YkDisplayPresetDisableAutoBrightness,YkDisplayPresetLockBrightnessUpdates,"
                            "LumentisBrightness,YkAutoBrightnessEnabled,YkAutoBrightnessAvailable, display=2"));
    EXPECT_EQ(countMessages("Starting monitoring for \u201CStudio 27\u201D"), 1u);
    EXPECT_FLOAT_EQ(static_cast<float>(studio->currentBrightness()), 0.4f);
    EXPECT_FLOAT_EQ(studio->smallestBrightnessIncrement(), 0.0625f);
    EXPECT_TRUE(studio->hasAutoSwitch());
    EXPECT_FALSE(studio->autoSwitchCheckboxState());
    // The scenario has automatic brightness available but off for display 2, which gives the
    // disabled-off inner state and an unchecked box.
    EXPECT_EQ(studio->autoSwitchCheckboxInnerState(), State::checkboxStateDisabledOff);
    EXPECT_THAT(messages(ulog::Level::info),
                Contains("AutoBrightness Available: true, Enabled: false, Forced Disabled: false"));
}

TEST_F(BrightnessTest, ADisplayWithoutControlsIsWatchedButNotRead) {
    clearJournal();
    // The projector cannot change brightness, so activation still registers once for notifications
    // but skips the brightness read and keeps -1.
    select(3);
    EXPECT_EQ(journalCount("registerNotificationForKeys:andDisplay:"), 1u);
    EXPECT_EQ(journalCount("LumentisGetBrightness"), 0u);
    EXPECT_EQ(brightness(3)->currentBrightness(), -1.0);
}

TEST_F(BrightnessTest, FetchDerivesTheToggleFromAutomaticBrightnessAndTheRawBrightness) {
    struct Case {
        bool enabled;
        float brightness;
        bool locked;
        bool toggle;
        State inner;
    };
    // Traced through the checks below: enabled with 0.5 unlocked gives the enabled-on state and a
    // checked, enabled box. Enabled with a raw 0 gives disabled-on and a disabled box. Locked with
    // a raw 0 reads brightness as 1.0 and leaves the box enabled, while the inner state still
    // follows the raw 0.
    const Case cases[] = {
        {true, 0.0f, false, false, State::checkboxStateDisabledOn},
        {true, 0.0f, true, false, State::checkboxStateDisabledOn},  // the lock is not consulted
        {true, 0.5f, false, true, State::checkboxStateEnabledOn},
        {false, 0.5f, false, false, State::checkboxStateDisabledOff},
        {false, 0.0f, false, false, State::checkboxStateDisabledOff},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "enabled " << c.enabled << ", brightness " << c.brightness << ", locked "
                                        << c.locked);
        {
            // The machine lock is held only while the three values are stored together, and it is
            // released before fetchInitialValues reads them back.
            auto guard = machine()->lock();
            lucerny().storeProperty(2, kLucernyAutoBrightnessEnabledKey, plist::Value(c.enabled));
            lucerny().storeProperty(2, kLucernyDisplayPresetLockBrightnessUpdatesKey, plist::Value(c.locked));
            lumentis().find(2)->brightness = c.brightness;
        }
        const auto studio = brightness(2);
        studio->fetchInitialValues();
        EXPECT_EQ(studio->autoSwitchCheckboxInnerState(), c.inner);
        EXPECT_EQ(studio->brightnessIsLocked(), c.locked);
        EXPECT_EQ(studio->currentBrightness(), c.locked ? 1.0 : c.brightness);
        if (!c.locked) {
            // For rows without the lock, the box is checked only when the toggle column is true
            // and the raw brightness is nonzero.
            EXPECT_EQ(studio->autoSwitchCheckboxState(), c.toggle && c.brightness != 0.0f);
        }
        EXPECT_EQ(studio->autoSwitchCheckboxEnabled(), c.locked || c.brightness != 0.0f);
    }
}

TEST_F(BrightnessTest, AFailedReadStoresMinusOneAndLogsTheCode) {
    // The fault answers display 2's next brightness read with status 7. The module stores -1 and
    // logs that status.
    inject("LumentisGetBrightness", 2, sim::FaultAnswer::withStatus(7));
    select(2);
    EXPECT_EQ(brightness(2)->currentBrightness(), -1.0);
    EXPECT_EQ(countMessages("LumentisGetBrightness failed (error = 7)"), 1u);
}

// A failed read answers no brightness, whatever the platform left in the value: the module
// keeps the last one it knew, and has none before the first read that succeeds.
TEST_F(BrightnessTest, AFailedReadNeverShowsABrightnessOutsideZeroToOne) {
    struct Case {
        const char* what;
        std::optional<float> left;  // what the failed read leaves in the value
    };
    // A failed read now leaves 7, which is outside 0 to 1, in the output value. The module must
    // not show it.
    lumentis().setValueAfterFailedRead(7.0f);
    inject("LumentisGetBrightness", 2, sim::FaultAnswer::withStatus(7));
    select(2);
    EXPECT_FALSE(brightness(2)->hasKnownBrightness()) << "nothing read yet";
    const Case cases[] = {{"the value left alone", std::nullopt}, {"-1 written", -1.0f}, {"7 written", 7.0f}};
    // Each round first reselects display 2 for a successful read of 0.4; the earlier fault covered
    // only one read, as this success shows. A new failure carrying the round's leftover value must
    // then keep 0.4.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        lumentis().setValueAfterFailedRead(c.left);
        // Selecting display 1 deactivates display 2, so the next selection of display 2 activates
        // it and reads afresh.
        select(1);
        select(2);
        ASSERT_FLOAT_EQ(static_cast<float>(brightness(2)->currentBrightness()), 0.4f);
        select(1);
        inject("LumentisGetBrightness", 2, sim::FaultAnswer::withStatus(7));
        select(2);
        EXPECT_FLOAT_EQ(static_cast<float>(brightness(2)->currentBrightness()), 0.4f) << "the last known value";
        EXPECT_TRUE(brightness(2)->hasKnownBrightness());
    }
}

TEST_F(BrightnessTest, SliderWritesHoldOffSuddenTerminationUntilTheLastCommitStep) {
    select(2);
    clearJournal();
    clearLog();
    const auto studio = brightness(2);
    studio->setCurrentBrightness(0.5);
    advance(100ms);
    studio->setCurrentBrightness(0.6);
    advance(100ms);
    studio->setCurrentBrightness(0.7);
    // Only the first write of the run disables sudden termination. The later writes only raise the
    // counter.
    EXPECT_EQ(process().disableCalls, 1u);
    EXPECT_EQ(process().suddenTerminationDisabled, 1);
    EXPECT_EQ(studio->commitCounter(), 3);
    EXPECT_THAT(messages(ulog::Level::info),
                testing::IsSupersetOf({"Sudden Termination commitCounter is 1", "Sudden Termination commitCounter is 2",
                                       "Sudden Termination commitCounter is 3"}));
    EXPECT_THAT(journalArguments("LumentisSetBrightnessWithType"),
                ElementsAre("display=2, brightness=0.5, type=1", "display=2, brightness=0.6, type=1",
                            "display=2, brightness=0.7, type=1"));
    // The three writes were made at 0, 0.1 and 0.2 s, so their steps fall due at 1.5, 1.6 and 1.7
    // s. At 1.5 s only the first step has run, taking the counter from 3 to 2.
    advance(1300ms);  // 1.5 s after the first write
    EXPECT_EQ(studio->commitCounter(), 2);
    EXPECT_EQ(process().suddenTerminationDisabled, 1);
    // By 1.7 s the other two steps have run, and the step that brings the counter to 0 re-enables
    // termination once.
    advance(200ms);
    EXPECT_EQ(studio->commitCounter(), 0);
    EXPECT_EQ(process().enableCalls, 1u);
    EXPECT_EQ(process().suddenTerminationDisabled, 0);
    EXPECT_EQ(countMessages("Naturally re-enabling Sudden Termination"), 1u);
}

TEST_F(BrightnessTest, DeactivateCommitsAtOnceAndLaterStepsDoNothing) {
    select(2);
    const auto studio = brightness(2);
    studio->setCurrentBrightness(0.2);
    studio->setCurrentBrightness(0.3);
    clearJournal();
    // Deactivation with two pending writes commits display 2 once, zeroes the counter and
    // re-enables termination at once. The steps still due at 1.5 s then change nothing, so
    // enableCalls stays at 1.
    select(1);
    EXPECT_EQ(studio->commitCounter(), 0);
    EXPECT_THAT(journalArguments("LumentisCommitSettings"), ElementsAre("display=2"));
    EXPECT_EQ(countMessages("Forcibly re-enabling Sudden Termination"), 1u);
    EXPECT_EQ(process().enableCalls, 1u);
    advance(3s);
    EXPECT_EQ(process().enableCalls, 1u);
    EXPECT_EQ(process().suddenTerminationDisabled, 0);
    EXPECT_EQ(countMessages("Naturally re-enabling Sudden Termination"), 0u);
}

TEST_F(BrightnessTest, ARefusedCommitIsLoggedWithItsStatus) {
    select(2);
    brightness(2)->setCurrentBrightness(0.4);
    inject("LumentisCommitSettings", 2, sim::FaultAnswer::withStatus(3002));
    select(1);
    // The refusal is logged with its status but not at error level, and termination is re-enabled
    // even though the commit failed.
    EXPECT_EQ(countMessages("LumentisCommitSettings: failed with error: 3002"), 1u);
    // The platform's refusal is no failure of the pane's.
    EXPECT_TRUE(messages(ulog::Level::error).empty());
    EXPECT_EQ(countMessages("Forcibly re-enabling Sudden Termination"), 1u);
    EXPECT_EQ(process().suddenTerminationDisabled, 0);
}

TEST_F(BrightnessTest, DeactivateWithNothingPendingCommitsNothing) {
    select(2);
    clearJournal();
    // With no write pending, deactivation neither commits nor touches sudden termination.
    select(1);
    EXPECT_EQ(journalCount("LumentisCommitSettings"), 0u);
    EXPECT_EQ(process().enableCalls, 0u);
    EXPECT_EQ(countMessages("Forcibly re-enabling Sudden Termination"), 0u);
}

TEST_F(BrightnessTest, AStepFromBeforeDeactivateLeavesANewerWriteHoldingOffTermination) {
    select(2);
    const auto studio = brightness(2);
    studio->setCurrentBrightness(0.2);  // its step falls due at 1.5 s
    advance(100ms);
    // Deactivation between the two writes forces the commit and zeroes the counter. The 0.3 write
    // then starts a new count of 1, which the 0.2 write's old step must leave alone.
    select(1);
    select(2);
    advance(100ms);
    studio->setCurrentBrightness(0.3);  // its step falls due at 1.7 s
    advance(1350ms);                    // 1.55 s: the old step has run
    EXPECT_EQ(process().suddenTerminationDisabled, 1) << "the newer write waits for its commit";
    EXPECT_EQ(studio->commitCounter(), 1);
    advance(200ms);
    EXPECT_EQ(process().suddenTerminationDisabled, 0);
    // Across both runs, each disable of sudden termination is matched by one enable.
    EXPECT_EQ(process().disableCalls, process().enableCalls);
}

TEST_F(BrightnessTest, AFailedWriteKeepsTheUsersValueAndStillCounts) {
    select(2);
    inject("LumentisSetBrightnessWithType", 2, sim::FaultAnswer::withStatus(3002));
    const auto studio = brightness(2);
    // Display 2 is active here, so this write goes out and its refusal is logged with the status.
    // The requested 0.9 stays as the current value and still counts as pending.
    studio->setCurrentBrightness(0.9);
    EXPECT_EQ(studio->currentBrightness(), 0.9);
    EXPECT_EQ(studio->commitCounter(), 1);
    EXPECT_EQ(countMessages("LumentisSetBrightnessWithType: failed with error: 3002"), 1u);
}

TEST_F(BrightnessTest, TheSetterNeitherClampsNorSkipsEqualValues) {
    select(2);
    clearJournal();
    const auto studio = brightness(2);
    // 1.5 goes out unclamped, and repeating the same value writes it again, each write counting
    // once.
    studio->setCurrentBrightness(1.5);
    studio->setCurrentBrightness(1.5);
    EXPECT_THAT(journalArguments("LumentisSetBrightnessWithType"),
                ElementsAre("display=2, brightness=1.5, type=1", "display=2, brightness=1.5, type=1"));
    EXPECT_EQ(studio->commitCounter(), 2);
}

TEST_F(BrightnessTest, TheToggleWritesLucernyWhichReportsBack) {
    select(2);
    const auto studio = brightness(2);
    const auto wakesBefore = machine()->part<sim::HaloraPart>().wakeCount;
    // The setter only writes the property. autoBrightnessEnabled changes when runUntilIdle
    // delivers the simulated framework's report, and that report also makes one Halora wake call.
    studio->setAutoSwitchCheckboxState(true);
    EXPECT_THAT(journalArguments("setProperty:withKey:andDisplay:"),
                Contains("value=true, key=YkAutoBrightnessEnabled, display=2"));
    EXPECT_FALSE(studio->autoBrightnessEnabled()) << "the setter leaves it to the framework's report";
    runUntilIdle();
    EXPECT_TRUE(studio->autoBrightnessEnabled());
    EXPECT_EQ(studio->autoSwitchCheckboxInnerState(), State::checkboxStateEnabledOn);
    EXPECT_TRUE(studio->autoSwitchCheckboxState());
    EXPECT_EQ(machine()->part<sim::HaloraPart>().wakeCount, wakesBefore + 1);
}

TEST_F(BrightnessTest, ARefusedToggleWriteRestoresThePreviousValue) {
    struct Case {
        bool stored;
        bool written;
    };
    for (const auto& c : {Case{false, true}, Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(testing::Message() << "stored " << c.stored << ", written " << c.written);
        // Each case starts a fresh manager, so the stored value comes only from that case's setup.
        startWith(scenario());
        select(2);
        const auto studio = brightness(2);
        if (c.stored) {
            studio->setAutoSwitchCheckboxState(true);
            runUntilIdle();
        }
        clearLog();
        inject("setProperty:withKey:andDisplay:", 2, sim::FaultAnswer::of(sim::FaultKind::falseAnswer));
        // The refused write leaves the checkbox at the stored value, whether the write asked for a
        // change or for the same value.
        studio->setAutoSwitchCheckboxState(c.written);
        EXPECT_EQ(studio->autoSwitchCheckboxState(), c.stored);
        EXPECT_EQ(countMessages("setProperty:kLucernyAutoBrightnessEnabled failed"), 1u);
    }
}

TEST_F(BrightnessTest, ForcedOffOrZeroBrightnessDisablesTheToggle) {
    select(2);
    const auto studio = brightness(2);
    // A forced disable unchecks and disables the box. Clearing the forced disable but reporting a
    // raw 0 keeps it disabled, and locking then reads brightness as 1.0, which enables it again.
    changeProperty(2, kLucernyDisplayPresetDisableAutoBrightnessKey, plist::Value(true));
    EXPECT_FALSE(studio->autoSwitchCheckboxEnabled());
    EXPECT_FALSE(studio->autoSwitchCheckboxState());
    changeProperty(2, kLucernyDisplayPresetDisableAutoBrightnessKey, plist::Value(false));
    changeProperty(2, kLumentisBrightnessKey, plist::Value(0.0));
    EXPECT_FALSE(studio->autoSwitchCheckboxEnabled());
    changeProperty(2, kLucernyDisplayPresetLockBrightnessUpdatesKey, plist::Value(true));
    EXPECT_TRUE(studio->autoSwitchCheckboxEnabled()) << "locked reads 1.0";
    EXPECT_EQ(studio->currentBrightness(), 1.0);
}

TEST(AutoSwitchStateTest, RawValuesOutsideTheFourCasesGiveNone) {
    // Only the raw values of the four enum cases map to a state; 4 and -1 lie past them and give
    // nullopt.
    EXPECT_EQ(BrightnessModule::autoSwitchState(2), BrightnessModule::AutoSwitchState::checkboxStateEnabledOn);
    EXPECT_EQ(BrightnessModule::autoSwitchState(4), std::nullopt);
    EXPECT_EQ(BrightnessModule::autoSwitchState(-1), std::nullopt);
}

TEST_F(BrightnessTest, WithoutHaloraTheWakeCallIsSkipped) {
    // The merge patch adds a halora entry marking it absent. The module then has no wake function,
    // still applies the enabled report, and the wake counter stays at 0.
    startWith(scenario(R"("halora": { "present": false })"));
    select(2);
    const auto studio = brightness(2);
    EXPECT_FALSE(studio->hasWakeFunction());
    changeProperty(2, kLucernyAutoBrightnessEnabledKey, plist::Value(true));
    EXPECT_TRUE(studio->autoBrightnessEnabled());
    EXPECT_EQ(machine()->part<sim::HaloraPart>().wakeCount, 0u);
}

}  // namespace
}  // namespace displays
