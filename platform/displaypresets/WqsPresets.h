#pragma once

#include "platform/plist/Value.h"

#include <cstdint>
#include <optional>

// Nimbrel's preset calls of the window server: custom-preset limits, user adjustments, the
// factory reset of custom presets and the luminance correction factor. Display IDs and slot
// indices are unsigned 32-bit values; an unknown display answers as one without presets.
// Answered from the simulated machine and journalled; any thread (the factory reset runs on
// the window-server actor).

// The display's custom-preset limits ("CustomPreset..." keys); none when it takes no custom
// presets. A machine can hand out any value here, a non-dictionary included.
std::optional<plist::Value> WqsDisplayGetCustomPresetInfo(std::uint32_t display);

bool WqsDisplayIsPerPresetUserAdjustmentSupported(std::uint32_t display);
bool WqsDisplayIsUserAdjustmentValidForPreset(std::uint32_t display, std::uint32_t presetIndex);
// The slot's user adjustment: "UserAdjustmentTimeStamp" (seconds since 1970) and
// "UserAdjustmentDescription". Owned by the caller; none when there is none.
std::optional<plist::Value> WqsDisplayCopyUserAdjustmentForPreset(std::uint32_t display, std::uint32_t presetIndex);

// What a factory reset resets; 2 is the custom presets.
inline constexpr std::uint32_t kWqsFactoryResetCustomPresets = 2;
// Every custom slot becomes empty and writable; the default preset becomes active.
bool WqsDisplayFactoryReset(std::uint32_t display, std::uint32_t what);

// The factor that divides luminance ceilings for a white point: the request holds
// "PresetWhitePoint", "PresetCalibrationSpace" and, for a custom white point,
// "PresetCustomWhitePointX" and "PresetCustomWhitePointY".
double WqsDisplayLuminanceCorrectionFactor(std::uint32_t display, const plist::Dictionary& request);
