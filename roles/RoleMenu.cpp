/*
 * Turns facts gathered by the views into the role menu's items, its label and the "Optimize for"
 * rows, and keeps no state of its own. roleMenuItems takes one of three paths. A linked device's
 * display gets only the link entry and, when its device can stream, a way to start streaming. A
 * mirror that is not its set's source gets its current role and a way to stop mirroring. Any other
 * display gets main, sometimes extended, and one mirror entry per eligible target. All text comes
 * from localized keys, with names put in through fillName.
 */
#include "roles/RoleMenu.h"

#include "platform/basilon/LocalizedFormat.h"
#include "platform/basilon/ZqLocalizedString.h"

#include <algorithm>

namespace displays {

namespace {

constexpr const char* kMenuItem = "Menu item";
constexpr const char* kNameFormat = "parameter is a display/device name";

// Every plain menu text is looked up with the "Menu item" comment as its context.
std::string text(const char* key) { return basilon::localized(key, kMenuItem); }

// Never a divider; the caller decides whether the streaming symbol shows.
RoleMenuItem item(std::string text, bool hasSymbol, DisplayMode value) {
    return RoleMenuItem{false, std::move(text), hasSymbol, std::move(value)};
}

// A separator with empty text and a default-constructed mode.
RoleMenuItem divider() { return RoleMenuItem{true, {}, false, {}}; }

std::string mirrorTargetTitle(const RoleMenuDisplay& target) {
    // A linked target can also be extended onto, so its title names both roles.
    const char* format = target.isLinked ? "Mirror or extend %@" : "Mirror for %@";
    return fillName(basilon::localized(format, kNameFormat), target.titleName);
}

// The settings page reads "Mirror for <name>", the menu "Mirror <name>".
std::string mirrorSourceTitle(bool settingsView, const std::string& sourceName) {
    const char* format = settingsView ? "Mirror for %@" : "Mirror %@";
    return fillName(basilon::localized(format, kNameFormat), sourceName);
}

}  // namespace

std::string fillName(const std::string& format, const std::string& name) {
    return basilon::formatLocalized(format, {name});
}

// settingsView wins over needsHeader: with both true the label is "Use as", not the display's
// label.
std::optional<std::string> roleMenuLabel(bool settingsView, bool needsHeader, const std::string& label) {
    if (settingsView) return basilon::localized("Use as", "Picker label");
    if (needsHeader) return label;
    return std::nullopt;
}

std::vector<RoleMenuItem> roleMenuItems(const RoleMenuFacts& facts) {
    const auto& d = facts.display;
    const bool sentence = facts.settingsView;
    std::vector<RoleMenuItem> items;
    // This path returns early, so a linked display never lists main, extended or mirror entries.
    // Its link item is addressed by D's own displayID, while the streaming item is addressed by
    // the device's identifier.
    if (d.isLinked) {
        items.push_back(item(text(sentence ? "Linked keyboard and mouse" : "Link Keyboard and Mouse"), false,
                             {DisplayModeType::tessary, d.displayID, std::nullopt}));
        if (facts.deviceUUID && facts.offersStreaming) {
            items.push_back(divider());
            items.push_back(item(text("Extended or mirrored display"), true,
                                 {DisplayModeType::actionStartBeamora, std::nullopt, facts.deviceUUID}));
        }
        return items;
    }
    // This local display is the same device as a linked one, so linking leads the menu, addressed
    // by that device's ID and shown with the symbol.
    if (facts.linkedDeviceID) {
        items.push_back(item(text(sentence ? "Linked keyboard and mouse" : "Link Keyboard and Mouse"), true,
                             {DisplayModeType::tessary, std::nullopt, facts.linkedDeviceID}));
        items.push_back(divider());
    }
    const DisplayMode stopMirroring{DisplayModeType::actionStopMirroring, std::nullopt, std::nullopt};
    // A mirror that is not its set's source shows only its current role: main if it is the main
    // display, otherwise a mirror of its source.
    if (d.isMirrored && !facts.isMirrorMaster) {
        if (facts.isMainDisplay) {
            items.push_back(item(text("Main display"), d.isRemote, {DisplayModeType::mainDisplay}));
        } else {
            items.push_back(item(mirrorSourceTitle(sentence, facts.mirrorSourceTitleName), d.isRemote,
                                 {DisplayModeType::mirrorDisplay, facts.mirrorSourceID, std::nullopt}));
        }
        // Stop Mirroring is left out of menus that carry a header.
        if (!facts.needsHeader) {
            items.push_back(divider());
            items.push_back(item(text("Stop Mirroring"), false, stopMirroring));
        }
        return items;
    }
    items.push_back(item(text(sentence ? "Main display" : "Main Display"), d.isRemote, {DisplayModeType::mainDisplay}));
    // Extending counts this computer's displays only: a linked device's display is not one
    // the menu bar can move to.
    const auto localDisplays = std::count_if(facts.displays.begin(), facts.displays.end(),
                                             [](const RoleMenuDisplay& each) { return !each.isLinked; });
    // Only local displays are counted. With a main display, one other local display and one linked
    // display, localDisplays is 2, so an unmirrored main display still offers Extended. With three
    // local displays it does not. A display that is not main always offers Extended.
    if (!facts.isMainDisplay || (localDisplays == 2 && !d.isMirrored))
        items.push_back(item(text(sentence ? "Extended display" : "Extended Display"), d.isRemote,
                             {DisplayModeType::extendDisplay}));
    for (const auto& target : facts.displays) {
        // A display is never a mirror target of itself.
        if (target.displayID == d.displayID) continue;
        // A display that is the source of its own set is skipped.
        if (target.isMirrored && target.isOwnMirrorSource) continue;
        // A linked display without a menu bar cannot be mirrored onto.
        if (target.isLinked && !target.hasMenuBar) continue;
        items.push_back(item(mirrorTargetTitle(target), target.isRemote,
                             {DisplayModeType::mirrorDisplay, target.displayID, std::nullopt}));
    }
    // A mirrored display reaches this point only as its set's source, so it can stop mirroring
    // from here.
    if (d.isMirrored && !facts.needsHeader) {
        items.push_back(divider());
        items.push_back(item(text("Stop Mirroring"), false, stopMirroring));
    }
    return items;
}

std::vector<OptimizeForRow> optimizeForRows(const std::vector<DisplayID>& members,
                                            const std::map<DisplayID, OptimizeForMember>& known) {
    std::vector<OptimizeForRow> rows;
    // Members with no entry in `known` are dropped and the rest keep their order. Built-in and
    // tablet members show their device name and the others their display label. Streamed and
    // tablet members get the symbol: a tablet named "Studio" gives the row "Studio" with a symbol.
    for (const DisplayID displayID : members) {
        const auto found = known.find(displayID);
        if (found == known.end()) continue;
        const auto& member = found->second;
        rows.push_back(OptimizeForRow{displayID, member.isBuiltIn || member.isTandel ? member.name : member.label,
                                      member.isBeamora || member.isTandel});
    }
    return rows;
}

}  // namespace displays
