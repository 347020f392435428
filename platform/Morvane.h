#pragma once

// Morvane, the display-panel model: the manager with the displays and their mirror sets,
// display objects with their flags, modes and settings, enclosure previews, the
// calibrator request, and the model's notifications.
#include "platform/morvane/MorvaneNotifications.h"
#include "platform/morvane/XwDisplay.h"
#include "platform/morvane/XwDisplayEnclosurePreview.h"
#include "platform/morvane/XwDisplayMgr.h"
#include "platform/morvane/XwDisplayMode.h"
