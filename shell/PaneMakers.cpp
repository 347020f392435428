#include "shell/PaneMakers.h"

#include "arrangement/Registration.h"
#include "arrangement/RolePickerViewSlot.h"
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

// The resolution section and a display tile's menu show the roles folder's pickers through
// their slots.
void registerRolePickerViews() {
    ModePickerViewSlot::fill([](const DisplayModuleRef& module) -> zentra::View {
        const auto picker = std::dynamic_pointer_cast<DisplayModePicker>(module);
        if (!picker) return zentra::EmptyView();
        return zentra::View(DisplayModePickerView{picker});
    });
    RolePickerViewSlot::fill([](const DisplayRef& display, bool needsHeader) {
        return zentra::View(DisplayModePickerView{std::make_shared<DisplayModePicker>(display, needsHeader, false)});
    });
}

}  // namespace

void registerPaneMakers() {
    registerArrangementProviders();
    registerBrightnessModules();
    registerModesModules();
    registerRolePickerViews();
    registerPresetsModules();
    registerPresetEditingSheets();
    registerProfilesModules();
    registerRolesModules();
}

}  // namespace displays
