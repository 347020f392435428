#pragma once

// Hands the preset picker the customise-presets sheet. Idempotent; main actor.
namespace displays {

void registerPresetEditingSheets();

}  // namespace displays
