#include "shell/PaneMakers.h"

#include "arrangement/Registration.h"
#include "brightness/Registration.h"
#include "modes/ModePickerViewSlot.h"
#include "modes/Registration.h"
#include "preset_editing/Registration.h"
#include "presets/Registration.h"
#include "profiles/Registration.h"
#include "roles/DisplayModePicker.h"
#include "roles/DisplayModePickerView.h"
#include "roles/Registration.h"

#include <memory>

namespace displays {

namespace {

// The resolution section shows the roles folder's "Use as" row through its slot.
void registerModePickerView() {
    registerModePickerViewMaker([](const DisplayModuleRef& module) -> zentra::View {
        const auto picker = std::dynamic_pointer_cast<DisplayModePicker>(module);
        if (!picker) return zentra::EmptyView();
        return zentra::View(DisplayModePickerView{picker});
    });
}

}  // namespace

void registerPaneMakers() {
    registerArrangementProviders();
    registerBrightnessModules();
    registerModesModules();
    registerModePickerView();
    registerPresetsModules();
    registerPresetEditingSheets();
    registerProfilesModules();
    registerRolesModules();
}

}  // namespace displays
