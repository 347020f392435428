/*
 * Answers the machine's computer name, read while holding the machine's lock. A pending fault is
 * used up and makes the call answer none; the journal records either answer.
 */
#include "platform/sysconfa/YcDynamicStore.h"

#include "platform/sim/JournalText.h"
#include "platform/sim/Machine.h"
#include "platform/sim/SystemState.h"

std::optional<std::string> YcDynamicStoreCopyComputerName() {
    auto machine = sim::Machine::shared();
    std::optional<std::string> name;
    if (!machine->faults().take("YcDynamicStoreCopyComputerName")) {
        auto guard = machine->lock();
        name = machine->system().computer.name;
    }
    machine->journal().record("Sysconfa", "YcDynamicStoreCopyComputerName", "", sim::journalText(name));
    return name;
}
