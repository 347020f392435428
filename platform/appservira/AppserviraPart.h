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
// answers, to show what its reader does with a value that is not text. A display without an
// entry has no picture; an entry for a display the machine does not list waits for it (so a
// scenario may drop displays without dropping their pictures).
class AppserviraPart : public FrameworkPart {
public:
    static constexpr std::string_view kSection = "appservira";
    static std::unique_ptr<AppserviraPart> fromScenario(const JsonNode& section, Machine& machine);
    static std::vector<FaultPoint> faultPoints();

    explicit AppserviraPart(std::map<std::int32_t, plist::Value> pictures) : _pictures(std::move(pictures)) {}

    // None for a display without a picture.
    std::optional<plist::Value> picture(std::int32_t displayID) const;
    // Control face: sets (or, with none, removes) a display's picture.
    void setPicture(std::int32_t displayID, std::optional<plist::Value> picture);

private:
    std::map<std::int32_t, plist::Value> _pictures;
};

// Control face on the shared machine.
void setDesktopPicture(std::int32_t displayID, std::optional<plist::Value> picture);

}  // namespace sim
