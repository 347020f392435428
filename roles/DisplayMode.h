#pragma once

#include "core/Forward.h"

#include "platform/uuid/ZqUUID.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace displays {

// The role of a display, and the two menu actions that change a role.
enum class DisplayModeType : std::uint8_t {
    mainDisplay = 0,          // the display carries the menu bar
    extendDisplay = 1,        // the display extends the desktop; the default role
    mirrorDisplay = 2,        // the display mirrors the display named by targetDisplayID
    tessary = 3,              // the display belongs to a linked device
    actionStopMirroring = 4,  // menu action: take the display out of its mirror set
    actionStartBeamora = 5,   // menu action: show a linked device's screen as a streamed or tablet display
};

// The textual form used in log lines ("mainDisplay", "crossdeck", "action: Stop mirroring", ...).
std::string_view description(DisplayModeType type);

// A role value: what the role menu offers and what a role picker holds. Compared over all
// three fields; its textual form is that of its type alone.
struct DisplayMode {
    DisplayModeType type = DisplayModeType::extendDisplay;
    // mirrorDisplay: the mirror source; tessary as derived: the display's own ID.
    std::optional<DisplayID> targetDisplayID;
    // tessary and actionStartBeamora items of the role menu: the linked device's identifier.
    std::optional<ZqUUID> targetUUID;

    friend bool operator==(const DisplayMode&, const DisplayMode&) = default;
    std::string_view description() const { return displays::description(type); }
};

// The display of the manager's map named by targetDisplayID, none when that display has gone;
// the manager's main display when there is no ID. Main actor.
DisplayRef targetDisplay(const DisplayMode& mode);

}  // namespace displays

template <>
struct std::hash<displays::DisplayMode> {
    std::size_t operator()(const displays::DisplayMode& mode) const noexcept {
        std::size_t seed = static_cast<std::size_t>(mode.type);
        auto mix = [&seed](std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); };
        mix(mode.targetDisplayID ? std::hash<displays::DisplayID>{}(*mode.targetDisplayID) + 1 : 0);
        mix(mode.targetUUID ? std::hash<ZqUUID>{}(*mode.targetUUID) + 1 : 0);
        return seed;
    }
};
