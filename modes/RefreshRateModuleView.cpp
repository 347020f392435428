/*
 * Builds the refresh-rate picker and the unsafe-mode alert from a DisplayModesModule. The picker's
 * rows come from refreshRows over the model's three mode lists. Each row becomes an option tagged
 * with its mode number, and the selection binding reads and writes the model's current mode
 * number. The alert's shown state is bound to the model's presentRefreshAlert flag, and its two
 * buttons hand the decision back to the model.
 */
#include "modes/RefreshRateModuleView.h"

#include "modes/ModeRules.h"

#include "platform/Morvane.h"
#include "platform/basilon/ZqLocalizedString.h"

#include <vector>

namespace displays {

using zentra::View;

View RefreshRateModuleView::body() const {
    const auto modes = model;
    const auto& velomode = modes->velomodeModes();
    const auto& vrr = modes->vrrModes();
    const auto& standard = modes->standardModes();
    std::vector<zentra::PickerEntry<std::int32_t>> entries;
    // refreshRows gives only positions, and each one indexes the list of its own kind, so these
    // must be the same three lists whose sizes were passed in. A divider carries index 0 and reads
    // no list.
    for (const auto& row : refreshRows(velomode.size(), vrr.size(), standard.size())) {
        switch (row.kind) {
            case RefreshRowKind::divider: entries.push_back(zentra::PickerDivider<std::int32_t>()); break;
            case RefreshRowKind::velomode:
                entries.push_back(
                    zentra::Option(velomode[row.index]->refreshString(), velomode[row.index]->modeNumber()));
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
    // Both closures hold the model's shared pointer, so the binding keeps the model alive after
    // this body returns.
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
        return zentra::Text(
            ZqLocalizedString("If your display becomes black, wait 15 seconds or press the Return key "
                              "to return the display\u2019s settings to what they are now.",
                              "Alert message"));
    };
    // OK lets the held-back switch go ahead; Cancel, given the cancel role, drops the change in
    // flight.
    alert.actions = [modes] {
        return zentra::Group({
            zentra::Button(ZqLocalizedString("OK", "Button, proceed with mode change"),
                           [modes] { modes->proceedWithUnsafeModeSwitch(); }),
            zentra::Button(
                ZqLocalizedString("Cancel", "Button, cancel mode change"),
                [modes] { modes->cancelInflightModeChange(); }, zentra::ButtonRole::cancel),
        });
    };
    return content.alert(alertShown, alert);
}

}  // namespace displays
