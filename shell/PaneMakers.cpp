#include "shell/PaneMakers.h"

#include "arrangement/Registration.h"
#include "arrangement/RolePickerViewSlot.h"
#include "arrangement/TileMenuFailureSlot.h"
#include "brightness/Registration.h"
#include "core/DisplaysLocalizedError.h"
#include "modes/ModePickerViewSlot.h"
#include "modes/Registration.h"
#include "preset_editing/Registration.h"
#include "presets/PresetsModuleView.h"
#include "presets/Registration.h"
#include "profiles/PresetsViewSlot.h"
#include "profiles/Registration.h"
#include "roles/AddDisplayMenuViewModel.h"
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

// A failure that comes back after a tile's menu closed goes to the add-display menu's alert,
// where a failed tablet connection shows.
void registerTileMenuFailures() {
    TileMenuFailureSlot::fill([](ZqErrorRef error) {
        AddDisplayMenuViewModel::shared()->setErrorInAlert(std::make_shared<const DisplaysLocalizedError>(error));
    });
}

// The profile section shows the preset store's picker for a display with presets.
void registerPresetRowsView() {
    PresetsViewSlot::fill([](const DisplayModuleRef& module) -> zentra::View {
        auto presets = std::dynamic_pointer_cast<PresetsModule>(module);
        if (!presets) return zentra::EmptyView();
        return zentra::View(PresetsModuleView{presets});
    });
}

}  // namespace

void registerPaneMakers() {
    registerArrangementProviders();
    registerBrightnessModules();
    registerModesModules();
    registerRolePickerViews();
    registerTileMenuFailures();
    registerPresetsModules();
    registerPresetRowsView();
    registerPresetEditingSheets();
    registerProfilesModules();
    registerRolesModules();
}

}  // namespace displays
