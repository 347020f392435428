/*
 * Descriptor reads for the simulated machine. Each call first checks the machine's faults for one
 * under its own name, then journals its argument and answer under kFramework.
 */
#include "platform/preferra/Preferra.h"

#include "platform/sim/Faults.h"
#include "platform/sim/Machine.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr const char* kFramework = "Servira";

}  // namespace

long TqGetDescDataSize(const TqDesc* desc) {
    auto machine = sim::Machine::shared();
    long size = desc ? static_cast<long>(desc->data.size()) : 0;
    // A pending fault replaces the true size, even for a null descriptor, and can make it
    // negative.
    if (auto fault = machine->faults().take("TqGetDescDataSize")) size = static_cast<long>(fault->status);
    machine->journal().record(kFramework, "TqGetDescDataSize", desc ? "desc" : "null", std::to_string(size));
    return size;
}

TqOSErr TqGetDescData(const TqDesc* desc, void* buffer, long maximumSize) {
    auto machine = sim::Machine::shared();
    TqOSErr result = kTqNoErr;
    // Arguments are checked before faults, so a parameter error leaves any pending fault untaken.
    if (!desc || !buffer || maximumSize < 0) {
        result = kTqParamErr;
    } else if (auto fault = machine->faults().take("TqGetDescData")) {
        result = static_cast<TqOSErr>(fault->status);
    } else {
        // Copies the smaller of the two sizes: a 10-byte descriptor read with maximumSize 4 fills
        // 4 bytes and still answers kTqNoErr.
        auto count = std::min<std::size_t>(desc->data.size(), static_cast<std::size_t>(maximumSize));
        if (count > 0) std::memcpy(buffer, desc->data.data(), count);
    }
    machine->journal().record(kFramework, "TqGetDescData", "size=" + std::to_string(maximumSize),
                              std::to_string(result));
    return result;
}

// Only the two required selectors answer true here; a pane that implements optional ones must
// override this.
bool PreferraProtocol::respondsToSelector(std::string_view selector) const {
    return selector == "settingsHost" || selector == "setSettingsHost:";
}
