/*
 * Drives the roles views with zentra's Driver on the simulated machine: the add-display menu, the
 * resolution section's role picker and Disconnect button, the role error alert, the tablet group
 * and the advanced settings sheet. Tests click, pick and toggle controls, then check the journal
 * of framework calls, presented alerts and the shared models' state. clearJournal comes before
 * each action so only its calls count, and settle or runUntilIdle lets asynchronous updates land
 * before results are read.
 */
#include "tests/roles/RolesFixture.h"
#include "tests/support/PickerOptions.h"

#include "core/DisplaysManager.h"
#include "modes/ResolutionGroupView.h"
#include "roles/AddDisplayMenuView.h"
#include "roles/AdvancedSettingsView.h"
#include "roles/DisplayModePickerView.h"
#include "roles/TandelGroupView.h"
#include "tests/support/Scenarios.h"

#include "platform/Crossdeck.h"
#include "platform/Kernova.h"
#include "platform/Zentra.h"
#include "platform/preferences/ZqUserDefaults.h"
#include "platform/zentra/core/Driver.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace displays {
namespace {

using zentra::Driver;
using zentra::Query;
using zentra::Role;

class RolesViewsTest : public RolesTest {
protected:
    // Each call builds a fresh Driver over the shared menu view model.
    Driver showMenu() {
        return Driver(zentra::View(AddDisplayMenuView{CrossdeckManager::shared(), AddDisplayMenuViewModel::shared()}),
                      {400, 300});
    }
    void select(DisplayID displayID) {
        manager().setSelectedDisplay(display(displayID));
        // Runs until idle so views built afterwards see the new selection.
        runUntilIdle();
    }
    // True when any presented alert has exactly this title.
    bool alertShown(const Driver& driver, const std::string& title) {
        for (const auto& item : driver.presented())
            if (item.kind == zentra::LayerKind::alert && item.title == title) return true;
        return false;
    }
};

TEST_F(RolesViewsTest, TheAddDisplayMenuShowsOnlyWithSomethingToAdd) {
    startWith(scenarioOf({plainDisplay(1, "Built-in", JvRectMake(0, 0, 1440, 900))}));
    auto empty = showMenu();
    EXPECT_FALSE(empty.exists(Query::role(Role::menu)));

    auto linkedOnly = scenarioFile("linkable-tablet.json");
    // Without the tandel and sonvira sections only linked devices remain, so the menu shows the
    // link heading and the device but no mirror-or-extend heading.
    linkedOnly.sections.erase("tandel");
    linkedOnly.sections.erase("sonvira");
    restart(linkedOnly);
    startManager();
    auto driver = showMenu();
    ASSERT_TRUE(driver.exists(Query::role(Role::menu)));
    driver.click(Query::role(Role::menu));
    EXPECT_TRUE(driver.exists(Query::text("Link keyboard and mouse to")));
    EXPECT_TRUE(driver.exists(Query::text("Sketch Pellin")));
    EXPECT_FALSE(driver.exists(Query::text("Mirror or extend to")));
}

TEST_F(RolesViewsTest, TheMenuListsReceiversAndTabletsAndChoosingOneConnects) {
    auto scenario = scenarioFile("linkable-tablet.json");
    // Without the crossdeck section only receivers and tablets remain. Escape closes the opened
    // menu before an entry is picked by name.
    scenario.sections.erase("crossdeck");
    startWith(scenario);
    auto driver = showMenu();
    runUntilIdle();
    driver.settle();
    driver.click(Query::role(Role::menu));
    EXPECT_TRUE(driver.exists(Query::text("Mirror or extend to")));
    EXPECT_FALSE(driver.exists(Query::text("Link keyboard and mouse to")));
    driver.press(zentra::Key::escape);
    clearJournal();
    driver.pick(Query::role(Role::menu), "Meeting Room");
    settle();
    // Picking the receiver by its name sends its ID in the setOutputDevice call.
    EXPECT_EQ(journalArguments("setOutputDevice"), std::vector<std::string>{"device=meeting-room"});
}

// The alert belongs to the whole menu: a tablet failure shows even with no linked device listed.
TEST_F(RolesViewsTest, ATabletFailureShowsWithoutAnyLinkedDevice) {
    auto scenario = scenarioFile("linkable-tablet.json");
    scenario.sections.erase("crossdeck");
    startWith(scenario);
    auto driver = showMenu();
    // The fault makes the next connectToDevice call throw. The alert shows the error's text and a
    // hint, and escaping it clears errorInAlert on the shared model.
    machine()->faults().inject(
        {"connectToDevice", std::nullopt, sim::FaultAnswer::thrown("TandelErrorDomain", 3, "The tablet is busy.")});
    driver.pick(Query::role(Role::menu), "Sketch Pellin");
    settle();
    driver.settle();
    EXPECT_TRUE(alertShown(driver, "The tablet is busy."));
    EXPECT_TRUE(driver.exists(Query::text("Make sure the tablet is nearby and unlocked.")));
    driver.press(zentra::Key::escape);
    driver.settle();
    EXPECT_FALSE(AddDisplayMenuViewModel::shared()->errorInAlert());
}

TEST_F(RolesViewsTest, ALinkedDeviceToggleConnectsAndItsFailureIsShown) {
    startWith(scenarioFile("linkable-tablet.json"));
    auto driver = showMenu();
    machine()->faults().inject(
        {"connect", std::nullopt, sim::FaultAnswer::thrown("CrossdeckErrorDomain", 1, "The device is out of reach.")});
    driver.pick(Query::role(Role::menu), "Sketch Pellin");
    settle();
    driver.settle();
    EXPECT_TRUE(alertShown(driver, "The device is out of reach."));
    EXPECT_EQ(countMessagesStartingWith("CrossdeckManager failed to connect to "), 1u);
}

TEST_F(RolesViewsTest, ThePageShowsTheRolePickerInItsResolutionSection) {
    startWith(scenarioFile("linkable-tablet.json"));
    select(2);
    Driver driver(zentra::View(ResolutionGroupView{DisplaysManager::shared(), {}}), {700, 600});
    ASSERT_TRUE(driver.exists(Query::text("Use as")));
    const auto picker = Query::role(Role::picker);
    EXPECT_EQ(pickerOptionTitles(driver, picker),
              (std::vector<std::string>{"Main display", "Extended display", "Mirror for Built-in Display"}));
    driver.pick(picker, "Mirror for Built-in Display");
    // createMirrorSet is counted right after the pick, before settling; the Optimize for row is
    // expected only after the mirror set settles.
    EXPECT_EQ(journalCount("createMirrorSet"), 1u);
    settle();
    driver.settle();
    EXPECT_TRUE(driver.exists(Query::text("Optimize for")));
}

// "Disconnect" on a streamed screen's or a tablet's page leaves the device through the
// add-display menu: the screen comes back to the computer, the tablet is disconnected.
TEST_F(RolesViewsTest, DisconnectLeavesAStreamedScreenOrATablet) {
    struct Case {
        const char* name;
        std::function<void(sim::Scenario&)> putInUse;
        std::string expectedCall;
        bool (Display::*isRemote)() const;
    };
    // Each case puts a different device in use: the streamed case expects the output sent back to
    // device=local, the tablet case a disconnect by the device's UUID.
    const Case cases[] = {
        {"streamed", [](sim::Scenario& s) { s.sections["sonvira"]["output"] = "living-room"; },
         "Sonvira.setOutputDevice device=local", &Display::isBeamoraDisplay},
        {"tablet", [](sim::Scenario& s) { s.sections["tandel"]["devices"][0]["connected"] = true; },
         "Tandel.disconnectFromDevice device=5D1E7A43-2B9C-4E8F-9A6D-3C2B1A0F9E8D", &Display::isTandelDisplay},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto scenario = scenarioFile("linkable-tablet.json");
        c.putInUse(scenario);
        startWith(scenario);
        // The shared add-display model is created first, since Disconnect acts through it, and
        // runUntilIdle lets it catch up.
        AddDisplayMenuViewModel::shared();
        runUntilIdle();
        DisplayID remoteID = 0;
        // Keeps the last display in map order that is remote in the case's sense; 0 means none was
        // found.
        for (const auto& [displayID, shown] : manager().allDisplaysMap())
            if (((*shown).*c.isRemote)()) remoteID = displayID;
        ASSERT_NE(remoteID, 0);
        select(remoteID);
        Driver driver(zentra::View(ResolutionGroupView{DisplaysManager::shared(), {}}), {700, 600});
        clearJournal();
        driver.click(Query::text("Disconnect"));
        runUntilIdle();
        EXPECT_EQ(roleCalls(), std::vector<std::string>{c.expectedCall});
        settle();
        // After settling, the remote display is gone from the manager's map.
        EXPECT_FALSE(manager().allDisplaysMap().contains(remoteID));
    }
}

TEST_F(RolesViewsTest, OneDisplayShowsNoRolePicker) {
    startWith(scenarioOf({plainDisplay(1, "Built-in", JvRectMake(0, 0, 1440, 900))}));
    Driver driver(zentra::View(DisplayModePickerView{picker(1)}), {400, 300});
    // A single display gets no "Use as" label.
    EXPECT_FALSE(driver.exists(Query::text("Use as")));
}

TEST_F(RolesViewsTest, ARoleFailureIsShownAndClearedWhenDismissed) {
    startWith(scenarioFile("linkable-tablet.json"));
    const auto model = picker(2);
    Driver driver(zentra::View(DisplayModePickerView{model}), {500, 300});
    // The error is set directly on the model; dismissing the alert with escape is expected to
    // clear displayModeError.
    model->setDisplayModeError(std::make_shared<const DisplaysLocalizedError>(
        ZqError::make("CrossdeckErrorDomain", 1, {{ZqLocalizedDescriptionKey, "Could not link."}})));
    driver.settle();
    EXPECT_TRUE(alertShown(driver, "Could not link."));
    driver.press(zentra::Key::escape);
    driver.settle();
    EXPECT_FALSE(model->displayModeError());
}

TEST_F(RolesViewsTest, TabletRowsShowForATabletDisplayOnly) {
    startWith(tabletScenario(false, false));
    select(2);
    Driver driver(zentra::View(TandelGroupView{DisplaysManager::shared()}), {600, 400});
    EXPECT_FALSE(driver.exists(Query::text("Show Sidebar")));
    // The tablet rows appear only once tablet display 20 is selected.
    select(20);
    driver.settle();
    ASSERT_TRUE(driver.exists(Query::text("Show Sidebar")));
    EXPECT_TRUE(driver.exists(Query::identifier("tandelSection")));
    driver.pick(Query::text("Show Sidebar"), "On the right");
    EXPECT_EQ(journalArguments("preferencesChanged"), (std::vector<std::string>{"keys=sidebarRight"}));
    // Toggling the double-tap switch twice should leave no stored doubleTapEnabled value rather
    // than an explicit one.
    driver.toggle(Query::text("Enable double tap on Graftel"));
    driver.toggle(Query::text("Enable double tap on Graftel"));
    EXPECT_FALSE(ZqUserDefaults("com.tavrel.tandel.display").objectForKey("doubleTapEnabled"));
}

class AdvancedSheetTest : public RolesViewsTest {
protected:
    Driver showSheet() {
        // The sheet gets the shared controller and a dismiss action that does nothing.
        return Driver(zentra::View(AdvancedSettingsView{DisplayAdvancedSettingsController::shared(), [] {}}),
                      {600, 500});
    }
};

TEST_F(AdvancedSheetTest, WithoutSupportOnlyTheListSwitchShows) {
    auto scenario = scenarioFile("linkable-tablet.json");
    // With crossdeck unsupported, only the list toggle and Done remain.
    scenario.sections["crossdeck"]["supported"] = false;
    startWith(scenario);
    auto driver = showSheet();
    EXPECT_TRUE(driver.exists(Query::identifier("ShowResolutionsAsListToggle")));
    EXPECT_TRUE(driver.exists(Query::text("Done")));
    EXPECT_FALSE(driver.exists(Query::identifier("CrossdeckShareKeyboardToggle")));
}

TEST_F(AdvancedSheetTest, AManagedFeatureShowsTheNoticeAndLocksOnlyTheShareToggle) {
    startWith(scenarioFile("managed-machine.json"));
    auto driver = showSheet();
    EXPECT_TRUE(driver.exists(Query::text("Some settings are managed by a configuration profile.")));
    // The managed profile locks the share toggle, while the edge-port and reconnect toggles are
    // off only because sharing is off; edge port still reads on.
    EXPECT_FALSE(driver.isEnabled(Query::identifier("CrossdeckShareKeyboardToggle")));
    // Sharing is off: the other two are disabled and keep showing their values.
    EXPECT_FALSE(driver.isEnabled(Query::identifier("CrossdeckEdgeportToggle")));
    EXPECT_FALSE(driver.isEnabled(Query::identifier("CrossdeckAutomaticallyReconnectToggle")));
    const auto* edge = driver.require(Query::identifier("CrossdeckEdgeportToggle")).as<zentra::ToggleContent>();
    ASSERT_TRUE(edge);
    EXPECT_TRUE(edge->isOn);
    // The next machine is not managed.
    restart(scenarioFile("linkable-tablet.json"));
    EXPECT_FALSE(isCrossdeckManaged());
}

TEST_F(AdvancedSheetTest, AllowPassvaneStoresTheHandOverAndTurnsSharingOn) {
    auto scenario = scenarioFile("linkable-tablet.json");
    scenario.sections["crossdeck"]["enabled"] = false;
    startWith(scenario);
    // Sharing starts off with weftline disabled. Cancelling the alert leaves both off, while
    // confirming turns both on and enables the edge-port toggle.
    DisplayAdvancedSettingsController::shared()->setWeftlineEnabled(false);
    auto driver = showSheet();
    driver.toggle(Query::identifier("CrossdeckShareKeyboardToggle"));
    driver.settle();
    ASSERT_TRUE(alertShown(driver, "Allow Passvane?"));
    driver.click(Query::text("Cancel"));
    driver.settle();
    EXPECT_FALSE(alertShown(driver, "Allow Passvane?"));
    EXPECT_FALSE(CrossdeckManager::shared()->enabled());
    EXPECT_FALSE(DisplayAdvancedSettingsController::shared()->isWeftlineEnabled());

    driver.toggle(Query::identifier("CrossdeckShareKeyboardToggle"));
    driver.settle();
    driver.click(Query::text("Allow Passvane"));
    driver.settle();
    EXPECT_TRUE(CrossdeckManager::shared()->enabled());
    EXPECT_TRUE(DisplayAdvancedSettingsController::shared()->isWeftlineEnabled());
    EXPECT_TRUE(driver.isEnabled(Query::identifier("CrossdeckEdgeportToggle")));
}

}  // namespace
}  // namespace displays
