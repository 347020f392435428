#pragma once

#include "platform/runtime/Notification.h"

// The screen output frameworks' notifications on the default centre, posted on main.
// After the system screen's output device changed; the sender is the context:
inline const ZqNotificationName DqOutputContextOutputDeviceDidChangeNotification =
    "DqOutputContextOutputDeviceDidChangeNotification";
// After the receivers found by discovery changed; no sender:
inline const ZqNotificationName DqOutputDeviceDiscoverySessionAvailableOutputDevicesDidChangeNotification =
    "DqOutputDeviceDiscoverySessionAvailableOutputDevicesDidChangeNotification";
