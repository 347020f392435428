/*
 * Reads and changes the crossdeck part's settings for a weakly held machine through MachineAccess.
 * When access can't be had, the getters answer false and the setter does nothing. The setter
 * records the call, releases the access lock, and then lets applyAnnounced lock, announce and
 * apply on its own.
 */
#include "platform/crossdeck/CrossdeckPreferences.h"

#include "platform/crossdeck/CrossdeckPart.h"
#include "platform/sim/MachineAccess.h"

namespace {

constexpr const char* kPreferencesFramework = "Crossdeck";

using Access = sim::MachineAccess<sim::CrossdeckPart>;

}  // namespace

std::shared_ptr<CrossdeckPreferences> CrossdeckPreferences::sharedPreferences() {
    return sim::Machine::shared()->part<sim::CrossdeckPart>().preferences();
}

CrossdeckPreferences::CrossdeckPreferences(std::weak_ptr<sim::Machine> machine) : _machine(std::move(machine)) {}

bool CrossdeckPreferences::isSupported() const {
    Access access(kPreferencesFramework, _machine);
    if (!access) return false;
    return access.part().settings().isSupported;
}

bool CrossdeckPreferences::edgeportEnabled() const {
    Access access(kPreferencesFramework, _machine);
    if (!access) return false;
    return access.part().settings().edgeportEnabled;
}

void CrossdeckPreferences::setEdgeportEnabled(bool enabled) {
    Access access(kPreferencesFramework, _machine);
    if (!access) return;
    access.record("setEdgeportEnabled", enabled ? "true" : "false", "");
    // Must come before applyAnnounced, which takes the machine lock itself and announces with it
    // released.
    access.unlock();
    auto& part = access.part();
    part.applyAnnounced(
        *this, [&] { return part.settings().edgeportEnabled != enabled; },
        [&] { part.settings().edgeportEnabled = enabled; });
}
