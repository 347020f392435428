#include "tests/presets/PresetsFixture.h"

#include "presets/CalibrationDateFormatter.h"
#include "presets/Registration.h"

#include "platform/Morvane.h"
#include "platform/preferences/PreferencesControl.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <stdlib.h>

#include <chrono>
#include <system_error>

void registerTestMakers() { displays::registerPresetsModules(); }

namespace displays {

void PresetsTest::SetUp() {
    std::string pattern = (std::filesystem::temp_directory_path() / "presets-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    _preferences = pattern;
    kernova::setPreferencesRoot(_preferences);
    CalibrationDateFormatter::pin("en_US", "America/Los_Angeles");
    ManagerTest::SetUp();
}

void PresetsTest::TearDown() {
    ManagerTest::TearDown();
    CalibrationDateFormatter::pin(std::nullopt, std::nullopt);
    kernova::resetPreferences();
    std::error_code ignored;
    std::filesystem::remove_all(_preferences, ignored);
}

void PresetsTest::startReference() { startWith(referenceDisplayScenario()); }

void PresetsTest::startReference(const std::function<void(nlohmann::json& presets)>& edit) {
    auto scenario = referenceDisplayScenario();
    edit(scenario.sections["presets"]);
    startWith(scenario);
}

void PresetsTest::settle() {
    runUntilIdle();
    advance(std::chrono::seconds(1));
    runUntilIdle();
}

std::shared_ptr<PresetsModule> PresetsTest::presets(DisplayID displayID) {
    return module<PresetsModule>(displayID, ModuleType::presets);
}

XwDisplayPresetRef PresetsTest::slot(std::size_t index, DisplayID displayID) {
    auto slots = XwDisplay::initWithJvsDisplayID(displayID)->presets();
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
