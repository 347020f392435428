#pragma once

#include "platform/lattica/Geometry.h"

// Making a display the main one: the window server gives the menu bar to the display at
// (0, 0), so every display moves by the negative of the chosen display's origin. Pure; any
// thread.
namespace displays {

struct OriginOffset {
    JvFloat dx = 0;
    JvFloat dy = 0;
    friend bool operator==(const OriginOffset&, const OriginOffset&) = default;
};

// The offset that brings `chosenOrigin` to (0, 0); applied to every display, the chosen one
// included, so that their relative places stay as they were.
inline OriginOffset mainDisplayOffset(JvPoint chosenOrigin) { return {-chosenOrigin.x, -chosenOrigin.y}; }

}  // namespace displays
