#pragma once

#include "platform/lumentis/LumentisCalls.h"
#include "platform/runtime/Executor.h"
#include "platform/sim/FrameworkPart.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

class Machine;

// The display services' state of one display.
struct DisplayBrightness {
    float brightness = 0.75f;      // committed
    std::optional<float> pending;  // written, waiting for its commit
    float increment = 1.0f / 64;
    bool canChange = false;
    bool canResetAmbientLight = false;
    bool operator==(const DisplayBrightness&) const = default;
};

// The machine's display services: brightness per display (made from the display world on
// first use, with the scenario's values), the commit interval, the registrations for
// per-display notifications and the control face. Owned by the Machine. State accessors are
// used under the machine's lock; controls lock themselves and deliver afterwards, on the
// machine's "any thread" executor.
//
// Scenario section "lumentis" (every key optional):
//   { "commitInterval": 0.5, "valueAfterFailedRead": 0.25,
//     "displays": [ { "id": 2, "brightness": 0.5, "increment": 0.0625, "canChange": true,
//                     "canResetAmbientLight": true } ] }
// A display without an entry can be changed when it is built in, and cannot reset ambient
// light. Entries name displays of the scenario.
class LumentisPart : public FrameworkPart {
public:
    static constexpr std::string_view kSection = "lumentis";
    static std::unique_ptr<LumentisPart> fromScenario(const JsonNode& section, Machine& machine);
    static std::vector<FaultPoint> faultPoints();

    struct Settings {
        float commitInterval = 0.5f;
        std::optional<float> valueAfterFailedRead;  // none: a failed read leaves the value alone
        std::map<std::int32_t, DisplayBrightness> displays;
    };
    LumentisPart(Machine& machine, Settings settings);
    ~LumentisPart() override;

    // State (under the machine's lock). Null for a display the world does not list.
    DisplayBrightness* find(std::uint32_t display);
    float commitInterval() const { return _settings.commitInterval; }
    std::optional<float> valueAfterFailedRead() const { return _settings.valueAfterFailedRead; }
    // Stores a write and schedules its commit.
    void write(std::uint32_t display, float brightness);
    void commit(std::uint32_t display);

    // Registrations lock the machine themselves: call them without holding the lock, so
    // that closing a registration can wait for a delivery that calls into the machine.
    LumentisStatus addRegistration(std::uint32_t display, const void* observer, const std::string& name,
                                   LumentisNotificationCallback callback);
    LumentisStatus removeRegistration(std::uint32_t display, const void* observer, const std::string& name);

    // Control face.
    // Posts "LumentisUSBHotPlug" to the display's registrations, after changing whether its
    // brightness can be changed when `canChangeBrightness` is given.
    void postHotPlug(std::uint32_t display, std::optional<bool> canChangeBrightness = std::nullopt);
    void postAmbientReset(std::uint32_t display);
    // Posts "LumentisAmbientBrightness" with this user info (a dictionary with "value"
    // normally; any value, or none, to show what the receiver does with bad input).
    void postAmbientBrightness(std::uint32_t display, std::optional<plist::Value> userInfo);
    void setValueAfterFailedRead(std::optional<float> value);
    std::size_t registrationCount(std::uint32_t display, std::string_view name);

private:
    struct Registration;
    // Takes the registration out of the list (under the lock); the caller closes it after
    // releasing the lock.
    std::shared_ptr<Registration> takeRegistration(std::uint32_t display, const void* observer,
                                                   const std::string& name);
    static void close(const std::shared_ptr<Registration>& registration);
    void post(std::uint32_t display, const std::string& name, std::optional<plist::Value> userInfo);

    Machine& _machine;
    Settings _settings;
    std::map<std::int32_t, runtime::TimerHandle> _commitTimers;
    std::vector<std::shared_ptr<Registration>> _registrations;
};

}  // namespace sim
