/*
 * Registers with core a maker that builds a ColorProfileModule for each display it is handed.
 */
#include "profiles/Registration.h"

#include "profiles/ColorProfileModule.h"

#include "core/ModuleMakers.h"

namespace displays {

void registerProfilesModules() {
    registerModuleMaker(ModuleType::colorProfile,
                        [](const DisplayRef& display) { return ColorProfileModule::make(display); });
}

}  // namespace displays
