/*
 * Registers with core one maker per mode-module type; each maker builds the module for the display
 * it is given and returns it as a shared pointer. Every maker except the TV-policy one only
 * constructs. That one also calls validateDefaultTVPolicy before returning, so no caller ever sees
 * the module unchecked.
 */
#include "modes/Registration.h"

#include "modes/DisplayModesModule.h"
#include "modes/HDRModeModule.h"
#include "modes/HDRModule.h"
#include "modes/OverscanModule.h"
#include "modes/ResolutionModule.h"
#include "modes/RotationModule.h"
#include "modes/TVDisplayModesModule.h"
#include "modes/UnderscanModule.h"

#include "core/ModuleMakers.h"

#include <memory>

namespace displays {

// Each key must stay paired with its class: ResolutionGroupView casts the resolution and
// displayModes entries to ResolutionModule and DisplayModesModule, and it drops a row whose cast
// fails.
void registerModesModules() {
    registerModuleMaker(ModuleType::displayModes,
                        [](const DisplayRef& display) { return std::make_shared<DisplayModesModule>(display); });
    registerModuleMaker(ModuleType::resolution,
                        [](const DisplayRef& display) { return std::make_shared<ResolutionModule>(display); });
    registerModuleMaker(ModuleType::hdr,
                        [](const DisplayRef& display) { return std::make_shared<HDRModule>(display); });
    registerModuleMaker(ModuleType::hdrMode,
                        [](const DisplayRef& display) { return std::make_shared<HDRModeModule>(display); });
    registerModuleMaker(ModuleType::rotation,
                        [](const DisplayRef& display) { return std::make_shared<RotationModule>(display); });
    registerModuleMaker(ModuleType::underscan,
                        [](const DisplayRef& display) { return std::make_shared<UnderscanModule>(display); });
    registerModuleMaker(ModuleType::overscan,
                        [](const DisplayRef& display) { return std::make_shared<OverscanModule>(display); });
    // The TV-policy module reads the window server's policy as soon as it is made.
    registerModuleMaker(ModuleType::tvDisplayModes, [](const DisplayRef& display) {
        auto module = std::make_shared<TVDisplayModesModule>(display);
        module->validateDefaultTVPolicy();
        return module;
    });
}

}  // namespace displays
