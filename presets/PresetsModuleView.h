#pragma once

#include "presets/PresetsModule.h"

#include "platform/Zentra.h"
#include "platform/zentra/core/ViewSlot.h"

#include <memory>
#include <string_view>

namespace displays {

// The two calibrator applications the picker starts for the display.
enum class CalibratorType { displayCalibrator, clinoraCalibrator };
std::string_view calibratorBundleIdentifier(CalibratorType type);
std::string_view calibratorName(CalibratorType type);

// The content of the customise-presets sheet for a module; the preset-editing folder
// fills it at start-up. Without it the picker has no sheet.
struct CustomizePresetsSheetSlotTag;
using CustomizePresetsSheetSlot = zentra::ViewSlot<CustomizePresetsSheetSlotTag, std::shared_ptr<PresetsModule>>;

// A picker tag: the entry of a row, compared as entries are (by their slots).
struct PresetChoice {
    PresetListEntryRef entry;
    friend bool operator==(const PresetChoice& a, const PresetChoice& b) { return SamePresetEntry{}(a.entry, b.entry); }
};

// What a display with reference presets shows in the profile section: the "Preset" picker
// (the non-reference, reference and custom presets, then "Customize Presets…" and one
// calibrator item), the calibration subtitle of a medical-imaging preset, the thermal
// warning, the activation-failure alert and the customise-presets sheet. A view value over
// the display's presets module; main actor.
struct PresetsModuleView {
    std::shared_ptr<PresetsModule> model;

    zentra::View body() const;
    // Starts the calibrator with the display's ID ("displayID", then the ID in decimal),
    // unless it already runs; a calibrator that is not installed or fails to open beeps.
    void launchCalibratorApp(CalibratorType type) const;
};

}  // namespace displays
