/*
 * Builds the EditorTest fixture's inputs: a simulated presets section for display 1, hand-set
 * limits, a record called Studio, and editor models whose cancel and save closures count into the
 * fixture's cancels and saved members. SetUp installs an empty corrections table, and
 * useCorrections replaces it.
 */
#include "tests/preset_editing/EditorFixture.h"

#include <nlohmann/json.hpp>

namespace displays {

void EditorTest::SetUp() {
    // The base setup runs first, then display 1 gets no correction entries, so every test starts
    // from an empty table unless it calls useCorrections itself.
    MachineTest::SetUp();
    useCorrections({});
}

PresetValidator EditorTest::limits() {
    PresetValidator v;
    v.nameMaxBytes = 64;
    v.descriptionMaxBytes = 200;
    v.colorspaces = {WqsPresetColorSpace{0}, WqsPresetColorSpace{1}, WqsPresetColorSpace{5}};
    v.whitepoints = {WqsWhitePoint{0}, WqsWhitePoint{1}, WqsWhitePoint{3}, WqsWhitePoint{4}};
    v.customWhitePointX = {0.28, 0.36};
    v.customWhitePointY = {0.28, 0.38};
    v.transferFunctions = {WqsEOTFStandard{0}, WqsEOTFStandard{1}, WqsEOTFStandard{2}, WqsEOTFStandard{4}};
    v.purePower = {1.0, 2.6};
    v.systemGammaBoost = {1.0, 1.5};
    v.latencyModes = std::vector<WqsLatencyMode>{WqsLatencyMode{0}, WqsLatencyMode{1}};
    v.supportsGlobalBacklight = true;
    v.sdrLuminance = {100, 1000};
    // hdrLuminance is optional; view cases reset it to remove HDR from the form.
    v.hdrLuminance = LimitRange<std::int64_t>{400, 1600};
    v.fullscreenLuminance = 500;
    v.supportsPQforHDR = true;
    v.supportsHostToneMapping = true;
    v.perceptualOptimization =
        std::vector<WqsPerceptualOptimization>{WqsPerceptualOptimization{0}, WqsPerceptualOptimization{1}};
    // displayID 1 matches the display that useCorrections describes in the scenario.
    v.displayID = 1;
    return v;
}

PresetRecord EditorTest::record() {
    PresetRecord r;
    r.name = "Studio";
    r.description = "For the studio";
    r.colorspace = WqsPresetColorSpace{0};
    r.whitepoint = WqsWhitePoint{3};
    r.transferFunctions = {WqsEOTFStandard{0}};
    r.defaultTransferFunction = WqsEOTFStandard{0};
    r.purePower = 2.2;
    r.hostSystemGamma = 1.0;
    r.maxSDRLuminance = 500;
    r.enableGlobalBacklight = true;
    return r;
}

void EditorTest::useCorrections(std::vector<std::pair<std::uint32_t, double>> factors) {
    useScenario([&](sim::Scenario& scenario) {
        nlohmann::json corrections = nlohmann::json::array();
        // Each pair becomes one entry for calibration space 0; an empty list leaves the array
        // empty.
        for (const auto& [whitePoint, factor] : factors) {
            corrections.push_back({{"whitePoint", whitePoint}, {"calibrationSpace", 0}, {"factor", factor}});
        }
        // The whole presets section is assigned, so a later call replaces earlier factors rather
        // than adding to them.
        scenario.sections["presets"] = {{"displays",
                                         {{{"displayID", 1},
                                           {"corrections", corrections},
                                           {"customWhitePointSlope", 0.0},
                                           {"slots", nlohmann::json::array()}}}}};
    });
}

EditPresetViewModelRef EditorTest::makeModel(const PresetRecord& presetData, const PresetValidator& validator,
                                             std::vector<std::string> names) {
    // Cancel counts into cancels, and save records the model's current name, so tests can read
    // what the closures saw.
    return EditPresetViewModel::make(
        presetData, validator, std::move(names), false, [this] { ++cancels; },
        [this](const EditPresetViewModelRef& model) { saved.push_back(model->presetData().name); });
}

}  // namespace displays
