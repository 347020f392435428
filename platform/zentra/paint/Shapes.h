#pragma once

#include "platform/zentra/core/Shape.h"
#include "platform/zentra/paint/PaintGeometry.h"

#include <cairo.h>

#include <array>

namespace zentra::paint {

// Path builders. A continuous corner's curvature ramps up from the straight edge so that no
// kink shows where they meet. Each adds one closed sub-path to the current path of `cr` and leaves the
// path for the caller to fill, stroke or clip; none of them paints. A radius larger than
// the shape allows is clamped, so a radius of half the height gives a capsule.
void addRectPath(cairo_t* cr, const Rect& rect);
void addRoundedRectPath(cairo_t* cr, const Rect& rect, double radius, CornerStyle style);
void addCapsulePath(cairo_t* cr, const Rect& rect);
void addEllipsePath(cairo_t* cr, const Rect& rect);

// The largest corner radius the continuous curve can take in `rect`: its curve starts
// 1.528 radii from the corner, so it needs that much room along both edges.
double clampedContinuousRadius(const Rect& rect, double radius);

// Strokes and fills are placed on device pixels: a hairline of one device pixel lies on a
// pixel centre, and a rectangle edge on a pixel boundary, at the scale the surface uses.
Rect alignedToPixels(const Rect& rect, double scale);
Rect insetForStroke(const Rect& rect, double lineWidth);

void setSource(cairo_t* cr, const Color& colour);
// The bounds of `rect` (user space) in device space under the current transform: left,
// top, right, bottom.
std::array<double, 4> deviceBounds(cairo_t* cr, const Rect& rect);
// Narrows the clip to `rect` (user space) widened to whole device pixels, so that the clip
// cuts nothing drawn inside the rect. A group pushed afterwards is only as large as this.
void clipToWholePixels(cairo_t* cr, const Rect& rect);
void fillRoundedRect(cairo_t* cr, const Rect& rect, double radius, const Color& colour,
                     CornerStyle style = CornerStyle::continuous);
void strokeRoundedRect(cairo_t* cr, const Rect& rect, double radius, double lineWidth, const Color& colour,
                       CornerStyle style = CornerStyle::continuous);
// A soft drop shadow under a rounded shape, drawn as a few widening translucent rings; the
// blur is cheap and looks the same at scale 1 and 2.
void paintShadow(cairo_t* cr, const Rect& rect, double radius, double blur, double offsetY, const Color& colour);

}  // namespace zentra::paint
