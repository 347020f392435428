#pragma once

#include "platform/lattica/Geometry.h"

#include <cstdint>
#include <optional>

// How a display origin in global points becomes the window server's integer origin.
// Pure; any thread.
namespace displays {

struct WindowServerOrigin {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const WindowServerOrigin&, const WindowServerOrigin&) = default;
};

// Each coordinate truncated toward zero ((-1919.6, 0.4) gives (-1919, 0)). None when a
// coordinate is not finite or its truncation does not fit a signed 32-bit integer: such an
// origin cannot be sent, and the transaction treats it as one the window server refused.
std::optional<WindowServerOrigin> windowServerOrigin(JvPoint origin);

}  // namespace displays
