/*
 * Registers a builder for the customise-presets sheet that ties the sheet's presentation to the
 * module's showCustomizeSheet flag through a two-way binding.
 */
#include "preset_editing/Registration.h"

#include "preset_editing/CustomizePresetView.h"

#include "presets/PresetsModuleView.h"

namespace displays {

void registerPresetEditingSheets() {
    CustomizePresetsSheetSlot::fill([](const std::shared_ptr<PresetsModule>& module) {
        // Both closures capture the shared module pointer, which keeps the module alive while the
        // binding exists.
        zentra::Binding<bool> isPresented([module] { return module->showCustomizeSheet(); },
                                          [module](bool shown) { module->setShowCustomizeSheet(shown); });
        return zentra::View(CustomizePresetView(module, isPresented));
    });
}

}  // namespace displays
