#pragma once

#include "platform/runtime/Notification.h"

// The display-panel model's notifications on the default centre. The machine posts them on
// main, without sender or payload: a hot plug posts hardware-change then reconfigure; a
// reconfiguration posts will-reconfigure then reconfigure.
inline const ZqNotificationName kXwDisplaysHardwareChangeNotification = "kXwDisplaysHardwareChangeNotification";
inline const ZqNotificationName kXwDisplaysWillReconfigureNotification = "kXwDisplaysWillReconfigureNotification";
inline const ZqNotificationName kXwDisplaysReconfigureNotification = "kXwDisplaysReconfigureNotification";
