#pragma once

// The window server's calls (Jvs): display list and driver services, bounds, modes and
// their descriptions, origin transactions, HDR, notify procs, server state and display
// information. Nimbrel's Wqs calls are in platform/Nimbrel.h.
#include "platform/windowserver/Jvs.h"
