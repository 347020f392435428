#pragma once

// The display presets: the preset slots of the display-panel model's displays (Morvane's
// XwDisplay presets, activePreset, defaultPreset and setActivePreset), the window server's
// preset calls (Nimbrel's custom-preset limits, user adjustments, factory reset and
// luminance correction) and the preset enumerations. Backed by the simulated machine's
// presets part.
#include "platform/displaypresets/WqsPresetTypes.h"
#include "platform/displaypresets/WqsPresets.h"
#include "platform/displaypresets/XwDisplayPreset.h"
