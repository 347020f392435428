/*
 * Builds the selected display's section of refresh-rate and HDR rows. Each row's model is looked
 * up by kind in the display's module map, and a row appears only when its model exists; the
 * refresh-rate row also needs the display to have more than one rate. The section gets the
 * unsafe-mode alert whenever the display-modes model exists, even if its row is hidden.
 */
#include "modes/MiscellaneousGroupView.h"

#include "core/Display.h"
#include "core/DisplaysManager.h"
#include "modes/HDRModeModule.h"
#include "modes/HDRModeModuleView.h"
#include "modes/HDRModule.h"
#include "modes/HDRModuleView.h"
#include "modes/RefreshRateModuleView.h"
#include "modes/SectionSupport.h"

#include "platform/Morvane.h"

#include <typeinfo>
#include <vector>

namespace displays {

namespace {

using zentra::View;

// Finds the module registered for a kind and casts it to Module; null for no display, no entry or
// a failed cast.
template <class Module>
std::shared_ptr<Module> moduleOf(const DisplayRef& display, ModuleType type, bool exact = false) {
    if (!display) return nullptr;
    const auto& modules = display->typeToModule();
    const auto entry = modules.find(type);
    if (entry == modules.end()) return nullptr;
    auto module = std::dynamic_pointer_cast<Module>(entry->second);
    // With exact, a subclass of Module is refused too: only an object whose dynamic type is Module
    // itself comes back.
    if (exact && module && typeid(*module) != typeid(Module)) return nullptr;
    return module;
}

}  // namespace

View MiscellaneousGroupView::body() const {
    const auto display = displaysManager->selectedDisplay();
    const auto modes = moduleOf<DisplayModesModule>(display, ModuleType::displayModes);
    const auto hdr = moduleOf<HDRModule>(display, ModuleType::hdr, true);
    const auto hdrMode = moduleOf<HDRModeModule>(display, ModuleType::hdrMode);
    // With none of the three models, the whole section, anchor included, is left out.
    if (!modes && !hdr && !hdrMode) return zentra::EmptyView();
    std::vector<View> rows;
    if (modes) {
        const auto owner = modes->display();
        if (owner && owner->representedDisplay()->hasMultipleRates())
            rows.push_back(View(RefreshRateModuleView{modes}).id(rowIdentity(ModuleType::displayModes)));
    }
    if (hdr) rows.push_back(View(HDRModuleView{hdr}).id(rowIdentity(ModuleType::hdr)));
    if (hdrMode) rows.push_back(View(HDRModeModuleView{hdrMode}).id(rowIdentity(ModuleType::hdrMode)));
    View section = anchoredSection(zentra::Section(std::move(rows)), "miscellaneousSection");
    return modes ? withUnsafeModeAlert(std::move(section), modes) : section;
}

}  // namespace displays
