/*
 * Gives each module kind its case name as a fixed string spelled like its enumerator.
 */
#include "core/ModuleType.h"

namespace displays {

std::string_view caseName(ModuleType type) {
    switch (type) {
        case ModuleType::modePicker: return "modePicker";
        case ModuleType::displayModes: return "displayModes";
        case ModuleType::resolution: return "resolution";
        case ModuleType::brightness: return "brightness";
        case ModuleType::ambitint: return "ambitint";
        case ModuleType::colorProfile: return "colorProfile";
        case ModuleType::presets: return "presets";
        case ModuleType::hdr: return "hdr";
        case ModuleType::hdrMode: return "hdrMode";
        case ModuleType::rotation: return "rotation";
        case ModuleType::underscan: return "underscan";
        case ModuleType::overscan: return "overscan";
        case ModuleType::tandel: return "tandel";
        case ModuleType::tvDisplayModes: return "tvDisplayModes";
    }
    // Every case returns, so this is reached only for a raw value outside the fourteen declared
    // kinds.
    return "unknown";
}

}  // namespace displays
