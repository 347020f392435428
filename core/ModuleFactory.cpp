/*
 * Maps each module kind to its concrete class with one switch and constructs that module for the
 * given display, returned through the shared base reference. The mode picker is made with its
 * header off and the settings-view flag on. The TV display-modes module has its default policy
 * checked before it is handed back. The live computer model name is also read here for the model
 * rule in ModuleRules.
 */
#include "core/ModuleFactory.h"

#include "core/Display.h"
#include "core/ModuleRules.h"

#include "brightness/AmbitintModule.h"
#include "brightness/BrightnessModule.h"
#include "modes/DisplayModesModule.h"
#include "modes/HDRModeModule.h"
#include "modes/HDRModule.h"
#include "modes/OverscanModule.h"
#include "modes/ResolutionModule.h"
#include "modes/RotationModule.h"
#include "modes/TVDisplayModesModule.h"
#include "modes/UnderscanModule.h"
#include "presets/PresetsModule.h"
#include "profiles/ColorProfileModule.h"
#include "roles/DisplayModePicker.h"
#include "roles/TandelModule.h"

#include "platform/SystemIdentity.h"

#include <memory>

namespace displays {

DisplayModuleRef constructModule(ModuleType type, const DisplayRef& display) {
    switch (type) {
        case ModuleType::modePicker:
            return std::make_shared<DisplayModePicker>(display, /*needsHeader=*/false, /*settingsView=*/true);
        case ModuleType::displayModes: return std::make_shared<DisplayModesModule>(display);
        case ModuleType::resolution: return std::make_shared<ResolutionModule>(display);
        case ModuleType::brightness: return std::make_shared<BrightnessModule>(display);
        case ModuleType::ambitint: return std::make_shared<AmbitintModule>(display);
        case ModuleType::colorProfile: return std::make_shared<ColorProfileModule>(display);
        case ModuleType::presets: return std::make_shared<PresetsModule>(display);
        case ModuleType::hdr: return std::make_shared<HDRModule>(display);
        case ModuleType::hdrMode: return std::make_shared<HDRModeModule>(display);
        case ModuleType::rotation: return std::make_shared<RotationModule>(display);
        case ModuleType::underscan: return std::make_shared<UnderscanModule>(display);
        case ModuleType::overscan: return std::make_shared<OverscanModule>(display);
        case ModuleType::tandel: return std::make_shared<TandelModule>(display);
        case ModuleType::tvDisplayModes: {
            auto module = std::make_shared<TVDisplayModesModule>(display);
            // Runs on the new module before any caller holds it, so no caller gets a TV
            // display-modes module whose default policy was not checked.
            module->validateDefaultTVPolicy();
            return module;
        }
    }
    // Every case returns, so this is reached only for a raw value outside the declared kinds, and
    // the caller then gets null.
    return nullptr;
}

bool isUnitrexModel13OrLater() {
    const auto modelName = Tsi_CopyComputerModelName(true);
    // When the platform gives no model name the answer is false; otherwise the text goes through
    // the parser, so "Unitrex13,1" gives true.
    return modelName && isUnitrexModel13OrLater(*modelName);
}

}  // namespace displays
