/*
 * Builds the profile section for the display the manager has selected: the colour-profile picker
 * when that display has such a module, then the preset rows when it has a presets module and the
 * slot is filled; with neither, nothing is shown.
 */
#include "profiles/ProfileGroupView.h"

#include "profiles/ColorProfileModule.h"
#include "profiles/ColorProfileModuleView.h"
#include "profiles/PresetsViewSlot.h"

#include "core/Display.h"
#include "core/DisplaysManager.h"

#include <string>
#include <vector>

namespace displays {

namespace {

constexpr const char* kProfileSectionKey = "profileSection";

// Gives null for no display or for no module of that type.
DisplayModuleRef moduleOfKind(const DisplayRef& display, ModuleType type) {
    if (!display) return nullptr;
    const auto& modules = display->typeToModule();
    const auto entry = modules.find(type);
    return entry == modules.end() ? nullptr : entry->second;
}

}  // namespace

zentra::View ProfileGroupView::body() const {
    const auto display = displaysManager->selectedDisplay();
    // The cast gives null when the colour-profile module is not a ColorProfileModule, and that
    // hides the picker.
    const auto colorModule =
        std::dynamic_pointer_cast<ColorProfileModule>(moduleOfKind(display, ModuleType::colorProfile));
    // Preset rows take their place only once the preset store has given the section their maker.
    const auto presetsModule = PresetsViewSlot::isFilled() ? moduleOfKind(display, ModuleType::presets) : nullptr;
    if (!colorModule && !presetsModule) return zentra::EmptyView();

    std::vector<zentra::View> rows;
    if (colorModule) rows.push_back(zentra::View(ColorProfileModuleView{colorModule}));
    if (presetsModule) rows.push_back(PresetsViewSlot::view(presetsModule));
    // The id and accessibility identifier are the same whichever display is selected.
    return zentra::Section(std::move(rows))
        .id(zentra::ViewId(kProfileSectionKey))
        .accessibilityIdentifier(kProfileSectionKey);
}

}  // namespace displays
