/*
 * Converts a point's coordinates to the window server's 32-bit origin, refusing any coordinate
 * that is NaN, infinite or out of range.
 */
#include "core/WindowServerOrigin.h"

#include <cmath>
#include <limits>

namespace displays {

namespace {

std::optional<std::int32_t> truncatedCoordinate(JvFloat value) {
    if (!std::isfinite(value)) return std::nullopt;
    const double truncated = std::trunc(value);
    // Compared after truncating, so a value just past a limit that truncates onto it still fits,
    // and the cast below cannot overflow.
    if (truncated < double(std::numeric_limits<std::int32_t>::min()) ||
        truncated > double(std::numeric_limits<std::int32_t>::max())) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(truncated);
}

}  // namespace

std::optional<WindowServerOrigin> windowServerOrigin(JvPoint origin) {
    const auto x = truncatedCoordinate(origin.x);
    const auto y = truncatedCoordinate(origin.y);
    if (!x || !y) return std::nullopt;
    return WindowServerOrigin{*x, *y};
}

}  // namespace displays
