#include "arrangement/ArrangementGeometry.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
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

// A list of at most the sixteen meetings of two borders' sides, kept in place: notches are
// looked for between many pairs of tiles, and none of them allocates.
template <typename T>
class SideList {
public:
    void push_back(const T& value) { _items[_size++] = value; }
    std::size_t size() const { return _size; }
    bool empty() const { return _size == 0; }
    const T* begin() const { return _items.data(); }
    const T* end() const { return _items.data() + _size; }
    const T& operator[](std::size_t i) const { return _items[i]; }
    const T& front() const { return _items[0]; }

private:
    std::array<T, 16> _items{};
    std::size_t _size = 0;
};

void addPoint(SideList<JvPoint>& points, JvPoint p) {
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
    // A device held between two displays it shares edges with, on both sides along an axis,
    // has no room for a gap there: drawn off either one it would cover the other. One that
    // shares edges on one side only takes the gap of the displays it shares them with: a
    // display whose edge line alone meets the device's other side (at a corner, or farther
    // along) would draw it over them.
    // A display whose edge line meets the device's but that lies apart from it along that
    // line, not even meeting it at a corner, does not touch it and gives no gap: drawn off
    // such a display, the device would stand away from where it is and could cover another.
    const auto besideX = [&](const JvRect& s) { return minY(s) < maxY(device) && minY(device) < maxY(s); };
    const auto besideY = [&](const JvRect& s) { return minX(s) < maxX(device) && minX(device) < maxX(s); };
    const auto touchesX = [&](const JvRect& s) { return minY(s) <= maxY(device) && minY(device) <= maxY(s); };
    const auto touchesY = [&](const JvRect& s) { return minX(s) <= maxX(device) && minX(device) <= maxX(s); };
    bool left = false, right = false, above = false, below = false;
    double sharedX = 0, sharedY = 0;
    for (const auto& [s, o] : displays) {
        if (minX(s) == maxX(device) && touchesX(s)) {
            dx = o.x - kRemoteDeviceGap;
            if (besideX(s)) {
                right = true;
                sharedX = dx;
            }
        }
        if (maxX(s) == minX(device) && touchesX(s)) {
            dx = o.x + kRemoteDeviceGap;
            if (besideX(s)) {
                left = true;
                sharedX = dx;
            }
        }
        if (maxY(s) == minY(device) && touchesY(s)) {
            dy = o.y + kRemoteDeviceGap;
            if (besideY(s)) {
                above = true;
                sharedY = dy;
            }
        }
        if (minY(s) == maxY(device) && touchesY(s)) {
            dy = o.y - kRemoteDeviceGap;
            if (besideY(s)) {
                below = true;
                sharedY = dy;
            }
        }
    }
    if (left && right) {
        dx = 0;
    } else if (left || right) {
        dx = sharedX;
    }
    if (above && below) {
        dy = 0;
    } else if (above || below) {
        dy = sharedY;
    }
    return JvPoint{dx, dy};
}

JvPoint gapWithRoom(const JvRect& device, JvPoint gap, const std::vector<JvRect>& others) {
    // Tiles that only touch, or overlap by less than the canvas's rounding, do not cover.
    constexpr double kSlack = 0.01;
    const auto covers = [](const JvRect& a, const JvRect& b) {
        return minX(a) < maxX(b) - kSlack && minX(b) < maxX(a) - kSlack && minY(a) < maxY(b) - kSlack &&
               minY(b) < maxY(a) - kSlack;
    };
    const auto coversAnotherWhenShifted = [&](double dx, double dy) {
        const JvRect shifted = offsetRect(device, dx, dy);
        for (const auto& other : others) {
            if (covers(shifted, other) && !covers(device, other)) return true;
        }
        return false;
    };
    if (gap.x != 0 && coversAnotherWhenShifted(gap.x, 0)) gap.x = 0;
    if (gap.y != 0 && coversAnotherWhenShifted(0, gap.y)) gap.y = 0;
    if (gap.x != 0 && gap.y != 0 && coversAnotherWhenShifted(gap.x, gap.y)) return JvPoint{};
    return gap;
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

namespace {

double sharedLength(double a0, double a1, double b0, double b1) { return std::min(a1, b1) - std::max(a0, b0); }

bool sharesEdge(const JvRect& m, const JvRect& e) {
    const bool beside = std::abs(maxX(m) - minX(e)) < kSnapEpsilon || std::abs(minX(m) - maxX(e)) < kSnapEpsilon;
    const bool above = std::abs(maxY(m) - minY(e)) < kSnapEpsilon || std::abs(minY(m) - maxY(e)) < kSnapEpsilon;
    return (beside && sharedLength(minY(m), maxY(m), minY(e), maxY(e)) > kSnapEpsilon) ||
           (above && sharedLength(minX(m), maxX(m), minX(e), maxX(e)) > kSnapEpsilon);
}

bool overlapsAny(const JvRect& m, const std::vector<JvRect>& placed) {
    return std::any_of(placed.begin(), placed.end(), [&](const JvRect& e) {
        return sharedLength(minX(m), maxX(m), minX(e), maxX(e)) > kSnapEpsilon &&
               sharedLength(minY(m), maxY(m), minY(e), maxY(e)) > kSnapEpsilon;
    });
}

}  // namespace

JvPoint withSharedEdge(JvPoint position, JvSize size, const std::vector<JvRect>& placed, double overlap,
                       JvPoint toward) {
    const JvRect moving{position, size};
    if (!(overlap > 0) || !isFinite(moving) ||
        std::any_of(placed.begin(), placed.end(), [&](const JvRect& e) { return sharesEdge(moving, e); })) {
        return position;
    }
    std::optional<JvPoint> best;
    double bestDistance = std::numeric_limits<double>::infinity();
    const auto consider = [&](JvPoint candidate) {
        const JvRect moved{candidate, size};
        if (overlapsAny(moved, placed)) return;
        const double dx = candidate.x - toward.x, dy = candidate.y - toward.y;
        const double distance = dy * dy + 0.25 * dx * dx;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = candidate;
        }
    };
    for (const auto& e : placed) {
        const bool left = std::abs(maxX(moving) - minX(e)) < kSnapEpsilon;
        const bool right = std::abs(minX(moving) - maxX(e)) < kSnapEpsilon;
        const bool up = std::abs(maxY(moving) - minY(e)) < kSnapEpsilon;
        const bool down = std::abs(minY(moving) - maxY(e)) < kSnapEpsilon;
        if (!(left || right) || !(up || down)) continue;
        // Along the row: over or under the tile by `overlap`; along the column: beside it.
        consider({position.x + (left ? overlap : -overlap), position.y});
        consider({position.x, position.y + (up ? overlap : -overlap)});
    }
    return best.value_or(position);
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
    SideList<Segment> shared;
    SideList<JvPoint> crossings;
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
    SideList<JvPoint> others;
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
    return SnapIndex(moving.size, placed).snap(moving.origin, threshold);
}

namespace {

bool sameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

bool sameBits(const JvRect& a, const JvRect& b) {
    return sameBits(a.origin.x, b.origin.x) && sameBits(a.origin.y, b.origin.y) &&
           sameBits(a.size.width, b.size.width) && sameBits(a.size.height, b.size.height);
}

bool upright(JvSize s) { return s.width >= 0 && s.height >= 0; }

// The ordered pairs (a, b) of tiles for which cornerPositions may find a notch, in the order
// of a scan over every pair: where cornerPositions' own test rules a pair out by the bounding
// boxes of the contact regions (finite upright rectangles), the pair is left out. The others
// are found by sweeping the regions in order of their left edges, so that a pair is looked at
// only when the regions lie near along x.
std::vector<std::pair<std::uint32_t, std::uint32_t>> notchPairs(JvSize size, const std::vector<JvRect>& placed) {
    const auto n = static_cast<std::uint32_t>(placed.size());
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
    const bool sweepable =
        upright(size) && std::isfinite(size.width) && std::isfinite(size.height) &&
        std::all_of(placed.begin(), placed.end(), [](const JvRect& r) { return upright(r.size) && isFinite(r); });
    if (!sweepable) {
        pairs.reserve(std::size_t(n) * n);
        for (std::uint32_t a = 0; a < n; ++a) {
            for (std::uint32_t b = 0; b < n; ++b) pairs.emplace_back(a, b);
        }
        return pairs;
    }
    // The same expressions as cornerPositions' test, so that the sweep leaves out exactly the
    // pairs it rules out: a region's left end is minX - width, its right end maxX.
    const double gap = 2 * kSnapEpsilon;
    const auto left = [&](std::uint32_t i) { return minX(placed[i]) - size.width; };
    std::vector<std::uint32_t> byLeft(n);
    std::iota(byLeft.begin(), byLeft.end(), std::uint32_t{0});
    std::ranges::sort(byLeft, [&](std::uint32_t a, std::uint32_t b) { return left(a) < left(b); });
    for (std::uint32_t a = 0; a < n; ++a) pairs.emplace_back(a, a);
    for (std::size_t i = 0; i < byLeft.size(); ++i) {
        const JvRect& a = placed[byLeft[i]];
        for (std::size_t j = i + 1; j < byLeft.size(); ++j) {
            const JvRect& b = placed[byLeft[j]];
            // Regions further right lie further away still: the difference only grows.
            if (minX(b) - size.width - maxX(a) > gap) break;
            // b's region does not start left of a's, so a's cannot lie right of b's.
            if (minY(b) - size.height - maxY(a) > gap || minY(a) - size.height - maxY(b) > gap) continue;
            pairs.emplace_back(byLeft[i], byLeft[j]);
            pairs.emplace_back(byLeft[j], byLeft[i]);
        }
    }
    std::ranges::sort(pairs);
    return pairs;
}

}  // namespace

SnapIndex::SnapIndex(JvSize size, std::vector<JvRect> placed)
    : _size(size),
      _placed(std::move(placed)),
      _finite(std::isfinite(size.width) && std::isfinite(size.height) &&
              std::all_of(_placed.begin(), _placed.end(), [](const JvRect& r) { return isFinite(r); })),
      _sideLines(_placed.size() * 4) {
    for (const auto& [a, b] : notchPairs(_size, _placed)) {
        auto positions = cornerPositions(_size, _placed[a], _placed[b]);
        if (!positions) positions = cornerPositions(_size, _placed[b], _placed[a]);
        if (!positions) continue;
        // Whether a notch is free does not depend on where the rectangle is dragged from.
        for (const JvPoint p : {positions->first, positions->second}) {
            if (isValidSnapPosition(p, _size, _placed)) _notches.push_back(p);
        }
    }
}

bool SnapIndex::matches(JvSize size, const std::vector<JvRect>& placed) const {
    return sameBits(size.width, _size.width) && sameBits(size.height, _size.height) &&
           std::ranges::equal(placed, _placed, [](const JvRect& a, const JvRect& b) { return sameBits(a, b); });
}

const SnapIndex::SideLine& SnapIndex::sideLine(std::size_t tile, int side) const {
    SideLine& line = _sideLines[tile * 4 + std::size_t(side)];
    if (line.known) return line;
    line.known = true;
    // The line and the stretch of it a candidate takes, as snap() works them out: a
    // horizontal line at y, x from the side's low end to its high end or at an alignment.
    const double w = _size.width, h = _size.height;
    const JvRect& c = _placed[tile];
    const bool horizontal = side == 0 || side == 2;
    const double at = horizontal ? (side == 0 ? minY(c) - h : maxY(c)) : (side == 1 ? maxX(c) : minX(c) - w);
    const double ends[] = {horizontal ? minX(c) - w : minY(c) - h, horizontal ? maxX(c) : maxY(c),
                           horizontal ? minX(c) : minY(c), horizontal ? maxX(c) - w : maxY(c) - h};
    const double from = *std::min_element(std::begin(ends), std::end(ends));
    const double to = *std::max_element(std::begin(ends), std::end(ends));
    // Where each tile across the line blocks it for certain: its contact region's extent along
    // the line, shrunk at both ends by far more than the tolerance and the rounding, so that
    // a position inside is neither at its border nor outside it.
    std::vector<std::pair<double, double>> blocking;
    for (std::uint32_t i = 0; i < _placed.size(); ++i) {
        const JvRect& e = _placed[i];
        const double lowLine = horizontal ? minY(e) - h : minX(e) - w, highLine = horizontal ? maxY(e) : maxX(e);
        const bool along = std::abs(at - lowLine) < kSnapEpsilon || std::abs(at - highLine) < kSnapEpsilon;
        if (along || !(lowLine <= at && at <= highLine)) continue;
        line.across.push_back(i);
        const double lo = horizontal ? minX(e) - w : minY(e) - h, hi = horizontal ? maxX(e) : maxY(e);
        const double margin = 1e-9 * std::max({1.0, std::abs(lo), std::abs(hi)});
        if (lo + margin <= hi - margin) blocking.emplace_back(lo + margin, hi - margin);
    }
    std::ranges::sort(blocking);
    double reached = from;
    bool covered = !blocking.empty() && blocking.front().first <= from;
    for (const auto& [lo, hi] : blocking) {
        if (!covered || reached >= to) break;
        if (lo > reached) covered = false;
        reached = std::max(reached, hi);
    }
    line.blockedThroughout = covered && reached >= to;
    return line;
}

bool SnapIndex::isValidOnSide(std::size_t tile, int side, JvPoint p) const {
    if (!_finite) return isValidSnapPosition(p, _size, _placed);
    // The same tests as isValidSnapPosition, split by the line the position lies on: the tile
    // itself touches it, a tile whose contact border runs along the line touches it wherever
    // it lies on it, and any other tile blocks it where its contact region holds it.
    const double w = _size.width, h = _size.height;
    const bool horizontal = side == 0 || side == 2;
    for (const std::uint32_t i : sideLine(tile, side).across) {
        const JvRect& e = _placed[i];
        const bool blocks = horizontal
                                ? !(std::abs(p.x - (minX(e) - w)) < kSnapEpsilon) &&
                                      !(std::abs(p.x - maxX(e)) < kSnapEpsilon) && minX(e) - w <= p.x && p.x <= maxX(e)
                                : !(std::abs(p.y - (minY(e) - h)) < kSnapEpsilon) &&
                                      !(std::abs(p.y - maxY(e)) < kSnapEpsilon) && minY(e) - h <= p.y && p.y <= maxY(e);
        if (blocks) return false;
    }
    return true;
}

std::optional<JvPoint> SnapIndex::snap(JvPoint origin, double threshold) const {
    const double x0 = origin.x, y0 = origin.y;
    const double w = _size.width, h = _size.height;
    // The nearest free notch, the first of equals. Every edge comes before every notch, so an
    // edge candidate as near wins over it.
    double nearestNotch = kGreatest;
    JvPoint notch;
    for (const JvPoint p : _notches) {
        const bool within = std::abs(p.x - x0) < threshold && std::abs(p.y - y0) < threshold;
        const double d = within ? 0.0 : weightedDistance(p.x - x0, p.y - y0);
        if (d < nearestNotch) {
            nearestNotch = d;
            notch = p;
        }
    }
    struct Candidate {
        double d;
        std::size_t order;
        JvPoint position;
    };
    std::vector<Candidate> edges;
    edges.reserve(_placed.size() * 4);
    for (std::size_t i = 0; i < _placed.size(); ++i) {
        const JvRect& c = _placed[i];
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
            // A side blocked all along has no valid candidate.
            if (_finite && sideLine(i, side).blockedThroughout) continue;
            double d = weightedDistance(x - x0, y - y0);
            if (aligned) d = d * 9.0 / 10.0;
            // A candidate no nearer than kGreatest (or NaN) is never taken.
            if (nearestNotch < kGreatest ? d <= nearestNotch : d < kGreatest) {
                edges.push_back(Candidate{d, i * 4 + std::size_t(side), JvPoint{x, y}});
            }
        }
    }
    // The nearest valid edge, the first of equals: candidates are tested nearest first.
    const auto later = [](const Candidate& a, const Candidate& b) {
        return a.d != b.d ? a.d > b.d : a.order > b.order;
    };
    std::ranges::make_heap(edges, later);
    while (!edges.empty()) {
        std::ranges::pop_heap(edges, later);
        const Candidate& nearest = edges.back();
        if (isValidOnSide(nearest.order / 4, int(nearest.order % 4), nearest.position)) return nearest.position;
        edges.pop_back();
    }
    if (nearestNotch < kGreatest) return notch;
    return std::nullopt;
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
