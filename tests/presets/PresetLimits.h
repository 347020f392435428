#pragma once

#include "platform/plist/Value.h"

// A display's custom-preset limits with every key present: names up to 32 bytes, gamuts P3,
// Rec.709/sRGB and BT.2020, white points custom, D50 and D65, transfer functions pure power,
// BT.1886 and the HDR one, SDR 100-1000 nits, HDR 200-1600 nits.
plist::Dictionary fullPresetLimits();
