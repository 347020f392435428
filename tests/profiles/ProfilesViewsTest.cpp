/*
 * UI tests drive ProfileGroupView through a zentra Driver at 700 by 600 against a manager started
 * with up to three generated profiles. These are "Studio Match", tagged with the display's vendor
 * and product, a user profile and a system profile. The tests check the picker's options and
 * dividers, the preset-store slot for displays with presets, and the projector item with its
 * calibrator lookup. They also cover the customise sheet's grouping, delete rule, layout and
 * confirmation. Faults injected into the simulated machine make platform calls answer false, to
 * check the alerts for a failed deletion and a refused choice.
 */
#include "tests/profiles/ProfilesFixture.h"
#include "tests/support/PickerOptions.h"

#include "profiles/ColorProfileModuleView.h"
#include "profiles/PresetsViewSlot.h"
#include "profiles/ProfileGroupView.h"

#include "core/DisplaysManager.h"

#include "platform/Zentra.h"
#include "platform/loader/DynamicLoader.h"
#include "platform/sim/Machine.h"
#include "platform/sim/SystemState.h"
#include "platform/zentra/core/Driver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace displays {
namespace {

using zentra::Driver;
using zentra::Query;
using Strings = std::vector<std::string>;

class ProfilesViewsTest : public ProfilesTest {
protected:
    // Which of the three profiles are installed; the display uses the first installed.
    struct Installed {
        // Installs a.icc tagged with the display's vendor and product and makes it the display's
        // profile; when false, the display is given b.icc instead.
        bool studioMatch = true;
        // Installs the untagged user b.icc and the system's c.icc.
        bool others = true;
    };
    void startWithProfiles(bool projector = false, bool presets = false) { startWithProfiles(projector, presets, {}); }
    void startWithProfiles(bool projector, bool presets, Installed installed) {
        const std::string studio = std::string(kUserFolder) + "/a.icc";
        const std::string user = std::string(kUserFolder) + "/b.icc";
        if (installed.studioMatch) install(studio, displayProfile("Studio Match", made(kVendor, kProduct)));
        if (installed.others) {
            install(user, displayProfile("User Profile", std::nullopt));
            install(std::string(kSystemFolder) + "/c.icc", displayProfile("System Profile", std::nullopt));
        }
        // When neither flag is set the named b.icc does not exist; this is the colour section's
        // list of displays and the profile each uses.
        colorSection()["displays"] = {{{"id", 1}, {"profile", installed.studioMatch ? studio : user}}};
        // The scenario is built here instead of through start() because the projector and preset
        // flags must be set on the display.
        auto scenario = rowOfDisplays(1);
        scenario.displays[0].vendorID = kVendor;
        scenario.displays[0].productID = kProduct;
        scenario.displays[0].isProjector = projector;
        scenario.displays[0].hasPresets = presets;
        scenario.fileRoot = _root.path().string();
        scenario.sections["colorProfiles"] = colorSection();
        startWith(scenario);
        // Selecting display 1 and running until idle lets the module fill its lists before the
        // view is shown.
        manager().setSelectedDisplay(display(1));
        runUntilIdle();
    }
    Driver show() { return Driver(zentra::View(ProfileGroupView{DisplaysManager::shared()}), {700, 600}); }

    static std::string shownTitle(const Driver& driver) {
        const auto* content = driver.require(Query::role(zentra::Role::picker)).as<zentra::PickerContent>();
        // Gives an empty title when the picker node carries no picker content.
        return content ? content->selectedTitle : std::string();
    }
    static Strings optionTitles(const Driver& driver) {
        return pickerOptionTitles(driver, Query::role(zentra::Role::picker));
    }
    // Opens the customise sheet from the picker and selects the row named `name`.
    void openSheetAndSelect(Driver& driver, const std::string& name) {
        // "Customize…" is an item of the "Color profile" picker, and picking it opens the sheet.
        driver.pick(Query::text("Color profile"), "Customize\u2026");
        ASSERT_TRUE(driver.exists(Query::text("Color profiles for this display")));
        driver.click(Query::text(name));
    }
};

TEST_F(ProfilesViewsTest, ADisplayWithPresetsAndNoPresetRowsShowsNoSection) {
    // A pane without the preset store's rows.
    PresetsViewSlot::fill({});
    // A display with presets gets no colour-profile module, so the section depends only on what
    // the preset slot's maker returns.
    startWithProfiles(false, true);
    auto driver = show();
    EXPECT_EQ(module(), nullptr);
    EXPECT_FALSE(driver.exists(Query::identifier("profileSection")));
    EXPECT_FALSE(driver.exists(Query::text("Color profile")));
}

TEST_F(ProfilesViewsTest, ThePresetStoresMakerFillsThePlaceForPresetRows) {
    PresetsViewSlot::fill([](const DisplayModuleRef&) { return zentra::Text("Preset rows"); });
    startWithProfiles(false, true);
    auto driver = show();
    EXPECT_TRUE(driver.exists(Query::identifier("profileSection")));
    EXPECT_TRUE(driver.exists(Query::text("Preset rows")));
    EXPECT_FALSE(driver.exists(Query::text("Color profile")));
    // Empties the slot, which is set through a static call, so later tests do not see this maker.
    PresetsViewSlot::fill({});
}

TEST_F(ProfilesViewsTest, ThePickerListsTheProfilesWithADividerAndTheCustomizeItem) {
    startWithProfiles();
    auto driver = show();
    EXPECT_TRUE(driver.exists(Query::identifier("profileSection")));
    // Fitting profiles come first, then a divider, the other profiles with the user's before the
    // system's, a second divider and the customise item.
    EXPECT_EQ(optionTitles(driver),
              (Strings{"Studio Match", "--", "User Profile", "System Profile", "--", "Customize\u2026"}));
    EXPECT_EQ(shownTitle(driver), "Studio Match");
}

// The list's separator parts the fitting profiles from the others; with none on one side
// of it the menu shows no divider first, nor two in a row before "Customize…".
TEST_F(ProfilesViewsTest, WithNoOtherProfilesOneDividerPrecedesCustomize) {
    startWithProfiles(false, false, {.studioMatch = true, .others = false});
    auto driver = show();
    EXPECT_EQ(optionTitles(driver), (Strings{"Studio Match", "--", "Customize\u2026"}));
}

TEST_F(ProfilesViewsTest, WithNoFittingProfilesTheMenuStartsWithAProfile) {
    startWithProfiles(false, false, {.studioMatch = false, .others = true});
    auto driver = show();
    EXPECT_EQ(optionTitles(driver), (Strings{"User Profile", "System Profile", "--", "Customize\u2026"}));
}

TEST_F(ProfilesViewsTest, PickingAProfileMakesItTheDisplays) {
    startWithProfiles();
    auto driver = show();
    driver.pick(Query::text("Color profile"), "User Profile");
    runUntilIdle();
    // Both the module and the platform's own profile for display 1 must report the new choice.
    EXPECT_EQ(module()->currentProfile()->colorProfile->name, "User Profile");
    EXPECT_EQ(PigmentorProfileCreateWithDisplayID(1)->contents().description, "User Profile");
    EXPECT_EQ(shownTitle(driver), "User Profile");
}

TEST_F(ProfilesViewsTest, AProjectorOffersItsCalibrator) {
    startWithProfiles(true);
    auto driver = show();
    EXPECT_EQ(optionTitles(driver).back(), "Projector\u2026");
    driver.pick(Query::text("Color profile"), "Projector\u2026");
    // Picking the item calls QkvdShowUI for display 1 and leaves the display's profile unchanged.
    EXPECT_EQ(journalArguments("QkvdShowUI"), Strings{"display=1"});
    EXPECT_EQ(module()->currentProfile()->colorProfile->name, "Studio Match");

    // With the library present but the symbol gone, one message is logged.
    loader::setSymbolPresent(loader::kHaloraPath, "QkvdShowUI", false);
    driver.pick(Query::text("Color profile"), "Projector\u2026");
    EXPECT_EQ(countMessages("Unable to open projector calibrator?"), 1u);

    loader::setLibraryPresent(loader::kHaloraPath, false);
    // Clearing the log makes the empty check below apply to the third pick alone.
    clearLog();
    driver.pick(Query::text("Color profile"), "Projector\u2026");
    EXPECT_TRUE(messages().empty());
    // The count stays at 1: a missing library ends the pick with no call and no message.
    EXPECT_EQ(journalCount("QkvdShowUI"), 1u);
}

TEST_F(ProfilesViewsTest, ADisplayThatIsNoProjectorOffersOnlyCustomize) {
    startWithProfiles();
    auto driver = show();
    EXPECT_EQ(optionTitles(driver).back(), "Customize\u2026");
    // The six items are Studio Match, a divider, the two other profiles, a divider and
    // "Customize…".
    EXPECT_EQ(optionTitles(driver).size(), 6u);
}

TEST_F(ProfilesViewsTest, TheSheetGroupsTheProfilesAndDisablesDeleteForSystemProfiles) {
    startWithProfiles();
    auto driver = show();
    openSheetAndSelect(driver, "System Profile");
    EXPECT_TRUE(driver.exists(Query::text("Other color profiles")));
    // A system profile leaves the minus button disabled, and the user's profile enables it.
    EXPECT_FALSE(driver.isEnabled(Query::label("minus")));
    driver.click(Query::text("User Profile"));
    EXPECT_TRUE(driver.isEnabled(Query::label("minus")));
    driver.click(Query::label("plus"));
    // The plus button starts a calibration instead of adding a file.
    EXPECT_EQ(journalCount("CalibrateDisplay"), 1u);
    driver.click(Query::text("Done"));
    // Done closes the sheet through the module's showCustomizeSheet flag.
    EXPECT_FALSE(module()->showCustomizeSheet());
}

// The sheet's list keeps its size whether it holds a profile or none: its two headers stand
// apart inside it and the buttons below it, never squeezed into a strip.
TEST_F(ProfilesViewsTest, TheSheetsListKeepsItsSizeWithOneProfileOrNone) {
    std::vector<zentra::Rect> lists;
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "no profile" : "one profile");
        // Clearing the user's folder before each pass leaves the second pass without any profile.
        std::filesystem::remove_all(_root.path() / "Users");
        if (!empty) install(std::string(kUserFolder) + "/a.icc", displayProfile("Studio Match", std::nullopt));
        // A profile that is gone: the display has none, and none is made for it.
        colorSection()["displays"] = {{{"id", 1}, {"profile", std::string(kUserFolder) + "/gone.icc"}}};
        // start() runs again for each pass, with the section and files of that pass.
        start();
        manager().setSelectedDisplay(display(1));
        runUntilIdle();
        auto driver = show();
        driver.pick(Query::text("Color profile"), "Customize\u2026");
        const auto list = driver.require(Query::kind(zentra::NodeKind::list)).frame;
        const auto first = driver.require(Query::text("Color profiles for this display")).frame;
        const auto second = driver.require(Query::text("Other color profiles")).frame;
        const auto plus = driver.require(Query::label("plus")).frame;
        EXPECT_EQ(driver.exists(Query::text("Studio Match")), !empty);
        // The list contains both headers in order, and the plus button lies below it.
        EXPECT_LE(list.minY(), first.minY());
        EXPECT_LE(first.maxY(), second.minY());
        EXPECT_LE(second.maxY(), list.maxY());
        EXPECT_LE(list.maxY(), plus.minY());
        lists.push_back(list);
    }
    ASSERT_EQ(lists.size(), 2u);
    // The list's frame must be the same size with one profile and with none.
    EXPECT_EQ(lists[0].size(), lists[1].size());
}

TEST_F(ProfilesViewsTest, DeletingAUserProfileAfterTheConfirmationRemovesFileAndRow) {
    startWithProfiles();
    auto driver = show();
    openSheetAndSelect(driver, "User Profile");
    driver.click(Query::label("minus"));
    // Minus asks first, and the file stays until Delete is clicked.
    ASSERT_TRUE(driver.exists(Query::text("Are you sure you want to delete the profile \u201CUser Profile\u201D?")));
    EXPECT_TRUE(driver.exists(Query::text("This action can\u2019t be undone.")));
    driver.click(Query::text("Delete"));
    // Lets the removal's notification take the row out of the sheet.
    runUntilIdle();
    EXPECT_FALSE(exists(std::string(kUserFolder) + "/b.icc"));
    EXPECT_FALSE(driver.exists(Query::text("User Profile")));
    EXPECT_FALSE(driver.exists(Query::text("The profile \u201CUser Profile\u201D couldn\u2019t be deleted.")));
    // The selection stays on the deleted row.
    EXPECT_EQ(module()->selectedProfile()->colorProfile->name, "User Profile");
}

TEST_F(ProfilesViewsTest, CancelKeepsTheProfile) {
    startWithProfiles();
    auto driver = show();
    openSheetAndSelect(driver, "User Profile");
    driver.click(Query::label("minus"));
    driver.click(Query::text("Cancel"));
    runUntilIdle();
    EXPECT_TRUE(exists(std::string(kUserFolder) + "/b.icc"));
    // Cancel must not reach the platform's uninstall at all.
    EXPECT_EQ(journalCount("PigmentorProfileUninstall"), 0u);
}

TEST_F(ProfilesViewsTest, AFailedDeletionNamesTheProfile) {
    startWithProfiles();
    auto driver = show();
    openSheetAndSelect(driver, "User Profile");
    sim::FaultSpec fault;
    fault.call = "PigmentorProfileUninstall";
    fault.answer = sim::FaultAnswer::of(sim::FaultKind::falseAnswer);
    // The injected fault makes the uninstall call answer false, so the file stays.
    machine()->faults().inject(fault);
    driver.click(Query::label("minus"));
    driver.click(Query::text("Delete"));
    runUntilIdle();
    // Lets the view present the alert that follows the failed call.
    driver.settle();
    EXPECT_TRUE(driver.exists(Query::text("The profile \u201CUser Profile\u201D couldn\u2019t be deleted.")));
    EXPECT_TRUE(exists(std::string(kUserFolder) + "/b.icc"));
    EXPECT_TRUE(driver.exists(Query::text("User Profile")));
}

TEST_F(ProfilesViewsTest, ADoubleClickOpensTheProfilesFile) {
    startWithProfiles();
    auto driver = show();
    driver.pick(Query::text("Color profile"), "Customize\u2026");
    // A click count of 2 asks the system to open the profile's file URL.
    driver.click(Query::text("System Profile"), zentra::Modifiers::none, 2);
    runUntilIdle();
    const auto opened = machine()->system().openedURLs;
    EXPECT_EQ(opened, Strings{"file:///System/Library/Pigmentor/Profiles/c.icc"});
}

}  // namespace
}  // namespace displays

namespace displays {
namespace {

// The colour-management system refuses the choice: the picker goes back to the profile the
// display really uses, the refusal is logged, and an alert names the refused profile.
TEST_F(ProfilesViewsTest, ARefusedChoiceShowsTheProfileInUseAndAnAlert) {
    startWithProfiles();
    sim::FaultSpec fault;
    fault.call = "PigmentorDeviceSetCustomProfiles";
    // Limits the fault to calls whose subject is 0.
    fault.subject = 0;
    fault.answer = sim::FaultAnswer::of(sim::FaultKind::falseAnswer);
    machine()->faults().inject(fault);
    auto driver = show();
    ASSERT_EQ(shownTitle(driver), "Studio Match");
    driver.pick(Query::text("Color profile"), "User Profile");
    runUntilIdle();
    driver.settle();
    // After the refusal the picker shows the profile the display still uses.
    EXPECT_EQ(shownTitle(driver), "Studio Match");
    EXPECT_EQ(countMessagesStartingWith("The display 1 refused the profile file://"), 1u);
    EXPECT_TRUE(driver.exists(Query::text("Failed to use the color profile.")));
    EXPECT_TRUE(
        driver.exists(Query::text("The profile \u201cUser Profile\u201d couldn\u2019t be set for the display. The "
                                  "current profile will remain in use.")));
    // Dismissing the alert also clears the module's refusedProfile.
    driver.click(Query::text("OK"));
    EXPECT_FALSE(driver.exists(Query::text("Failed to use the color profile.")));
    EXPECT_FALSE(module()->refusedProfile());
}

}  // namespace
}  // namespace displays
