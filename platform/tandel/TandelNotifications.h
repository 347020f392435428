#pragma once

#include "platform/runtime/Notification.h"

// The tablet frameworks' notifications on the default centre. Both are posted on main;
// the sender is the shared manager, respectively the shared menu controller.
// After preferencesChanged():
inline const ZqNotificationName TandelDisplayManagerPreferencesChangedNotification =
    "TandelDisplayManagerPreferencesChangedNotification";
// After every change of the tablets or of their connections:
inline const ZqNotificationName TandelDisplayMenuControllerMenuItemsChangedNotification =
    "TandelDisplayMenuControllerMenuItemsChangedNotification";
