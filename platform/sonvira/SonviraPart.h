#pragma once

#include "platform/sim/FrameworkPart.h"
#include "platform/simdevices/AttachedDisplays.h"
#include "platform/sonvira/DqOutputContext.h"
#include "platform/sonvira/DqOutputDevice.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

class Machine;

// One streaming receiver as the machine keeps it. While the screen is sent to it, the
// display world lists a streamed display under `wantedDisplayID` (or the next free ID).
struct ReceiverState {
    std::string deviceID;
    std::string name;
    bool isRecent = false;
    std::optional<std::int32_t> wantedDisplayID;
    JvSize displaySize{1920, 1080};
    bool operator==(const ReceiverState&) const = default;
};

// Where the discovery lists show the computer itself, if at all.
enum class LocalDeviceListing { none, recent, other };

// The machine's screen output frameworks: whether a system screen context exists, the
// receivers, the output device with its streamed display, the requests in flight, the
// discovery modes asked for, and the control face. Owned by the Machine. State accessors
// are used under the machine's lock; controls lock themselves and post afterwards.
//
// Scenario section "sonvira" (every key optional):
//   { "screenContext": true, "listLocalDevice": "recent",
//     "receivers": [ { "id": "living-room", "name": "Living Room", "recent": true, "displayID": 30,
//                      "size": { "width": 1920, "height": 1080 } } ],
//     "output": "living-room" }
// "output" names a receiver, "local" (the default) or null (the framework cannot tell).
class SonviraPart : public FrameworkPart {
public:
    static constexpr std::string_view kSection = "sonvira";
    static constexpr std::string_view kLocalDeviceID = "local";
    static std::unique_ptr<SonviraPart> fromScenario(const JsonNode& section, Machine& machine);
    static std::vector<FaultPoint> faultPoints();

    struct Settings {
        bool hasScreenContext = true;
        LocalDeviceListing localListing = LocalDeviceListing::none;
        std::vector<ReceiverState> receivers;
        std::optional<std::string> outputID = std::string(kLocalDeviceID);
    };
    SonviraPart(Machine& machine, Settings settings);
    ~SonviraPart() override;

    std::shared_ptr<DqOutputContext> context();
    DqOutputDeviceRef localDevice();

    // State (under the machine's lock).
    Settings& settings() { return _settings; }
    ReceiverState* findReceiver(std::string_view deviceID);
    DqOutputDeviceRef deviceFor(std::string_view deviceID);
    std::shared_ptr<const DqAvailableOutputDevices> available();
    std::vector<std::int64_t>& discoveryModes() { return _discoveryModes; }
    // Numbers a new request; a request completes only while it is the latest.
    std::uint64_t beginRequest() { return ++_latestRequest; }
    std::uint64_t latestRequest() const { return _latestRequest; }

    // Sends the screen to `deviceID` (a receiver or the local device) under the lock;
    // answers whether the output changed and whether a display came or went.
    struct Change {
        bool output = false;
        bool displays = false;
    };
    Change applyOutput(std::optional<std::string> deviceID);
    // Posts a change on main: the output-device notification, then the display notifications.
    void post(Change change);

    // Control face; each posts as a real machine would and answers whether something changed.
    bool setOutput(std::optional<std::string> deviceID);
    bool addReceiver(ReceiverState receiver);
    bool removeReceiver(std::string_view deviceID);
    bool setRecent(std::string_view deviceID, bool recent);
    void setHasScreenContext(bool present);

private:
    void postAvailableChanged();

    Machine& _machine;
    Settings _settings;
    std::optional<std::int32_t> _streamedDisplayID;
    std::uint64_t _latestRequest = 0;
    std::vector<std::int64_t> _discoveryModes;
    std::shared_ptr<DqOutputContext> _context;
    DqOutputDeviceRef _localDevice;
};

}  // namespace sim
