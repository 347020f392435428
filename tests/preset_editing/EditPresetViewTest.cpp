/*
 * Renders the preset editor sheet through the zentra Driver at 900 by 900 points and checks which
 * controls exist, which are enabled, which messages show, and how Save, Return and Escape reach
 * the fixture's closures. Each test takes limits and a record from EditorTest, usually renames the
 * record to Night so that no name message interferes, makes the model, and then builds the Driver
 * and queries it. The table-driven test runs every FormCase through the same steps: edit the
 * limits, make the model, edit the model, render, check. The later tests cover placeholders, the
 * save and cancel paths, the calibration note, field wrapping, and whether the layout stays put
 * while messages come and go.
 */
#include "tests/preset_editing/EditorFixture.h"

#include "preset_editing/EditPresetView.h"

#include "platform/zentra/core/Driver.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace displays {
namespace {

using zentra::Driver;
using zentra::Key;
using zentra::Query;

// These queries match controls by their visible text, so a relabelled toggle, as when PQ is
// unsupported, no longer matches kHDRToggle.
const Query kHDRToggle = Query::text("Enable PQ for HDR Content");
const Query kDimming = Query::text("Local Dimming");
const Query kSavePreset = Query::text("Save Preset");

// limit edits the validator before the model exists, act edits the model before the view is built,
// and check queries the rendered view; an empty limit or act is skipped, while check is called for
// every case.
struct FormCase {
    std::string_view name;
    std::function<void(PresetValidator&)> limit;
    std::function<void(EditPresetViewModel&)> act;
    std::function<void(const Driver&)> check;
};

// Each case runs against a fresh validator and model, so no case depends on another.
const FormCase kFormCases[] = {
    {"no HDR range: no HDR toggle, label or field",
     [](PresetValidator& v) { v.hdrLuminance.reset(); },
     {},
     [](const Driver& d) {
         // With hdrLuminance reset, nothing about HDR remains, while the SDR luminance field still
         // shows.
         EXPECT_FALSE(d.exists(kHDRToggle));
         EXPECT_FALSE(d.exists(Query::text("HDR")));
         EXPECT_FALSE(d.exists(Query::identifier("hdrLuminance")));
         EXPECT_TRUE(d.exists(Query::identifier("sdrLuminance")));
     }},
    {"HDR off: the toggle shows, the field does not",
     {},
     {},
     [](const Driver& d) {
         // record() sets no HDR, so only the toggle appears.
         EXPECT_TRUE(d.exists(kHDRToggle));
         EXPECT_FALSE(d.exists(Query::identifier("hdrLuminance")));
     }},
    {"HDR on: the field shows and local dimming is locked",
     {},
     [](EditPresetViewModel& m) {
         // Dimming is switched on first because the HDR toggle is disabled while local dimming is
         // off, as the next case checks.
         m.setEnableLocalDimming(true);
         m.setEnableHDR(true);
     },
     [](const Driver& d) {
         EXPECT_TRUE(d.exists(Query::identifier("hdrLuminance")));
         // Once HDR is on, the dimming toggle is locked while the HDR toggle stays enabled.
         EXPECT_FALSE(d.isEnabled(kDimming));
         EXPECT_TRUE(d.isEnabled(kHDRToggle));
     }},
    {"local dimming off locks HDR",
     {},
     {},
     [](const Driver& d) {
         EXPECT_FALSE(d.isEnabled(kHDRToggle));
         EXPECT_TRUE(d.isEnabled(kDimming));
     }},
    {"without a global backlight there is no dimming toggle",
     [](PresetValidator& v) { v.supportsGlobalBacklight = false; },
     {},
     [](const Driver& d) {
         // Without a global backlight the dimming toggle is absent and HDR stays disabled.
         EXPECT_FALSE(d.exists(kDimming));
         EXPECT_FALSE(d.isEnabled(kHDRToggle));
     }},
    {"without PQ the toggle reads Enable HDR Content",
     [](PresetValidator& v) { v.supportsPQforHDR = false; },
     {},
     [](const Driver& d) { EXPECT_TRUE(d.exists(Query::text("Enable HDR Content"))); }},
    {"a standard white point locks the coordinates",
     {},
     {},
     [](const Driver& d) {
         // record() picks white point 3, a standard one, so both coordinate fields are disabled.
         EXPECT_FALSE(d.isEnabled(Query::identifier("whitePointX")));
         EXPECT_FALSE(d.isEnabled(Query::identifier("whitePointY")));
     }},
    {"a custom white point frees them",
     {},
     [](EditPresetViewModel& m) { m.setWhitePoint(WqsWhitePoint{0}); },
     [](const Driver& d) { EXPECT_TRUE(d.isEnabled(Query::identifier("whitePointX"))); }},
    {"a rejected coordinate shows its message and range",
     {},
     [](EditPresetViewModel& m) {
         m.setWhitePoint(WqsWhitePoint{0});
         // 0.5 lies above the 0.28 to 0.36 x range of limits(), and the message shows that range
         // at four decimals.
         m.setCustomWPXText("0.5");
     },
     [](const Driver& d) {
         EXPECT_TRUE(d.exists(Query::text("Custom white point X value out of range")));
         EXPECT_TRUE(d.exists(Query::text("0.2800 - 0.3600")));
     }},
    {"another transfer function hides the pure power field, not its message",
     {},
     [](EditPresetViewModel& m) {
         // 9 is above the 1.0 to 2.6 pure power range; it is entered both before and after the
         // transfer function changes, and the message must remain even though the field is hidden.
         m.setPurePowerText("9");
         m.setSDRTransferFunction(WqsEOTFStandard{2});
         m.setPurePowerText("9");
     },
     [](const Driver& d) {
         EXPECT_FALSE(d.exists(Query::identifier("purePower")));
         EXPECT_TRUE(d.exists(Query::text("Pure power gamma out of range")));
         EXPECT_TRUE(d.exists(Query::text("1.00 - 2.60")));
     }},
    {"the gamma field follows the boost",
     {},
     {},
     [](const Driver& d) { EXPECT_FALSE(d.isEnabled(Query::identifier("hostSystemGamma"))); }},
    {"no optimisations offered: no pickers",
     [](PresetValidator& v) {
         // With both optional lists reset, neither picker appears.
         v.latencyModes.reset();
         v.perceptualOptimization.reset();
     },
     {},
     [](const Driver& d) {
         EXPECT_FALSE(d.exists(Query::text("Display Optimization")));
         EXPECT_FALSE(d.exists(Query::text("Backlight Optimization")));
     }},
    {"only latency modes offered: one picker",
     [](PresetValidator& v) { v.perceptualOptimization.reset(); },
     {},
     [](const Driver& d) {
         // latencyModes is kept, so the Display Optimization picker shows on its own.
         EXPECT_TRUE(d.exists(Query::text("Display Optimization")));
         EXPECT_FALSE(d.exists(Query::text("Backlight Optimization")));
     }},
    {"HDR below SDR shows its message",
     {},
     [](EditPresetViewModel& m) {
         // 450 and 600 each fall inside their own ranges (HDR 400 to 1600, SDR 100 to 1000), so
         // only the rule between the two fields rejects them, and that rule also disables Save.
         m.setEnableLocalDimming(true);
         m.setEnableHDR(true);
         m.setHDRLumText("450");
         m.setSDRLumText("600");
     },
     [](const Driver& d) {
         EXPECT_TRUE(d.exists(Query::text("SDR max luminance must not exceed HDR max luminance")));
         EXPECT_FALSE(d.isEnabled(kSavePreset));
     }},
    {"an empty name says so",
     {},
     [](EditPresetViewModel& m) { m.setNameText(""); },
     [](const Driver& d) { EXPECT_TRUE(d.exists(Query::text("Preset name cannot be empty"))); }},
    {"a name over the limit says so",
     {},
     [](EditPresetViewModel& m) { m.setNameText(std::string(33, 'n')); },
     [](const Driver& d) { EXPECT_TRUE(d.exists(Query::text("Preset name exceeds maximum length"))); }},
    {"a taken name says so",
     {},
     [](EditPresetViewModel& m) { m.setNameText("Design"); },
     [](const Driver& d) {
         // Design is among makeModel's default names; checking that the empty message is absent
         // confirms that only the matching name message shows.
         EXPECT_TRUE(d.exists(Query::text("A preset with this name already exists")));
         EXPECT_FALSE(d.exists(Query::text("Preset name cannot be empty")));
     }},
    {"an accepted name shows no name message",
     {},
     {},
     [](const Driver& d) {
         // Night is not taken, so none of the three name messages may show; the streamed text
         // names the one that failed.
         for (const char* message : {"Preset name cannot be empty", "Preset name exceeds maximum length",
                                     "A preset with this name already exists"})
             EXPECT_FALSE(d.exists(Query::text(message))) << message;
     }},
    {"the calibration note is absent without such presets",
     {},
     {},
     [](const Driver& d) {
         // makeModel passes false as the model's fourth argument and the note stays away; the last
         // note test passes true.
         EXPECT_FALSE(d.exists(Query::text("This preset uses industry standard calibration space CIE 1931.")));
     }},
};

TEST_F(EditorTest, FormShowsAndEnablesControlsByTheLimitsAndTheModel) {
    for (const auto& c : kFormCases) {
        SCOPED_TRACE(c.name);
        // A fresh copy of the limits for each case keeps one case's limit from leaking into the
        // next.
        auto v = limits();
        if (c.limit) c.limit(v);
        auto r = record();
        // Night is neither Studio nor Design, so name messages appear only where a case's act sets
        // them.
        r.name = "Night";
        const auto model = makeModel(r, v);
        if (c.act) c.act(*model);
        // The view is built after act, so it renders the changed model without a settle.
        Driver driver(zentra::View(EditPresetView{model}), {900, 900});
        c.check(driver);
    }
}

TEST_F(EditorTest, EmptyNumberFieldsShowNoInternalNames) {
    auto r = record();
    r.name = "Night";
    const auto model = makeModel(r, limits());
    model->setWhitePoint(WqsWhitePoint::custom);
    // The custom white point makes the X coordinate field editable, and clearing these fields
    // exposes each text field's placeholder.
    model->setCustomWPXText("");
    model->setPurePowerText("");
    model->setSDRLumText("");
    Driver driver(zentra::View(EditPresetView{model}), {900, 900});
    std::vector<std::string> placeholders;
    for (auto identity : driver.findAll(Query::kind(zentra::NodeKind::textField))) {
        if (const auto* field = driver.node(identity)->as<zentra::TextFieldContent>())
            placeholders.push_back(field->placeholder);
    }
    // Guards against passing with no text fields found at all.
    ASSERT_FALSE(placeholders.empty());
    for (const auto& placeholder : placeholders) {
        // Only empty, SDR or HDR placeholders are allowed, so no internal field name shows in an
        // empty field.
        EXPECT_TRUE(placeholder.empty() || placeholder == "SDR" || placeholder == "HDR") << placeholder;
    }
}

TEST_F(EditorTest, SaveRunsOnlyWhileEveryFieldIsValidAndCancelAlways) {
    const auto model = makeModel(record(), limits());  // "Studio" exists: the name is rejected
    Driver driver(zentra::View(EditPresetView{model}), {900, 900});
    // Save is disabled, and neither a click nor Return saves anything, while Escape still cancels
    // exactly once.
    EXPECT_FALSE(driver.isEnabled(kSavePreset));
    driver.click(kSavePreset);
    driver.press(Key::returnKey);
    EXPECT_TRUE(saved.empty());
    driver.press(Key::escape);
    EXPECT_EQ(cancels, 1);
    model->setNameText("Studio 2");
    // settle lets the view catch up with a model change made outside it before Save is queried.
    driver.settle();
    ASSERT_TRUE(driver.isEnabled(kSavePreset));
    driver.press(Key::returnKey);
    // saved holds the model's name at the moment onSave ran, so the single entry Studio 2 means
    // one save of the renamed record.
    EXPECT_EQ(saved, (std::vector<std::string>{"Studio 2"}));
}

TEST_F(EditorTest, TheCalibrationNoteShowsForPresetsInTheOtherSpace) {
    // Empty names, a true fourth argument, and empty cancel and save closures, unlike makeModel.
    const auto model = EditPresetViewModel::make(record(), limits(), {}, true, {}, {});
    Driver driver(zentra::View(EditPresetView{model}), {900, 900});
    EXPECT_TRUE(driver.exists(Query::text("This preset uses industry standard calibration space CIE 1931.")));
    // Without closures the buttons do nothing.
    driver.click(Query::text("Cancel"));
    driver.click(kSavePreset);
}

// The description's box holds lines: its text wraps within the whole 102 points and scrolls
// down, while the name keeps its one line.
TEST_F(EditorTest, TheDescriptionWrapsWithinItsBoxAndTheNameKeepsOneLine) {
    auto r = record();
    r.name = "Night";
    const auto model = makeModel(r, limits());
    Driver driver(zentra::View(EditPresetView{model}), {900, 900});
    const zentra::Node& description = driver.require(Query::identifier("presetDescription"));
    EXPECT_TRUE(description.as<zentra::TextFieldContent>()->wraps);
    EXPECT_EQ(description.controlFrame.height, 102);
    const zentra::Node& name = driver.require(Query::identifier("presetName"));
    EXPECT_FALSE(name.as<zentra::TextFieldContent>()->wraps);
}

// A message coming or going moves neither the sheet's buttons nor the rows under it.
TEST_F(EditorTest, ValidationMessagesKeepTheButtonsStill) {
    auto r = record();
    r.name = "Night";
    const auto model = makeModel(r, limits());
    Driver driver(zentra::View(EditPresetView{model}), {900, 900});
    // Frames of Save, Cancel and the SDR luminance row, compared before and after each message.
    const auto framesOf = [&driver] {
        return std::vector<zentra::Rect>{driver.require(kSavePreset).frame, driver.require(Query::text("Cancel")).frame,
                                         driver.require(Query::identifier("sdrLuminance")).frame};
    };
    const auto quiet = framesOf();
    // Each entry breaks one field and names the message it should raise: Design is taken, 9
    // exceeds 2.6, and 5 is below the SDR floor of 100.
    const std::pair<std::function<void()>, const char*> problems[] = {
        {[&] { model->setNameText("Design"); }, "A preset with this name already exists"},
        {[&] { model->setPurePowerText("9"); }, "Pure power gamma out of range"},
        {[&] { model->setSDRLumText("5"); }, "SDR max luminance out of range"},
    };
    for (const auto& [act, message] : problems) {
        SCOPED_TRACE(message);
        act();
        driver.settle();
        ASSERT_TRUE(driver.exists(Query::text(message)));
        EXPECT_EQ(framesOf(), quiet);
        // All three fields go back to accepted values, so each problem starts from the quiet
        // layout whichever field the previous one broke.
        model->setNameText("Night");
        model->setPurePowerText("2.2");
        model->setSDRLumText("500");
        driver.settle();
        EXPECT_FALSE(driver.exists(Query::text(message)));
        EXPECT_EQ(framesOf(), quiet);
    }
}

}  // namespace
}  // namespace displays
