/*
 * Builds a rectangle outline whose corners are rounded only where a radius was given.
 */
#include "arrangement/CornerShape.h"

#include <algorithm>
#include <numbers>

namespace displays {

// Corners not named keep radius 0. A corner named twice, or named alongside `all`, just gets the
// same radius again.
OptionallyRoundedRect::OptionallyRoundedRect(double radius, const CornerSet& corners) {
    for (const CornerLocation corner : corners) {
        switch (corner) {
            case CornerLocation::bottomLeft: bottomLeft = radius; break;
            case CornerLocation::bottomRight: bottomRight = radius; break;
            case CornerLocation::topLeft: topLeft = radius; break;
            case CornerLocation::topRight: topRight = radius; break;
            case CornerLocation::all: bottomLeft = bottomRight = topLeft = topRight = radius; break;
        }
    }
}

zentra::Path OptionallyRoundedRect::path(zentra::Size size) const {
    const double w = size.width, h = size.height;
    // Each radius is clamped so that arcs never overlap: on a 60×8 box a radius of 5 becomes
    // min(5, 4, 30) = 4.
    const auto clamp = [&](double r) { return std::min({r, h / 2, w / 2}); };
    const double tl = clamp(topLeft), tr = clamp(topRight), br = clamp(bottomRight), bl = clamp(bottomLeft);
    constexpr double pi = std::numbers::pi;
    zentra::Path path;
    // Starts just past the top-left arc. Each arc is a quarter circle centred its radius in from
    // both edges, and a zero radius shrinks it to the corner point.
    path.move({tl, 0});
    path.line({w - tr, 0});
    path.arc({w - tr, tr}, tr, -pi / 2, 0, true);
    path.line({w, h - br});
    path.arc({w - br, h - br}, br, 0, pi / 2, true);
    path.line({bl, h});
    path.arc({bl, h - bl}, bl, pi / 2, pi, true);
    path.line({0, tl});
    path.arc({tl, tl}, tl, pi, 3 * pi / 2, true);
    return path;
}

}  // namespace displays
