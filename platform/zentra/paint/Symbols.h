#pragma once

#include "platform/zentra/core/Font.h"
#include "platform/zentra/paint/PaintGeometry.h"

#include <cairo.h>

#include <string_view>
#include <vector>

namespace zentra::paint {

// The platform's own small set of system symbols, drawn as vector paths so that they are
// sharp at any scale. Every symbol is designed on a 20 × 20 grid and fitted, aspect kept,
// into the box it is given; strokes thicken with the weight of the text around them.
// Stateless; any executor.

// True when `name` is one of ours.
bool hasSymbol(std::string_view name);
// The names of every symbol, in a stable order, for the gallery and for tests.
std::vector<std::string_view> symbolNames();
// Width over height of the symbol's drawing, so that layout can give it its natural box.
double symbolAspectRatio(std::string_view name);

// A font weight on the 100 to 900 scale, as drawSymbol takes it.
inline int weightValue(FontWeight weight) {
    constexpr int kWeights[] = {100, 200, 300, 400, 500, 600, 700, 800, 900};
    return kWeights[static_cast<int>(weight)];
}

// Draws `name` centred in `box`. `weight` is a font weight on the 100 to 900 scale (400 is
// regular). An unknown name draws a dotted square, so a misspelt symbol shows instead of
// silently vanishing; returns whether the name was known.
bool drawSymbol(cairo_t* cr, std::string_view name, const Rect& box, const Color& colour, int weight = 400);

}  // namespace zentra::paint
