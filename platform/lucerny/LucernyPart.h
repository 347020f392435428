#pragma once

#include "platform/lucerny/LumentisClient.h"
#include "platform/lucerny/YkAmbitintClient.h"
#include "platform/lucerny/YkEveglowClient.h"
#include "platform/plist/Value.h"
#include "platform/runtime/Executor.h"
#include "platform/sim/FrameworkPart.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sim {

class Machine;

// A callback handed to the framework and the gate its deliveries pass: closing the gate
// under its own lock waits for a delivery that is running, so once a client has removed
// its callback none of its deliveries runs any more. Recursive, so that a callback may
// remove itself.
template <class Callback>
struct GatedCallback {
    explicit GatedCallback(Callback callback) : callback(std::move(callback)) {}
    template <class... Args>
    void deliver(Args&&... args) {
        std::lock_guard guard(gate);
        if (isOpen && callback) callback(std::forward<Args>(args)...);
    }
    void close() {
        std::lock_guard guard(gate);
        isOpen = false;
    }
    Callback callback;
    std::recursive_mutex gate;
    bool isOpen = true;
};

// The evening colour shift as the framework keeps it.
struct EveningShiftState {
    bool supported = true;      // supportsEveglowReduction
    bool clientPresent = true;  // a YkClient gives an evening-shift client
    EveglowStatus status{};
    float strength = 0.5f;
    std::optional<float> warningStrength = 0.8f;  // none: getWarningStrength: answers false
};

// Ambient white-point adaptation as the framework keeps it.
struct AmbitintState {
    bool clientPresent = true;  // YkAmbitintClient::make() gives a client
    bool supported = false;
    bool available = false;
    bool enabled = false;
};

// The machine's brightness framework: per-display brightness properties with their
// change notifications, the evening colour shift and ambient white-point adaptation.
// Owned by the Machine; state is read and written under its lock. Callbacks are delivered
// after the lock is released: property changes and evening-shift status on the machine's
// callback executor (a framework queue by default), adaptation changes on main.
//
// Scenario section "lucerny" (every key optional):
//   { "properties": [ { "id": 2, "YkAutoBrightnessAvailable": true, "YkAutoBrightnessEnabled": false,
//                       "YkDisplayPresetDisableAutoBrightness": false,
//                       "YkDisplayPresetLockBrightnessUpdates": false } ],
//     "eveningShift": { "supported": true, "client": true, "enabled": false, "mode": 2,
//                       "from": "22:00", "to": "07:00", "sunSchedulePermitted": true,
//                       "available": true, "strength": 0.5, "warningStrength": 0.8 },
//     "ambitint": { "client": true, "supported": true, "available": true, "enabled": true } }
// A display without properties reads none; "warningStrength": null reads as refused.
class LucernyPart : public FrameworkPart {
public:
    static constexpr std::string_view kSection = "lucerny";
    static std::unique_ptr<LucernyPart> fromScenario(const JsonNode& section, Machine& machine);
    static std::vector<FaultPoint> faultPoints();

    using PropertyCallback = GatedCallback<LumentisDisplayNotificationBlock>;
    using StatusCallback = GatedCallback<EveglowStatusBlock>;
    using AmbitintCallback = GatedCallback<YkAmbitintNotificationBlock>;

    LucernyPart(Machine& machine, std::map<std::uint32_t, std::map<std::string, plist::Value>> properties,
                EveningShiftState shift, AmbitintState ambitint);

    // State (under the machine's lock).
    std::optional<plist::Value> property(std::uint32_t display, const std::string& key) const;
    void storeProperty(std::uint32_t display, const std::string& key, plist::Value value);
    EveningShiftState& eveningShift() { return _shift; }
    AmbitintState& ambitint() { return _ambitint; }
    bool supportsEveningShift() const { return _shift.supported; }
    void setSupportsEveningShift(bool supported) { _shift.supported = supported; }
    // How many registrations of the key a display holds (register adds one, unregister drops one).
    int monitorCount(std::uint32_t display, const std::string& key) const;
    void addMonitor(std::uint32_t display, const std::string& key, int delta);

    // Callbacks of clients, by client. They lock the machine themselves.
    void setPropertyCallback(const void* client, std::shared_ptr<PropertyCallback> callback);
    void setStatusCallback(const void* client, std::shared_ptr<StatusCallback> callback);
    void setAmbitintCallback(const void* client, std::shared_ptr<AmbitintCallback> callback,
                             std::shared_ptr<runtime::Executor> queue);

    // Control face: they lock the machine themselves and deliver afterwards.
    // Stores a property and tells every client that watches it on that display.
    void changeProperty(std::uint32_t display, const std::string& key, plist::Value value);
    // Hands every property client this raw change, watched or not (bad input included).
    void postPropertyChange(std::optional<std::string> key, std::int64_t display, std::optional<plist::Value> value);
    // Tells every status handler the current status; `null` hands them no status at all.
    void postStatus(bool null = false);
    // Changes the adaptation state and tells every adaptation client (type 1).
    void changeAmbitint(AmbitintState state);
    std::size_t propertyCallbackCount() const;
    std::size_t statusCallbackCount() const;
    std::size_t ambitintCallbackCount() const;

private:
    Machine& _machine;
    std::map<std::uint32_t, std::map<std::string, plist::Value>> _properties;
    std::map<std::pair<std::uint32_t, std::string>, int> _monitors;
    EveningShiftState _shift;
    AmbitintState _ambitint;
    std::map<const void*, std::shared_ptr<PropertyCallback>> _propertyCallbacks;
    std::map<const void*, std::shared_ptr<StatusCallback>> _statusCallbacks;
    std::map<const void*, std::pair<std::shared_ptr<AmbitintCallback>, std::shared_ptr<runtime::Executor>>>
        _ambitintCallbacks;
};

}  // namespace sim
