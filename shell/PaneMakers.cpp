#include "shell/PaneMakers.h"

#include "arrangement/Registration.h"
#include "brightness/Registration.h"
#include "modes/Registration.h"
#include "preset_editing/Registration.h"
#include "presets/Registration.h"
#include "profiles/Registration.h"
#include "roles/Registration.h"

namespace displays {

void registerPaneMakers() {
    registerArrangementProviders();
    registerBrightnessModules();
    registerModesModules();
    registerPresetsModules();
    registerPresetEditingSheets();
    registerProfilesModules();
    registerRolesModules();
}

}  // namespace displays
