/*
 * Builds outlines from rectangles, rounded rectangles and ellipses as move, line, cubic-curve and
 * close elements, and answers bounds and hit tests by first flattening the path into polygons.
 * flatten turns each curve into 16 segments and each arc into 24, starting a new polygon at every
 * MoveTo. bounds and contains both work on those polygons alone, so control points never enter
 * their answers. Shape::pathIn chooses the builder for a shape's kind and sizes it to the given
 * box.
 */
#include "platform/zentra/core/Shape.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zentra {

namespace {

// Control-point share of a quarter circle drawn with one cubic curve.
constexpr double kKappa = 0.5522847498;
// A continuous corner starts this many radii from the corner and ends in a flatter curve,
// so the straight edge flows into the bend without a visible kink.
constexpr double kContinuousExtent = 1.28195;

// Samples curves at t = 1/16 … 1 and arcs at 24 equal angle steps. A line or curve that comes
// before any MoveTo opens a polygon at (0, 0); an arc opens one at its own start.
void flatten(const Path& path, std::vector<std::vector<Point>>& polygons) {
    Point current;
    auto startPolygon = [&](Point p) { polygons.push_back({p}); };
    for (const auto& element : path.elements()) {
        if (auto* m = std::get_if<Path::MoveTo>(&element)) {
            current = m->to;
            startPolygon(current);
        } else if (auto* l = std::get_if<Path::LineTo>(&element)) {
            if (polygons.empty()) startPolygon(current);
            current = l->to;
            polygons.back().push_back(current);
        } else if (auto* c = std::get_if<Path::CurveTo>(&element)) {
            if (polygons.empty()) startPolygon(current);
            const Point p0 = current;
            for (int i = 1; i <= 16; ++i) {
                const double t = i / 16.0, u = 1 - t;
                const double a = u * u * u, b = 3 * u * u * t, d = 3 * u * t * t, e = t * t * t;
                polygons.back().push_back({a * p0.x + b * c->control1.x + d * c->control2.x + e * c->to.x,
                                           a * p0.y + b * c->control1.y + d * c->control2.y + e * c->to.y});
            }
            current = c->to;
        } else if (auto* arc = std::get_if<Path::Arc>(&element)) {
            // Forces the sweep's sign to match the direction: clockwise from 3π/2 to 0 gives −3π/2
            // + 2π = π/2, a quarter turn; counter-clockwise always leaves it zero or negative.
            double sweep = arc->endAngle - arc->startAngle;
            if (arc->clockwise && sweep < 0) sweep += 2 * std::numbers::pi;
            if (!arc->clockwise && sweep > 0) sweep -= 2 * std::numbers::pi;
            const Point start{arc->center.x + arc->radius * std::cos(arc->startAngle),
                              arc->center.y + arc->radius * std::sin(arc->startAngle)};
            // The arc's start joins the open polygon with a straight edge from the current point.
            if (polygons.empty())
                startPolygon(start);
            else
                polygons.back().push_back(start);
            for (int i = 1; i <= 24; ++i) {
                const double angle = arc->startAngle + sweep * i / 24.0;
                current = {arc->center.x + arc->radius * std::cos(angle),
                           arc->center.y + arc->radius * std::sin(angle)};
                polygons.back().push_back(current);
            }
        } else if (std::holds_alternative<Path::Close>(element)) {
            // Close adds no point, since contains wraps each polygon's last point back to its
            // first anyway; it only moves the current point back to that first point.
            if (!polygons.empty() && !polygons.back().empty()) current = polygons.back().front();
        }
    }
}

}  // namespace

void Path::addRect(const Rect& rect) {
    move({rect.minX(), rect.minY()});
    line({rect.maxX(), rect.minY()});
    line({rect.maxX(), rect.maxY()});
    line({rect.minX(), rect.maxY()});
    close();
}

void Path::addRoundedRect(const Rect& rect, double radius, bool continuous) {
    // Caps the radius at half the shorter side so opposite corners still meet: a 100×40 rect with
    // radius 30 uses 20, and zero or a negative radius falls back to a plain rectangle.
    const double limit = std::min(rect.width, rect.height) / 2;
    radius = std::clamp(radius, 0.0, limit);
    if (radius <= 0) return addRect(rect);
    // Continuous corners reach further along the edges; clamp so both ends still meet.
    const double extent = continuous ? std::min(radius * kContinuousExtent, limit) : radius;
    const double k = continuous ? 0.5 * extent / kContinuousExtent + 0.0 : kKappa * radius;
    // Each corner curve's two controls sit `handle` from the corner along its two edges; for
    // circular corners that is kKappa·radius from the curve's own ends.
    const double handle = continuous ? extent - k * 0.9 : radius - k;
    const double l = rect.minX(), t = rect.minY(), r = rect.maxX(), b = rect.maxY();
    // Starts just after the top-left corner and runs clockwise on screen: top edge, top-right
    // corner, right edge, and so on, closing back at the start.
    move({l + extent, t});
    line({r - extent, t});
    curve({r - handle, t}, {r, t + handle}, {r, t + extent});
    line({r, b - extent});
    curve({r, b - handle}, {r - handle, b}, {r - extent, b});
    line({l + extent, b});
    curve({l + handle, b}, {l, b - handle}, {l, b - extent});
    line({l, t + extent});
    curve({l, t + handle}, {l + handle, t}, {l + extent, t});
    close();
}

void Path::addEllipse(const Rect& rect) {
    const double rx = rect.width / 2, ry = rect.height / 2, cx = rect.midX(), cy = rect.midY();
    // Four quarter curves run from the rightmost point through the bottom, left and top (y grows
    // downward); each control is offset from its end point by kKappa times that axis's radius.
    const double kx = kKappa * rx, ky = kKappa * ry;
    move({cx + rx, cy});
    curve({cx + rx, cy + ky}, {cx + kx, cy + ry}, {cx, cy + ry});
    curve({cx - kx, cy + ry}, {cx - rx, cy + ky}, {cx - rx, cy});
    curve({cx - rx, cy - ky}, {cx - kx, cy - ry}, {cx, cy - ry});
    curve({cx + kx, cy - ry}, {cx + rx, cy - ky}, {cx + rx, cy});
    close();
}

// Shifts every point, control point and arc centre by the same amount; arc radii and angles stay
// as they are.
Path Path::offsetBy(double dx, double dy) const {
    Path moved;
    const Point d{dx, dy};
    for (const auto& element : _elements) {
        std::visit(
            [&](const auto& e) {
                using E = std::decay_t<decltype(e)>;
                if constexpr (std::is_same_v<E, MoveTo>)
                    moved.move(e.to + d);
                else if constexpr (std::is_same_v<E, LineTo>)
                    moved.line(e.to + d);
                else if constexpr (std::is_same_v<E, CurveTo>)
                    moved.curve(e.control1 + d, e.control2 + d, e.to + d);
                else if constexpr (std::is_same_v<E, Arc>)
                    moved.arc(e.center + d, e.radius, e.startAngle, e.endAngle, e.clockwise);
                else
                    moved.close();
            },
            element);
    }
    return moved;
}

Rect Path::bounds() const {
    std::vector<std::vector<Point>> polygons;
    flatten(*this, polygons);
    // With no points at all, the loop never runs and the result is the zero rect at the origin.
    bool any = false;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (const auto& polygon : polygons) {
        for (const auto& p : polygon) {
            if (!any) {
                minX = maxX = p.x;
                minY = maxY = p.y;
                any = true;
            }
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

bool Path::contains(Point point) const {
    std::vector<std::vector<Point>> polygons;
    flatten(*this, polygons);
    // Non-zero winding: an edge whose y passes from at or below point.y to above it, with cross >
    // 0, adds one; the opposite crossing with cross < 0 subtracts one. The index wrap closes every
    // polygon.
    int winding = 0;
    for (const auto& polygon : polygons) {
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            const Point a = polygon[i], b = polygon[(i + 1) % polygon.size()];
            const double cross = (b.x - a.x) * (point.y - a.y) - (point.x - a.x) * (b.y - a.y);
            if (a.y <= point.y) {
                if (b.y > point.y && cross > 0) ++winding;
            } else if (b.y <= point.y && cross < 0) {
                --winding;
            }
        }
    }
    return winding != 0;
}

Path Shape::pathIn(const Rect& rect) const {
    Path path;
    switch (kind) {
        case Kind::rectangle: path.addRect(rect); break;
        case Kind::roundedRectangle:
            path.addRoundedRect(rect, cornerRadius, cornerStyle == CornerStyle::continuous);
            break;
        // Half the shorter side as radius makes the short ends semicircles.
        case Kind::capsule: path.addRoundedRect(rect, std::min(rect.width, rect.height) / 2, false); break;
        case Kind::circle: {
            // The shorter side is the diameter, centred in rect.
            const double d = std::min(rect.width, rect.height);
            path.addEllipse({rect.midX() - d / 2, rect.midY() - d / 2, d, d});
            break;
        }
        case Kind::ellipse: path.addEllipse(rect); break;
        // A custom path is only moved to the box's origin, never scaled.
        case Kind::custom: return customPath.offsetBy(rect.x, rect.y);
    }
    return path;
}

}  // namespace zentra
