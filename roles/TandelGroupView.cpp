/*
 * Builds the tablet options section of the display page. TandelGroupView finds the selected
 * display's tablet module and, when there is one, wraps it together with the shared settings store
 * in TandelModuleView, tagged with the section key. TandelModuleView binds two pickers to the
 * module and the double-tap toggle to the store. Every binding reads from its object when the view
 * asks and writes back at once on a change, so the view keeps no copies of its own.
 */
#include "roles/TandelGroupView.h"

#include "core/Display.h"
#include "core/DisplaysManager.h"

#include "platform/basilon/ZqLocalizedString.h"

#include <string>
#include <vector>

namespace displays {

namespace {

using zentra::View;

constexpr const char* kTandelSectionKey = "tandelSection";

std::string item(const char* key) { return basilon::localized(key, "Picker item"); }

}  // namespace

View TandelModuleView::body() const {
    // The shared pointers are captured by value, so the bindings keep the module and the store
    // alive after this view value is gone.
    const auto module = model;
    const auto store = settings;
    zentra::Binding<SidebarState> sidebar([module] { return module->sidebarState(); },
                                          [module](SidebarState state) { module->setSidebarState(state); });
    zentra::Binding<FendrowState> fendrow([module] { return module->fendrowState(); },
                                          [module](FendrowState state) { module->setFendrowState(state); });
    zentra::Binding<bool> doubleTap([store] { return store->doubleTapEnabled(); },
                                    [store](bool enabled) { store->setDoubleTapEnabled(enabled); });
    auto sidebarPicker = zentra::Picker<SidebarState>(
        basilon::localized("Show Sidebar", "Picker label"), sidebar,
        {zentra::Option(item("Never"), SidebarState::off), zentra::Option(item("On the left"), SidebarState::onLeft),
         zentra::Option(item("On the right"), SidebarState::onRight)});
    auto fendrowPicker = zentra::Picker<FendrowState>(
        basilon::localized("Show Fendrow", "Picker label"), fendrow,
        {zentra::Option(item("Never"), FendrowState::off), zentra::Option(item("On the top"), FendrowState::onTop),
         zentra::Option(item("On the bottom"), FendrowState::onBottom)});
    auto toggle = zentra::Toggle(basilon::localized("Enable double tap on Graftel", "Toggle label"), doubleTap);
    // The two pickers share one section and the toggle sits alone in a second one.
    return zentra::Group({zentra::Section({sidebarPicker, fendrowPicker}), zentra::Section({toggle})});
}

View TandelGroupView::body() const {
    const auto display = displaysManager->selectedDisplay();
    // Each of three cases shows nothing: no selection, no tablet module in the map, or a module of
    // the wrong type.
    if (!display) return zentra::EmptyView();
    const auto& modules = display->typeToModule();
    const auto entry = modules.find(ModuleType::tandel);
    if (entry == modules.end()) return zentra::EmptyView();
    const auto module = std::dynamic_pointer_cast<TandelModule>(entry->second);
    if (!module) return zentra::EmptyView();
    // The same key serves as the view's identity for deep links and as its accessibility
    // identifier.
    return View(TandelModuleView{module, TandelSettings::shared()})
        .id(zentra::ViewId(kTandelSectionKey))
        .accessibilityIdentifier(kTandelSectionKey);
}

}  // namespace displays
