/*
 * Builds Cairo paths for plain, rounded, capsule and elliptical shapes, and fills, strokes,
 * shadows and pixel-snapped clips on top of them. The add*Path builders only append a sub-path,
 * while fillRoundedRect and strokeRoundedRect first clear any pending path, then build, set the
 * colour and paint. A continuous corner is traced from a fixed table of cubic control points,
 * scaled by the radius and turned by two edge direction vectors. The device-space helpers map a
 * rectangle through the current matrix so clips can be widened to whole device pixels.
 */
#include "platform/zentra/paint/Shapes.h"

#include <algorithm>
#include <cmath>

namespace zentra::paint {
namespace {

// Control points of one continuous corner, in radii, measured from the corner along the
// two edges (a, b): the curve leaves the first edge 1.528 r before the corner, bends
// through two cubic segments and joins the second edge 1.528 r after it.
constexpr double kCurveStart = 1.52866483;
// One cubic segment: first control point, second control point and end point, each given as (a, b)
// distances in radii along the arriving and leaving edges.
struct CornerSegment {
    double c1a, c1b, c2a, c2b, ea, eb;
};
// The table is symmetric: the middle segment swaps a and b, and the last segment ends at (0,
// 1.528), on the leaving edge where the next straight edge begins.
constexpr CornerSegment kCornerSegments[] = {
    {1.08849323, 0, 0.86840689, 0, 0.63149399, 0.07491100},
    {0.37282392, 0.16906013, 0.16906013, 0.37282392, 0.07491100, 0.63149399},
    {0, 0.86840689, 0, 1.08849323, 0, 1.52866483},
};

// Adds one corner. (cx, cy) is the sharp corner; (ax, ay) points back along the edge we
// arrive on, (bx, by) along the edge we leave on.
void addContinuousCorner(cairo_t* cr, double cx, double cy, double ax, double ay, double bx, double by, double r) {
    // Example: the top-right corner (maxX, y) with a = (-1, 0), b = (0, 1) and r = 10 maps
    // point(1.528, 0) to (maxX - 15.29, y).
    auto point = [&](double a, double b) { return std::pair{cx + (ax * a + bx * b) * r, cy + (ay * a + by * b) * r}; };
    auto [sx, sy] = point(kCurveStart, 0);
    // Draws the straight edge from the previous corner's end, or from the move_to, up to where
    // this curve starts.
    cairo_line_to(cr, sx, sy);
    for (const auto& s : kCornerSegments) {
        auto [x1, y1] = point(s.c1a, s.c1b);
        auto [x2, y2] = point(s.c2a, s.c2b);
        auto [x3, y3] = point(s.ea, s.eb);
        cairo_curve_to(cr, x1, y1, x2, y2, x3, y3);
    }
}

}  // namespace

void addRectPath(cairo_t* cr, const Rect& rect) { cairo_rectangle(cr, rect.x, rect.y, rect.width, rect.height); }

double clampedContinuousRadius(const Rect& rect, double radius) {
    // Example: a 40 by 20 rect gives a limit of 10 / 1.528, about 6.54; the max with 0 keeps
    // clamp's upper bound valid for a negative width or height.
    double limit = std::min(rect.width, rect.height) / 2 / kCurveStart;
    return std::clamp(radius, 0.0, std::max(limit, 0.0));
}

void addRoundedRectPath(cairo_t* cr, const Rect& rect, double radius, CornerStyle style) {
    if (rect.isEmpty()) return;
    double circularLimit = std::min(rect.width, rect.height) / 2;
    if (radius <= 0) {
        addRectPath(cr, rect);
        return;
    }
    // A continuous corner that would need more room than the rectangle has degrades to the
    // circular one, which is what a capsule asks for anyway.
    if (style == CornerStyle::circular || radius * kCurveStart > circularLimit) {
        double r = std::min(radius, circularLimit);
        // Starting a new sub-path keeps the first arc from being joined by a line to whatever
        // point the path was left at.
        cairo_new_sub_path(cr);
        cairo_arc(cr, rect.maxX() - r, rect.y + r, r, -M_PI / 2, 0);
        cairo_arc(cr, rect.maxX() - r, rect.maxY() - r, r, 0, M_PI / 2);
        cairo_arc(cr, rect.x + r, rect.maxY() - r, r, M_PI / 2, M_PI);
        cairo_arc(cr, rect.x + r, rect.y + r, r, M_PI, 3 * M_PI / 2);
        cairo_close_path(cr);
        return;
    }
    double r = radius;
    cairo_new_sub_path(cr);
    // This is the exact point where the top-left corner's curve ends, so close_path adds no
    // visible segment.
    cairo_move_to(cr, rect.x + kCurveStart * r, rect.y);
    // Corners run clockwise on screen (y grows downward); each a points back along the edge just
    // travelled, each b along the next one.
    addContinuousCorner(cr, rect.maxX(), rect.y, -1, 0, 0, 1, r);
    addContinuousCorner(cr, rect.maxX(), rect.maxY(), 0, -1, -1, 0, r);
    addContinuousCorner(cr, rect.x, rect.maxY(), 1, 0, 0, -1, r);
    addContinuousCorner(cr, rect.x, rect.y, 0, 1, 1, 0, r);
    cairo_close_path(cr);
}

void addCapsulePath(cairo_t* cr, const Rect& rect) {
    addRoundedRectPath(cr, rect, std::min(rect.width, rect.height) / 2, CornerStyle::circular);
}

void addEllipsePath(cairo_t* cr, const Rect& rect) {
    if (rect.isEmpty()) return;
    cairo_save(cr);
    // The matrix is scaled only while the arc is added; restore brings back the caller's matrix,
    // so a later stroke is not stretched.
    cairo_translate(cr, rect.midX(), rect.midY());
    cairo_scale(cr, rect.width / 2, rect.height / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    cairo_restore(cr);
}

Rect alignedToPixels(const Rect& rect, double scale) {
    // Rounding both edges rather than origin and size keeps adjacent rects flush; at scale 2, x =
    // 0.3 and maxX = 10.6 give x0 = 0.5, x1 = 10.5, width 10.
    double x0 = std::round(rect.x * scale) / scale;
    double y0 = std::round(rect.y * scale) / scale;
    double x1 = std::round(rect.maxX() * scale) / scale;
    double y1 = std::round(rect.maxY() * scale) / scale;
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect insetForStroke(const Rect& rect, double lineWidth) { return inset(rect, lineWidth / 2, lineWidth / 2); }

void setSource(cairo_t* cr, const Color& colour) {
    cairo_set_source_rgba(cr, colour.red, colour.green, colour.blue, colour.alpha);
}

void fillRoundedRect(cairo_t* cr, const Rect& rect, double radius, const Color& colour, CornerStyle style) {
    cairo_new_path(cr);
    addRoundedRectPath(cr, rect, radius, style);
    setSource(cr, colour);
    cairo_fill(cr);
}

void strokeRoundedRect(cairo_t* cr, const Rect& rect, double radius, double lineWidth, const Color& colour,
                       CornerStyle style) {
    cairo_new_path(cr);
    // Insetting by half the line width puts the stroke's outer edge on rect; the radius shrinks
    // likewise and never goes below 0.
    addRoundedRectPath(cr, insetForStroke(rect, lineWidth), std::max(0.0, radius - lineWidth / 2), style);
    setSource(cr, colour);
    cairo_set_line_width(cr, lineWidth);
    cairo_stroke(cr);
}

void paintShadow(cairo_t* cr, const Rect& rect, double radius, double blur, double offsetY, const Color& colour) {
    if (blur <= 0) {
        fillRoundedRect(cr, {rect.x, rect.y + offsetY, rect.width, rect.height}, radius, colour);
        return;
    }
    // Rings are drawn largest first, each with the colour passed through opacity(1/6), so
    // overlapping rings build up toward the centre; ring i grows by blur * i / 6 and is shifted
    // down by blur / 4 beyond offsetY.
    constexpr int kRings = 6;
    Color ring = colour.opacity(1.0 / kRings);
    for (int i = kRings; i >= 1; --i) {
        double grow = blur * i / kRings;
        Rect r{rect.x - grow / 2, rect.y + offsetY - grow / 2 + blur / 4, rect.width + grow, rect.height + grow};
        fillRoundedRect(cr, r, radius + grow / 2, ring, CornerStyle::circular);
    }
}

std::array<double, 4> deviceBounds(cairo_t* cr, const Rect& rect) {
    double corners[4][2] = {{rect.x, rect.y},
                            {rect.x + rect.width, rect.y},
                            {rect.x, rect.y + rect.height},
                            {rect.x + rect.width, rect.y + rect.height}};
    // All four corners are transformed because a rotation can make any of them the extreme on
    // either axis.
    double left = HUGE_VAL, top = HUGE_VAL, right = -HUGE_VAL, bottom = -HUGE_VAL;
    for (auto& corner : corners) {
        cairo_user_to_device(cr, &corner[0], &corner[1]);
        left = std::min(left, corner[0]);
        top = std::min(top, corner[1]);
        right = std::max(right, corner[0]);
        bottom = std::max(bottom, corner[1]);
    }
    return {left, top, right, bottom};
}

void clipToWholePixels(cairo_t* cr, const Rect& rect) {
    const auto [left, top, right, bottom] = deviceBounds(cr, rect);
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    // The rectangle is laid in device pixels; Cairo keeps the clip in device space, so restoring
    // the matrix afterwards does not move it.
    cairo_identity_matrix(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, std::floor(left), std::floor(top), std::ceil(right) - std::floor(left),
                    std::ceil(bottom) - std::floor(top));
    cairo_clip(cr);
    cairo_set_matrix(cr, &matrix);
}

}  // namespace zentra::paint
