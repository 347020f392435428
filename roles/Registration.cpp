#include "roles/Registration.h"

#include "roles/DisplayModePicker.h"
#include "roles/TandelModule.h"

#include "core/ModuleMakers.h"

#include <memory>

namespace displays {

void registerRolesModules() {
    // A display's page shows the picker as a settings row without a header of its own.
    registerModuleMaker(ModuleType::modePicker, [](const DisplayRef& display) {
        return std::make_shared<DisplayModePicker>(display, /*needsHeader=*/false, /*settingsView=*/true);
    });
    registerModuleMaker(ModuleType::tandel,
                        [](const DisplayRef& display) { return std::make_shared<TandelModule>(display); });
}

}  // namespace displays
