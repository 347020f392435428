/*
 * Keeps one process-wide bit per Fault in an atomic word, so any thread can set, clear or test a
 * fault without a lock.
 */
#include "platform/lattica/LatticaControl.h"

#include <atomic>

namespace lattica {

namespace {

std::atomic<unsigned>& faultBits() {
    static std::atomic<unsigned> bits{0};
    return bits;
}

// The bit follows enum order: imageCreate is 1, dataProviderCreate 2, bitmapContextCreate 4.
unsigned bit(Fault fault) { return 1u << unsigned(fault); }

}  // namespace

void setFault(Fault fault, bool isSet) {
    if (isSet)
        faultBits().fetch_or(bit(fault));
    else
        faultBits().fetch_and(~bit(fault));
}

bool isFaultSet(Fault fault) { return (faultBits().load() & bit(fault)) != 0; }

void clearFaults() { faultBits().store(0); }

}  // namespace lattica
