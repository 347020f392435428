/*
 * Tests the information sheet shown from a preset row's info button, through the UI driver on the
 * reference machine. describeWarmReview fills in the optional settings and a user adjustment for
 * slot 6, the preset shown as "Warm Review", so every line of the sheet has a value to show. The
 * second test leaves those settings out and checks the fallback texts instead.
 */
#include "tests/preset_editing/SheetFixture.h"

#include "presets/PresetOptionLabels.h"

#include "platform/zentra/core/Driver.h"

#include <gtest/gtest.h>

#include <string>

namespace displays {
namespace {

using zentra::Query;

void describeWarmReview(nlohmann::json& presets) {
    // Slot 6 is the preset listed as "Warm Review", whose info button the tests click.
    auto& settings = presets["displays"][0]["slots"][6]["settings"];
    settings["PresetHostMinSliderBrightness"] = 4;
    settings["PresetHostMaxSliderBrightness"] = 1000;
    settings["PresetHostTargetAmbientBrightness"] = 200;
    settings["PresetHostSystemGamma"] = 1.01;
    settings["PresetEnableGlobalBacklight"] = false;
    settings["PresetMaxHDRLuminance"] = 1600;
    settings["PresetPerceptualOptimizations"] = 1;
    settings["PresetDefaultLatencyMode"] = 0;
    settings["PresetCalibrationSpace"] = 1;
    // A timestamp of 0 is shown as "1/1/70, 12:00 AM" in the sheet.
    presets["displays"][0]["slots"][6]["userAdjustment"] = {{"UserAdjustmentTimeStamp", 0},
                                                            {"UserAdjustmentDescription", "Probe at the desk"}};
}

TEST_F(SheetTest, TheInformationSheetListsWhatIsKnownOfAPreset) {
    startReference(describeWarmReview);
    auto& d = openSheet();
    d.click(Query::label("info Warm Review"));
    ASSERT_TRUE(d.exists(Query::text("Gamut and White Point")));
    EXPECT_TRUE(d.exists(Query::text(labelText(WqsEOTFStandard{0}) + " 2.40")));
    // Numbers are grouped, so 1600 shows as "1,600 nits". The slider range combines its minimum of
    // 4 and maximum of 1000 into "4 - 1,000 nits".
    for (const char* shown : {"A custom preset.", "1.01", "1,600 nits", "1,000 nits", "Enabled", "4 - 1,000 nits",
                              "200 lux", "Fine Tune Calibration", "1/1/70, 12:00\u202FAM", "Probe at the desk"}) {
        SCOPED_TRACE(shown);
        EXPECT_TRUE(d.exists(Query::text(shown)));
    }
    d.click(Query::text("Done"));
    EXPECT_FALSE(d.exists(Query::text("Gamut and White Point")));
    EXPECT_TRUE(sheetShown());
}

TEST_F(SheetTest, ThePlainestPresetShowsItsFallbackTexts) {
    // Only this flag is changed. Slot 6 keeps none of the optional settings that
    // describeWarmReview would add.
    startReference([](nlohmann::json& presets) { presets["displays"][0]["perPresetUserAdjustment"] = true; });
    auto& d = openSheet();
    d.click(Query::label("info Warm Review"));
    ASSERT_TRUE(d.exists(Query::text("Gamut and White Point")));
    EXPECT_TRUE(d.exists(Query::text("Disabled")));  // no HDR maximum
    EXPECT_TRUE(d.exists(Query::text("Unknown")));   // no slider range, no calibration space
    EXPECT_TRUE(d.exists(Query::text("None")));      // no ambient level, no adjustment
    // These rows appear only when their settings exist, so the plainest preset lacks them.
    EXPECT_FALSE(d.exists(Query::text("Apply System Gamma Boost")));
    EXPECT_FALSE(d.exists(Query::text("Backlight Optimization")));
}

}  // namespace
}  // namespace displays
