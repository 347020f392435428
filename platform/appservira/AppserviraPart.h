#pragma once

#include "platform/plist/Value.h"
#include "platform/sim/FrameworkPart.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace sim {

class Machine;

// The machine's desktop pictures: the picture each display shows, by display ID, and the
// control face that changes one. Owned by the Machine; read and written under its lock.
//
// Scenario section "appservira" (every key optional):
//   { "displays": [ { "id": 1, "picture": "/System/Library/Desktop Pictures/Korvo Blue.heic" } ] }
// "picture" is normally a path; any other JSON scalar is kept as the value the service
// answers, to show what its reader does with a value that is not text, and null gives the
// display no picture at all. A display without an entry (a scenario that names no pictures,
// a display plugged in later) shows the machine's default picture, kDefaultDesktopPicture, as
// every display of a real machine shows some picture. An entry for a display the machine
// does not list waits for it (so a scenario may drop displays without dropping their
// pictures).
inline constexpr std::string_view kDefaultDesktopPicture = "/System/Library/Servira/DefaultDesktop.heic";

class AppserviraPart : public FrameworkPart {
public:
    static constexpr std::string_view kSection = "appservira";
    static std::unique_ptr<AppserviraPart> fromScenario(const JsonNode& section, Machine& machine);
    static std::vector<FaultPoint> faultPoints();

    // By display ID: a picture, or none for a display that has none.
    explicit AppserviraPart(std::map<std::int32_t, std::optional<plist::Value>> pictures)
        : _pictures(std::move(pictures)) {}

    // None for a display without a picture; the default picture for one without an entry.
    std::optional<plist::Value> picture(std::int32_t displayID) const;
    // Control face: sets a display's picture, or with none leaves it without one.
    void setPicture(std::int32_t displayID, std::optional<plist::Value> picture);

private:
    std::map<std::int32_t, std::optional<plist::Value>> _pictures;
};

// Control face on the shared machine.
void setDesktopPicture(std::int32_t displayID, std::optional<plist::Value> picture);

}  // namespace sim
