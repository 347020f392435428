#pragma once

#include "platform/zentra/core/Geometry.h"
#include "platform/zentra/paint/Palette.h"

namespace zentra::paint {

// `rect` shrunk by dx on the left and right and dy at the top and bottom (negative grows).
constexpr Rect inset(const Rect& rect, double dx, double dy) {
    return {rect.x + dx, rect.y + dy, rect.width - 2 * dx, rect.height - 2 * dy};
}

}  // namespace zentra::paint
