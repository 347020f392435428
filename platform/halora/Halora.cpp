/*
 * Backs the Halora entries with the machine's Halora part: the scenario section decides presence,
 * which is true when the section or its "present" key is absent, and each entry reaches the part
 * through MachineAccess and journals itself.
 */
#include "platform/halora/Halora.h"

#include "platform/sim/MachineAccess.h"

namespace sim {

std::unique_ptr<HaloraPart> HaloraPart::fromScenario(const JsonNode& section, Machine&) {
    bool present = true;
    if (section.isPresent()) {
        auto reader = section.object();
        present = reader.get("present", present);
        reader.finish();
    }
    return std::make_unique<HaloraPart>(present);
}

}  // namespace sim

bool HaloraIsPresent() {
    sim::MachineAccess<sim::HaloraPart> access("Halora");
    const bool present = access.part().present;
    access.record("HaloraIsPresent", "", present ? "true" : "false");
    return present;
}

void Qkvdwake() {
    sim::MachineAccess<sim::HaloraPart> access("Halora");
    // Absent: no count and no journal entry.
    if (!access.part().present) return;
    ++access.part().wakeCount;
    access.record("Qkvdwake", "", "");
}

QkvdwakeFunction HaloraWakeFunction() { return HaloraIsPresent() ? &Qkvdwake : nullptr; }
