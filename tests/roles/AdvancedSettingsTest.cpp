/*
 * Tests for DisplayAdvancedSettingsController, which covers the hand-over switch stored as two
 * preference keys, the Crossdeck sharing switch, automatic reconnect and the resolutions-as-list
 * default. storeHandOver writes both keys directly in the preference domain, so the controller's
 * reading can be checked against stored values that differ in type. SetUp resets the notification
 * service, so posts counts only the announcements made in the current test.
 */
#include "tests/roles/RolesFixture.h"

#include "roles/DisplayAdvancedSettingsController.h"
#include "tests/support/ChangeCounter.h"

#include "platform/Crossdeck.h"
#include "platform/Kernova.h"
#include "platform/Notify.h"
#include "platform/preferences/ZqUserDefaults.h"

#include <gtest/gtest.h>

#include <optional>

namespace displays {
namespace {

using Controller = DisplayAdvancedSettingsController;

class AdvancedSettingsTest : public RolesTest {
protected:
    void SetUp() override {
        RolesTest::SetUp();
        notify_service::reset();
    }
    // Both keys are written for the current user and host, then the domain is synchronized; the
    // cases pass std::nullopt for a key they treat as absent.
    static void storeHandOver(std::optional<plist::Value> advertising, std::optional<plist::Value> receiving) {
        JqPreferencesSetValue(Controller::kWeftlineActivityAdvertisingAllowedKey, advertising,
                              Controller::kWeftlineDomain, kJqPreferencesCurrentUser, kJqPreferencesCurrentHost);
        JqPreferencesSetValue(Controller::kWeftlineActivityReceivingAllowedKey, receiving, Controller::kWeftlineDomain,
                              kJqPreferencesCurrentUser, kJqPreferencesCurrentHost);
        JqPreferencesSynchronize(Controller::kWeftlineDomain, kJqPreferencesCurrentUser, kJqPreferencesCurrentHost);
    }
    static std::size_t posts() {
        // Only posts carrying the activity-continuation-changed name are counted; other journal
        // entries are ignored.
        std::size_t count = 0;
        for (const auto& entry : notify_service::journal())
            if (entry.call == notify_service::Call::post &&
                entry.name == Controller::kActivityContinuationChangedNotification)
                ++count;
        return count;
    }
};

TEST_F(AdvancedSettingsTest, TheHandOverIsAllowedUnlessAKeyHoldsANumberEqualToFalse) {
    struct Case {
        const char* name;
        std::optional<plist::Value> advertising;
        std::optional<plist::Value> receiving;
        bool allowed;
    };
    // Only a stored number equal to false blocks the hand-over: false, 0 and 0.0 block it, while
    // true, 1, a missing key and the text "no" allow it.
    const std::vector<Case> cases{
        {"neither key", std::nullopt, std::nullopt, true},
        {"advertising false, receiving true", plist::Value(false), plist::Value(true), false},
        {"advertising absent, receiving 0", std::nullopt, plist::Value(0), false},
        {"advertising 0.0", plist::Value(0.0), std::nullopt, false},
        {"both true", plist::Value(true), plist::Value(true), true},
        {"receiving a text", std::nullopt, plist::Value(std::string("no")), true},
        {"advertising 1, receiving absent", plist::Value(1), std::nullopt, true},
    };
    start();
    const auto controller = Controller::shared();
    // One controller is reused for every case, and each storeHandOver overwrites both keys, so no
    // value carries over from the case before.
    for (const auto& stored : cases) {
        storeHandOver(stored.advertising, stored.receiving);
        EXPECT_EQ(controller->isWeftlineEnabled(), stored.allowed) << stored.name;
    }
}

TEST_F(AdvancedSettingsTest, SettingTheHandOverWritesBothKeysAndAnnouncesIt) {
    start();
    const auto controller = Controller::shared();
    // Turning the hand-over off writes false to both keys and posts the notification once; turning
    // it back on posts it a second time.
    controller->setWeftlineEnabled(false);
    EXPECT_FALSE(controller->isWeftlineEnabled());
    EXPECT_EQ(JqPreferencesCopyValue(Controller::kWeftlineActivityAdvertisingAllowedKey, Controller::kWeftlineDomain,
                                     kJqPreferencesCurrentUser, kJqPreferencesCurrentHost),
              plist::Value(false));
    EXPECT_EQ(JqPreferencesCopyValue(Controller::kWeftlineActivityReceivingAllowedKey, Controller::kWeftlineDomain,
                                     kJqPreferencesCurrentUser, kJqPreferencesCurrentHost),
              plist::Value(false));
    EXPECT_EQ(posts(), 1u);
    controller->setWeftlineEnabled(true);
    EXPECT_TRUE(controller->isWeftlineEnabled());
    EXPECT_EQ(posts(), 2u);
}

TEST_F(AdvancedSettingsTest, SharingOnWhileTheHandOverIsForbiddenRaisesTheWarningInstead) {
    auto scenario = scenarioFile("linkable-tablet.json");
    scenario.sections["crossdeck"]["enabled"] = false;
    startWith(scenario);
    storeHandOver(plist::Value(false), plist::Value(false));
    const auto controller = Controller::shared();
    ChangeCounter warning([&] { (void)controller->showWeftlineWarning(); });
    // Sharing is off and the hand-over is forbidden, so asking to turn sharing on raises the
    // warning and leaves Crossdeck disabled.
    controller->setCrossdeckEnabled(true);
    EXPECT_TRUE(controller->showWeftlineWarning());
    EXPECT_FALSE(CrossdeckManager::shared()->enabled());
    runUntilIdle();
    // A second attempt does not change the warning again, and setEnabled is never called on the
    // platform.
    controller->setCrossdeckEnabled(true);
    runUntilIdle();
    EXPECT_EQ(warning.count(), 1);
    EXPECT_EQ(journalCount("setEnabled"), 0u);
}

TEST_F(AdvancedSettingsTest, SharingGoesOffAtOnceWhateverTheHandOverSays) {
    startWith(scenarioFile("linkable-tablet.json"));
    storeHandOver(plist::Value(false), plist::Value(false));
    const auto controller = Controller::shared();
    // Turning sharing off takes effect at once, with no warning, even while the hand-over is
    // forbidden.
    controller->setCrossdeckEnabled(false);
    EXPECT_FALSE(CrossdeckManager::shared()->enabled());
    EXPECT_FALSE(controller->showWeftlineWarning());
    controller->setCrossdeckEnabled(true);
    EXPECT_TRUE(controller->showWeftlineWarning());
    // Once both keys are cleared, the hand-over is allowed again and turning sharing on succeeds.
    storeHandOver(std::nullopt, std::nullopt);
    controller->setCrossdeckEnabled(true);
    EXPECT_TRUE(CrossdeckManager::shared()->enabled());
}

TEST_F(AdvancedSettingsTest, ReconnectIsTakenOnceAndWrittenThrough) {
    auto scenario = scenarioFile("linkable-tablet.json");
    scenario.sections["crossdeck"]["automaticallyReconnect"] = true;
    startWith(scenario);
    // The journal is cleared before the controller is obtained, so the single "true" write seen
    // afterwards comes from the controller itself.
    clearJournal();
    const auto controller = Controller::shared();
    EXPECT_TRUE(controller->automaticallyReconnect());
    EXPECT_EQ(journalArguments("setAutomaticallyReconnect"), std::vector<std::string>{"true"});
    // A change made elsewhere is not seen.
    CrossdeckManager::shared()->setAutomaticallyReconnect(false);
    EXPECT_TRUE(controller->automaticallyReconnect());
    // Setting the value through the controller writes it through to the Crossdeck manager.
    controller->setAutomaticallyReconnect(true);
    EXPECT_TRUE(CrossdeckManager::shared()->automaticallyReconnect());
}

TEST_F(AdvancedSettingsTest, TheListChoiceIsStoredAndAnnouncedEvenWhenUnchanged) {
    start();
    const auto controller = Controller::shared();
    ChangeCounter reads([&] { (void)controller->showResolutionsAsList(); });
    // Setting the option produces one change for readers, and after it the key is present in the
    // standard user defaults.
    controller->setShowResolutionsAsList(false);
    runUntilIdle();
    EXPECT_EQ(reads.count(), 1);
    EXPECT_TRUE(ZqUserDefaults::standardUserDefaults().objectForKey(Controller::showAsListDefaultsKey).has_value());
    controller->setShowResolutionsAsList(true);
    EXPECT_TRUE(controller->showResolutionsAsList());
}

}  // namespace
}  // namespace displays
