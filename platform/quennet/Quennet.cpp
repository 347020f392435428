/*
 * Inverted colours live in the machine's Quennet part. The value is seeded from the scenario's
 * quennet section, can be switched off through switchOffInvertColors, and is read by
 * VbWhiteOnBlackIsEnabled, which journals each answer.
 */
#include "platform/quennet/Quennet.h"

#include "platform/sim/MachineAccess.h"

namespace sim {

std::unique_ptr<QuennetPart> QuennetPart::fromScenario(const JsonNode& section, Machine&) {
    bool invert = false;
    if (section.isPresent()) {
        auto reader = section.object();
        // The current value, false, is passed as the fallback.
        invert = reader.get("invertColors", invert);
        reader.finish();
    }
    return std::make_unique<QuennetPart>(invert);
}

void switchOffInvertColors(Machine& machine) {
    // The guard holds the machine's lock for the write and releases it on return.
    auto guard = machine.lock();
    machine.part<QuennetPart>().invertColors = false;
}

}  // namespace sim

bool VbWhiteOnBlackIsEnabled() {
    sim::MachineAccess<sim::QuennetPart> access("Quennet");
    const bool on = access.part().invertColors;
    access.record("VbWhiteOnBlackIsEnabled", "", on ? "true" : "false");
    return on;
}
