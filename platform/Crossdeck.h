#pragma once

// Crossdeck, the linked-device framework: nearby devices that share this computer's
// keyboard and pointer, their displays and the arrangement of those displays, and the
// feature's preferences. Backed by the simulated machine's Crossdeck part.
#include "platform/crossdeck/CrossdeckDevice.h"
#include "platform/crossdeck/CrossdeckDisplay.h"
#include "platform/crossdeck/CrossdeckDisplayConfiguration.h"
#include "platform/crossdeck/CrossdeckError.h"
#include "platform/crossdeck/CrossdeckIdentifiers.h"
#include "platform/crossdeck/CrossdeckManager.h"
#include "platform/crossdeck/CrossdeckPreferences.h"
