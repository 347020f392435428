/*
 * Tests of how property-change and Lumentis notifications reach a display's brightness module in
 * the simulated machine. They cover routing through kRoute and dropping changes that cannot be
 * routed. They cover per-key state and wake counts, and registration and unregistration by display
 * kind. They also cover hot plug, ambient reset and ambient brightness, and callback tokens that
 * outlive their module.
 */
#include "tests/brightness/BrightnessFixture.h"
#include "tests/support/ChangeCounter.h"

#include "brightness/BrightnessManager.h"
#include "brightness/CallbackTokens.h"

#include "core/DisplaysManager.h"

#include "platform/Halora.h"
#include "platform/morvane/DisplayControl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>

namespace displays {
namespace {

using ::testing::ElementsAre;
using State = BrightnessModule::AutoSwitchState;

// countFunction counts log lines under this function. A routed change logs two of them, and a
// dropped but reported change logs the received line plus its error.
constexpr const char* kRoute = "handleDisplayNotificationCallback(for:propertyKey:value:)";

// Wraps a value under "value" in a dictionary, the shape the ambient brightness handler reads; the
// bad cases below break that shape.
plist::Value ambientValue(plist::Value value) {
    plist::Dictionary info;
    info.set("value", std::move(value));
    return plist::Value(std::move(info));
}

TEST_F(BrightnessTest, APropertyChangeIsRoutedToTheDisplaysModule) {
    select(2);
    clearLog();
    changeProperty(2, kLumentisBrightnessKey, plist::Value(0.25));
    EXPECT_THAT(messages(ulog::Level::info),
                testing::IsSupersetOf({"Received a \u201CLumentisBrightness\u201D notification for displayID 2.",
                                       "New value for key \u201CLumentisBrightness\u201D: 0.25.",
                                       "Received a kLumentisBrightness notification. New value is: 0.25"}));
    EXPECT_EQ(countFunction(kRoute), 2u);
    EXPECT_EQ(brightness(2)->currentBrightness(), 0.25);
    // A brightness reported by the display is stored but not written back through
    // LumentisSetBrightnessWithType.
    EXPECT_EQ(journalCount("LumentisSetBrightnessWithType"), 0u) << "a reported brightness is not echoed";
}

TEST_F(BrightnessTest, ChangesTheManagerCannotRouteLeaveEverythingAlone) {
    struct Case {
        const char* name;
        std::optional<std::string> key;
        std::int64_t display;
        std::optional<plist::Value> value;
        std::vector<std::string> errors;
    };
    // The first three cases are dropped silently with no route lines. The last two use numbers
    // outside 32 bits, (1<<32)+2 = 4294967298 and -(1<<32)+2 = -4294967294, which are rejected
    // rather than cut down to display 2.
    const Case cases[] = {
        {"no key", std::nullopt, 2, plist::Value(0.1), {}},
        {"no value", kLumentisBrightnessKey, 2, std::nullopt, {}},
        {"a text value", kLumentisBrightnessKey, 2, plist::Value("0.1"), {}},
        {"an unknown display", kLumentisBrightnessKey, 99, plist::Value(0.1), {"Could not find display with ID 99."}},
        {"a display number beyond 32 bits",
         kLumentisBrightnessKey,
         (std::int64_t{1} << 32) + 2,
         plist::Value(0.1),
         {"Display number 4294967298 is not a display ID; the change is dropped."}},
        {"a display number below 32 bits",
         kLumentisBrightnessKey,
         -(std::int64_t{1} << 32) + 2,
         plist::Value(0.1),
         {"Display number -4294967294 is not a display ID; the change is dropped."}},
    };
    select(2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearLog();
        lucerny().postPropertyChange(c.key, c.display, c.value);
        runUntilIdle();
        // 0.4 is display 2's starting brightness, unchanged by every case.
        EXPECT_FLOAT_EQ(static_cast<float>(brightness(2)->currentBrightness()), 0.4f);
        EXPECT_EQ(messages(ulog::Level::error), c.errors);
        // 0 lines for a silent drop, 2 for a reported one.
        EXPECT_EQ(countFunction(kRoute), c.errors.size() * 2) << "the received line and the error, or nothing";
    }
}

TEST_F(BrightnessTest, AChangeForADisplayWithoutABrightnessModuleIsReported) {
    // With display 2's modules removed, the change finds no brightness module and logs exactly one
    // error.
    display(2)->setTypeToModule({});
    clearLog();
    lucerny().postPropertyChange(kLumentisBrightnessKey, 2, plist::Value(0.1));
    runUntilIdle();
    EXPECT_THAT(messages(ulog::Level::error), ElementsAre("Could not find brightness module for displayID (2)."));
}

TEST_F(BrightnessTest, PropertyKeysChangeTheirOwnStateOnly) {
    select(2);
    const auto studio = brightness(2);
    changeProperty(2, kLucernyAutoBrightnessAvailableKey, plist::Value(false));
    EXPECT_FALSE(studio->hasAutoSwitch());
    // While the lock key is true, a new brightness is held and the current value stays 1.0;
    // clearing the lock applies the held 0.25.
    changeProperty(2, kLucernyDisplayPresetLockBrightnessUpdatesKey, plist::Value(true));
    changeProperty(2, kLumentisBrightnessKey, plist::Value(0.25));
    EXPECT_EQ(studio->currentBrightness(), 1.0) << "locked";
    changeProperty(2, kLucernyDisplayPresetLockBrightnessUpdatesKey, plist::Value(false));
    EXPECT_EQ(studio->currentBrightness(), 0.25);
    changeProperty(2, kLucernyAutoBrightnessEnabledKey, plist::Value(false));
    EXPECT_EQ(studio->autoSwitchCheckboxInnerState(), State::checkboxStateDisabledOff);
    clearLog();
    // An unknown key logs nothing at any level.
    studio->handleDisplayNotificationCallback("SomethingElse", ZqNumber::withBool(true));
    EXPECT_TRUE(messages().empty());
}

TEST_F(BrightnessTest, ARepeatedAutomaticBrightnessReportWakesAgainButNotifiesNobody) {
    select(2);
    const auto studio = brightness(2);
    changeProperty(2, kLucernyAutoBrightnessEnabledKey, plist::Value(true));
    // The wake count is taken after enabling, so repeating the same true value must add exactly
    // one wake while the counter sees no change.
    const auto wakes = machine()->part<sim::HaloraPart>().wakeCount;
    ChangeCounter changes([&] { (void)studio->autoBrightnessEnabled(); });
    clearLog();
    studio->handleDisplayNotificationCallback(kLucernyAutoBrightnessEnabledKey, ZqNumber::withBool(true));
    runUntilIdle();
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(machine()->part<sim::HaloraPart>().wakeCount, wakes + 1);
    EXPECT_EQ(countMessages("Received a kLucernyAutoBrightnessEnabled notification. New value is: true"), 1u);
}

TEST_F(BrightnessTest, OnlyAnExternalDisplayRegistersLumentisNotifications) {
    // The built-in display 1 registers none of the three names.
    for (const auto* name : {"LumentisUSBHotPlug", "LumentisAmbientReset", "LumentisAmbientBrightness"})
        EXPECT_EQ(lumentis().registrationCount(1, name), 0u) << name;
    EXPECT_EQ(lumentis().registrationCount(2, "LumentisAmbientReset"), 1u);
    EXPECT_TRUE(brightness(2)->hasALSReset());
    EXPECT_EQ(lumentis().registrationCount(3, "LumentisUSBHotPlug"), 1u);
    // Display 3 registers hot plug but not ambient reset, so hasALSReset follows the registration.
    EXPECT_EQ(lumentis().registrationCount(3, "LumentisAmbientReset"), 0u) << "the projector cannot reset";
    EXPECT_FALSE(brightness(3)->hasALSReset());
}

TEST_F(BrightnessTest, ADroppedModuleUnregistersAndWithdrawsItsToken) {
    // Taken before unplugging, so the count must drop by exactly one token once display 3's module
    // is gone.
    const auto tokens = CallbackTokens<BrightnessModule>::shared().count();
    std::weak_ptr<BrightnessModule> projector = brightness(3);
    clearJournal();
    ASSERT_TRUE(sim::unplug(3));
    advance(std::chrono::seconds(1));
    EXPECT_TRUE(projector.expired());
    // The two unregistrations come in this order, for display 3 only.
    EXPECT_THAT(journalArguments("LumentisUnregisterForNotification"),
                ElementsAre("display=3, name=LumentisUSBHotPlug", "display=3, name=LumentisAmbientBrightness"));
    EXPECT_EQ(CallbackTokens<BrightnessModule>::shared().count(), tokens - 1);
}

TEST_F(BrightnessTest, HotPlugFollowsTheBrightnessControls) {
    select(2);
    const auto studio = brightness(2);
    clearLog();
    // A plug notification logs only the capability check; an unplug hides the controls and stops
    // monitoring.
    lumentis().postHotPlug(2);
    runUntilIdle();
    EXPECT_EQ(messages(),
              std::vector<std::string>{"LumentisCanChangeBrightness returned true for display \u201CStudio 27\u201D"});

    lumentis().postHotPlug(2, false);
    runUntilIdle();
    EXPECT_FALSE(studio->showBrightnessControls());
    EXPECT_EQ(countMessages("Received a Display USB Hot (un)Plug Notification for \u201CStudio 27\u201D."), 1u);
    EXPECT_EQ(countMessages("Stopping monitoring for \u201CStudio 27\u201D"), 1u);

    {
        // The guard's scope ends before the next plug notification, so the device's 0.8 is set
        // before the module reads it back.
        auto guard = machine()->lock();
        lumentis().find(2)->brightness = 0.8f;
    }
    lumentis().postHotPlug(2, true);
    runUntilIdle();
    EXPECT_TRUE(studio->showBrightnessControls());
    EXPECT_FLOAT_EQ(static_cast<float>(studio->currentBrightness()), 0.8f);
}

TEST_F(BrightnessTest, AnAmbientResetFromZeroRaisesTheBrightnessAndSwallowsTheNextValue) {
    select(2);
    const auto studio = brightness(2);
    // Starting from zero, an ambient reset turns automatic brightness on, raises the brightness to
    // 0.01 and sets the reset flag.
    changeProperty(2, kLumentisBrightnessKey, plist::Value(0.0));
    lumentis().postAmbientReset(2);
    runUntilIdle();
    EXPECT_TRUE(studio->autoBrightnessEnabled());
    EXPECT_TRUE(studio->autoSwitchCheckboxState());
    EXPECT_EQ(studio->currentBrightness(), 0.01);
    EXPECT_TRUE(studio->ambientResetFlag());
    EXPECT_EQ(countMessages("Received an Ambient Reset Notification."), 1u);

    lumentis().postAmbientBrightness(2, ambientValue(plist::Value(0.3)));
    runUntilIdle();
    // The flag makes the next ambient value be discarded and is cleared by it; only the second 0.3
    // is applied.
    EXPECT_EQ(studio->currentBrightness(), 0.01) << "the first value after the reset is dropped";
    EXPECT_FALSE(studio->ambientResetFlag());
    lumentis().postAmbientBrightness(2, ambientValue(plist::Value(0.3)));
    runUntilIdle();
    EXPECT_FLOAT_EQ(static_cast<float>(studio->currentBrightness()), 0.3f);
}

TEST_F(BrightnessTest, AnAmbientResetWhileLockedLeavesTheBrightnessAndClearsTheFlag) {
    select(2);
    const auto studio = brightness(2);
    changeProperty(2, kLumentisBrightnessKey, plist::Value(0.0));
    // Locked, the reset only clears the flag. Unlocking shows the held 0.0, so the reset did not
    // raise it to 0.01.
    changeProperty(2, kLucernyDisplayPresetLockBrightnessUpdatesKey, plist::Value(true));
    lumentis().postAmbientReset(2);
    runUntilIdle();
    EXPECT_FALSE(studio->ambientResetFlag());
    EXPECT_EQ(studio->currentBrightness(), 1.0);
    changeProperty(2, kLucernyDisplayPresetLockBrightnessUpdatesKey, plist::Value(false));
    EXPECT_EQ(studio->currentBrightness(), 0.0);
}

TEST_F(BrightnessTest, AmbientBrightnessValuesAreCheckedAndAppliedOnlyWhileAutomatic) {
    select(2);
    const auto studio = brightness(2);
    struct Case {
        const char* name;
        std::optional<plist::Value> info;
        const char* error;
    };
    // Each malformed payload yields exactly one error and no brightness change.
    const Case bad[] = {
        {"not a dictionary", plist::Value(0.5), "Failed to retrieve userInfo dictionary"},
        {"value as text", ambientValue(plist::Value("0.5")), "Failed to convert value to a float"},
        {"no value", plist::Value(plist::Dictionary{}), "Failed to convert value to a float"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.name);
        clearLog();
        lumentis().postAmbientBrightness(2, c.info);
        runUntilIdle();
        EXPECT_THAT(messages(ulog::Level::error), ElementsAre(c.error));
    }
    // A valid value is ignored while automatic brightness is off and applied once it is on.
    lumentis().postAmbientBrightness(2, ambientValue(plist::Value(0.9)));
    runUntilIdle();
    EXPECT_FLOAT_EQ(static_cast<float>(studio->currentBrightness()), 0.4f) << "automatic brightness is off";
    changeProperty(2, kLucernyAutoBrightnessEnabledKey, plist::Value(true));
    lumentis().postAmbientBrightness(2, ambientValue(plist::Value(0.9)));
    runUntilIdle();
    EXPECT_FLOAT_EQ(static_cast<float>(studio->currentBrightness()), 0.9f);
    sim::setOnline(2, false);
    runUntilIdle();
    clearLog();
    // Offline, even a payload that is not a dictionary logs no error.
    lumentis().postAmbientBrightness(2, plist::Value(1));
    runUntilIdle();
    EXPECT_TRUE(messages(ulog::Level::error).empty()) << "an offline display drops it silently";
}

TEST_F(BrightnessTest, ALateLumentisCallbackFindsItsModuleGone) {
    std::weak_ptr<BrightnessModule> projector = brightness(3);
    const void* token = projector.lock()->callbackToken();
    ASSERT_NE(token, nullptr);
    // The token must be distinct from the module's address so it can be resolved after the module
    // is freed.
    EXPECT_NE(token, static_cast<const void*>(projector.lock().get())) << "a token, not the module's address";
    // The notification is queued before the unplug, so it is delivered after the module has
    // expired; resolving the token then yields null.
    lumentis().postHotPlug(3, true);  // queued on the framework queue
    ASSERT_TRUE(sim::unplug(3));
    advance(std::chrono::seconds(1));
    EXPECT_TRUE(projector.expired());
    EXPECT_EQ(CallbackTokens<BrightnessModule>::shared().resolve(token), nullptr);
}

}  // namespace
}  // namespace displays
