/*
 * Plain value types for geometry: points, sizes, rectangles, insets, edge sets, alignments, unit
 * points and size proposals. None of them holds any state beyond its fields. Along and across read
 * one axis of a size or proposal, and makeSize and makeProposal rebuild one from those two values,
 * so `makeSize(along(s, a), across(s, a), a)` gives back `s` on either axis.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

// Plain geometry values of the toolkit, in points, y downward from the window's top-left
// corner. Layout, painting, hit testing and the test driver all share them. Values only:
// any executor.
namespace zentra {

// Used by ProposedSize::infinity() to ask for a child's maximum size.
inline constexpr double kInfinity = std::numeric_limits<double>::infinity();

struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
    friend Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
    friend Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
};

struct Size {
    double width = 0;
    double height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double minX() const { return x; }
    double minY() const { return y; }
    double maxX() const { return x + width; }
    double maxY() const { return y + height; }
    double midX() const { return x + width / 2; }
    double midY() const { return y + height / 2; }
    Point origin() const { return {x, y}; }
    Size size() const { return {width, height}; }
    Point center() const { return {midX(), midY()}; }
    // Negative widths or heights count as empty, just as zero ones do.
    bool isEmpty() const { return width <= 0 || height <= 0; }
    // Half-open: Rect{0, 0, 10, 10} contains (0, 0) but not (10, 5), so rectangles that touch each
    // other never both contain a point on their shared edge.
    bool contains(Point p) const { return p.x >= x && p.x < maxX() && p.y >= y && p.y < maxY(); }
    Rect offsetBy(double dx, double dy) const { return {x + dx, y + dy, width, height}; }
    Rect intersection(const Rect& other) const {
        const double left = std::max(x, other.x), top = std::max(y, other.y);
        const double right = std::min(maxX(), other.maxX()), bottom = std::min(maxY(), other.maxY());
        // Disjoint rectangles give a zero-size rect at the overlap's would-be corner: {0,0,10,10}
        // with {20,0,5,5} gives {20, 0, 0, 0}.
        if (right <= left || bottom <= top) return {left, top, 0, 0};
        return {left, top, right - left, bottom - top};
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct EdgeInsets {
    double top = 0;
    double leading = 0;
    double bottom = 0;
    double trailing = 0;
    friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

enum class Axis { horizontal, vertical };

enum class Edge { top, leading, bottom, trailing };
// A set of edges, for padding and ignored safe areas.
enum class Edges : unsigned {
    none = 0,
    top = 1,
    leading = 2,
    bottom = 4,
    trailing = 8,
    horizontal = 2 | 8,
    vertical = 1 | 4,
    all = 15
};
constexpr Edges operator|(Edges a, Edges b) { return Edges(unsigned(a) | unsigned(b)); }
// True if the two sets share any edge: contains(horizontal, all) is true, and contains(set, none)
// is always false.
constexpr bool contains(Edges set, Edges edge) { return (unsigned(set) & unsigned(edge)) != 0; }

enum class HorizontalAlignment { leading, center, trailing };
enum class VerticalAlignment { top, center, bottom, firstTextBaseline, lastTextBaseline };

// Where a child stands inside a larger box on both axes.
struct Alignment {
    HorizontalAlignment horizontal = HorizontalAlignment::center;
    VerticalAlignment vertical = VerticalAlignment::center;
    friend bool operator==(const Alignment&, const Alignment&) = default;

    static constexpr Alignment center() { return {}; }
    static constexpr Alignment top() { return {HorizontalAlignment::center, VerticalAlignment::top}; }
    static constexpr Alignment bottom() { return {HorizontalAlignment::center, VerticalAlignment::bottom}; }
    static constexpr Alignment leading() { return {HorizontalAlignment::leading, VerticalAlignment::center}; }
    static constexpr Alignment trailing() { return {HorizontalAlignment::trailing, VerticalAlignment::center}; }
    static constexpr Alignment topLeading() { return {HorizontalAlignment::leading, VerticalAlignment::top}; }
    static constexpr Alignment topTrailing() { return {HorizontalAlignment::trailing, VerticalAlignment::top}; }
    static constexpr Alignment bottomLeading() { return {HorizontalAlignment::leading, VerticalAlignment::bottom}; }
    static constexpr Alignment bottomTrailing() { return {HorizontalAlignment::trailing, VerticalAlignment::bottom}; }
};

// A point relative to a box: (0, 0) its top-left corner, (1, 1) its bottom-right one. Scroll
// anchors and gradient ends use it.
struct UnitPoint {
    // Defaults to the centre, (0.5, 0.5).
    double x = 0.5;
    double y = 0.5;
    friend bool operator==(const UnitPoint&, const UnitPoint&) = default;

    static constexpr UnitPoint top() { return {0.5, 0}; }
    static constexpr UnitPoint center() { return {0.5, 0.5}; }
    static constexpr UnitPoint bottom() { return {0.5, 1}; }
    static constexpr UnitPoint leading() { return {0, 0.5}; }
    static constexpr UnitPoint trailing() { return {1, 0.5}; }
    static constexpr UnitPoint topLeading() { return {0, 0}; }
    static constexpr UnitPoint bottomTrailing() { return {1, 1}; }
};

// What a parent offers a child: a missing dimension asks for the child's ideal size, 0 for its
// minimum and infinity for its maximum.
struct ProposedSize {
    std::optional<double> width;
    std::optional<double> height;
    friend bool operator==(const ProposedSize&, const ProposedSize&) = default;

    static ProposedSize unspecified() { return {}; }
    static ProposedSize of(Size size) { return {size.width, size.height}; }
    // Written as 0.0 so that both optionals are set, asking for the minimum rather than leaving
    // the size unspecified.
    static ProposedSize zero() { return {0.0, 0.0}; }
    static ProposedSize infinity() { return {kInfinity, kInfinity}; }
};

// Axis helpers, so distribution arithmetic is written once for both directions.
inline double along(Size size, Axis axis) { return axis == Axis::horizontal ? size.width : size.height; }
// Along the horizontal axis is width and across it is height; on the vertical axis the two swap.
inline double across(Size size, Axis axis) { return axis == Axis::horizontal ? size.height : size.width; }
inline std::optional<double> along(const ProposedSize& p, Axis axis) {
    return axis == Axis::horizontal ? p.width : p.height;
}
inline std::optional<double> across(const ProposedSize& p, Axis axis) {
    return axis == Axis::horizontal ? p.height : p.width;
}
// The inverse of along and across: makeSize(4, 9, vertical) gives {9, 4}.
inline Size makeSize(double alongValue, double acrossValue, Axis axis) {
    return axis == Axis::horizontal ? Size{alongValue, acrossValue} : Size{acrossValue, alongValue};
}
inline ProposedSize makeProposal(std::optional<double> alongValue, std::optional<double> acrossValue, Axis axis) {
    return axis == Axis::horizontal ? ProposedSize{alongValue, acrossValue} : ProposedSize{acrossValue, alongValue};
}
inline Axis otherAxis(Axis axis) { return axis == Axis::horizontal ? Axis::vertical : Axis::horizontal; }

}  // namespace zentra
