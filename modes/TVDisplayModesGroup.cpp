/*
 * Builds the TV-policy section of the display page. The group looks up the selected display's
 * tvDisplayModes module and hands it to the module view. The view's picker reads selectedPolicy on
 * each get and sends each pick to change, which writes the window server before storing.
 */
#include "modes/TVDisplayModesGroup.h"

#include "core/Display.h"
#include "core/DisplaysManager.h"
#include "modes/SectionSupport.h"
#include "modes/TVDisplayModesModule.h"

#include "platform/basilon/ZqLocalizedString.h"

#include <typeinfo>
#include <vector>

namespace displays {

zentra::View TVDisplayModesModuleView::body() const {
    const auto tv = model;
    const auto selected = tv->selectedPolicy();
    std::vector<zentra::View> label{zentra::Text(ZqLocalizedString("When connected to TV", ""))};
    // With no selected policy, the label shows only its title.
    if (selected) {
        label.push_back(zentra::Text(tvPolicySubtitle(*selected))
                            .font(zentra::Font::subheadline)
                            .foregroundStyle(zentra::HierarchicalLevel::secondary));
    }
    // Each policy is tagged as an optional so it matches the selection's type; a nullopt selection
    // matches no entry.
    std::vector<zentra::PickerEntry<std::optional<TVPolicy>>> entries;
    for (const auto policy : kAllTVPolicies)
        entries.push_back(zentra::Option(tvPolicyTitle(policy), std::optional(policy)));
    zentra::Binding<std::optional<TVPolicy>> selection([tv] { return tv->selectedPolicy(); },
                                                       [tv](std::optional<TVPolicy> policy) { tv->change(policy); });
    return zentra::Section({zentra::Picker<std::optional<TVPolicy>>(
        zentra::VStack(zentra::HorizontalAlignment::leading, std::nullopt, std::move(label)), selection,
        std::move(entries))});
}

zentra::View TVDisplayModesGroup::body() const {
    const auto display = displaysManager->selectedDisplay();
    // An empty view results for no selected display, no entry, a null entry, or a module whose
    // dynamic type is not exactly TVDisplayModesModule.
    if (!display) return zentra::EmptyView();
    const auto& modules = display->typeToModule();
    const auto entry = modules.find(ModuleType::tvDisplayModes);
    if (entry == modules.end() || !entry->second) return zentra::EmptyView();
    const auto& module = *entry->second;
    // typeid compares exact dynamic types, so a subclass of TVDisplayModesModule is also rejected;
    // this check is what the static_pointer_cast below relies on.
    if (typeid(module) != typeid(TVDisplayModesModule)) return zentra::EmptyView();
    const auto tv = std::static_pointer_cast<TVDisplayModesModule>(entry->second);
    // The section gets the anchor key "tandelSection", the identity that the page's scroll
    // requests look for.
    return anchoredSection(zentra::View(TVDisplayModesModuleView{tv}), "tandelSection");
}

}  // namespace displays
