#pragma once

#include "platform/zentra/core/Geometry.h"

#include <variant>
#include <vector>

// Shapes that views fill, stroke, clip and mask with, and the paths of custom drawing.
// A Shape is described independently of its size; path(in:) gives its outline in a
// concrete box. Values only: any executor.
namespace zentra {

// An outline made of subpaths. Arcs are kept as arcs so the painter draws them exactly.
class Path {
public:
    struct MoveTo {
        Point to;
    };
    struct LineTo {
        Point to;
    };
    struct CurveTo {
        Point control1;
        Point control2;
        Point to;
    };
    // Angles in radians, clockwise from the positive x axis (y is downward).
    struct Arc {
        Point center;
        double radius;
        double startAngle;
        double endAngle;
        bool clockwise;
    };
    struct Close {};
    using Element = std::variant<MoveTo, LineTo, CurveTo, Arc, Close>;

    void move(Point to) { _elements.push_back(MoveTo{to}); }
    void line(Point to) { _elements.push_back(LineTo{to}); }
    void curve(Point c1, Point c2, Point to) { _elements.push_back(CurveTo{c1, c2, to}); }
    void arc(Point center, double radius, double startAngle, double endAngle, bool clockwise) {
        _elements.push_back(Arc{center, radius, startAngle, endAngle, clockwise});
    }
    void close() { _elements.push_back(Close{}); }
    void addRect(const Rect& rect);
    // A rounded rectangle; continuous corners use a smoother curve that starts earlier.
    void addRoundedRect(const Rect& rect, double radius, bool continuous);
    void addEllipse(const Rect& rect);

    const std::vector<Element>& elements() const { return _elements; }
    bool isEmpty() const { return _elements.empty(); }
    // The same outline moved by (dx, dy).
    Path offsetBy(double dx, double dy) const;
    // The smallest box that holds every point and control point.
    Rect bounds() const;
    // Whether `point` lies inside (non-zero winding, curves flattened).
    bool contains(Point point) const;

private:
    std::vector<Element> _elements;
};

enum class CornerStyle { circular, continuous };

// A shape described without a size. `custom` takes its path in the unit box (0..1 on both
// axes) and is stretched to the box it is drawn in, unless `customIsAbsolute` keeps its
// points as they are.
struct Shape {
    enum class Kind { rectangle, roundedRectangle, capsule, circle, ellipse, custom };
    Kind kind = Kind::rectangle;
    double cornerRadius = 0;
    CornerStyle cornerStyle = CornerStyle::circular;
    Path customPath;
    bool customIsAbsolute = false;

    static Shape rectangle() { return {}; }
    static Shape roundedRectangle(double radius, CornerStyle style = CornerStyle::circular) {
        Shape s;
        s.kind = Kind::roundedRectangle;
        s.cornerRadius = radius;
        s.cornerStyle = style;
        return s;
    }
    static Shape capsule() {
        Shape s;
        s.kind = Kind::capsule;
        return s;
    }
    static Shape circle() {
        Shape s;
        s.kind = Kind::circle;
        return s;
    }
    static Shape ellipse() {
        Shape s;
        s.kind = Kind::ellipse;
        return s;
    }
    // A path in the coordinates of the box the shape is drawn in (origin at its top-left).
    static Shape path(Path path) {
        Shape s;
        s.kind = Kind::custom;
        s.customPath = std::move(path);
        s.customIsAbsolute = true;
        return s;
    }

    // The outline in `rect` (window coordinates).
    Path pathIn(const Rect& rect) const;
};

// How a stroke is drawn.
struct StrokeStyle {
    double lineWidth = 1;
    enum class Cap { butt, round, square } cap = Cap::butt;
    enum class Join { miter, round, bevel } join = Join::miter;
    std::vector<double> dash;
    friend bool operator==(const StrokeStyle&, const StrokeStyle&) = default;
};

}  // namespace zentra
