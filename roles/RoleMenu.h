#pragma once

#include "core/Forward.h"
#include "roles/DisplayMode.h"

#include "platform/uuid/ZqUUID.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The role menu and the "Optimize for" picker as pure functions of what they show: the facts
// about the displays are gathered by the views (roles/DisplayModePickerView.h), the items
// follow from the facts alone. Any executor.
namespace displays {

// One display as the role menu weighs it.
struct RoleMenuDisplay {
    DisplayID displayID = 0;
    // The name in a mirror title: the tablet's name for a tablet display, else the label.
    std::string titleName;
    bool isRemote = false;  // streamed, a tablet, a linked display, or a mirror of a streamed or tablet display
    bool isLinked = false;  // a display of a linked device
    bool isMirrored = false;
    bool isOwnMirrorSource = false;  // mirrored, and the source of its own set
    bool hasMenuBar = false;
};

// What the role menu of one display D depends on.
struct RoleMenuFacts {
    bool settingsView = true;
    bool needsHeader = false;
    RoleMenuDisplay display;      // D
    bool isMirrorMaster = false;  // D is the source of its mirror set
    bool isMainDisplay = false;   // D is the manager's main display
    // D as a linked display: its device's identifier, and whether that device is also
    // reachable as a tablet or as a streaming receiver of D's name.
    std::optional<ZqUUID> deviceUUID;
    bool offersStreaming = false;
    // D as a local display: the linked device that is the same device as D's tablet or receiver.
    std::optional<ZqUUID> linkedDeviceID;
    // D as a mirror: the title name of its mirror source and the source's ID as the
    // display-panel model names it (none when it matches no display).
    std::string mirrorSourceTitleName;
    std::optional<DisplayID> mirrorSourceID;
    // Every display of the manager's map, D included, in the map's order.
    std::vector<RoleMenuDisplay> displays;
};

struct RoleMenuItem {
    bool isDivider = false;
    std::string text;
    bool hasSymbol = false;  // shown with the streaming symbol "beamoravideo"
    DisplayMode value;
    friend bool operator==(const RoleMenuItem&, const RoleMenuItem&) = default;
};

std::vector<RoleMenuItem> roleMenuItems(const RoleMenuFacts& facts);
// "Use as" on the settings page; else the display's label when a header is wanted; else none.
std::optional<std::string> roleMenuLabel(bool settingsView, bool needsHeader, const std::string& label);

// A localized format with one "%@" filled by `name`, taken as plain text.
std::string fillName(const std::string& format, const std::string& name);

// One member of a mirror set as the "Optimize for" picker shows it.
struct OptimizeForMember {
    bool isBuiltIn = false;
    bool isTandel = false;
    bool isBeamora = false;
    std::string name;   // the device's name
    std::string label;  // the display's label
};
struct OptimizeForRow {
    DisplayID displayID = 0;
    std::string title;
    bool hasSymbol = false;
    friend bool operator==(const OptimizeForRow&, const OptimizeForRow&) = default;
};

// Whether the role menu and the optimize picker show at all: two displays or more.
inline bool showsRolePicker(std::size_t displayCount) { return displayCount >= 2; }
// Whether the optimize picker shows beside the role menu.
inline bool showsOptimizeFor(bool showOptimize, const std::vector<DisplayID>& members) {
    return showOptimize && !members.empty();
}
// One row per member still known, in the members' order.
std::vector<OptimizeForRow> optimizeForRows(const std::vector<DisplayID>& members,
                                            const std::map<DisplayID, OptimizeForMember>& known);

}  // namespace displays
