#pragma once

// Nimbrel's window-server calls (Wqs): thermal limits, dynamic geometry, the TV connection
// policy and window mirroring.
#include "platform/windowserver/Wqs.h"
