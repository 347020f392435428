#pragma once

#include "tests/presets/PresetScenarios.h"
#include "tests/support/ManagerTest.h"
#include "tests/support/PrivatePreferences.h"

#include "core/Display.h"
#include "presets/PresetsModule.h"

#include "platform/displaypresets/PresetsPart.h"
#include "platform/sim/Machine.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace displays {

// The manager started on the reference-display scenario (display 1: twelve preset slots,
// slot 0 the default, slot 1 active), preferences in a folder of the test's own, and dates
// in en_US and America/Los_Angeles. Only the presets module is registered.
class PresetsTest : public ManagerTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts on the reference display, or on it after `edit` changed its presets section.
    void startReference();
    void startReference(const std::function<void(nlohmann::json& presets)>& edit);

    std::shared_ptr<PresetsModule> presets(DisplayID displayID = 1);
    sim::PresetsPart& part() { return machine()->part<sim::PresetsPart>(); }
    XwDisplayPresetRef slot(std::size_t index, DisplayID displayID = 1);

    // The names of a list's entries.
    static std::vector<std::string> names(const std::vector<PresetListEntryRef>& entries);
    // The slot index of an entry (-1 without slot).
    static std::int64_t indexOf(const PresetListEntryRef& entry);

private:
    std::optional<PrivatePreferences> _preferences;
};

}  // namespace displays
