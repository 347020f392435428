#pragma once

#include "platform/zentra/core/Font.h"
#include "platform/zentra/core/NodeContent.h"
#include "platform/zentra/paint/PaintGeometry.h"

#include <cairo.h>

#include <cstddef>

namespace zentra::paint {

// Draws text the way layout measured it: the same Pango settings (TextLayout.h) on the
// painter's own Cairo context, wrapped to the width of the box layout gave, top-aligned in
// it. Main actor only.
void drawText(cairo_t* cr, const TextContent& text, const Font& font, const Rect& box, const Color& colour);

// Draws text on one line, vertically centred in `box` and clipped to it, scrolled so that
// the caret stays in view; answers the caret's x (in window points) for a caret at byte
// `caret`. For text fields.
double drawFieldText(cairo_t* cr, const TextContent& text, const Font& font, const Rect& box, const Color& colour,
                     std::size_t caret);

}  // namespace zentra::paint
