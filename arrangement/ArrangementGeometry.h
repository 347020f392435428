#pragma once

#include "core/Forward.h"

#include "platform/lattica/Geometry.h"

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <utility>
#include <vector>

// The arithmetic of the arrangement canvas: fitting the displays into the canvas area,
// the orders of tiles and devices, the corners a tile rounds, the gap of a linked device,
// the tablet placement rule and the snapping of a dragged tile. Pure functions; any thread.
namespace displays {

// The canvas area every layout fits the displays into, in canvas points; a canvas shown
// narrower than kCanvasWidth fits them into the width it has.
inline constexpr double kCanvasWidth = 490;
inline constexpr double kCanvasHeight = 145;
inline constexpr JvSize kCanvasArea{kCanvasWidth, kCanvasHeight};
// The area width of a canvas whose tiles have `shownWidth` points across: at most
// kCanvasWidth, at least one point; kCanvasWidth for a width that is not a finite number.
double canvasAreaWidth(double shownWidth);
// Gap, in canvas points, between a linked device and a display it touches.
inline constexpr double kRemoteDeviceGap = 10;
// Distance, in canvas points, within which a dragged tile aligns and fits into a notch.
inline constexpr double kSnapThreshold = 3.0;

inline double minX(const JvRect& r) { return r.origin.x; }
inline double minY(const JvRect& r) { return r.origin.y; }
inline double maxX(const JvRect& r) { return r.origin.x + r.size.width; }
inline double maxY(const JvRect& r) { return r.origin.y + r.size.height; }
bool isFinite(const JvRect& rect);
bool isFinite(const JvPoint& point);
JvRect offsetRect(const JvRect& rect, double dx, double dy);
// Half-open containment: the minimum edges belong to the rectangle, the maximum edges not.
bool containsPoint(const JvRect& rect, JvPoint point);
// The smallest rectangle holding every rectangle of a non-empty list; zero for an empty one.
JvRect boundingRect(const std::vector<JvRect>& rects);

// How the displays sit on the canvas: canvas points per display point and the canvas
// position of the global display point (0, 0).
struct CanvasFit {
    double scale = 0.125;
    JvPoint baseOffset;
    friend bool operator==(const CanvasFit&, const CanvasFit&) = default;
};
// Fits the displays' rectangles into the canvas `area`, by their sizes and, for displays far
// apart, by the box around them, and centres that bounding box. None
// for an empty list and whenever the scale or the offset would not be finite and positive
// (a NaN size, displays of zero size): the caller keeps its previous layout then.
std::optional<CanvasFit> fitIntoCanvas(const std::vector<JvRect>& screenRects, JvSize area = kCanvasArea);
JvRect canvasRect(const CanvasFit& fit, const JvRect& screenRect);
// A canvas coordinate, moved by a drag, back in display points:
// round(((origin - base) + drag) / scale), halves away from zero. None when the result is not
// finite, so NaN never reaches an integer.
std::optional<double> displayCoordinate(double origin, double base, double drag, double scale);

// Display order: every display that mirrors another comes first, by the larger absolute
// source ID (as unsigned 32-bit numbers), then by ascending display ID.
struct DisplayOrderKey {
    DisplayID displayID = 0;
    DisplayID mirrorMasterDisplayID = 0;
};
bool displayOrderBefore(const DisplayOrderKey& a, const DisplayOrderKey& b);

// Device order of two device rectangles (global display points): by minX, or by minY when the
// minX values are equal; negative values first, nearest to 0 first, then the others
// ascending. A NaN coordinate sorts last, so the order stays a strict weak order.
bool deviceOrderBefore(const JvRect& a, const JvRect& b);

// Reading order of tiles (canvas rectangles): line by line from the top, each line left to
// right. A line is the tiles whose vertical middle lies within the extent of the topmost
// tile not yet placed (the leftmost of equals); ties keep the given order. Indices into
// `rects`.
std::vector<std::size_t> readingOrder(const std::vector<JvRect>& rects);

// The corner names of a tile; `all` stands for the four corners at once.
enum class CornerLocation : std::uint8_t { bottomLeft, bottomRight, topLeft, topRight, all };
using CornerSet = std::set<CornerLocation>;
// The corners of `rect` that touch none of `others` (rectangles of the same device):
// `all` when all four are free.
CornerSet roundedCorners(const JvRect& rect, const std::vector<JvRect>& others);

// The gap of a linked device at `device` (global display points) against displays it may
// touch, each with its device's offset (canvas points; zero for this computer's displays):
// 10 points away from each touching edge, a later display overwriting an earlier one.
// Only edge lines are compared, exactly; but a device between two displays it shares edges
// with, on both sides along an axis, takes no gap along that axis, and one that shares edges
// on one side only takes its gap along that axis from the displays it shares them with.
struct OffsetDisplay {
    JvRect screenRect;
    JvPoint deviceOffset;
};
JvPoint remoteDeviceGap(const JvRect& device, const std::vector<OffsetDisplay>& displays);

// The gap `gap` of a linked device whose tile is at `device` (canvas points), kept along each
// axis only where there is room for it: drawn off along an axis, the tile would cover a tile of
// `others` it does not cover where it is, and that axis keeps no gap; drawn off along both, it
// would cover one at a corner, and neither keeps one.
JvPoint gapWithRoom(const JvRect& device, JvPoint gap, const std::vector<JvRect>& others);

// Whether q lies along the bottom edge of t: q.minY == t.maxY and they overlap horizontally.
bool liesAlongBottom(const JvRect& q, const JvRect& t);

// Snapping of a moving rectangle of `size` at `origin` against placed tiles (canvas points).
// A position is valid when it lies on a line of at least one placed tile and overlaps none.
bool isValidSnapPosition(JvPoint position, JvSize size, const std::vector<JvRect>& placed);
// The notch positions for a moving rectangle of `size` between tiles a and b (see the .cpp).
std::optional<std::pair<JvPoint, JvPoint>> cornerPositions(JvSize size, const JvRect& a, const JvRect& b);
// The best valid position near `moving` within the placed tiles, or none when nothing is
// valid. Edge candidates weigh a vertical offset four times a horizontal one, an aligned
// edge nine tenths; a valid notch within the threshold on both axes wins outright. Among
// equally near candidates the first met wins: the edges tile by tile (top, right, bottom,
// left), then the notches pair by pair.
std::optional<JvPoint> snapPosition(const JvRect& moving, const std::vector<JvRect>& placed,
                                    double threshold = kSnapThreshold);

// A snapped position where the moving rectangle of `size` meets the placed tiles at corners
// only is not one the window server keeps: it moves a display that shares no edge. Such a
// position moves by `overlap` along one axis, into an edge it then shares with a tile whose
// corner it meets, whichever way overlaps no tile and lies nearer `toward` (the place asked
// for). A position that shares an edge, or touches nothing, is answered as it is, and so is
// one that cannot move either way.
JvPoint withSharedEdge(JvPoint position, JvSize size, const std::vector<JvRect>& placed, double overlap,
                       JvPoint toward);

// The same snapping for a rectangle of one size against placed tiles that stay put, as through
// one drag: what depends on them alone is worked out once, when the index is made (which pairs
// of tiles lie near enough to make a notch, the notches, which of them are free), and what
// blocks each side of a tile when first asked. Each position asked for then costs one pass
// over the tiles' edges and the free notches, and the validity tests of the candidates nearer
// than the first valid one. Answers exactly what snapPosition answers. It fills in what it
// works out lazily even through const calls: one thread at a time.
class SnapIndex {
public:
    SnapIndex(JvSize size, std::vector<JvRect> placed);

    JvSize size() const { return _size; }
    const std::vector<JvRect>& placed() const { return _placed; }
    // Whether the index was made for exactly these (bit for bit: -0 is not 0, NaN is NaN).
    bool matches(JvSize size, const std::vector<JvRect>& placed) const;
    // snapPosition for the rectangle at `origin`.
    std::optional<JvPoint> snap(JvPoint origin, double threshold = kSnapThreshold) const;

private:
    // What blocks the positions on one side of a tile, on the line the side's candidates lie
    // on: the tiles whose contact regions the line crosses without running along their
    // border, and whether they block every position a candidate on it can take.
    struct SideLine {
        bool known = false;
        bool blockedThroughout = false;
        std::vector<std::uint32_t> across;
    };
    // Side `side` (top, right, bottom, left) of tile `tile`, worked out when first asked.
    const SideLine& sideLine(std::size_t tile, int side) const;
    // Whether `position`, a candidate on that side, is valid.
    bool isValidOnSide(std::size_t tile, int side, JvPoint position) const;

    JvSize _size;
    std::vector<JvRect> _placed;
    // The valid notch positions, in the order the pairs of tiles are met.
    std::vector<JvPoint> _notches;
    // Every number finite: a position on a tile's side then touches that tile, and only the
    // tiles across the side's line can block it.
    bool _finite = false;
    // Four per tile, each worked out when first asked.
    mutable std::vector<SideLine> _sideLines;
};

}  // namespace displays
