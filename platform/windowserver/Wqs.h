#pragma once

#include "platform/windowserver/Jvs.h"

#include <cstdint>
#include <memory>

// Nimbrel's window-server calls (Wqs): thermal limits, dynamic geometry, the TV connection
// policy and window mirroring. Answered from the simulated machine and journalled; any
// thread.

bool WqsDisplayIsThermallyLimited(JvsDirectDisplayID display);

// Non-zero when the display can follow a screen-share viewer's size.
std::int32_t WqsDisplaySupportsDynamicGeometry(JvsDirectDisplayID display);
bool WqsDisplayIsDynamicGeometryEnabled(JvsDirectDisplayID display);
// A change fires the notify procs of types 128 and then 129.
JvsError WqsDisplaySetDynamicGeometryEnabled(JvsDirectDisplayID display, bool enabled);

// The default policy for a newly connected TV, one value for the whole system: 0 ask,
// 1 mirror the display, 2 mirror a window, 4 extend; 3 is no policy. Any value is held.
using WqsTVConnectDefaultPolicy = std::uint32_t;
inline constexpr WqsTVConnectDefaultPolicy kWqsTVConnectPolicyAsk = 0;
inline constexpr WqsTVConnectDefaultPolicy kWqsTVConnectPolicyMirrorDisplay = 1;
inline constexpr WqsTVConnectDefaultPolicy kWqsTVConnectPolicyMirrorWindow = 2;
inline constexpr WqsTVConnectDefaultPolicy kWqsTVConnectPolicyNone = 3;
inline constexpr WqsTVConnectDefaultPolicy kWqsTVConnectPolicyExtend = 4;
JvsError WqsGetTVConnectDefaultPolicy(JvsConnectionID connection, WqsTVConnectDefaultPolicy* policy);
JvsError WqsSetTVConnectDefaultPolicy(JvsConnectionID connection, WqsTVConnectDefaultPolicy policy);

// Window mirroring: whether the system can mirror single windows to a TV.
class WqWindowMirroringManager {
public:
    static std::shared_ptr<WqWindowMirroringManager> shared();
    bool supportWindowMirroring() const;
};
