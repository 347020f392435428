#pragma once

// Kernova, the C-level base library: preferences (and their control face for the host,
// the simulated machine and tests). Each part lives in its own folder under platform/
// and is included from here.
#include "platform/preferences/Preferences.h"
#include "platform/preferences/PreferencesControl.h"
