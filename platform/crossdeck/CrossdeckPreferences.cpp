#include "platform/crossdeck/CrossdeckPreferences.h"

#include "platform/crossdeck/CrossdeckPart.h"
#include "platform/sim/Machine.h"

std::shared_ptr<CrossdeckPreferences> CrossdeckPreferences::sharedPreferences() {
    return sim::Machine::shared()->part<sim::CrossdeckPart>().preferences();
}

CrossdeckPreferences::CrossdeckPreferences(std::weak_ptr<sim::Machine> machine) : _machine(std::move(machine)) {}

bool CrossdeckPreferences::isSupported() const {
    auto machine = _machine.lock();
    if (!machine) return false;
    auto guard = machine->lock();
    return machine->part<sim::CrossdeckPart>().settings().isSupported;
}

bool CrossdeckPreferences::edgeportEnabled() const {
    auto machine = _machine.lock();
    if (!machine) return false;
    auto guard = machine->lock();
    return machine->part<sim::CrossdeckPart>().settings().edgeportEnabled;
}

void CrossdeckPreferences::setEdgeportEnabled(bool enabled) {
    auto machine = _machine.lock();
    if (!machine) return;
    auto& part = machine->part<sim::CrossdeckPart>();
    machine->journal().record("Crossdeck", "setEdgeportEnabled", enabled ? "true" : "false", "");
    part.applyAnnounced(
        *this, [&] { return part.settings().edgeportEnabled != enabled; },
        [&] { part.settings().edgeportEnabled = enabled; });
}
