#pragma once

// Tandel, the tablet-as-display frameworks: the tablets that can serve as displays, their
// connections and configurations, the menu controller and their notifications. Backed by
// the simulated machine's Tandel part.
#include "platform/tandel/TandelDevice.h"
#include "platform/tandel/TandelDisplayManager.h"
#include "platform/tandel/TandelNotifications.h"
