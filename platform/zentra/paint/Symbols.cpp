/*
 * Draws the platform's vector symbols from a name-keyed table of Cairo routines on a 20-unit grid,
 * falling back to the toolkit's glyph outlines for names the table lacks. Name lookups, the name
 * list and aspect ratios search the table first, then the toolkit. drawSymbol clips to the
 * symbol's neighbourhood, draws into its own group with round caps and joins and the given colour,
 * fits either kind of drawing into the box, and paints the group over what is beneath. Names known
 * nowhere draw a dashed square.
 */
#include "platform/zentra/paint/Symbols.h"

#include "platform/zentra/core/Symbols.h"
#include "platform/zentra/paint/NodePainters.h"
#include "platform/zentra/paint/Shapes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace zentra::paint {
namespace {

// drawSymbol scales the context by side / kGrid, so a 40-point side draws each grid unit as 2
// points.
constexpr double kGrid = 20;

// Draws in grid units on a context already scaled to the grid; `stroke` is the line width
// for the weight asked.
using SymbolDrawing = std::function<void(cairo_t*, double stroke)>;

// aspect is width over height as reported to layout; drawSymbol also uses a value below 1 to fit
// narrow boxes.
struct Symbol {
    std::string_view name;
    double aspect;
    SymbolDrawing draw;
};

// Adds a subpath and leaves stroking to the caller, so several lines share one stroke.
void line(cairo_t* cr, double x0, double y0, double x1, double y1) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
}

// The first point moves and the rest draw lines; the path is left open, and an empty list adds
// nothing.
void polyline(cairo_t* cr, std::initializer_list<std::pair<double, double>> points) {
    bool first = true;
    for (auto [x, y] : points) {
        if (first)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
        first = false;
    }
}

// A new subpath keeps the arc from being joined by a straight line to the previous point, and
// closing it lets a stroke join its ends without caps.
void circle(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_close_path(cr);
}

// Stroking consumes the path, so the next shape starts fresh.
void strokeNow(cairo_t* cr, double width) {
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// Eight rays 45 degrees apart around the grid's centre; for i = 2 the angle is π/2 and, with
// Cairo's y pointing down, the ray runs straight down from 10 + inner to 10 + outer.
void sunRays(cairo_t* cr, double inner, double outer, double stroke) {
    for (int i = 0; i < 8; ++i) {
        double angle = i * M_PI / 4;
        line(cr, 10 + inner * std::cos(angle), 10 + inner * std::sin(angle), 10 + outer * std::cos(angle),
             10 + outer * std::sin(angle));
    }
    strokeNow(cr, stroke);
}

// A 16-unit-wide screen from x 2 to 18 between the given top and bottom.
void screenOutline(cairo_t* cr, double stroke, double top, double bottom) {
    addRoundedRectPath(cr, {2, top, 16, bottom - top}, 1.6, CornerStyle::continuous);
    strokeNow(cr, stroke);
}

const std::vector<Symbol>& symbols() {
    // Built once, on the first call; the table's order is the order symbolNames reports.
    static const std::vector<Symbol> table = {
        {"plus", 1,
         [](cairo_t* cr, double s) {
             line(cr, 10, 3.5, 10, 16.5);
             line(cr, 3.5, 10, 16.5, 10);
             strokeNow(cr, s);
         }},
        {"minus", 1,
         [](cairo_t* cr, double s) {
             line(cr, 3.5, 10, 16.5, 10);
             strokeNow(cr, s);
         }},
        {"xmark", 1,
         [](cairo_t* cr, double s) {
             line(cr, 5, 5, 15, 15);
             line(cr, 15, 5, 5, 15);
             strokeNow(cr, s);
         }},
        {"checkmark", 1,
         [](cairo_t* cr, double s) {
             polyline(cr, {{4, 10.5}, {8.2, 14.8}, {16, 5}});
             strokeNow(cr, s);
         }},
        {"chevron.left", 0.6,
         [](cairo_t* cr, double s) {
             polyline(cr, {{13, 3.5}, {6.5, 10}, {13, 16.5}});
             strokeNow(cr, s);
         }},
        {"chevron.right", 0.6,
         [](cairo_t* cr, double s) {
             polyline(cr, {{7, 3.5}, {13.5, 10}, {7, 16.5}});
             strokeNow(cr, s);
         }},
        {"chevron.up", 1.6,
         [](cairo_t* cr, double s) {
             polyline(cr, {{3.5, 13}, {10, 6.5}, {16.5, 13}});
             strokeNow(cr, s);
         }},
        {"chevron.down", 1.6,
         [](cairo_t* cr, double s) {
             polyline(cr, {{3.5, 7}, {10, 13.5}, {16.5, 7}});
             strokeNow(cr, s);
         }},
        {"chevron.compact.left", 0.4,
         [](cairo_t* cr, double s) {
             polyline(cr, {{12, 1.5}, {8, 10}, {12, 18.5}});
             strokeNow(cr, s);
         }},
        {"chevron.compact.right", 0.4,
         [](cairo_t* cr, double s) {
             polyline(cr, {{8, 1.5}, {12, 10}, {8, 18.5}});
             strokeNow(cr, s);
         }},
        {"chevron.up.chevron.down", 0.6,
         [](cairo_t* cr, double s) {
             polyline(cr, {{6.5, 7.5}, {10, 4}, {13.5, 7.5}});
             polyline(cr, {{6.5, 12.5}, {10, 16}, {13.5, 12.5}});
             strokeNow(cr, s);
         }},
        {"info.circle", 1,
         [](cairo_t* cr, double s) {
             circle(cr, 10, 10, 8);
             strokeNow(cr, s * 0.8);
             line(cr, 10, 9, 10, 14.5);
             strokeNow(cr, s);
             circle(cr, 10, 6, s * 0.7);
             cairo_fill(cr);
         }},
        {"questionmark.circle", 1,
         [](cairo_t* cr, double s) {
             circle(cr, 10, 10, 8);
             strokeNow(cr, s * 0.8);
             cairo_arc(cr, 10, 7.8, 2.6, M_PI, 2.2 * M_PI);
             cairo_curve_to(cr, 12.2, 9.8, 10, 10, 10, 11.8);
             strokeNow(cr, s);
             circle(cr, 10, 14.5, s * 0.7);
             cairo_fill(cr);
         }},
        {"questionmark", 0.7,
         [](cairo_t* cr, double s) {
             cairo_arc(cr, 10, 6.5, 3.6, M_PI, 2.2 * M_PI);
             cairo_curve_to(cr, 13.2, 9.8, 10, 10.5, 10, 13);
             strokeNow(cr, s);
             circle(cr, 10, 16.5, s * 0.75);
             cairo_fill(cr);
         }},
        {"exclamationmark.triangle.fill", 1.1,
         [](cairo_t* cr, double s) {
             cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
             polyline(cr, {{10, 2.5}, {18.5, 17}, {1.5, 17}});
             cairo_close_path(cr);
             // Stroking at width 2 with round joins and then filling the same path gives a
             // triangle grown by one unit with rounded corners.
             cairo_set_line_width(cr, 2);
             cairo_stroke_preserve(cr);
             cairo_fill(cr);
             // The mark is cut out of the filled triangle so it shows the background.
             cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
             // The clear operator stays in force, so both the bar and the dot below it are cut
             // out.
             line(cr, 10, 7, 10, 11.8);
             strokeNow(cr, s);
             circle(cr, 10, 14.4, s * 0.7);
             cairo_fill(cr);
         }},
        {"ellipsis", 1,
         [](cairo_t* cr, double s) {
             // The three dots are one path, filled once; the stroke width is not used.
             for (double x : {4.5, 10.0, 15.5}) circle(cr, x, 10, 1.5);
             cairo_fill(cr);
         }},
        {"ellipsis.circle", 1,
         [](cairo_t* cr, double s) {
             circle(cr, 10, 10, 8);
             strokeNow(cr, s * 0.8);
             for (double x : {6.3, 10.0, 13.7}) circle(cr, x, 10, 1.1);
             cairo_fill(cr);
         }},
        {"sun.max", 1,
         [](cairo_t* cr, double s) {
             circle(cr, 10, 10, 3.6);
             strokeNow(cr, s);
             sunRays(cr, 6, 8.8, s);
         }},
        {"sun.min", 1,
         [](cairo_t* cr, double s) {
             circle(cr, 10, 10, 3);
             strokeNow(cr, s);
             sunRays(cr, 5.3, 6.8, s);
         }},
        {"moon.fill", 1,
         [](cairo_t* cr, double s) {
             circle(cr, 10, 10, 7);
             cairo_fill(cr);
             // Clearing a disc set up and to the right leaves a crescent.
             cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
             circle(cr, 13.8, 6.2, 5.6);
             cairo_fill(cr);
         }},
        {"display", 1.15,
         [](cairo_t* cr, double s) {
             screenOutline(cr, s, 3, 14.5);
             line(cr, 10, 14.5, 10, 17.5);
             line(cr, 6.5, 17.5, 13.5, 17.5);
             strokeNow(cr, s);
         }},
        {"laptopcomputer", 1.3,
         [](cairo_t* cr, double s) {
             addRoundedRectPath(cr, {3.5, 4, 13, 9.5}, 1.2, CornerStyle::continuous);
             strokeNow(cr, s);
             line(cr, 1, 15.5, 19, 15.5);
             strokeNow(cr, s);
         }},
        {"tablet", 0.8,
         [](cairo_t* cr, double s) {
             addRoundedRectPath(cr, {4, 2, 12, 16}, 2, CornerStyle::continuous);
             strokeNow(cr, s);
         }},
        {"tv", 1.2,
         [](cairo_t* cr, double s) {
             screenOutline(cr, s, 3.5, 14.5);
             line(cr, 6, 17, 14, 17);
             strokeNow(cr, s);
         }},
        {"beamoravideo", 1.15,
         [](cairo_t* cr, double s) {
             addRoundedRectPath(cr, {2, 3, 16, 10.5}, 1.6, CornerStyle::continuous);
             strokeNow(cr, s);
             // The filled triangle overlaps the outline's bottom edge.
             polyline(cr, {{10, 12}, {14.5, 17.5}, {5.5, 17.5}});
             cairo_close_path(cr);
             cairo_fill(cr);
         }},
        {"magnifyingglass", 1,
         [](cairo_t* cr, double s) {
             circle(cr, 8.5, 8.5, 5.2);
             strokeNow(cr, s);
             line(cr, 12.4, 12.4, 17, 17);
             // The handle is thicker than the lens.
             strokeNow(cr, s * 1.2);
         }},
        {"gearshape", 1,
         [](cairo_t* cr, double s) {
             // The teeth are eight short radial strokes, widened to 1.6 times the weight's stroke.
             for (int i = 0; i < 8; ++i) {
                 double angle = i * M_PI / 4;
                 line(cr, 10 + 6 * std::cos(angle), 10 + 6 * std::sin(angle), 10 + 8.3 * std::cos(angle),
                      10 + 8.3 * std::sin(angle));
             }
             strokeNow(cr, s * 1.6);
             circle(cr, 10, 10, 5.6);
             strokeNow(cr, s);
             circle(cr, 10, 10, 2.2);
             strokeNow(cr, s);
         }},
        {"lock.fill", 0.8,
         [](cairo_t* cr, double s) {
             addRoundedRectPath(cr, {4, 9, 12, 9}, 1.6, CornerStyle::continuous);
             cairo_fill(cr);
             // From π to 2π runs over the top of the circle, because Cairo's y points down; the
             // two lines below it start new subpaths as legs down into the body.
             cairo_arc(cr, 10, 8, 3.8, M_PI, 2 * M_PI);
             line(cr, 6.2, 8, 6.2, 9.5);
             line(cr, 13.8, 8, 13.8, 9.5);
             strokeNow(cr, s);
         }},
        {"circle", 1,
         [](cairo_t* cr, double s) {
             circle(cr, 10, 10, 8);
             strokeNow(cr, s);
         }},
        {"circle.fill", 1,
         [](cairo_t* cr, double s) {
             circle(cr, 10, 10, 8.5);
             cairo_fill(cr);
         }},
        {"checkmark.circle.fill", 1,
         [](cairo_t* cr, double s) {
             circle(cr, 10, 10, 8.5);
             cairo_fill(cr);
             // The check is stroked with the clear operator, so it shows through the filled disc.
             cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
             polyline(cr, {{6, 10.3}, {8.8, 13.1}, {14, 7}});
             strokeNow(cr, s);
         }},
        {"arrow.clockwise", 1,
         [](cairo_t* cr, double s) {
             // The arc stops 0.5 radians short of a full turn, leaving a gap at the top where the
             // arrowhead, drawn around (10, 3.5), sits.
             cairo_arc(cr, 10, 10, 6.5, -M_PI / 2 + 0.5, 1.5 * M_PI);
             strokeNow(cr, s);
             polyline(cr, {{9, 1.2}, {12.2, 3.5}, {9, 5.8}});
             strokeNow(cr, s);
         }},
    };
    return table;
}

// A linear scan that returns the first match, or nullptr for a name not in the table.
const Symbol* findSymbol(std::string_view name) {
    for (const auto& symbol : symbols()) {
        if (symbol.name == name) return &symbol;
    }
    return nullptr;
}

// Regular text (400) draws 1.6-unit strokes; the thinnest and heaviest weights stay legible.
double strokeForWeight(int weight) { return std::clamp(0.9 + weight * 0.00175, 1.0, 2.6); }

}  // namespace

// Also true for a name only the toolkit outlines, so drawSymbol draws it without the placeholder.
bool hasSymbol(std::string_view name) { return findSymbol(name) != nullptr || zentra::symbolGlyph(name) != nullptr; }

std::vector<std::string_view> symbolNames() {
    std::vector<std::string_view> names;
    for (const auto& symbol : symbols()) names.push_back(symbol.name);
    // Toolkit names the table already has are skipped, so each of ours appears once.
    for (std::string_view name : zentra::symbolNames()) {
        if (!findSymbol(name)) names.push_back(name);
    }
    return names;
}

double symbolAspectRatio(std::string_view name) {
    if (const Symbol* symbol = findSymbol(name)) return symbol->aspect;
    if (const SymbolGlyph* glyph = zentra::symbolGlyph(name)) return glyph->aspect;
    // The unknown-name placeholder is square, so layout gets the box it fills.
    return 1;
}

namespace {

// The toolkit's plain outline of a symbol we have no drawing of, in a box `aspect` wide
// and 1 tall, scaled into the middle of `box`.
void drawGlyph(cairo_t* cr, const SymbolGlyph& glyph, const Rect& box, int weight) {
    // Example: a 30 × 20 box and aspect 2 give height min(20, 15) = 15, a 30 × 15 drawing centred
    // vertically.
    double height = std::min(box.height, box.width / glyph.aspect);
    cairo_translate(cr, box.midX() - height * glyph.aspect / 2, box.midY() - height / 2);
    cairo_scale(cr, height, height);
    // The path is in units of the glyph's height, because of the scale just set.
    detail::addPath(cr, glyph.path);
    if (glyph.stroked) {
        // Relative to regular weight: at 700 the factor is (0.9 + 1.225) / 1.6 ≈ 1.33 times the
        // glyph's own width.
        strokeNow(cr, glyph.strokeWidth * strokeForWeight(weight) / strokeForWeight(400));
    } else {
        cairo_fill(cr);
    }
}

}  // namespace

bool drawSymbol(cairo_t* cr, std::string_view name, const Rect& box, const Color& colour, int weight) {
    // An empty box draws nothing but still reports whether the name is known.
    if (box.isEmpty()) return hasSymbol(name);
    const Symbol* symbol = findSymbol(name);
    // Our drawing wins over a toolkit glyph of the same name; the toolkit is only asked when we
    // have none.
    const SymbolGlyph* glyph = symbol ? nullptr : zentra::symbolGlyph(name);
    cairo_save(cr);
    // The group covers the symbol's neighbourhood only, not the whole surface: a margin of
    // the box's own size on every side holds any stroke or overhang.
    const double margin = std::max(box.width, box.height);
    // Example: a 10 × 20 box at the origin gives margin 20 and a clip of (−20, −20, 50, 60).
    clipToWholePixels(cr, {box.x - margin, box.y - margin, box.width + 2 * margin, box.height + 2 * margin});
    // Each symbol draws into its own group, so the cut-outs some of them make with the
    // clear operator punch through the symbol only, never through what lies beneath.
    cairo_push_group(cr);
    // Set inside the group, so these and any operator a drawing changes are undone when the group
    // is popped.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setSource(cr, colour);
    // Clears any path the caller left, which the first fill or stroke would otherwise draw.
    cairo_new_path(cr);
    if (glyph) {
        drawGlyph(cr, *glyph, box, weight);
    } else {
        // Our drawings sit on a 20-unit grid whose content spans `aspect` of its width;
        // the grid's height meets the box's height unless the box is too narrow for that.
        double aspect = symbol ? symbol->aspect : 1;
        // Example: a 6 × 20 box and aspect 0.6 give side min(20, 6 / 0.6) = 10, a 10-unit grid
        // whose content is 6 wide; aspects above 1 count as 1.
        double side = std::min(box.height, box.width / std::min(aspect, 1.0));
        cairo_translate(cr, box.midX() - side / 2, box.midY() - side / 2);
        cairo_scale(cr, side / kGrid, side / kGrid);
        if (symbol) {
            symbol->draw(cr, strokeForWeight(weight));
        } else {
            // Two units on, two off, in grid units.
            double dash = 2;
            cairo_set_dash(cr, &dash, 1, 0);
            cairo_rectangle(cr, 3, 3, 14, 14);
            strokeNow(cr, 1.2);
        }
    }
    // Popping restores the state saved when the group was pushed, so the paint uses the caller's
    // operator, under the clip set above.
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
    cairo_restore(cr);
    // The dashed placeholder is drawn even when false is returned.
    return symbol != nullptr || glyph != nullptr;
}

}  // namespace zentra::paint
