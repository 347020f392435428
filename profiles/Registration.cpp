#include "profiles/Registration.h"

#include "profiles/ColorProfileModule.h"

#include "core/ModuleMakers.h"

#include <memory>

namespace displays {

void registerProfilesModules() {
    registerModuleMaker(ModuleType::colorProfile, [](const DisplayRef& display) {
        return std::make_shared<ColorProfileModule>(display);
    });
}

}  // namespace displays
