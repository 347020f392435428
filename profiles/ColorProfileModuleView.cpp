#include "profiles/ColorProfileModuleView.h"

#include "profiles/ColorProfileModule.h"
#include "profiles/CustomizeView.h"
#include "profiles/ProjectorCalibrator.h"

#include "core/Display.h"

#include "platform/basilon/LocalizedFormat.h"
#include "platform/basilon/ZqLocalizedString.h"

#include <optional>
#include <vector>

namespace displays {

namespace {

using Row = std::optional<ColorProfileListEntry>;

// The rows of the profiles, and whether the last is a divider. The separator parts the
// fitting profiles from the others; with no profile before it, it would stand first in the
// menu, and it shows once where two would meet.
std::vector<zentra::PickerEntry<Row>> profileRows(const std::vector<ColorProfileListEntry>& profiles,
                                                  bool& endsWithDivider) {
    std::vector<zentra::PickerEntry<Row>> rows;
    endsWithDivider = false;
    for (const auto& entry : profiles) {
        if (!entry.colorProfile) {
            if (rows.empty() || endsWithDivider) continue;
            rows.push_back(zentra::PickerDivider<Row>());
            endsWithDivider = true;
            continue;
        }
        endsWithDivider = false;
        const auto& profile = *entry.colorProfile;
        // The row with its path as tooltip is made when the menu opens, not for the closed picker.
        rows.push_back(zentra::Option<Row>(
            profile.name, Row(entry), [profile] { return zentra::Text(profile.name).help(profile.displayPath()); }));
    }
    return rows;
}

}  // namespace

zentra::View ColorProfileModuleView::body() const {
    const auto module = model;
    const auto display = module->display();
    std::vector<zentra::PickerEntry<Row>> actions{
        zentra::PickerAction<Row>(ZqLocalizedString("Customize\u2026", "Menu item"),
                                  [module] { module->setShowCustomizeSheet(true); }),
    };
    if (display && display->isProjector()) {
        const auto displayID = module->displayID();
        actions.push_back(zentra::PickerAction<Row>(ZqLocalizedString("Projector\u2026", "menu item"),
                                                    [displayID] { openProjectorCalibrator(displayID); }));
    }
    zentra::Binding<Row> selection([module] { return module->currentProfile(); },
                                   [module](Row entry) { module->setCurrentProfile(std::move(entry)); });
    zentra::Binding<bool> sheetShown([module] { return module->showCustomizeSheet(); },
                                     [module](bool shown) { module->setShowCustomizeSheet(shown); });
    // A profile the display refused: the picker went back to the one in use, and says so.
    zentra::Binding<std::optional<ColorProfile>> refused(
        [module] { return module->refusedProfile(); },
        [module](std::optional<ColorProfile> profile) { module->setRefusedProfile(std::move(profile)); });
    // Moved in, not listed in braces: a braced list would copy every profile's entry.
    std::vector<zentra::PickerEntry<Row>> sections;
    bool endsWithDivider = false;
    sections.push_back(zentra::PickerSection<Row>("", profileRows(module->profiles(), endsWithDivider)));
    // A line between the profiles and the actions, so that "Customize…" reads as no profile:
    // the separator when no other profile follows it.
    if (!endsWithDivider) sections.push_back(zentra::PickerDivider<Row>());
    sections.push_back(zentra::PickerSection<Row>("", std::move(actions)));
    return zentra::Picker<Row>(ZqLocalizedString("Color profile", "Picker label"), selection, std::move(sections))
        .sheet(sheetShown, {},
               [module] {
                   return zentra::View(CustomizeView{{false}, {false}, module});
               })
        .alert(refused, [](const ColorProfile& profile) {
            zentra::AlertSpec alert;
            alert.title = ZqLocalizedString("Failed to use the color profile.", "Alert title");
            const auto message = basilon::formatLocalized(
                ZqLocalizedString("The profile “%@” couldn’t be set for the display. The current profile will "
                                  "remain in use.",
                                  "parameter is a color profile name"),
                {profile.name});
            alert.message = [message] { return zentra::Text(message); };
            alert.actions = [] { return zentra::Button(ZqLocalizedString("OK", "Button, dismiss alert"), [] {}); };
            return alert;
        });
}

}  // namespace displays
