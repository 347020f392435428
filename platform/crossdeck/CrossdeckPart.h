#pragma once

#include "platform/crossdeck/CrossdeckDevice.h"
#include "platform/crossdeck/CrossdeckDisplay.h"
#include "platform/crossdeck/CrossdeckIdentifiers.h"
#include "platform/observation/ObservableObject.h"
#include "platform/runtime/Executor.h"
#include "platform/sim/DisplayRules.h"
#include "platform/sim/DisplayWorld.h"
#include "platform/sim/FrameworkPart.h"

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class CrossdeckManager;
class CrossdeckPreferences;

namespace sim {

class Machine;

// One linked device as the machine keeps it.
struct LinkedDeviceState {
    CrossdeckDeviceID id;
    std::string displayName;
    std::string model = "Korvo1,1";
    std::optional<KrType> typeIdentifier;
    bool isAvailable = true;
    bool isConnected = false;
    std::vector<CrossdeckDisplay::Values> displays;
    bool operator==(const LinkedDeviceState&) const = default;
};

// The feature's switches: whether this computer supports it, whether it is on, whether it
// reconnects known devices by itself, and whether pushing through a display edge connects.
struct CrossdeckSettings {
    bool isSupported = true;
    bool enabled = true;
    bool automaticallyReconnect = false;
    bool edgeportEnabled = true;
    // A configuration profile manages the feature: it forces the "Disable" key of the
    // feature's preference domain.
    bool isManaged = false;
    bool operator==(const CrossdeckSettings&) const = default;
};

// The machine's linked-device framework: its devices with their displays, its settings, the
// shared manager and preferences objects of this machine, and the control face. Owned by the
// Machine. State accessors are used under the machine's lock; the controls take the lock
// themselves and announce changes after releasing it, so call them without holding it.
//
// Scenario section "crossdeck" (every key optional):
//   { "supported": true, "enabled": true, "automaticallyReconnect": false, "edgeportEnabled": true,
//     "managed": false, "completionsOnMain": true,
//     "devices": [ { "id": "<UUID>", "name": "Studio Tablet", "model": "Pellin8,1",
//                    "typeIdentifier": "com.tavrel.pellin", "available": true, "connected": true,
//                    "displays": [ { "id": 1, "name": "Tablet", "origin": { "x": 1920, "y": 0 },
//                                    "size": { "width": 1366, "height": 1024 },
//                                    "pixelSize": { "width": 2732, "height": 2048 }, "mirrors": 2,
//                                    "main": false, "builtIn": true, "tv": false, "projector": false,
//                                    "tandel": false, "beamora": false, "orientation": "up",
//                                    "typeIdentifier": "…", "vendorID": 1552, "productID": 41 } ] } ] }
// Display IDs are unique across devices; "mirrors" names another linked display, whose set
// then counts both as mirrored. "completionsOnMain": false delivers connect and disconnect
// completions on the machine's framework queue.
class CrossdeckPart : public FrameworkPart, public LayoutNeighbours {
public:
    static constexpr std::string_view kSection = "crossdeck";
    // The feature's preference domain and the key a managing profile forces.
    static constexpr std::string_view kPreferencesDomain = "com.tavrel.crossdeck";
    static constexpr std::string_view kManagedDisableKey = "Disable";
    static std::unique_ptr<CrossdeckPart> fromScenario(const JsonNode& section, Machine& machine);
    static std::vector<FaultPoint> faultPoints();

    CrossdeckPart(Machine& machine, std::vector<LinkedDeviceState> devices, CrossdeckSettings settings);
    ~CrossdeckPart() override;

    // This machine's shared objects, made on first use.
    std::shared_ptr<CrossdeckManager> manager();
    std::shared_ptr<CrossdeckPreferences> preferences();

    // State (under the machine's lock).
    std::vector<LinkedDeviceState>& devices() { return _devices; }
    CrossdeckSettings& settings() { return _settings; }
    LinkedDeviceState* findDevice(CrossdeckDeviceID id);
    // A display of a connected device, or null.
    CrossdeckDisplay::Values* findConnectedDisplay(CrossdeckDisplayID id);
    // Numbers the arrangement configurations of this machine, for the journal.
    std::uint64_t nextConfigurationNumber() { return _nextConfiguration++; }
    // Snapshots of the available (or only the connected) devices, in the scenario's order.
    std::vector<CrossdeckDeviceRef> snapshots(bool connectedOnly) const;

    // Where connect and disconnect completions run: main by default; otherwise where the
    // machine delivers "any thread" callbacks.
    void setCompletionsOnMain(bool onMain);
    std::shared_ptr<runtime::Executor> completionExecutor();

    // The connected devices' displays share the window server's global space: the display
    // world pushes them clear when this machine's arrangement changes (DisplayWorld.h).
    std::vector<NeighbourDisplay> neighbourDisplays() const override;
    void moveNeighbourDisplays(const std::vector<NeighbourDisplay>& moved) override;
    void announceMoved() override;

    // Control face. Each answers whether something changed; a change is announced through
    // the manager's objectWillChange, nothing else.
    bool setConnected(const ZqUUID& device, bool connected);
    bool setAvailable(const ZqUUID& device, bool available);
    bool moveDisplay(CrossdeckDisplayID display, JvPoint origin);
    bool setSupported(bool supported);

    // The error a completion receives, or a call throws, for an injected fault: the fault's
    // domain, code and description, with a recovery suggestion as the framework gives one.
    static ZqErrorRef errorFor(const FaultAnswer& answer);

    // The will-change order: when `wouldChange` (asked under the lock) is true, sends
    // `object`'s objectWillChange outside the lock, then runs `change` under it. Answers
    // whether it announced.
    bool applyAnnounced(confluxa::ObservableObject& object, const std::function<bool()>& wouldChange,
                        const std::function<void()>& change);

private:
    Machine& _machine;
    std::vector<LinkedDeviceState> _devices;
    CrossdeckSettings _settings;
    bool _completionsOnMain = true;
    std::uint64_t _nextConfiguration = 1;
    std::shared_ptr<CrossdeckManager> _manager;
    std::shared_ptr<CrossdeckPreferences> _preferences;
};

}  // namespace sim
