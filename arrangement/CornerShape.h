#pragma once

#include "arrangement/ArrangementGeometry.h"

#include "platform/zentra/core/Shape.h"

namespace displays {

// A rectangle with four independent corner radii: the named corners get the radius (`all`
// gives it to the four), the others are square. Its outline starts at the top edge and runs
// clockwise on screen, with each radius clamped to half the width and half the height; only
// the size of the box is used. A plain value; any thread.
struct OptionallyRoundedRect {
    double bottomLeft = 0;
    double bottomRight = 0;
    double topLeft = 0;
    double topRight = 0;

    OptionallyRoundedRect(double radius, const CornerSet& corners);
    zentra::Path path(zentra::Size size) const;
    zentra::Shape shape(zentra::Size size) const { return zentra::Shape::path(path(size)); }
};

}  // namespace displays
