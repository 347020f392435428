/*
 * Builds a fixed table of named symbol glyphs, each a vector path in a box 1 tall and `aspect`
 * wide, and answers lookups by name and the list of all names. The `stroked` and `filled` helpers
 * pair a path with its aspect and drawing mode, while `polyline` and `addCircle` build the
 * recurring path pieces. `makeSymbols` fills a map keyed by name, and `symbols` keeps it in a
 * function-local static, so `symbolGlyph` and `symbolNames` read one shared table. In the
 * coordinates y grows downward: the apex of "chevron.up" is at 0.32 and its ends are at 0.68.
 */
#include "platform/zentra/core/Symbols.h"

#include <cmath>
#include <map>
#include <numbers>
#include <string>

namespace zentra {

namespace {

constexpr double kPi = std::numbers::pi;

// The default width of 0.09 equals `SymbolGlyph`'s default `strokeWidth`, a share of the box
// height. `filled` passes 0 because a filled glyph draws no stroke.
SymbolGlyph stroked(double aspect, Path path, double width = 0.09) { return {std::move(path), aspect, true, width}; }
SymbolGlyph filled(double aspect, Path path) { return {std::move(path), aspect, false, 0}; }

// The first point starts a subpath and each later one adds a line to it; an empty list gives an
// empty path.
Path polyline(std::initializer_list<Point> points) {
    Path path;
    bool first = true;
    for (Point p : points) {
        if (first)
            path.move(p);
        else
            path.line(p);
        first = false;
    }
    return path;
}

// The pen starts at angle 0, the arc's own start, so no connecting line is drawn from an earlier
// point. The sweep stops 0.0001 short of a full turn, and `close` draws the last sliver back to
// the start.
void addCircle(Path& path, Point center, double radius) {
    path.move({center.x + radius, center.y});
    path.arc(center, radius, 0, 2 * kPi - 0.0001, true);
    path.close();
}

// The transparent `std::less<>` lets `find` take a `string_view` without building a string.
std::map<std::string, SymbolGlyph, std::less<>> makeSymbols() {
    std::map<std::string, SymbolGlyph, std::less<>> s;
    s["chevron.compact.left"] = stroked(0.4, polyline({{0.32, 0.1}, {0.08, 0.5}, {0.32, 0.9}}), 0.1);
    s["chevron.compact.right"] = stroked(0.4, polyline({{0.08, 0.1}, {0.32, 0.5}, {0.08, 0.9}}), 0.1);
    s["chevron.left"] = stroked(0.6, polyline({{0.45, 0.12}, {0.12, 0.5}, {0.45, 0.88}}));
    s["chevron.right"] = stroked(0.6, polyline({{0.15, 0.12}, {0.48, 0.5}, {0.15, 0.88}}));
    s["chevron.down"] = stroked(1, polyline({{0.15, 0.32}, {0.5, 0.68}, {0.85, 0.32}}));
    s["chevron.up"] = stroked(1, polyline({{0.15, 0.68}, {0.5, 0.32}, {0.85, 0.68}}));
    {
        Path p = polyline({{0.12, 0.38}, {0.3, 0.18}, {0.48, 0.38}});
        // `move` starts a second, separate chevron, so no line joins the two.
        p.move({0.12, 0.62});
        p.line({0.3, 0.82});
        p.line({0.48, 0.62});
        s["chevron.up.chevron.down"] = stroked(0.6, std::move(p));
    }
    s["checkmark"] = stroked(1.1, polyline({{0.12, 0.52}, {0.42, 0.82}, {0.98, 0.18}}), 0.12);
    {
        Path p = polyline({{0.5, 0.15}, {0.5, 0.85}});
        p.move({0.15, 0.5});
        p.line({0.85, 0.5});
        s["plus"] = stroked(1, std::move(p));
    }
    s["minus"] = stroked(1, polyline({{0.15, 0.5}, {0.85, 0.5}}));
    {
        Path p = polyline({{0.2, 0.2}, {0.8, 0.8}});
        p.move({0.8, 0.2});
        p.line({0.2, 0.8});
        s["xmark"] = stroked(1, std::move(p));
    }
    {
        Path p;
        p.move({0.12, 0.32});
        // From angle π at x 0.33−0.21 = 0.12, the arc passes over the top (y 0.3−0.21 = 0.09) and
        // 0.6 past a full half turn. It ends near (0.50, 0.42), where the stem line then starts.
        p.arc({0.33, 0.3}, 0.21, kPi, 2 * kPi + 0.6, true);
        p.line({0.33, 0.62});
        p.line({0.33, 0.72});
        // The dot is a short separate segment, from 0.84 to 0.9.
        p.move({0.33, 0.84});
        p.line({0.33, 0.9});
        s["questionmark"] = stroked(0.66, std::move(p), 0.1);
    }
    {
        Path p;
        addCircle(p, {0.5, 0.5}, 0.44);
        p.move({0.36, 0.38});
        p.arc({0.5, 0.38}, 0.14, kPi, 2 * kPi + 0.6, true);
        p.line({0.5, 0.62});
        p.move({0.5, 0.72});
        p.line({0.5, 0.76});
        s["questionmark.circle"] = stroked(1, std::move(p), 0.08);
    }
    {
        Path p;
        addCircle(p, {0.5, 0.5}, 0.44);
        p.move({0.5, 0.45});
        p.line({0.5, 0.74});
        p.move({0.5, 0.28});
        p.line({0.5, 0.32});
        s["info.circle"] = stroked(1, std::move(p), 0.08);
    }
    {
        Path p = polyline({{0.5, 0.08}, {0.95, 0.9}, {0.05, 0.9}});
        p.close();
        p.move({0.5, 0.38});
        p.line({0.5, 0.64});
        p.move({0.5, 0.75});
        p.line({0.5, 0.78});
        s["exclamationmark.triangle"] = stroked(1.1, std::move(p), 0.08);
    }
    {
        Path p = polyline({{0.5, 0.08}, {0.95, 0.9}, {0.05, 0.9}});
        p.close();
        s["exclamationmark.triangle.fill"] = filled(1.1, std::move(p));
    }
    {
        Path p;
        addCircle(p, {0.5, 0.5}, 0.44);
        // Each dot is a segment only 0.001 long, which only the stroke's width makes visible.
        for (double x : {0.3, 0.5, 0.7}) {
            p.move({x, 0.5});
            p.line({x + 0.001, 0.5});
        }
        s["ellipsis.circle"] = stroked(1, std::move(p), 0.08);
    }
    {
        Path p;
        p.addRoundedRect({0.04, 0.1, 0.92, 0.62}, 0.06, true);
        p.move({0.42, 0.26});
        p.line({0.62, 0.41});
        p.line({0.42, 0.56});
        p.close();
        p.move({0.3, 0.9});
        p.line({0.7, 0.9});
        s["beamoravideo"] = stroked(1.15, std::move(p), 0.07);
    }
    {
        Path p;
        p.addRoundedRect({0.04, 0.08, 0.92, 0.62}, 0.06, true);
        p.move({0.5, 0.7});
        p.line({0.5, 0.88});
        p.move({0.3, 0.9});
        p.line({0.7, 0.9});
        s["display"] = stroked(1.25, std::move(p), 0.07);
    }
    {
        Path p;
        addCircle(p, {0.5, 0.5}, 0.2);
        // Eight rays at π/4 steps run from radius 0.3 to 0.44. For example, i = 2 gives a = π/2
        // and a ray from (0.5, 0.8) to (0.5, 0.94).
        for (int i = 0; i < 8; ++i) {
            const double a = i * kPi / 4;
            p.move({0.5 + 0.3 * std::cos(a), 0.5 + 0.3 * std::sin(a)});
            p.line({0.5 + 0.44 * std::cos(a), 0.5 + 0.44 * std::sin(a)});
        }
        // Both suns share one path and differ only in stroke width. The copy has to be taken
        // before the path is moved into "sun.min".
        s["sun.max"] = stroked(1, p, 0.08);
        s["sun.min"] = stroked(1, std::move(p), 0.06);
    }
    {
        Path p;
        // This point is the outer arc's start: 0.48+0.44·cos(−1.25) ≈ 0.62 and 0.5+0.44·sin(−1.25)
        // ≈ 0.08, so no stray line is drawn. The second arc runs the other way and cuts the inner
        // curve of the crescent.
        p.move({0.62, 0.08});
        p.arc({0.48, 0.5}, 0.44, -1.25, 1.25, true);
        p.arc({0.62, 0.42}, 0.34, 1.1, -1.1, false);
        p.close();
        s["moon"] = filled(1, std::move(p));
    }
    {
        Path p;
        p.addRoundedRect({0.15, 0.45, 0.7, 0.5}, 0.08, true);
        p.move({0.3, 0.45});
        p.line({0.3, 0.32});
        // The shackle's arc starts at angle π, x 0.5−0.2 = 0.3, where the previous line ended. It
        // runs over the top to x 0.7 and then down to the body.
        p.arc({0.5, 0.32}, 0.2, kPi, 2 * kPi, true);
        p.line({0.7, 0.45});
        s["lock"] = stroked(1, std::move(p), 0.08);
    }
    {
        Path p;
        addCircle(p, {0.5, 0.5}, 0.16);
        addCircle(p, {0.5, 0.5}, 0.4);
        for (int i = 0; i < 8; ++i) {
            const double a = i * kPi / 4;
            p.move({0.5 + 0.4 * std::cos(a), 0.5 + 0.4 * std::sin(a)});
            p.line({0.5 + 0.48 * std::cos(a), 0.5 + 0.48 * std::sin(a)});
        }
        s["gearshape"] = stroked(1, std::move(p), 0.08);
    }
    {
        Path p;
        // The circles reach x 1.2+0.11 = 1.31, which stays inside the 1.4-wide box.
        for (double x : {0.2, 0.7, 1.2}) addCircle(p, {x, 0.5}, 0.11);
        s["ellipsis"] = filled(1.4, std::move(p));
    }
    {
        Path p;
        addCircle(p, {0.5, 0.5}, 0.45);
        // The path is copied into "circle" before it is moved into "circle.fill".
        s["circle"] = stroked(1, p, 0.08);
        s["circle.fill"] = filled(1, std::move(p));
    }
    {
        Path p;
        p.addRect({0.08, 0.08, 0.84, 0.84});
        s["square"] = stroked(1, std::move(p), 0.08);
    }
    {
        Path p;
        p.move({0.84, 0.5});
        // The arc starts at (0.5+0.34, 0.5), the pen's position, and leaves a quarter turn open.
        // At 1.5π it ends at y 0.5−0.34 = 0.16, where the arrowhead's tip sits.
        p.arc({0.5, 0.5}, 0.34, 0, 1.5 * kPi, true);
        p.move({0.5, 0.06});
        p.line({0.62, 0.16});
        p.line({0.5, 0.26});
        s["arrow.clockwise"] = stroked(1, std::move(p), 0.08);
    }
    {
        Path p;
        addCircle(p, {0.42, 0.42}, 0.3);
        p.move({0.64, 0.64});
        p.line({0.92, 0.92});
        s["magnifyingglass"] = stroked(1, std::move(p), 0.09);
    }
    {
        Path p = polyline({{0.3, 0.4}, {0.15, 0.4}, {0.15, 0.95}, {0.85, 0.95}, {0.85, 0.4}, {0.7, 0.4}});
        p.move({0.5, 0.62});
        p.line({0.5, 0.05});
        p.move({0.32, 0.22});
        p.line({0.5, 0.05});
        p.line({0.68, 0.22});
        s["square.and.arrow.up"] = stroked(1, std::move(p), 0.07);
    }
    {
        Path p = polyline({{0.3, 0.32}, {0.15, 0.32}, {0.15, 0.95}, {0.85, 0.95}, {0.85, 0.32}, {0.7, 0.32}});
        p.move({0.5, 0.05});
        p.line({0.5, 0.7});
        p.move({0.32, 0.52});
        p.line({0.5, 0.7});
        p.line({0.68, 0.52});
        s["square.and.arrow.down"] = stroked(1, std::move(p), 0.07);
    }
    return s;
}

// The table is built on the first call and kept for the program's life, so pointers and views into
// it stay valid.
const std::map<std::string, SymbolGlyph, std::less<>>& symbols() {
    static const auto table = makeSymbols();
    return table;
}

}  // namespace

// Returns null for any name that is not in the table.
const SymbolGlyph* symbolGlyph(std::string_view name) {
    auto it = symbols().find(name);
    return it == symbols().end() ? nullptr : &it->second;
}

// Names come in the map's sorted order, as views into the table's keys.
std::vector<std::string_view> symbolNames() {
    std::vector<std::string_view> names;
    for (const auto& [name, glyph] : symbols()) names.push_back(name);
    return names;
}

}  // namespace zentra
