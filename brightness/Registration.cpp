#include "brightness/Registration.h"

#include "brightness/AmbitintModule.h"
#include "brightness/BrightnessModule.h"

#include "core/ModuleMakers.h"

#include <memory>

namespace displays {

void registerBrightnessModules() {
    registerModuleMaker(ModuleType::brightness, [](const DisplayRef& display) {
        return std::make_shared<BrightnessModule>(display);
    });
    registerModuleMaker(ModuleType::ambitint,
                        [](const DisplayRef& display) { return std::make_shared<AmbitintModule>(display); });
}

}  // namespace displays
