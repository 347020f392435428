#include "presets/Registration.h"

#include "presets/PresetsModule.h"

#include "core/ModuleMakers.h"

#include <memory>

namespace displays {

void registerPresetsModules() {
    registerModuleMaker(ModuleType::presets,
                        [](const DisplayRef& display) { return std::make_shared<PresetsModule>(display); });
}

}  // namespace displays
