/*
 * Turns a DisplayModePicker into the role menu and, for a mirror set, the "Optimize for" menu.
 * roleMenuFacts takes a snapshot of the picker's display and of every display in the manager's
 * map, which roleMenuItems and roleMenuLabel turn into entries; each body call takes that snapshot
 * afresh. Both menus bind their selection to the picker: reads go through displayMode and
 * optimizeForDisplay, writes through setDisplayMode and setOptimizeForDisplay, and the role menu's
 * alert shows displayModeError and clears it on dismissal.
 */
#include "roles/DisplayModePickerView.h"

#include "core/DeviceLookups.h"
#include "core/Display.h"
#include "core/DisplaysManager.h"
#include "core/ErrorAlertBinding.h"
#include "core/TessaryDeviceDisplay.h"
#include "roles/AddDisplayMenuViewModel.h"

#include "platform/Crossdeck.h"
#include "platform/Morvane.h"
#include "platform/Sonvira.h"
#include "platform/Tandel.h"
#include "platform/basilon/LocalizedCompare.h"
#include "platform/basilon/ZqLocalizedString.h"

#include <vector>

namespace displays {

namespace {

using zentra::View;

// The system symbol that marks streamed or tablet rows in both menus.
constexpr const char* kPickerStreamingSymbol = "beamoravideo";

// A tablet display is titled by its device's name, any other display by its localized name.
std::string titleName(const Display& display) {
    return display.isTandelDisplay() ? display.deviceName() : display.localizedName();
}

View remoteItemRow(const std::string& text) {
    return zentra::HStack(zentra::VerticalAlignment::center, std::nullopt,
                          {zentra::SystemImage(kPickerStreamingSymbol), zentra::Text(text)});
}

}  // namespace

// Remote here covers a streamed or tablet display, a mirror follower whose source is one of those
// (a built-in display mirroring a tablet counts), and a linked device's display.
bool isRemoteDisplay(Display& display) {
    if (display.isBeamoraDisplay() || display.isTandelDisplay()) return true;
    if (display.isMirrored() && !display.isMirrorMaster()) {
        const auto source = display.mirrorMaster();
        if (source && (source->isBeamoraDisplay() || source->isTandelDisplay())) return true;
    }
    return display.remoteDisplay() != nullptr;
}

// Returns the linked-device UUID behind a tablet or streamed display. A tablet whose identifier
// has no linked device falls through to the streamed check, which only a streamed display passes.
std::optional<ZqUUID> linkedDeviceID(const Display& display) {
    const auto crossdeck = CrossdeckManager::shared();
    if (display.isTandelDisplay()) {
        if (const auto tablet = display.tandelDevice()) {
            if (const auto device = crossdeckDevice(*crossdeck, tablet->identifier())) return device->id().uuid();
        }
    }
    if (!display.isBeamoraDisplay()) return std::nullopt;
    // A streamed display is matched by name: the system screen context's current output device
    // against each available real device's display name, compared canonically so differently
    // composed forms of one name match; the first match wins, and no context or output means none.
    const auto context = DqOutputContext::sharedSystemScreenContext();
    if (!context) return std::nullopt;
    const auto output = context->outputDevice();
    if (!output) return std::nullopt;
    for (const auto& device : availableRealDevices(*crossdeck)) {
        if (basilon::canonicallyEqual(device->displayName(), output->name())) return device->id().uuid();
    }
    return std::nullopt;
}

// The snapshot behind the role menu; with no display, only the two flags are set.
RoleMenuFacts roleMenuFacts(const DisplayModePicker& model, const DisplaysManager& manager) {
    RoleMenuFacts facts;
    facts.settingsView = model.settingsView();
    facts.needsHeader = model.needsHeader();
    const auto display = model.display();
    if (!display) return facts;
    const auto& map = manager.allDisplaysMap();
    auto describe = [](Display& shown) {
        RoleMenuDisplay entry;
        entry.displayID = shown.displayID();
        entry.titleName = titleName(shown);
        entry.isRemote = isRemoteDisplay(shown);
        entry.isLinked = shown.remoteDisplay() != nullptr;
        entry.isMirrored = shown.isMirrored();
        // Own source is decided by object identity: the display's mirror source must be this very
        // Display object.
        entry.isOwnMirrorSource = shown.isMirrored() && shown.mirrorMaster().get() == &shown;
        entry.hasMenuBar = shown.hasMenuBar();
        return entry;
    };
    facts.display = describe(*display);
    facts.isMirrorMaster = display->isMirrorMaster();
    // Also by identity: the Display object itself is compared with the manager's main one, not its
    // ID.
    facts.isMainDisplay = manager.mainDisplay().get() == display.get();
    // The list holds every display of the map in map order, the picker's own display included.
    for (const auto& [displayID, shown] : map) facts.displays.push_back(describe(*shown));
    // A linked device's display stops here with its device UUID and whether streaming is offered
    // (a tablet with that UUID, or an output device named like the display); it never gets
    // linkedDeviceID or a mirror source.
    if (facts.display.isLinked) {
        if (const auto linked = std::dynamic_pointer_cast<TessaryDeviceDisplay>(display); linked && linked->device()) {
            facts.deviceUUID = linked->device()->id().uuid();
            facts.offersStreaming = tandelDevice(*TandelDisplayManager::sharedManager(), *facts.deviceUUID) ||
                                    AddDisplayMenuViewModel::shared()->outputDevice(display->deviceName());
        }
        return facts;
    }
    facts.linkedDeviceID = linkedDeviceID(*display);
    // For a mirror follower, the source title comes from the display's own mirrorMaster, while the
    // source ID comes from the display manager's answer matched to the map by represented display;
    // the ID stays unset when no display in the map shows that source.
    if (display->isMirrored() && !display->isMirrorMaster()) {
        if (const auto source = display->mirrorMaster()) facts.mirrorSourceTitleName = titleName(*source);
        const auto answer = manager.displayManager()->mirrorMasterForDisplay(display->representedDisplay());
        if (answer) {
            for (const auto& [displayID, shown] : map) {
                if (isEqualDisplay(shown->representedDisplay(), answer)) {
                    facts.mirrorSourceID = displayID;
                    break;
                }
            }
        }
    }
    return facts;
}

View PickerView::body() const {
    const auto picker = model;
    const auto display = picker->display();
    const auto facts = roleMenuFacts(*picker, *displaysManager);
    std::vector<zentra::PickerEntry<DisplayMode>> entries;
    // Dividers become picker dividers; an item with a symbol gets the streaming row as its view,
    // any other item the default empty view.
    for (const auto& item : roleMenuItems(facts)) {
        if (item.isDivider) {
            entries.push_back(zentra::PickerDivider<DisplayMode>());
        } else {
            entries.push_back(
                zentra::Option(item.text, item.value, item.hasSymbol ? remoteItemRow(item.text) : View()));
        }
    }
    const auto label = roleMenuLabel(picker->settingsView(), picker->needsHeader(),
                                     display ? display->localizedName() : std::string());
    // Writing goes through setDisplayMode, so a choice is logged and applied at once; reading
    // registers access to displayMode.
    zentra::Binding<DisplayMode> selection([picker] { return picker->displayMode(); },
                                           [picker](DisplayMode mode) { picker->setDisplayMode(mode); });
    auto menu = zentra::Picker(label ? zentra::Text(*label) : View(), selection, std::move(entries));
    // Dismissing the alert sets the picker's error to null.
    const auto shownError = errorAlertBinding([picker] { return picker->displayModeError(); },
                                              [picker] { picker->setDisplayModeError(nullptr); });
    return menu.alert<DisplaysLocalizedError>(shownError, errorAlert);
}

View DisplayModePickerView::body() const {
    const auto manager = DisplaysManager::shared();
    const auto& map = manager->allDisplaysMap();
    // The whole view is empty when showsRolePicker declines for the map's display count.
    if (!showsRolePicker(map.size())) return zentra::EmptyView();
    std::vector<View> rows{View(PickerView{model, manager})};
    const auto& members = model->optimizeForDisplayMap();
    if (showsOptimizeFor(model->showOptimize(), members)) {
        // Members no longer in the map get no entry in known, though the full member list still
        // goes to optimizeForRows.
        std::map<DisplayID, OptimizeForMember> known;
        for (const DisplayID displayID : members) {
            const auto found = map.find(displayID);
            if (found == map.end()) continue;
            const auto& member = *found->second;
            known[displayID] =
                OptimizeForMember{member.isBuiltIn(), member.isTandelDisplay(), member.isBeamoraDisplay(),
                                  member.deviceName(), member.localizedName()};
        }
        std::vector<zentra::PickerEntry<DisplayID>> entries;
        for (const auto& row : optimizeForRows(members, known)) {
            entries.push_back(zentra::Option(
                row.title, row.displayID,
                row.hasSymbol
                    ? View(zentra::Label(zentra::Text(row.title), zentra::SystemImage(kPickerStreamingSymbol)))
                    : View()));
        }
        const auto picker = model;
        // Choosing a member writes through setOptimizeForDisplay; an ID missing from the map there
        // is logged and changes nothing.
        zentra::Binding<DisplayID> selection(
            [picker] { return picker->optimizeForDisplay(); },
            [picker](DisplayID displayID) { picker->setOptimizeForDisplay(displayID); });
        rows.push_back(zentra::Picker(zentra::Text(basilon::localized("Optimize for", "Picker label")), selection,
                                      std::move(entries)));
    }
    return zentra::Group(std::move(rows));
}

}  // namespace displays
