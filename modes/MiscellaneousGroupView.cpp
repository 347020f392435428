#include "modes/MiscellaneousGroupView.h"

#include "core/Display.h"
#include "core/DisplaysManager.h"
#include "modes/HDRModeModule.h"
#include "modes/HDRModule.h"
#include "modes/ModeRules.h"
#include "modes/RefreshRateModuleView.h"
#include "modes/SectionSupport.h"

#include "platform/Morvane.h"
#include "platform/basilon/ZqLocalizedString.h"

#include <typeinfo>
#include <vector>

namespace displays {

namespace {

using zentra::View;

template <class Module>
std::shared_ptr<Module> moduleOf(const DisplayRef& display, ModuleType type, bool exact = false) {
    if (!display) return nullptr;
    const auto& modules = display->typeToModule();
    const auto entry = modules.find(type);
    if (entry == modules.end()) return nullptr;
    auto module = std::dynamic_pointer_cast<Module>(entry->second);
    if (exact && module && typeid(*module) != typeid(Module)) return nullptr;
    return module;
}

}  // namespace

View RefreshRateModuleView::body() const {
    const auto modes = model;
    const auto& velomode = modes->velomodeModes();
    const auto& vrr = modes->vrrModes();
    const auto& standard = modes->standardModes();
    std::vector<zentra::PickerEntry<std::int32_t>> entries;
    for (const auto& row : refreshRows(velomode.size(), vrr.size(), standard.size())) {
        switch (row.kind) {
            case RefreshRowKind::divider: entries.push_back(zentra::PickerDivider<std::int32_t>()); break;
            case RefreshRowKind::velomode:
                entries.push_back(zentra::Option(velomode[row.index]->refreshString(), velomode[row.index]->modeNumber()));
                break;
            case RefreshRowKind::vrr:
                entries.push_back(zentra::Option(vrr[row.index]->refreshString(), vrr[row.index]->modeNumber()));
                break;
            case RefreshRowKind::standard:
                entries.push_back(
                    zentra::Option(standard[row.index]->refreshString(), standard[row.index]->modeNumber()));
                break;
        }
    }
    zentra::Binding<std::int32_t> selection([modes] { return modes->currentModeNumber(); },
                                            [modes](std::int32_t number) { modes->setCurrentModeNumber(number); });
    return zentra::Picker<std::int32_t>(ZqLocalizedString("Refresh rate", "Picker label"), selection,
                                        std::move(entries));
}

View withUnsafeModeAlert(View content, const std::shared_ptr<DisplayModesModule>& model) {
    const auto modes = model;
    zentra::Binding<bool> alertShown([modes] { return modes->presentRefreshAlert(); },
                                     [modes](bool shown) { modes->setPresentRefreshAlert(shown); });
    zentra::AlertSpec alert;
    alert.title = ZqLocalizedString("About to change the display mode\u2026", "Alert title");
    alert.message = [] {
        return zentra::Text(ZqLocalizedString("If your display becomes black, wait 15 seconds or press the Return key "
                                              "to return the display\u2019s settings to what they are now.",
                                              "Alert message"));
    };
    alert.actions = [modes] {
        return zentra::Group({
            zentra::Button(ZqLocalizedString("OK", "Button, proceed with mode change"),
                           [modes] { modes->proceedWithUnsafeModeSwitch(); }),
            zentra::Button(ZqLocalizedString("Cancel", "Button, cancel mode change"),
                           [modes] { modes->cancelInflightModeChange(); }, zentra::ButtonRole::cancel),
        });
    };
    return content.alert(alertShown, alert);
}

View HDRModuleView::body() const {
    const auto hdr = model;
    return zentra::Toggle(ZqLocalizedString("Allow extended dynamic range", "Toggle title."),
                          zentra::Binding<bool>([hdr] { return hdr->hdrEnabled(); },
                                                [hdr](bool on) { hdr->setHDREnabled(on); }));
}

View HDRModeModuleView::body() const {
    const auto hdrMode = model;
    auto label = zentra::VStack(
        zentra::HorizontalAlignment::leading, std::nullopt,
        {zentra::LabelGroup(ZqLocalizedString("High Dynamic Range", "Toggle label"),
                            ZqLocalizedString("Automatically adjust the display to show high dynamic range content.",
                                              "Descriptive text"))});
    return zentra::Toggle(label, zentra::Binding<bool>([hdrMode] { return hdrMode->preferHDRModes(); },
                                                       [hdrMode](bool on) { hdrMode->setPreferHDRModes(on); }));
}

View MiscellaneousGroupView::body() const {
    const auto display = displaysManager->selectedDisplay();
    const auto modes = moduleOf<DisplayModesModule>(display, ModuleType::displayModes);
    const auto hdr = moduleOf<HDRModule>(display, ModuleType::hdr, true);
    const auto hdrMode = moduleOf<HDRModeModule>(display, ModuleType::hdrMode);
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
