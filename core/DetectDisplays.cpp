/*
 * Logs the call, asks the window server for the active displays, and requests a bus probe from
 * each display's driver service.
 */
#include "core/DetectDisplays.h"

#include "platform/UnifiedLog.h"
#include "platform/windowserver/Jvs.h"
#include "platform/yarrowin/YrService.h"

#include <array>

namespace displays {

namespace {

// The window server lists at most this many active displays to a re-scan.
constexpr std::uint32_t kMaxProbedDisplays = 15;

}  // namespace

void DetectDisplays() {
    ulog::defaultLog().info("DetectDisplays");
    std::array<JvsDirectDisplayID, kMaxProbedDisplays> displays{};
    std::uint32_t count = 0;
    if (JvsGetDisplayList(kMaxProbedDisplays, displays.data(), &count) != kJvsErrorSuccess) return;
    // Clamps the count so that a larger reported count can never index past the array.
    if (count > kMaxProbedDisplays) count = kMaxProbedDisplays;
    for (std::uint32_t index = 0; index < count; ++index) {
        const JvsService service = JvsServiceForDisplayNumber(displays[index]);
        // A zero service means no driver was found for that display, so it is skipped.
        if (service != 0) YrServiceRequestProbe(service, kYrProbeOptionBus);
    }
}

}  // namespace displays
