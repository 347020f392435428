#pragma once

#include "core/Forward.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace displays {

// The kinds of per-display setting modules. The declaration order is the order in which a
// display brings its modules up to date; the raw values are consecutive from 0. A plain
// value, usable anywhere.
enum class ModuleType : std::uint8_t {
    modePicker,
    displayModes,
    resolution,
    brightness,
    ambitint,
    colorProfile,
    presets,
    hdr,
    hdrMode,
    rotation,
    underscan,
    overscan,
    tandel,
    tvDisplayModes,
};

inline constexpr std::array<ModuleType, 14> kAllModuleTypes{
    ModuleType::modePicker, ModuleType::displayModes,   ModuleType::resolution, ModuleType::brightness,
    ModuleType::ambitint,   ModuleType::colorProfile,   ModuleType::presets,    ModuleType::hdr,
    ModuleType::hdrMode,    ModuleType::rotation,       ModuleType::underscan,  ModuleType::overscan,
    ModuleType::tandel,     ModuleType::tvDisplayModes,
};

// The case name ("modePicker"), which views also use in their identities.
std::string_view caseName(ModuleType type);

}  // namespace displays
