/*
 * Implements the PresetsTest fixture. SetUp gives each test its own preferences and pins the
 * calibration date formatter's locale and zone around the base ManagerTest lifecycle. The helpers
 * start the manager on the reference scenario, optionally edited, and look up the presets module,
 * raw slots, entry names and slot indexes. registerTestMakers registers the presets modules.
 */
#include "tests/presets/PresetsFixture.h"

#include "presets/CalibrationDateFormatter.h"
#include "presets/Registration.h"

#include "platform/Morvane.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

void registerTestMakers() { displays::registerPresetsModules(); }

namespace displays {

void PresetsTest::SetUp() {
    // Preferences and the date pin are set up before the base SetUp and undone in reverse order
    // after the base TearDown, so the manager never runs without them.
    _preferences.emplace("presets-test");
    CalibrationDateFormatter::pin("en_US", "America/Los_Angeles");
    ManagerTest::SetUp();
}

void PresetsTest::TearDown() {
    ManagerTest::TearDown();
    CalibrationDateFormatter::pin(std::nullopt, std::nullopt);
    _preferences.reset();
}

void PresetsTest::startReference() { startWith(referenceDisplayScenario()); }

void PresetsTest::startReference(const std::function<void(nlohmann::json& presets)>& edit) {
    auto scenario = referenceDisplayScenario();
    edit(scenario.sections["presets"]);
    startWith(scenario);
}

std::shared_ptr<PresetsModule> PresetsTest::presets(DisplayID displayID) {
    return module<PresetsModule>(displayID, ModuleType::presets);
}

XwDisplayPresetRef PresetsTest::slot(std::size_t index, DisplayID displayID) {
    auto slots = XwDisplay::initWithJvsDisplayID(displayID)->presets();
    // An index past the display's slots answers nullptr instead of failing.
    return index < slots.size() ? slots[index] : nullptr;
}

std::vector<std::string> PresetsTest::names(const std::vector<PresetListEntryRef>& entries) {
    std::vector<std::string> out;
    for (const auto& entry : entries) out.push_back(entry->name());
    return out;
}

std::int64_t PresetsTest::indexOf(const PresetListEntryRef& entry) {
    return entry && entry->displayPreset() ? entry->displayPreset()->presetIndex() : -1;
}

}  // namespace displays
