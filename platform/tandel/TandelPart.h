#pragma once

#include "platform/sim/FrameworkPart.h"
#include "platform/simdevices/AttachedDisplays.h"
#include "platform/tandel/TandelDevice.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TandelDisplayManager;
class TandelDisplayMenuController;

namespace sim {

class Machine;

// One tablet as the machine keeps it. While connected, `displayID` names the display it
// added to the display world.
struct TabletState {
    TandelDevice::Values device;
    std::optional<std::int64_t> exclusiveMode;
    JvSize displaySize{1366, 1024};
    std::optional<std::int32_t> wantedDisplayID;
    bool isConnected = false;
    std::optional<std::int32_t> displayID;
    bool operator==(const TabletState&) const = default;
};

// The machine's tablet frameworks: the tablets, their connections and configurations, the
// shared manager and menu controller of this machine, the journal of preference changes,
// and the control face. Owned by the Machine. State accessors are used under the machine's
// lock; controls lock themselves and post after releasing it.
//
// Scenario section "tandel" (every key but a tablet's "id" optional):
//   { "devices": [ { "id": "<UUID>", "name": "Studio Pellin", "extends": true, "headWorn": false,
//                    "exclusiveMode": true, "connected": false, "displayID": 20,
//                    "size": { "width": 1366, "height": 1024 } } ] }
// "extends": false makes the tablet mirror the main display; "exclusiveMode" is a Boolean
// or an integer, and absent when the framework leaves it open. A tablet connected at start
// adds its display to the world then.
class TandelPart : public FrameworkPart {
public:
    static constexpr std::string_view kSection = "tandel";
    static std::unique_ptr<TandelPart> fromScenario(const JsonNode& section, Machine& machine);
    static std::vector<FaultPoint> faultPoints();

    TandelPart(Machine& machine, std::vector<TabletState> tablets);
    ~TandelPart() override;

    std::shared_ptr<TandelDisplayManager> manager();
    std::shared_ptr<TandelDisplayMenuController> menuController();

    // State (under the machine's lock).
    std::vector<TabletState>& tablets() { return _tablets; }
    TabletState* findTablet(const ZqUUID& identifier);
    std::vector<TandelDeviceRef> snapshots(bool connectedOnly) const;
    std::vector<std::vector<std::string>>& preferenceChanges() { return _preferenceChanges; }

    // Control face. Each answers whether something changed, and posts what a real machine
    // posts: the menu controller's notification for every change of tablets or
    // connections, the display notifications when a display came or went.
    bool setConnected(const ZqUUID& identifier, bool connected);
    bool addTablet(TabletState tablet);
    bool removeTablet(const ZqUUID& identifier);

    // Applies a connection change under the lock; answers what to post afterwards.
    struct Change {
        bool tablets = false;
        bool displays = false;
    };
    Change applyConnection(const ZqUUID& identifier, bool connected);
    // Posts a change on main.
    void post(Change change);

private:
    Machine& _machine;
    std::vector<TabletState> _tablets;
    std::vector<std::vector<std::string>> _preferenceChanges;
    std::shared_ptr<TandelDisplayManager> _manager;
    std::shared_ptr<TandelDisplayMenuController> _menuController;
};

}  // namespace sim
