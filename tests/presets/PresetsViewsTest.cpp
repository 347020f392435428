/*
 * Checks the presets module view through a UI driver against the fixture's presets model. Each
 * test starts the fixture's reference display scenario, sometimes after editing its presets JSON,
 * then shows the view and reads the picker's option titles and its selection. Picks go through the
 * driver and are followed by the fixture's settle() and then the driver's settle(), so the
 * simulated call lands before the view is read again. Results are checked against the fixture's
 * call journal, the presets model's flags and the rendered text. The calibrator tests call
 * launchCalibratorApp directly and check the simulated workspace launches, the logged messages and
 * the beep count.
 */
#include "tests/presets/PresetsFixture.h"
#include "tests/support/PickerOptions.h"

#include "presets/PresetsModuleView.h"

#include "platform/Zentra.h"
#include "platform/halcyra/HalcyraControl.h"
#include "platform/sim/SystemState.h"
#include "platform/zentra/core/Driver.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace displays {
namespace {

using zentra::Driver;
using zentra::Query;
using Strings = std::vector<std::string>;

// The warning symbol stands in the text as U+FFFC.
const std::string kThermalWarning =
    "\uFFFC Reference luminance may be affected by higher than normal ambient temperature.";
// The two action rows that end the picker for a display whose active preset is not a medical one;
// the medical test shows a different second row.
const Strings kActions{"Customize Presets…", "Calibrate Display…"};

class PresetsViewsTest : public PresetsTest {
protected:
    // The view reads the fixture's presets model, so a test must start its scenario before calling
    // this.
    Driver show() { return Driver(zentra::View(PresetsModuleView{presets()}), {700, 400}); }

    // Separator rows come back as "--", so expected lists spell the section breaks out in place.
    static Strings options(const Driver& driver) {
        return pickerOptionTitles(driver, Query::role(zentra::Role::picker));
    }
    // A missing picker content gives the same empty string as an empty selection, which
    // NoPresetsLeavesOnlyTheActions compares against.
    static std::string selected(const Driver& driver) {
        const auto* content = driver.require(Query::role(zentra::Role::picker)).as<zentra::PickerContent>();
        return content ? content->selectedTitle : std::string();
    }
};

// Concatenates in order; for example {{"a","b"},{"c"}} gives {"a","b","c"}.
Strings joined(std::initializer_list<Strings> parts) {
    Strings all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Three slot groups each end in "--", then come the actions; the reference display's active preset
// is the second row.
TEST_F(PresetsViewsTest, PickerListsTheThreeListsThenTheActions) {
    startReference();
    auto driver = show();
    EXPECT_EQ(options(driver),
              joined({{"Reference XDR (P3-1600 nits)", "Studio Monitor (P3-500 nits)", "--", "HDR Video (P3-ST 2084)",
                       "Broadcast Video (BT.709-BT.1886)", "Medical Imaging (DICOM)",
                       "Medical Imaging Grayscale (DICOM)", "--", "Cinema Grade", "Warm Review", "--"},
                      kActions}));
    EXPECT_EQ(selected(driver), "Studio Monitor (P3-500 nits)");
    EXPECT_TRUE(driver.exists(Query::text("Preset")));
    EXPECT_FALSE(driver.exists(Query::text(kThermalWarning)));
}

// Slots 0 to 5 and 8 become invalid, which empties the first two groups. Their separators go with
// them, so only slots 6 and 7 and one "--" stay above the actions.
TEST_F(PresetsViewsTest, EmptyListsLeaveNoEmptySections) {
    startReference([](nlohmann::json& presets) {
        auto& display = presets["displays"][0];
        for (std::size_t i = 0; i < 6; ++i) display["slots"][i] = {{"valid", false}};
        display["slots"][8] = {{"valid", false}};
        display.erase("default");
        display.erase("active");
    });
    auto driver = show();
    EXPECT_EQ(options(driver), joined({{"Cinema Grade", "Warm Review", "--"}, kActions}));
}

// With every slot invalid, not even a separator is left and nothing is selected.
TEST_F(PresetsViewsTest, NoPresetsLeavesOnlyTheActions) {
    startReference([](nlohmann::json& presets) {
        auto& display = presets["displays"][0];
        for (auto& slot : display["slots"]) slot = {{"valid", false}};
        display.erase("default");
        display.erase("active");
    });
    auto driver = show();
    EXPECT_EQ(options(driver), kActions);
    EXPECT_EQ(selected(driver), "");
}

// HDR Video is the third slot, so the journal shows index=2 on display 1. The Customize row only
// raises the sheet flag: the selection and the single activation call stay as they were.
TEST_F(PresetsViewsTest, PickingARowActivatesItAndTheCustomizeItemRaisesTheSheetFlag) {
    startReference();
    auto driver = show();
    driver.pick(Query::role(zentra::Role::picker), "HDR Video (P3-ST 2084)");
    settle();
    driver.settle();
    EXPECT_EQ(journalArguments("setActivePreset"), (Strings{"display=1, index=2"}));
    EXPECT_EQ(selected(driver), "HDR Video (P3-ST 2084)");
    driver.pick(Query::role(zentra::Role::picker), "Customize Presets…");
    driver.settle();
    EXPECT_TRUE(presets()->showCustomizeSheet());
    EXPECT_EQ(selected(driver), "HDR Video (P3-ST 2084)");
    EXPECT_EQ(journalCount("setActivePreset"), 1u);
}

// An active index of 4 makes the first medical preset active, which swaps the calibrate row for
// that preset's calibrator and adds the subtitle text.
TEST_F(PresetsViewsTest, MedicalPresetOffersItsCalibratorAndShowsItsSubtitle) {
    startReference([](nlohmann::json& presets) { presets["displays"][0]["active"] = 4; });
    auto driver = show();
    const auto titles = options(driver);
    ASSERT_GE(titles.size(), 2u);
    EXPECT_EQ(Strings(titles.end() - 2, titles.end()), (Strings{"Customize Presets…", "Clinora Calibration…"}));
    EXPECT_TRUE(driver.exists(Query::text(
        "Last Calibration: Jun 9, 2026\nThis display needs routine medical imaging calibration to enable diagnostic "
        "use. For more details, check your organization’s requirements.")));
}

TEST_F(PresetsViewsTest, RefusedActivationShowsTheAlertNamingThePreset) {
    startReference();
    // The fault answers false to setActivePreset on display 1. The view shows the alert and keeps
    // the previously active preset selected. OK clears the alert flag but leaves failedPreset set.
    machine()->faults().inject({"setActivePreset", 1, sim::FaultAnswer::of(sim::FaultKind::falseAnswer)});
    auto driver = show();
    driver.pick(Query::role(zentra::Role::picker), "Warm Review");
    settle();
    driver.settle();
    ASSERT_TRUE(driver.exists(Query::text("Failed to activate the preset.")));
    EXPECT_TRUE(driver.exists(
        Query::text("The preset “Warm Review” failed to activate. The current setting will remain in use.")));
    EXPECT_EQ(selected(driver), "Studio Monitor (P3-500 nits)");
    driver.click(Query::text("OK"));
    driver.settle();
    EXPECT_FALSE(driver.exists(Query::text("Failed to activate the preset.")));
    EXPECT_FALSE(presets()->showFailedActivateAlert());
    ASSERT_NE(presets()->failedPreset(), nullptr);
    EXPECT_EQ(presets()->failedPreset()->name(), "Warm Review");
}

// The warning is tied to the live display flag, so clearing the flag and settling removes it
// without rebuilding the view; the dump is printed on failure.
TEST_F(PresetsViewsTest, ThermalWarningFollowsTheDisplaysFlag) {
    auto scenario = referenceDisplayScenario();
    scenario.displays[0].isThermallyLimited = true;
    startWith(scenario);
    auto driver = show();
    const auto warning = Query::text(kThermalWarning);
    EXPECT_TRUE(driver.exists(warning)) << driver.dump();
    display(1)->setIsThermallyLimited(false);
    driver.settle();
    EXPECT_FALSE(driver.exists(warning));
}

// The calibrators.

TEST_F(PresetsViewsTest, CalibratorStartsWithTheDisplayIDAndWithoutRecentItems) {
    // The launch passes the display's ID as an argument pair, stays out of recent items and makes
    // no beep.
    startReference();
    PresetsModuleView{presets()}.launchCalibratorApp(CalibratorType::displayCalibrator);
    runUntilIdle();
    const auto launches = sim::workspaceLaunches();
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].arguments, (Strings{"displayID", "1"}));
    EXPECT_FALSE(launches[0].addsToRecentItems);
    EXPECT_EQ(sim::beepCount(), 0u);
}

// The scenario's first workspace application is marked as running, so the call only logs a message
// and launches nothing.
TEST_F(PresetsViewsTest, RunningCalibratorIsLeftAlone) {
    auto scenario = referenceDisplayScenario();
    scenario.workspace.applications[0].isRunning = true;
    startWith(scenario);
    PresetsModuleView{presets()}.launchCalibratorApp(CalibratorType::displayCalibrator);
    runUntilIdle();
    EXPECT_TRUE(sim::workspaceLaunches().empty());
    EXPECT_EQ(countMessages("Vantor Calibrator is already running."), 1u);
}

// The reference scenario gives no application the view can find for this calibrator type, so the
// view logs a message and beeps once.
TEST_F(PresetsViewsTest, MissingCalibratorBeeps) {
    startReference();
    PresetsModuleView{presets()}.launchCalibratorApp(CalibratorType::clinoraCalibrator);
    runUntilIdle();
    EXPECT_TRUE(sim::workspaceLaunches().empty());
    EXPECT_EQ(countMessages("Failed to locate Clinora Calibrator."), 1u);
    EXPECT_EQ(sim::beepCount(), 1u);
}

TEST_F(PresetsViewsTest, FailedOpenLogsAndBeeps) {
    startReference();
    // The thrown fault's text is what the logged message carries after "error: ".
    machine()->faults().inject({"openURL", std::nullopt, sim::FaultAnswer::thrown("Launch", 3, "It would not start")});
    PresetsModuleView{presets()}.launchCalibratorApp(CalibratorType::displayCalibrator);
    runUntilIdle();
    EXPECT_EQ(countMessages("Failed to open Vantor Calibrator. error: It would not start"), 1u);
    EXPECT_EQ(sim::beepCount(), 1u);
}

}  // namespace
}  // namespace displays
