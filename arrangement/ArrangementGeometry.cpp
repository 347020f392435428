#include "arrangement/ArrangementGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numeric>
#include <tuple>

namespace displays {

namespace {

constexpr double kGreatest = std::numeric_limits<double>::max();
// Two coordinates of the snapping geometry count as equal below this distance.
constexpr double kSnapEpsilon = 1e-13;

bool nearlyEqual(double a, double b) { return std::abs(a - b) < kSnapEpsilon; }
bool inClosedRange(double v, double lo, double hi) {
    return (v >= lo || nearlyEqual(v, lo)) && (v <= hi || nearlyEqual(v, hi));
}

// One side of the border of a contact region: a horizontal (y fixed, x from lo to hi) or a
// vertical (x fixed, y from lo to hi) segment.
struct Segment {
    bool horizontal;
    double at;
    double lo;
    double hi;
};

std::array<Segment, 4> borderOf(double x1, double x2, double y1, double y2) {
    return {Segment{true, y1, x1, x2}, Segment{true, y2, x1, x2}, Segment{false, x1, y1, y2},
            Segment{false, x2, y1, y2}};
}

// The border of the region of origins at which a moving rectangle of `size` touches `tile`.
std::array<Segment, 4> contactBorder(JvSize size, const JvRect& tile) {
    return borderOf(minX(tile) - size.width, maxX(tile), minY(tile) - size.height, maxY(tile));
}

bool onSegment(const Segment& segment, JvPoint p) {
    return segment.horizontal ? nearlyEqual(p.y, segment.at) && inClosedRange(p.x, segment.lo, segment.hi)
                              : nearlyEqual(p.x, segment.at) && inClosedRange(p.y, segment.lo, segment.hi);
}

void addPoint(std::vector<JvPoint>& points, JvPoint p) {
    for (const auto& q : points) {
        if (nearlyEqual(q.x, p.x) && nearlyEqual(q.y, p.y)) return;
    }
    points.push_back(p);
}

// A value's rank in device order: negative values nearest to 0 first, then the others
// ascending, NaN last.
std::pair<int, double> deviceRank(double v) {
    if (std::isnan(v)) return {2, 0.0};
    if (v < 0) return {0, -v};
    return {1, v};
}

double weightedDistance(double dx, double dy) { return dy * dy + 0.25 * dx * dx; }

// The position along one side of a placed tile: the drag origin's coordinate, the nearest end
// of the side when the origin lies beyond it, or the first alignment within the threshold.
std::pair<double, bool> alongSide(double origin, double lowEnd, double highEnd, double lowEdge, double highEdgeLessSize,
                                  double threshold) {
    if (origin < lowEnd) return {lowEnd, false};
    if (origin > highEnd) return {highEnd, false};
    for (const double a : {lowEnd, highEnd, lowEdge, highEdgeLessSize}) {
        if (std::abs(origin - a) < threshold) return {a, true};
    }
    return {origin, false};
}

}  // namespace

bool isFinite(const JvRect& rect) {
    return std::isfinite(rect.origin.x) && std::isfinite(rect.origin.y) && std::isfinite(rect.size.width) &&
           std::isfinite(rect.size.height);
}

bool isFinite(const JvPoint& point) { return std::isfinite(point.x) && std::isfinite(point.y); }

JvRect offsetRect(const JvRect& rect, double dx, double dy) {
    return JvRectMake(rect.origin.x + dx, rect.origin.y + dy, rect.size.width, rect.size.height);
}

bool containsPoint(const JvRect& rect, JvPoint point) {
    return point.x >= minX(rect) && point.x < maxX(rect) && point.y >= minY(rect) && point.y < maxY(rect);
}

JvRect boundingRect(const std::vector<JvRect>& rects) {
    if (rects.empty()) return {};
    JvRect result = rects.front();
    double right = maxX(result);
    double bottom = maxY(result);
    for (const auto& r : rects) {
        if (minX(r) < result.origin.x) result.origin.x = minX(r);
        if (minY(r) < result.origin.y) result.origin.y = minY(r);
        if (maxX(r) > right) right = maxX(r);
        if (maxY(r) > bottom) bottom = maxY(r);
    }
    result.size = JvSize{right - result.origin.x, bottom - result.origin.y};
    return result;
}

double canvasAreaWidth(double shownWidth) {
    if (!std::isfinite(shownWidth)) return kCanvasWidth;
    return std::clamp(shownWidth, 1.0, kCanvasWidth);
}

std::optional<CanvasFit> fitIntoCanvas(const std::vector<JvRect>& screenRects, JvSize area) {
    if (screenRects.empty()) return std::nullopt;
    double lowX = kGreatest, lowY = kGreatest;
    double highX = -kGreatest, highY = -kGreatest, widest = -kGreatest, tallest = -kGreatest;
    double sumW = 0, sumH = 0;
    for (const auto& r : screenRects) {
        const double x = r.origin.x, y = r.origin.y, w = r.size.width, h = r.size.height;
        if (w > widest) widest = w;
        if (h > tallest) tallest = h;
        if (x < lowX) lowX = x;
        if (y < lowY) lowY = y;
        if (x + w > highX) highX = x + w;
        if (y + h > highY) highY = y + h;
        sumW += w;
        sumH += h;
    }
    const double sx = area.width / (sumW + widest);
    const double sy = area.height / (sumH + tallest);
    const double s = sx <= sy ? sx : (std::isnan(sy) ? sx : sy);
    CanvasFit fit;
    fit.scale = s + s;
    // Displays far apart span more than their sizes add up to: the scale then also fits the
    // box around them, so that no tile lies outside the canvas.
    if (const double boxWidth = highX - lowX; boxWidth > 0 && area.width / boxWidth < fit.scale)
        fit.scale = area.width / boxWidth;
    if (const double boxHeight = highY - lowY; boxHeight > 0 && area.height / boxHeight < fit.scale)
        fit.scale = area.height / boxHeight;
    fit.baseOffset =
        JvPoint{(area.width - (lowX + highX) * fit.scale) * 0.5, (area.height - (lowY + highY) * fit.scale) * 0.5};
    if (!std::isfinite(fit.scale) || !(fit.scale > 0) || !isFinite(fit.baseOffset)) return std::nullopt;
    return fit;
}

JvRect canvasRect(const CanvasFit& fit, const JvRect& screenRect) {
    return JvRectMake(screenRect.origin.x * fit.scale + fit.baseOffset.x,
                      screenRect.origin.y * fit.scale + fit.baseOffset.y, screenRect.size.width * fit.scale,
                      screenRect.size.height * fit.scale);
}

std::optional<double> displayCoordinate(double origin, double base, double drag, double scale) {
    const double value = std::round(((origin - base) + drag) / scale);
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

bool displayOrderBefore(const DisplayOrderKey& a, const DisplayOrderKey& b) {
    const auto magnitude = [](DisplayID id) {
        return static_cast<std::uint32_t>(std::llabs(static_cast<long long>(id)));
    };
    const std::uint32_t ma = magnitude(a.mirrorMasterDisplayID);
    const std::uint32_t mb = magnitude(b.mirrorMasterDisplayID);
    if (ma != mb) return ma > mb;
    return a.displayID < b.displayID;
}

bool deviceOrderBefore(const JvRect& a, const JvRect& b) {
    return std::tuple(deviceRank(minX(a)), deviceRank(minY(a))) < std::tuple(deviceRank(minX(b)), deviceRank(minY(b)));
}

CornerSet roundedCorners(const JvRect& r, const std::vector<JvRect>& others) {
    bool topLeft = true, topRight = true, bottomLeft = true, bottomRight = true;
    const auto within = [](double v, double lo, double hi) { return v >= lo && v <= hi; };
    for (const auto& s : others) {
        if ((minX(r) == maxX(s) && within(minY(r), minY(s), maxY(s))) ||
            (minY(r) == maxY(s) && within(minX(r), minX(s), maxX(s))))
            topLeft = false;
        if ((maxX(r) == minX(s) && within(minY(r), minY(s), maxY(s))) ||
            (minY(r) == maxY(s) && within(maxX(r), minX(s), maxX(s))))
            topRight = false;
        if ((minX(r) == maxX(s) && within(maxY(r), minY(s), maxY(s))) ||
            (maxY(r) == minY(s) && within(minX(r), minX(s), maxX(s))))
            bottomLeft = false;
        if ((maxX(r) == minX(s) && within(maxY(r), minY(s), maxY(s))) ||
            (maxY(r) == minY(s) && within(maxX(r), minX(s), maxX(s))))
            bottomRight = false;
    }
    if (topLeft && topRight && bottomLeft && bottomRight) return {CornerLocation::all};
    CornerSet corners;
    if (topLeft) corners.insert(CornerLocation::topLeft);
    if (topRight) corners.insert(CornerLocation::topRight);
    if (bottomLeft) corners.insert(CornerLocation::bottomLeft);
    if (bottomRight) corners.insert(CornerLocation::bottomRight);
    return corners;
}

JvPoint remoteDeviceGap(const JvRect& device, const std::vector<OffsetDisplay>& displays) {
    double dx = 0, dy = 0;
    for (const auto& [s, o] : displays) {
        if (minX(s) == maxX(device)) dx = o.x - kRemoteDeviceGap;
        if (maxX(s) == minX(device)) dx = o.x + kRemoteDeviceGap;
        if (maxY(s) == minY(device)) dy = o.y + kRemoteDeviceGap;
        if (minY(s) == maxY(device)) dy = o.y - kRemoteDeviceGap;
    }
    return JvPoint{dx, dy};
}

bool liesAlongBottom(const JvRect& q, const JvRect& t) {
    return minY(q) == maxY(t) && minX(q) < maxX(t) && minX(t) < maxX(q);
}

bool isValidSnapPosition(JvPoint p, JvSize size, const std::vector<JvRect>& placed) {
    enum { untouched, touching, blocked } state = untouched;
    const double w = size.width, h = size.height;
    for (const auto& e : placed) {
        const bool touches = std::abs(p.x - (minX(e) - w)) < kSnapEpsilon || std::abs(p.x - maxX(e)) < kSnapEpsilon ||
                             std::abs(p.y - (minY(e) - h)) < kSnapEpsilon || std::abs(p.y - maxY(e)) < kSnapEpsilon;
        if (touches) {
            if (state != blocked) state = touching;
        } else if (minX(e) - w <= p.x && p.x <= maxX(e) && minY(e) - h <= p.y && p.y <= maxY(e)) {
            state = blocked;
        }
    }
    return state == touching;
}

std::optional<std::pair<JvPoint, JvPoint>> cornerPositions(JvSize size, const JvRect& a, const JvRect& b) {
    // Every point of a contact border lies in its region's bounding box; regions whose boxes
    // lie apart by more than the tolerance share no side and no crossing.
    const double gap = 2 * kSnapEpsilon;
    const auto upright = [](JvSize s) { return s.width >= 0 && s.height >= 0; };
    if (upright(size) && upright(a.size) && upright(b.size) &&
        (minX(b) - size.width - maxX(a) > gap || minX(a) - size.width - maxX(b) > gap ||
         minY(b) - size.height - maxY(a) > gap || minY(a) - size.height - maxY(b) > gap)) {
        return std::nullopt;
    }
    const auto borderA = contactBorder(size, a);
    const auto borderB = contactBorder(size, b);
    std::vector<Segment> shared;
    std::vector<JvPoint> crossings;
    for (const auto& sa : borderA) {
        for (const auto& sb : borderB) {
            if (sa.horizontal == sb.horizontal) {
                if (!nearlyEqual(sa.at, sb.at)) continue;
                const double lo = std::max(sa.lo, sb.lo), hi = std::min(sa.hi, sb.hi);
                if (hi > lo && !nearlyEqual(hi, lo)) shared.push_back(Segment{sa.horizontal, sa.at, lo, hi});
                continue;
            }
            const Segment& h = sa.horizontal ? sa : sb;
            const Segment& v = sa.horizontal ? sb : sa;
            const JvPoint p{v.at, h.at};
            if (onSegment(h, p) && onSegment(v, p)) addPoint(crossings, p);
        }
    }
    std::vector<JvPoint> others;
    for (const auto& p : crossings) {
        if (std::none_of(shared.begin(), shared.end(), [&](const Segment& s) { return onSegment(s, p); })) {
            others.push_back(p);
        }
    }
    if (shared.empty()) {
        if (others.size() == 2) return std::pair{others[0], others[1]};
        return std::nullopt;
    }
    if (shared.size() != 1 || others.size() != 1) return std::nullopt;
    const Segment& s = shared.front();
    const JvPoint p = others.front();
    if (s.horizontal) {
        const double end = !nearlyEqual(s.lo, p.x) ? s.lo : s.hi;
        if (nearlyEqual(end, p.x)) return std::nullopt;
        return std::pair{p, JvPoint{end, s.at}};
    }
    const double end = !nearlyEqual(s.lo, p.y) ? s.lo : s.hi;
    if (nearlyEqual(end, p.y)) return std::nullopt;
    return std::pair{p, JvPoint{s.at, end}};
}

std::optional<JvPoint> snapPosition(const JvRect& moving, const std::vector<JvRect>& placed, double threshold) {
    const double x0 = moving.origin.x, y0 = moving.origin.y;
    const double w = moving.size.width, h = moving.size.height;
    const JvSize size = moving.size;
    double best = kGreatest;
    JvPoint bestPosition = moving.origin;
    const auto consider = [&](JvPoint p, double d) {
        if (d < best && isValidSnapPosition(p, size, placed)) {
            best = d;
            bestPosition = p;
        }
    };
    for (const auto& c : placed) {
        // Top, right, bottom, left.
        for (int side = 0; side < 4; ++side) {
            double x = 0, y = 0;
            bool aligned = false;
            if (side == 0 || side == 2) {
                y = side == 0 ? minY(c) - h : maxY(c);
                std::tie(x, aligned) = alongSide(x0, minX(c) - w, maxX(c), minX(c), maxX(c) - w, threshold);
            } else {
                x = side == 1 ? maxX(c) : minX(c) - w;
                std::tie(y, aligned) = alongSide(y0, minY(c) - h, maxY(c), minY(c), maxY(c) - h, threshold);
            }
            double d = weightedDistance(x - x0, y - y0);
            if (aligned) d = d * 9.0 / 10.0;
            consider(JvPoint{x, y}, d);
        }
    }
    for (const auto& a : placed) {
        for (const auto& b : placed) {
            auto positions = cornerPositions(size, a, b);
            if (!positions) positions = cornerPositions(size, b, a);
            if (!positions) continue;
            for (const JvPoint p : {positions->first, positions->second}) {
                const bool within = std::abs(p.x - x0) < threshold && std::abs(p.y - y0) < threshold;
                consider(p, within ? 0.0 : weightedDistance(p.x - x0, p.y - y0));
            }
        }
    }
    if (best == kGreatest) return std::nullopt;
    return bestPosition;
}

std::vector<std::size_t> readingOrder(const std::vector<JvRect>& rects) {
    // NaN sorts last, so the orders stay strict weak orders.
    const auto key = [](double v) { return std::isnan(v) ? std::numeric_limits<double>::infinity() : v; };
    std::vector<std::size_t> waiting(rects.size());
    std::iota(waiting.begin(), waiting.end(), std::size_t{0});
    std::ranges::stable_sort(waiting, [&](std::size_t a, std::size_t b) {
        return std::pair(key(minY(rects[a])), key(minX(rects[a]))) <
               std::pair(key(minY(rects[b])), key(minX(rects[b])));
    });
    std::vector<std::size_t> order;
    order.reserve(rects.size());
    while (!waiting.empty()) {
        const JvRect& first = rects[waiting.front()];
        std::vector<std::size_t> line, rest;
        for (const std::size_t index : waiting) {
            const double middle = minY(rects[index]) + rects[index].size.height / 2;
            (middle >= minY(first) && middle < maxY(first) ? line : rest).push_back(index);
        }
        // A tile of no height has no middle inside any extent: it makes a line of its own.
        if (line.empty()) {
            line.push_back(waiting.front());
            rest.erase(rest.begin());
        }
        std::ranges::stable_sort(
            line, [&](std::size_t a, std::size_t b) { return key(minX(rects[a])) < key(minX(rects[b])); });
        order.insert(order.end(), line.begin(), line.end());
        waiting = std::move(rest);
    }
    return order;
}

}  // namespace displays
