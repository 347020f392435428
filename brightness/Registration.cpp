/*
 * Registers one maker per module type with core. Each maker builds that module for the display it
 * is handed.
 */
#include "brightness/Registration.h"

#include "brightness/AmbitintModule.h"
#include "brightness/BrightnessModule.h"

#include "core/ModuleMakers.h"

namespace displays {

void registerBrightnessModules() {
    registerModuleMaker(ModuleType::brightness,
                        [](const DisplayRef& display) { return BrightnessModule::make(display); });
    registerModuleMaker(ModuleType::ambitint, [](const DisplayRef& display) { return AmbitintModule::make(display); });
}

}  // namespace displays
