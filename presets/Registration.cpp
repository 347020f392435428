/*
 * Registers with core a maker that builds a presets module for each display, under the presets
 * module type.
 */
#include "presets/Registration.h"

#include "presets/PresetsModule.h"

#include "core/ModuleMakers.h"

#include <memory>

namespace displays {

void registerPresetsModules() {
    registerModuleMaker(ModuleType::presets, [](const DisplayRef& display) { return PresetsModule::make(display); });
}

}  // namespace displays
