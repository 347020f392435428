/*
 * Fixture methods for the customise-presets sheet tests. SetUp creates a private folder and
 * preferences file and pins locale and time zone before the base harness starts. startReference
 * loads the reference scenario, optionally edited, and openSheet shows display 1's presets module
 * in a driver with the sheet switched on. TearDown releases everything in reverse order of
 * creation, so driver and shown module go before the harness, and the preferences before the
 * folder that holds them.
 */
#include "tests/preset_editing/SheetFixture.h"

#include "preset_editing/Registration.h"

#include "presets/PresetsModuleView.h"
#include "presets/Registration.h"

#include "platform/sim/ScenarioLoader.h"
#include "platform/zentra/core/Driver.h"

#include <gtest/gtest.h>
#include <unicode/ucal.h>
#include <unicode/uloc.h>

#include <fstream>

void registerTestMakers() {
    displays::registerPresetsModules();
    displays::registerPresetEditingSheets();
}

namespace displays {

void SheetTest::SetUp() {
    _folder.emplace("preset-editing-test");
    _preferences.emplace(_folder->path() / "preferences");
    UErrorCode status = U_ZERO_ERROR;
    // Locale and zone are set before ManagerTest::SetUp, so whatever the harness builds formats
    // dates and numbers under en_US and UTC.
    uloc_setDefault("en_US", &status);
    ucal_setDefaultTimeZone(u"UTC", &status);
    ManagerTest::SetUp();
}

void SheetTest::TearDown() {
    // The driver and its module are dropped while the harness is still alive. The folder goes last
    // because the preferences file lives inside it.
    _driver.reset();
    _shown.reset();
    ManagerTest::TearDown();
    _preferences.reset();
    _folder.reset();
}

void SheetTest::startReference(const std::function<void(nlohmann::json& presets)>& edit) {
    auto scenario =
        sim::loadScenarioFile(std::filesystem::path(PRESET_EDITING_SCENARIOS_DIR) / "reference-display.json");
    // ASSERT inside a void helper only returns from this helper; the calling test goes on without
    // a started scenario.
    ASSERT_TRUE(scenario.hasValue()) << scenario.error().text();
    if (edit) edit(scenario->sections["presets"]);
    startWith(*scenario);
}

std::shared_ptr<PresetsModule> SheetTest::presets() { return module<PresetsModule>(1, ModuleType::presets); }

zentra::Driver& SheetTest::openSheet() {
    _shown = presets();
    EXPECT_TRUE(_shown);
    // The driver renders the module's preset picker at 900 by 800. The sheet is switched on
    // afterwards, and settle lets it appear before the driver is returned.
    _driver = std::make_unique<zentra::Driver>(zentra::View(PresetsModuleView{_shown}), zentra::Size{900, 800});
    _shown->setShowCustomizeSheet(true);
    _driver->settle();
    return *_driver;
}

void SheetTest::selectRow(const std::string& name) { _driver->click(zentra::Query::text(name)); }

// One backspace press per character; zero or a negative count presses nothing.
void SheetTest::erase(int characters) {
    for (int i = 0; i < characters; ++i) _driver->press(zentra::Key::backspace);
}

// The harness settles first so model changes land before the view is evaluated and laid out again;
// before openSheet only the harness settles.
void SheetTest::settle() {
    ManagerTest::settle();
    if (_driver) _driver->settle();
}

std::vector<std::string> SheetTest::customNames() {
    std::vector<std::string> names;
    for (const auto& entry : presets()->customPresets()) names.push_back(entry->name());
    return names;
}

// Writes the bytes verbatim in binary mode into the test's folder, replacing any file of that
// name.
void SheetTest::writeFile(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    std::ofstream out(file(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace displays
