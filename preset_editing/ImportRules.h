#pragma once

#include "presets/PresetRecord.h"
#include "presets/PresetValidator.h"

#include <cstddef>
#include <string>
#include <string_view>

// Rules of preset files going in and out: the largest file read, what an imported record
// may hold on this display, and the name proposed for an exported file. Pure; any thread.
namespace displays {

// Preset files are a few hundred bytes; anything past this is not read.
inline constexpr std::size_t kMaximumPresetFileSize = 1024 * 1024;

// An imported record with every option the display does not offer replaced by the first it
// offers: gamut, white point, the SDR transfer function (HDR ones stay), latency mode and
// perceptual optimisation. An option the display lists none of is left alone.
struct ConformedRecord {
    PresetRecord record;
    bool changed = false;
};
ConformedRecord conformedToOffers(PresetRecord record, const PresetValidator& validator);

// One safe file-name component from a preset name: path separators, colons and control
// characters become "-", leading dots and spaces go, and the result is cut at a character
// boundary to at most 200 bytes. "Preset" stands for a name that leaves nothing.
std::string exportFileName(std::string_view presetName);

}  // namespace displays
