#pragma once

#include "platform/runtime/Notification.h"

// Names of the application toolkit's notifications on the default centre. The machine posts
// them on main; none carries a payload the pane reads.
inline const ZqNotificationName ZqApplicationDidBecomeActiveNotification = "ZqApplicationDidBecomeActiveNotification";
inline const ZqNotificationName ZqApplicationDidResignActiveNotification = "ZqApplicationDidResignActiveNotification";
inline const ZqNotificationName ZqApplicationDidChangeScreenParametersNotification =
    "ZqApplicationDidChangeScreenParametersNotification";
// Sent with the window as sender.
inline const ZqNotificationName ZqWindowDidChangeOcclusionStateNotification =
    "ZqWindowDidChangeOcclusionStateNotification";
