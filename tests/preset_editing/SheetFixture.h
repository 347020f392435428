#pragma once

#include "tests/support/ManagerTest.h"
#include "tests/support/PrivatePreferences.h"
#include "tests/support/TemporaryFolder.h"

#include "presets/PresetsModule.h"

#include "platform/Zentra.h"
#include "platform/displaypresets/PresetsPart.h"
#include "platform/sim/Machine.h"
#include "platform/zentra/core/Driver.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace displays {

// The manager on the reference display (display 1: default and other presets, four
// reference presets, the custom presets "Warm Review" (slot 6) and "Cinema Grade" (slot 7),
// two free writable slots), preferences and files in a folder of the test's own, the
// presets module with the customise-presets sheet registered, and ICU pinned to en_US and
// UTC. The driver shows the display's preset picker; the sheet opens over it.
class SheetTest : public ManagerTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts on the reference display, optionally after `edit` changed its presets section.
    void startReference(const std::function<void(nlohmann::json& presets)>& edit = {});
    std::shared_ptr<PresetsModule> presets();
    // The preset picker of display 1 in a driver, and the sheet opened over it.
    zentra::Driver& openSheet();
    zentra::Driver& driver() { return *_driver; }
    // Selects a row of the sheet's table by its preset's name.
    void selectRow(const std::string& name);
    // Deletes characters before the caret of the focused field.
    void erase(int characters);
    // The harness's settle, then the driver's (its view evaluated and laid out again).
    void settle();
    std::vector<std::string> customNames();
    bool sheetShown() { return presets()->showCustomizeSheet(); }
    std::filesystem::path file(const std::string& name) const { return _folder->path() / name; }
    void writeFile(const std::string& name, const std::vector<std::uint8_t>& bytes) const;
    sim::PresetsPart& part() { return machine()->part<sim::PresetsPart>(); }

private:
    std::optional<TemporaryFolder> _folder;
    std::optional<PrivatePreferences> _preferences;
    std::unique_ptr<zentra::Driver> _driver;
    std::shared_ptr<PresetsModule> _shown;
};

}  // namespace displays
