// The arrangement rules answer, for every layout and change below, exactly what they answered
// before they were made to scale (RulesReference.cpp): the same origins to the last bit, the
// same overlaps, strays and mirror sets. Layouts: rows, columns, grids, L-shapes, displays
// standing apart or touching only at a corner, displays that overlap, mirror sets, linked
// devices' displays, 1 to 64 displays, edges a hair apart, and layouts drawn from a fixed seed.
#include "platform/sim/DisplayRules.h"
#include "tests/platform/sim/RulesReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace rules_equivalence {

using sim::Arrangement;
using sim::Displays;
using sim::DisplaySpec;
using sim::NeighbourDisplay;

// One set of rules: the current ones or the reference.
struct Rules {
    // Plain function pointers with the same signatures in both namespaces, so one Rules value can
    // stand for either set of rules.
    std::optional<std::int32_t> (*menuBarDisplay)(const Displays&);
    std::optional<std::int32_t> (*mirrorSource)(const Displays&, std::int32_t);
    std::vector<std::int32_t> (*mirrorSet)(const Displays&, std::int32_t);
    JvPoint (*placeAtRightEdge)(const Displays&, std::int32_t);
    Displays (*withMirrorSet)(Displays, const std::vector<std::int32_t>&);
    Displays (*withMirrorSource)(Displays, std::int32_t);
    Displays (*withoutMirroring)(Displays, std::int32_t);
    Displays (*withMirrorsOnSources)(Displays);
    Displays (*withOrigins)(Displays, const std::map<std::int32_t, JvPoint>&);
    Displays (*withDisplay)(Displays, DisplaySpec);
    Displays (*withoutDisplay)(Displays, std::int32_t);
    std::vector<std::pair<std::string, std::string>> (*overlaps)(const Arrangement&);
    std::vector<std::string> (*strays)(const Arrangement&);
    std::vector<std::string> (*mirrorsOffSource)(const Displays&);
    // Given the displays before the change and the changed arrangement, this answers the
    // arrangement the rules settle on.
    Arrangement (*settled)(const Displays&, Arrangement);
};

// The cast picks the overload of mirrorSource that takes a display list and an ID.
const Rules current{&sim::menuBarDisplay,
                    static_cast<std::optional<std::int32_t> (*)(const Displays&, std::int32_t)>(&sim::mirrorSource),
                    &sim::mirrorSet,
                    &sim::placeAtRightEdge,
                    &sim::withMirrorSet,
                    &sim::withMirrorSource,
                    &sim::withoutMirroring,
                    &sim::withMirrorsOnSources,
                    &sim::withOrigins,
                    &sim::withDisplay,
                    &sim::withoutDisplay,
                    &sim::overlaps,
                    &sim::strays,
                    &sim::mirrorsOffSource,
                    &sim::settled};

// The reference read a missing display when the source of the display's set is unknown;
// the current rules leave such displays as they are.
Displays referenceWithMirrorSource(Displays displays, std::int32_t displayID) {
    // The front of the set is treated as its source; an empty set goes straight to the reference.
    const auto set = rules_reference::mirrorSet(displays, displayID);
    if (!set.empty()) {
        bool known = false;
        // True if any display in the list has the source's ID; if none does, the list is returned
        // unchanged.
        for (const auto& d : displays) known = known || d.id == set.front();
        if (!known) return displays;
    }
    return rules_reference::withMirrorSource(std::move(displays), displayID);
}

// The same as current except for withMirrorSource, which is wrapped as above.
const Rules reference{
    &rules_reference::menuBarDisplay,
    static_cast<std::optional<std::int32_t> (*)(const Displays&, std::int32_t)>(&rules_reference::mirrorSource),
    &rules_reference::mirrorSet,
    &rules_reference::placeAtRightEdge,
    &rules_reference::withMirrorSet,
    &referenceWithMirrorSource,
    &rules_reference::withoutMirroring,
    &rules_reference::withMirrorsOnSources,
    &rules_reference::withOrigins,
    &rules_reference::withDisplay,
    &rules_reference::withoutDisplay,
    &rules_reference::overlaps,
    &rules_reference::strays,
    &rules_reference::mirrorsOffSource,
    &rules_reference::settled};

// Mirrors defaults to none, so a display mirrors nothing unless an ID is passed.
DisplaySpec display(std::int32_t id, double x, double y, double w, double h, std::optional<std::int32_t> mirrors = {}) {
    DisplaySpec spec;
    spec.id = id;
    spec.bounds = JvRectMake(x, y, w, h);
    spec.mirrors = mirrors;
    return spec;
}

// Every bit of a number, so that a result off by one unit in the last place (or a NaN) shows.
std::string bits(double value) {
    char text[64];
    // %a prints the exact hexadecimal form, e.g. 1920 prints as 0x1.ep+10. A NaN prints as text,
    // so NaN answers compare equal as strings where NaN == NaN would fail.
    std::snprintf(text, sizeof text, "%a", value);
    return text;
}

std::string rectText(const JvRect& rect) {
    return bits(rect.origin.x) + "," + bits(rect.origin.y) + " " + bits(rect.size.width) + "x" + bits(rect.size.height);
}

// One line per display in list order, so a difference in order also shows as a difference.
std::string text(const Displays& displays) {
    std::string out;
    for (const auto& d : displays) {
        out += "display " + std::to_string(d.id) + " " + rectText(d.bounds);
        if (d.mirrors) out += " mirrors " + std::to_string(*d.mirrors);
        if (d.isForcedToMirror) out += " forced";
        out += "\n";
    }
    return out;
}

std::string text(const Arrangement& arrangement) {
    std::string out = text(arrangement.displays);
    for (const auto& n : arrangement.neighbours)
        out += "neighbour " + std::to_string(n.group) + "/" + std::to_string(n.id) + " " + rectText(n.bounds) + "\n";
    return out;
}

std::string text(const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::string out;
    for (const auto& [a, b] : pairs) out += a + " & " + b + "; ";
    return out;
}

std::string text(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& name : names) out += name + "; ";
    return out;
}

// "none" when the rules answer no display.
std::string text(const std::optional<std::int32_t>& id) { return id ? std::to_string(*id) : "none"; }

// What one set of rules answers about an arrangement and a change of it, all as text.
std::string everything(const Rules& rules, const Arrangement& before,
                       const std::function<Displays(const Rules&, const Displays&)>& change) {
    // First the answers about the arrangement before the change, so a difference is found before
    // any change is applied.
    std::string out = "overlaps before: " + text(rules.overlaps(before)) +
                      "\nstrays before: " + text(rules.strays(before)) +
                      "\nmenu bar before: " + text(rules.menuBarDisplay(before.displays)) +
                      "\noff source: " + text(rules.mirrorsOffSource(before.displays)) + "\n";
    // Only the displays go through the change; the linked devices' displays are carried over as
    // they were.
    const Arrangement changed{change(rules, before.displays), before.neighbours};
    out += "changed:\n" + text(changed);
    // Settling is given the old display list as well as the changed arrangement.
    const auto settled = rules.settled(before.displays, changed);
    out += "settled:\n" + text(settled) + "overlaps: " + text(rules.overlaps(settled)) +
           "\nstrays: " + text(rules.strays(settled)) + "\nmenu bar: " + text(rules.menuBarDisplay(settled.displays)) +
           "\n";
    // The source and the full set are reported for every settled display, not just the ones the
    // change touched.
    for (const auto& d : settled.displays) {
        out += "source of " + std::to_string(d.id) + ": " + text(rules.mirrorSource(settled.displays, d.id)) + " set:";
        for (auto id : rules.mirrorSet(settled.displays, d.id)) out += " " + std::to_string(id);
        out += "\n";
    }
    // The right-edge place is asked only for the last display, and the empty check keeps back()
    // from being called on an empty list.
    if (!settled.displays.empty()) {
        const auto right = rules.placeAtRightEdge(settled.displays, settled.displays.back().id);
        out += "right edge: " + bits(right.x) + "," + bits(right.y) + "\n";
    }
    return out;
}

// ---- Layouts ----

struct Layout {
    std::string name;
    Arrangement arrangement;
};

// IDs run from 1 to n with x = w × i; with the defaults, display 3 is at (3840, 0).
Displays row(int n, double w = 1920, double h = 1080) {
    Displays out;
    for (int i = 0; i < n; ++i) out.push_back(display(i + 1, w * i, 0, w, h));
    return out;
}

Displays column(int n) {
    Displays out;
    // The column stacks upward: display 2 is at y = -1080, and display 3 at -2160.
    for (int i = 0; i < n; ++i) out.push_back(display(i + 1, 0, -1080.0 * i, 1920, 1080));
    return out;
}

Displays grid(int columns, int rows) {
    Displays out;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            out.push_back(display(r * columns + c + 1, 1920.0 * c, 1080.0 * r, 1920, 1080));
    return out;
}

// Half in a row right of the main display, half in a column under it.
Displays lShape(int n) {
    Displays out{display(1, 0, 0, 1920, 1080)};
    for (int i = 1; i < n; ++i) {
        // Odd i extends the row and even i extends the column: i = 1 gives x = 1920, i = 2 gives y
        // = 1080, i = 3 gives x = 3840, and i = 4 gives y = 2160.
        if (i % 2 == 1) {
            out.push_back(display(i + 1, 1920.0 * ((i + 1) / 2), 0, 1920, 1080));
        } else {
            out.push_back(display(i + 1, 0, 1080.0 * (i / 2), 1920, 1080));
        }
    }
    return out;
}

// A row with a gap after every display.
Displays apart(int n, double gap) {
    Displays out;
    // With a gap of 100, display 2 starts at 2020, 100 past display 1's right edge.
    for (int i = 0; i < n; ++i) out.push_back(display(i + 1, (1920 + gap) * i, 0, 1920, 1080));
    return out;
}

// Each display touches the one before only at a corner.
Displays staircase(int n) {
    Displays out;
    // Display 2 is at (1920, 1080), so it meets display 1 only at the point (1920, 1080).
    for (int i = 0; i < n; ++i) out.push_back(display(i + 1, 1920.0 * i, 1080.0 * i, 1920, 1080));
    return out;
}

// Scattered far apart on a coarse grid, with sizes that differ.
Displays scattered(int n) {
    const double sizes[][2] = {{1920, 1080}, {1512, 982}, {2560, 1440}, {1080, 1920}, {800, 600}};
    Displays out{display(1, 0, 0, 1512, 982)};
    for (int i = 1; i < n; ++i) {
        const auto& size = sizes[i % 5];
        // Display 1 is fixed at the origin. For the others, x steps through -8000 to 8000 by i %
        // 5, y moves 3500 for every five displays, plus 700 × (i % 3). E.g. i = 1 gives 1512 x 982
        // at (-4000, -2800).
        out.push_back(
            display(i + 1, 4000.0 * (i % 5) - 8000, 3500.0 * (i / 5) - 3500 + 700 * (i % 3), size[0], size[1]));
    }
    return out;
}

// Displays that cover each other: all near the origin.
Displays piledUp(int n) {
    Displays out;
    // x cycles through 0, 300, 600, 900 and y through 0, 200, 400, so every display overlaps the
    // ones near it.
    for (int i = 0; i < n; ++i) out.push_back(display(i + 1, 300.0 * (i % 4), 200.0 * (i % 3), 1920, 1080));
    return out;
}

// A row where every third display mirrors the one before it.
Displays mirrored(int n) {
    Displays out;
    double x = 0;
    std::int32_t source = 0;
    for (int i = 0; i < n; ++i) {
        // The mirror sits over the last non-mirror display, one width back, and x does not
        // advance. E.g. for n = 3, display 3 is 1280 x 800 at x = 1920 and mirrors display 2.
        if (i % 3 == 2) {
            out.push_back(display(i + 1, x - 1920, 0, 1280, 800, source));
        } else {
            out.push_back(display(i + 1, x, 0, 1920, 1080));
            source = i + 1;
            x += 1920;
        }
    }
    return out;
}

// A row whose edges are a hair off: some within the tolerance of touching, some just beyond.
Displays hairs(int n) {
    Displays out;
    double x = 0;
    for (int i = 0; i < n; ++i) {
        out.push_back(display(i + 1, x, (i % 2) * 1e-7, 1920, 1080));
        // The step after each display cycles through a gap of 4e-7, a gap of 3e-6 and an overlap
        // of 2e-7, while y alternates between 0 and 1e-7.
        x += 1920 + ((i % 3 == 0) ? 4e-7 : (i % 3 == 1) ? 3e-6 : -2e-7);
    }
    return out;
}

std::vector<NeighbourDisplay> linkedBeside(const Displays& displays) {
    double right = 0;
    // The right edge starts at 0, so for an empty list the linked devices start at x = 0.
    for (const auto& d : displays) right = std::max(right, d.bounds.origin.x + d.bounds.size.width);
    // Group 7 has two devices side by side at the right edge, group 9 stands far off, and group 11
    // lies at (200, 100), inside the space of a 1920 x 1080 display at the origin.
    return {{7, 1, JvRectMake(right, 0, 1366, 1024)},
            {7, 2, JvRectMake(right + 1366, 0, 1366, 1024)},
            {9, 1, JvRectMake(right + 9000, 4000, 1024, 768)},
            {11, 1, JvRectMake(200, 100, 500, 400)}};
}

// Random layouts from a fixed seed: origins on a coarse grid, so that edges meet often.
Arrangement randomLayout(std::mt19937& random, int n, bool withNeighbours, bool withMirrors) {
    const double sizes[][2] = {{1920, 1080}, {1512, 982}, {2560, 1440}, {1080, 1920}, {960, 540}, {1280, 800}};
    // Every draw advances the shared generator, so reordering or adding a pick call changes every
    // layout drawn after it.
    auto pick = [&](int count) { return static_cast<int>(random() % static_cast<unsigned>(count)); };
    Arrangement out;
    for (int i = 0; i < n; ++i) {
        const auto& size = sizes[pick(6)];
        // Origins fall on a grid of 480 by 270 steps, from -4800 to 4800 in x and from -2700 to
        // 2700 in y.
        double x = 480.0 * (pick(21) - 10);
        double y = 270.0 * (pick(21) - 10);
        // The first display is forced to the origin after its draws, so the sequence of draws
        // stays the same.
        if (i == 0) x = y = 0;
        std::optional<std::int32_t> mirrors;
        // With one chance in six, the display mirrors an earlier one: pick(i) is 0 to i - 1, so
        // the target ID below is 100 to 100 + i - 1.
        if (withMirrors && i > 0 && pick(6) == 0) mirrors = 1 + pick(i);
        out.displays.push_back(display(100 + i, x, y, size[0], size[1]));
        if (mirrors) out.displays.back().mirrors = 100 + *mirrors - 1;
    }
    if (withNeighbours) {
        // One to three groups, with group IDs 3, 4 and 5.
        const int groups = 1 + pick(3);
        for (int g = 0; g < groups; ++g) {
            double x = 480.0 * (pick(21) - 10);
            double y = 270.0 * (pick(21) - 10);
            // The condition draws again on each check: k = 0 always passes, k = 1 passes only if
            // the new draw is 1, and k = 2 never passes, so each group has one or two devices.
            for (int k = 0; k <= pick(2); ++k)
                out.neighbours.push_back({static_cast<std::uint64_t>(g + 3), static_cast<std::uint64_t>(k),
                                          JvRectMake(x + 1366.0 * k, y, 1366, 1024)});
        }
    }
    return out;
}

// Rows, columns, L-shapes, mirror sets and grids; `n` displays, 1 to 64.
std::vector<Layout> orderlyLayouts(int n) {
    const auto count = std::to_string(n);
    std::vector<Layout> out{
        {"row of " + count, {row(n), {}}},
        {"column of " + count, {column(n), {}}},
        {"L-shape of " + count, {lShape(n), {}}},
        {"mirror sets in a row of " + count, {mirrored(n), {}}},
        {"row of " + count + " with linked devices", {row(n), linkedBeside(row(n))}},
    };
    if (n < 64) out.push_back({"row of " + count + " with edges a hair off", {hairs(n), {}}});
    if (n == 8) out.push_back({"grid 2x4", {grid(2, 4), {}}});
    if (n == 64) {
        out.push_back({"grid 8x8", {grid(8, 8), {}}});
        out.push_back({"grid 8x8 with linked devices", {grid(8, 8), linkedBeside(grid(8, 8))}});
    }
    return out;
}

// Displays that stand apart, touch only at corners or cover each other.
std::vector<Layout> unjoinedLayouts() {
    // Twelve displays is the case the orderly list does not cover with a hair-off row.
    std::vector<Layout> out{{"row of 12 with edges a hair off", {hairs(12), {}}}};
    for (int n : {2, 8, 12}) {
        const auto count = std::to_string(n);
        out.push_back({"apart row of " + count, {apart(n, 100), {}}});
        out.push_back({"staircase of " + count, {staircase(n), {}}});
        out.push_back({"scattered " + count, {scattered(n), {}}});
        out.push_back({"piled up " + count, {piledUp(n), {}}});
        out.push_back({"scattered " + count + " with linked devices", {scattered(n), linkedBeside(scattered(n))}});
    }
    // A row of 64 and a grid of 64 in two halves with a gap between them.
    auto halves = row(64);
    // Index 32 is ID 33, so displays 33 to 64 move 700 right, leaving a gap after display 32.
    for (std::size_t i = 32; i < halves.size(); ++i) halves[i].bounds.origin.x += 700;
    out.push_back({"row of 64 in two halves", {halves, {}}});
    auto gridHalves = grid(8, 8);
    for (auto& d : gridHalves)
        if (d.bounds.origin.x >= 4 * 1920) d.bounds.origin.y += 9000;
    out.push_back({"grid 8x8 in two halves", {gridHalves, {}}});
    return out;
}

std::vector<Layout> randomLayouts() {
    // std::mt19937's output is fixed by the standard, so every run and every library builds the
    // same layouts.
    std::mt19937 random(20261217);
    std::vector<Layout> out;
    for (int i = 0; i < 60; ++i) {
        // Each layout has between 2 and 11 displays.
        const int n = 2 + static_cast<int>(random() % 10);
        out.push_back({"random " + std::to_string(i) + " of " + std::to_string(n),
                       randomLayout(random, n, i % 3 == 0, i % 2 == 0)});
    }
    out.push_back({"random 64", randomLayout(random, 64, true, true)});
    return out;
}

// ---- Changes ----

struct Change {
    std::string name;
    std::function<Displays(const Rules&, const Displays&)> apply;
};

// The position is clamped to the last display, and an empty list answers 1; in a one-display
// layout, positions 1, 0 and 0 all name that display.
std::int32_t idAt(const Displays& displays, std::size_t position) {
    return displays.empty() ? 1 : displays[std::min(position, displays.size() - 1)].id;
}

// Every change for a small layout; for a large one (whose reference answers are slow to
// get), one of each kind.
std::vector<Change> changes(const Displays& displays) {
    const std::size_t n = displays.size();
    const std::size_t middle = n / 2;
    std::vector<Change> out{
        {"nothing", [](const Rules&, const Displays& d) { return d; }},
        {"mirrors put on their sources", [](const Rules& r, const Displays& d) { return r.withMirrorsOnSources(d); }},
    };
    // The three positions are the second display, the middle one and the last one; they may name
    // the same display in small layouts.
    for (std::size_t position : {std::size_t{1}, middle, n - 1}) {
        const auto id = idAt(displays, position);
        const auto p = std::to_string(position);
        // Each change captures the display's ID rather than its position, so both rule sets act on
        // the same display.
        out.push_back({"display at " + p + " dragged far apart", [id](const Rules& r, const Displays& d) {
                           return r.withOrigins(d, {{id, {-7000, 5000}}});
                       }});
        out.push_back(
            {"display at " + p + " dropped on a corner of the main one", [id](const Rules& r, const Displays& d) {
                 return r.withOrigins(d, {{id, {-1920, -1080}}});
             }});
        out.push_back({"display at " + p + " dropped over the main one", [id](const Rules& r, const Displays& d) {
                           return r.withOrigins(d, {{id, {300, 200}}});
                       }});
        out.push_back({"display at " + p + " nudged off its edge", [id](const Rules& r, const Displays& d) {
                           JvPoint origin{0, 0};
                           for (const auto& x : d)
                               if (x.id == id) origin = {x.bounds.origin.x + 37.5, x.bounds.origin.y - 0.25};
                           return r.withOrigins(d, {{id, origin}});
                       }});
        out.push_back({"display at " + p + " unplugged",
                       [id](const Rules& r, const Displays& d) { return r.withoutDisplay(d, id); }});
        out.push_back({"display at " + p + " made larger", [id](const Rules&, Displays d) {
                           for (auto& x : d)
                               if (x.id == id) x.bounds.size = {2560, 1440};
                           return d;
                       }});
        out.push_back({"display at " + p + " made smaller", [id](const Rules&, Displays d) {
                           for (auto& x : d)
                               if (x.id == id) x.bounds.size = {1280, 720};
                           return d;
                       }});
        out.push_back({"display at " + p + " turned upright", [id](const Rules&, Displays d) {
                           for (auto& x : d)
                               if (x.id == id) std::swap(x.bounds.size.width, x.bounds.size.height);
                           return d;
                       }});
        out.push_back({"display at " + p + " mirrors the first",
                       [id, first = idAt(displays, 0)](const Rules& r, const Displays& d) {
                           // The first display is listed first, as the set's expected source.
                           return r.withMirrorSet(d, {first, id});
                       }});
        out.push_back({"display at " + p + " made its set's source",
                       [id](const Rules& r, const Displays& d) { return r.withMirrorSource(d, id); }});
        out.push_back({"display at " + p + " stops mirroring",
                       [id](const Rules& r, const Displays& d) { return r.withoutMirroring(d, id); }});
    }
    out.push_back({"main display unplugged", [first = idAt(displays, 0)](const Rules& r, const Displays& d) {
                       return r.withoutDisplay(d, first);
                   }});
    out.push_back({"main display moved off the origin", [first = idAt(displays, 0)](const Rules& r, const Displays& d) {
                       return r.withOrigins(d, {{first, {500, 300}}});
                   }});
    out.push_back({"every display staged where it is, one moved", [](const Rules& r, const Displays& d) {
                       std::map<std::int32_t, JvPoint> staged;
                       for (const auto& x : d) staged[x.id] = x.bounds.origin;
                       // The second display goes 540 down, while all the others are staged at the
                       // origins they already have.
                       if (d.size() > 1) staged[d[1].id].y += 540;
                       return r.withOrigins(d, staged);
                   }});
    out.push_back({"a display plugged at the origin",
                   [](const Rules& r, const Displays& d) { return r.withDisplay(d, display(900, 0, 0, 2560, 1440)); }});
    out.push_back({"a display plugged far away", [](const Rules& r, const Displays& d) {
                       return r.withDisplay(d, display(901, 9000, -9000, 800, 600));
                   }});
    out.push_back({"a mirror of the first plugged", [first = idAt(displays, 0)](const Rules& r, const Displays& d) {
                       return r.withDisplay(d, display(902, 4000, 4000, 1280, 800, first));
                   }});
    out.push_back(
        {"three displays made one mirror set", [a = idAt(displays, 0), b = idAt(displays, middle),
                                                c = idAt(displays, n - 1)](const Rules& r, const Displays& d) {
             // 12345 names a display that no layout here has, so the rules meet an unknown ID
             // inside a set.
             return r.withMirrorSet(d, {b, a, c, 12345});
         }});
    return out;
}

std::vector<Change> fewChanges(const Displays& displays, bool fewest) {
    auto all = changes(displays);
    // Layouts of 16 displays or fewer get every change.
    if (displays.size() <= 16) return all;
    // The first change is "nothing", so with fewest set the filter below leaves only that one.
    if (fewest) all.resize(1);
    std::vector<Change> few;
    for (auto& change : all) {
        const auto& name = change.name;
        // The trailing space keeps positions such as 12 or 16 from matching "display at 1".
        const bool wanted = name == "nothing" || name.starts_with("display at 1 ") ||
                            name == "a display plugged at the origin" || name == "three displays made one mirror set" ||
                            name == "main display unplugged";
        if (wanted) few.push_back(std::move(change));
    }
    return few;
}

void expectSameAnswers(const Layout& layout) {
    SCOPED_TRACE(layout.name);
    const auto& displays = layout.arrangement.displays;
    // Only "random 64" is cut down to the single "nothing" change.
    for (const auto& change : fewChanges(displays, layout.name == "random 64")) {
        SCOPED_TRACE(change.name);
        // The layout is taken by const reference, so both rule sets start from the same input.
        const auto expected = everything(reference, layout.arrangement, change.apply);
        const auto actual = everything(current, layout.arrangement, change.apply);
        // The whole text is compared, so any difference in an origin bit, an overlap or a set
        // fails. ASSERT returns from this helper only, so the caller's loop goes on to the next
        // layout.
        ASSERT_EQ(actual, expected);
    }
}

TEST(RulesEquivalence, SmallOrderlyLayoutsSettleAsBefore) {
    // At n = 8, the list also includes the 2x4 grid.
    for (int n : {1, 2, 8})
        for (const auto& layout : orderlyLayouts(n)) expectSameAnswers(layout);
}

TEST(RulesEquivalence, LayoutsOf64DisplaysSettleAsBefore) {
    for (const auto& layout : orderlyLayouts(64)) expectSameAnswers(layout);
}

TEST(RulesEquivalence, DisplaysApartTouchingAtCornersOrCoveringEachOtherSettleAsBefore) {
    for (const auto& layout : unjoinedLayouts()) expectSameAnswers(layout);
}

TEST(RulesEquivalence, RandomLayoutsFromAFixedSeedSettleAsBefore) {
    for (const auto& layout : randomLayouts()) expectSameAnswers(layout);
}

// Bounds no real display has: not-a-number, infinite, enormous or negative extents, and
// duplicated IDs. The rules answer them as they did, whatever that is.
TEST(RulesEquivalence, BoundsNoDisplayHasSettleAsBefore) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<Layout> odd{
        {"a NaN origin",
         {{display(1, 0, 0, 1920, 1080), display(2, nan, 0, 1920, 1080), display(3, 5000, 0, 800, 600)}, {}}},
        {"a NaN width",
         {{display(1, 0, 0, 1920, 1080), display(2, 1920, 0, nan, 1080), display(3, 5000, 0, 800, 600)}, {}}},
        {"an infinite origin",
         {{display(1, 0, 0, 1920, 1080), display(2, inf, 0, 1920, 1080), display(3, -inf, 0, 800, 600)}, {}}},
        {"an infinite size",
         {{display(1, 0, 0, 1920, 1080), display(2, 1920, 0, inf, 1080), display(3, 0, 5000, 800, 600)}, {}}},
        {"enormous origins",
         {{display(1, 0, 0, 1920, 1080), display(2, 1e300, 1e300, 1920, 1080), display(3, -1e300, 4000, 800, 600)},
          {}}},
        {"negative extents",
         {{display(1, 0, 0, 1920, 1080), display(2, 3000, 0, -1920, 1080), display(3, 0, 3000, 800, -600)}, {}}},
        {"empty displays", {{display(1, 0, 0, 0, 0), display(2, 0, 0, 0, 1080), display(3, 4000, 0, 800, 600)}, {}}},
        {"duplicated IDs",
         {{display(1, 0, 0, 1920, 1080), display(2, 1920, 0, 1920, 1080), display(2, 5000, 0, 800, 600),
           display(3, 9000, 0, 800, 600, 2)},
          {}}},
        {"a display that mirrors itself", {{display(1, 0, 0, 1920, 1080), display(2, 4000, 0, 800, 600, 2)}, {}}},
        {"a mirror of a mirror",
         {{display(1, 0, 0, 1920, 1080), display(2, 4000, 0, 800, 600, 3), display(3, 1920, 0, 1280, 800, 1)}, {}}},
        {"a mirror of an unknown display", {{display(1, 0, 0, 1920, 1080), display(2, 4000, 0, 800, 600, 77)}, {}}},
        {"no display at the origin", {{display(1, 10, 10, 1920, 1080), display(2, 4000, 0, 800, 600)}, {}}},
        {"no displays, neighbours only",
         {{}, {{7, 1, JvRectMake(0, 0, 500, 400)}, {8, 1, JvRectMake(100, 0, 500, 400)}}}},
        {"neighbours at NaN", {row(3), {{7, 1, JvRectMake(nan, 0, 500, 400)}, {8, 1, JvRectMake(100, nan, 500, 400)}}}},
    };
    // These are compared as text, so NaN results match whenever both rule sets produce them in the
    // same places.
    for (const auto& layout : odd) expectSameAnswers(layout);
}

}  // namespace rules_equivalence
