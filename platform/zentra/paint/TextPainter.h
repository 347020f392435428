#pragma once

#include "platform/zentra/core/Font.h"
#include "platform/zentra/core/NodeContent.h"
#include "platform/zentra/paint/PaintGeometry.h"

#include <cairo.h>

#include <cstddef>
#include <string>

namespace zentra::paint {

// Draws text the way layout measured it: the same Pango settings (TextLayout.h) on the
// painter's own Cairo context, wrapped to the width of the box layout gave, top-aligned in
// it. Main actor only.
void drawText(cairo_t* cr, const TextContent& text, const Font& font, const Rect& box, const Color& colour);

// Draws a text field's text as FieldTextLayout sets it for `box`, its top-leading corner at
// `origin` (window points). The caller clips to the box.
void drawFieldText(cairo_t* cr, const std::string& text, const Font& font, const Rect& box, bool wraps, Point origin,
                   const Color& colour);

}  // namespace zentra::paint
