// The arrangement rules as they were before they were made to scale (platform/sim/
// DisplayRules.cpp at that time), kept word for word but for names and qualified calls: the reference that
// RulesEquivalenceTest holds the current rules to, input for input. Do not improve it.
#include "tests/platform/sim/RulesReference.h"

#include "platform/sim/ModeCatalogue.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace rules_reference {

using sim::Arrangement;
using sim::Displays;
using sim::DisplaySpec;
using sim::ModeSpec;
using sim::NeighbourDisplay;
using sim::resolutionText;
using sim::swapsAxes;

namespace {

DisplaySpec* findIn(Displays& displays, std::int32_t displayID) {
    auto found = std::find_if(displays.begin(), displays.end(),
                              [displayID](const DisplaySpec& display) { return display.id == displayID; });
    return found == displays.end() ? nullptr : &*found;
}

const DisplaySpec* findIn(const Displays& displays, std::int32_t displayID) {
    return findIn(const_cast<Displays&>(displays), displayID);
}

JvFloat maxX(const JvRect& rect) { return rect.origin.x + rect.size.width; }
JvFloat maxY(const JvRect& rect) { return rect.origin.y + rect.size.height; }

// Edges closer than this are one line; shared stretches shorter than this are a corner.
constexpr JvFloat kTouching = 1e-6;

bool same(JvFloat a, JvFloat b) { return std::abs(a - b) < kTouching; }

// The length two spans [lowA, highA] and [lowB, highB] have in common (negative for a gap).
JvFloat sharedLength(JvFloat lowA, JvFloat highA, JvFloat lowB, JvFloat highB) {
    return std::min(highA, highB) - std::max(lowA, lowB);
}

void shiftAll(Displays& displays, JvPoint by) {
    for (auto& display : displays) {
        display.bounds.origin.x -= by.x;
        display.bounds.origin.y -= by.y;
    }
}

void mirrorsFollowSources(Displays& displays) {
    for (auto& display : displays) {
        if (!display.mirrors) continue;
        if (const auto* source = findIn(displays, *display.mirrors)) display.bounds.origin = source->bounds.origin;
    }
}

}  // namespace

bool overlap(const JvRect& a, const JvRect& b) {
    return a.origin.x < maxX(b) && b.origin.x < maxX(a) && a.origin.y < maxY(b) && b.origin.y < maxY(a);
}

bool shareEdge(const JvRect& a, const JvRect& b) {
    const bool besides = same(maxX(a), b.origin.x) || same(maxX(b), a.origin.x);
    const bool above = same(maxY(a), b.origin.y) || same(maxY(b), a.origin.y);
    return (besides && sharedLength(a.origin.y, maxY(a), b.origin.y, maxY(b)) > kTouching) ||
           (above && sharedLength(a.origin.x, maxX(a), b.origin.x, maxX(b)) > kTouching);
}

std::optional<std::int32_t> menuBarDisplay(const Displays& displays) {
    std::optional<std::int32_t> first;
    for (const auto& display : displays) {
        if (display.bounds.origin != JvPoint{0, 0}) continue;
        if (!display.mirrors) return display.id;
        if (!first) first = display.id;
    }
    return first;
}

std::optional<std::int32_t> mirrorSource(const Displays& displays, std::int32_t displayID) {
    const auto* display = findIn(displays, displayID);
    if (display == nullptr) return std::nullopt;
    return rules_reference::mirrorSource(displays, *display);
}

std::optional<std::int32_t> mirrorSource(const Displays& displays, const DisplaySpec& display) {
    if (display.mirrors) return display.mirrors;
    const std::int32_t displayID = display.id;
    bool isSource = std::any_of(displays.begin(), displays.end(),
                                [displayID](const DisplaySpec& other) { return other.mirrors == displayID; });
    return isSource ? std::optional(displayID) : std::nullopt;
}

std::vector<std::int32_t> mirrorSet(const Displays& displays, std::int32_t displayID) {
    auto source = rules_reference::mirrorSource(displays, displayID);
    if (!source) return {};
    std::vector<std::int32_t> set{*source};
    for (const auto& display : displays)
        if (display.mirrors == *source) set.push_back(display.id);
    return set;
}

bool isAnyDisplayMirrored(const Displays& displays) {
    return std::any_of(displays.begin(), displays.end(),
                       [](const DisplaySpec& display) { return display.mirrors.has_value(); });
}

JvPoint placeAtRightEdge(const Displays& displays, std::int32_t excludedID) {
    const DisplaySpec* farthest = nullptr;
    for (const auto& display : displays) {
        if (display.id == excludedID) continue;
        if (farthest == nullptr || maxX(display.bounds) > maxX(farthest->bounds) ||
            (maxX(display.bounds) == maxX(farthest->bounds) &&
             std::abs(display.bounds.origin.y) < std::abs(farthest->bounds.origin.y))) {
            farthest = &display;
        }
    }
    if (farthest == nullptr) return {0, 0};
    return {maxX(farthest->bounds), farthest->bounds.origin.y};
}

Displays withMirrorSet(Displays displays, const std::vector<std::int32_t>& ids) {
    std::vector<std::int32_t> known;
    for (auto id : ids)
        if (findIn(displays, id) && std::find(known.begin(), known.end(), id) == known.end()) known.push_back(id);
    if (known.size() < 2) return displays;
    auto source = known.front();
    // The set shows where its source was, unless it takes in the display with the menu bar:
    // then it stays at the origin, so the menu bar does not move away.
    auto main = rules_reference::menuBarDisplay(displays);
    bool takesMain =
        main && std::any_of(displays.begin(), displays.end(), [&](const DisplaySpec& display) {
            bool inSet = std::find(known.begin(), known.end(), display.id) != known.end() ||
                         (display.mirrors && std::find(known.begin(), known.end(), *display.mirrors) != known.end());
            return inSet && (display.id == *main || display.mirrors == *main);
        });
    findIn(displays, source)->mirrors.reset();
    if (takesMain) findIn(displays, source)->bounds.origin = {0, 0};
    for (auto& display : displays) {
        bool listed = std::find(known.begin() + 1, known.end(), display.id) != known.end();
        bool mirroredMember = display.mirrors && std::find(known.begin(), known.end(), *display.mirrors) != known.end();
        if (display.id != source && (listed || mirroredMember)) display.mirrors = source;
    }
    mirrorsFollowSources(displays);
    return displays;
}

Displays withMirrorSource(Displays displays, std::int32_t displayID) {
    auto set = rules_reference::mirrorSet(displays, displayID);
    if (set.empty() || set.front() == displayID) return displays;
    std::vector<std::int32_t> reordered{displayID};
    for (auto id : set)
        if (id != displayID) reordered.push_back(id);
    // The new source takes the place of the old one, so the arrangement does not move.
    auto origin = findIn(displays, set.front())->bounds.origin;
    findIn(displays, displayID)->bounds.origin = origin;
    return rules_reference::withMirrorSet(std::move(displays), reordered);
}

Displays withoutMirroring(Displays displays, std::int32_t displayID) {
    auto set = rules_reference::mirrorSet(displays, displayID);
    if (set.empty()) return displays;
    std::vector<std::int32_t> leaving;
    if (set.front() == displayID) {
        leaving.assign(set.begin() + 1, set.end());
    } else {
        leaving.push_back(displayID);
    }
    for (auto id : leaving) {
        auto* display = findIn(displays, id);
        display->mirrors.reset();
        display->isForcedToMirror = false;
        display->bounds.origin = rules_reference::placeAtRightEdge(displays, id);
    }
    return displays;
}

Displays withMirrorsOnSources(Displays displays) {
    const auto main = rules_reference::menuBarDisplay(displays);
    mirrorsFollowSources(displays);
    // A mirror that carried the menu bar away from its source takes its set to the origin.
    if (main && !rules_reference::menuBarDisplay(displays)) shiftAll(displays, findIn(displays, *main)->bounds.origin);
    return displays;
}

Displays withOrigins(Displays displays, const std::map<std::int32_t, JvPoint>& origins) {
    auto previousMain = rules_reference::menuBarDisplay(displays);
    for (const auto& [id, origin] : origins)
        if (auto* display = findIn(displays, id)) display->bounds.origin = origin;
    if (!rules_reference::menuBarDisplay(displays) && previousMain) {
        shiftAll(displays, findIn(displays, *previousMain)->bounds.origin);
    }
    mirrorsFollowSources(displays);
    return displays;
}

Displays withDisplay(Displays displays, DisplaySpec display) {
    auto mirrored = display.mirrors;
    bool collides = std::any_of(displays.begin(), displays.end(), [&](const DisplaySpec& other) {
        return other.id != mirrored && rules_reference::overlap(other.bounds, display.bounds);
    });
    if (displays.empty()) {
        display.bounds.origin = {0, 0};
    } else if (collides && !mirrored) {
        display.bounds.origin = rules_reference::placeAtRightEdge(displays, display.id);
    }
    displays.push_back(std::move(display));
    mirrorsFollowSources(displays);
    return displays;
}

Displays withoutDisplay(Displays displays, std::int32_t displayID) {
    auto found = std::find_if(displays.begin(), displays.end(),
                              [displayID](const DisplaySpec& display) { return display.id == displayID; });
    if (found == displays.end()) return displays;
    bool wasMain = rules_reference::menuBarDisplay(displays) == displayID;
    displays.erase(found);
    std::optional<std::int32_t> newSource;
    for (auto& display : displays) {
        if (display.mirrors != displayID) continue;
        if (!newSource) {
            newSource = display.id;
            display.mirrors.reset();
        } else {
            display.mirrors = newSource;
        }
    }
    if (wasMain && !displays.empty() && !rules_reference::menuBarDisplay(displays)) {
        shiftAll(displays, displays.front().bounds.origin);
    }
    mirrorsFollowSources(displays);
    return displays;
}

Displays withMode(Displays displays, std::int32_t displayID, std::int32_t modeNumber) {
    auto* display = findIn(displays, displayID);
    if (display == nullptr) return displays;
    auto mode = std::find_if(display->modes.begin(), display->modes.end(),
                             [modeNumber](const ModeSpec& candidate) { return candidate.number == modeNumber; });
    if (mode == display->modes.end()) return displays;
    display->currentMode = modeNumber;
    display->bounds.size = {static_cast<JvFloat>(mode->width), static_cast<JvFloat>(mode->height)};
    return displays;
}

Displays withOrientation(Displays displays, std::int32_t displayID, std::int32_t orientation) {
    auto* display = findIn(displays, displayID);
    if (display == nullptr) return displays;
    if (swapsAxes(display->orientation, orientation)) {
        for (auto& mode : display->modes) {
            std::swap(mode.width, mode.height);
            mode.resolutionString = resolutionText(mode.width, mode.height);
        }
        std::swap(display->bounds.size.width, display->bounds.size.height);
    }
    display->orientation = orientation;
    return displays;
}

namespace {

// One thing that moves as one while an arrangement settles: a display of this machine
// with its mirrors, or a neighbour group. Lower ranks stay, higher ranks give way.
struct Unit {
    std::string name;
    std::vector<std::size_t> displays;    // indexes into Arrangement::displays
    std::vector<std::size_t> neighbours;  // indexes into Arrangement::neighbours
    int rank = 0;
};

std::vector<JvRect> rectsOf(const Arrangement& arrangement, const Unit& unit) {
    std::vector<JvRect> rects;
    for (auto index : unit.displays) rects.push_back(arrangement.displays[index].bounds);
    for (auto index : unit.neighbours) rects.push_back(arrangement.neighbours[index].bounds);
    return rects;
}

void moveUnit(Arrangement& arrangement, const Unit& unit, JvFloat dx, JvFloat dy) {
    for (auto index : unit.displays) {
        arrangement.displays[index].bounds.origin.x += dx;
        arrangement.displays[index].bounds.origin.y += dy;
    }
    for (auto index : unit.neighbours) {
        arrangement.neighbours[index].bounds.origin.x += dx;
        arrangement.neighbours[index].bounds.origin.y += dy;
    }
}

JvFloat centreDistance(const JvRect& rect) {
    const JvFloat x = rect.origin.x + rect.size.width / 2;
    const JvFloat y = rect.origin.y + rect.size.height / 2;
    return x * x + y * y;
}

std::vector<Unit> unitsOf(const Displays& before, const Arrangement& arrangement) {
    const auto main = rules_reference::menuBarDisplay(arrangement.displays);
    std::vector<Unit> units;
    for (std::size_t i = 0; i < arrangement.displays.size(); ++i) {
        const auto& display = arrangement.displays[i];
        if (display.mirrors && findIn(arrangement.displays, *display.mirrors)) continue;
        Unit unit{"display " + std::to_string(display.id), {i}, {}, 2};
        for (std::size_t j = 0; j < arrangement.displays.size(); ++j)
            if (arrangement.displays[j].mirrors == display.id) unit.displays.push_back(j);
        const auto* old = findIn(before, display.id);
        if (!old) {
            unit.rank = 4;
        } else if (main && display.id == *main) {
            unit.rank = 0;
        } else if (old->bounds != display.bounds) {
            unit.rank = 1;
        }
        units.push_back(std::move(unit));
    }
    std::map<std::uint64_t, std::size_t> groups;
    for (std::size_t i = 0; i < arrangement.neighbours.size(); ++i) {
        const auto group = arrangement.neighbours[i].group;
        auto found = groups.find(group);
        if (found == groups.end()) {
            found = groups.emplace(group, units.size()).first;
            units.push_back(Unit{"neighbour group " + std::to_string(group), {}, {}, 3});
        }
        units[found->second].neighbours.push_back(i);
    }
    return units;
}

// Which unit holds the display with the menu bar, or else the first display; none for an
// arrangement without displays of this machine.
std::optional<std::size_t> anchorUnit(const Arrangement& arrangement, const std::vector<Unit>& units) {
    if (arrangement.displays.empty()) return std::nullopt;
    const auto main = rules_reference::menuBarDisplay(arrangement.displays);
    const std::int32_t anchorID = main ? *main : arrangement.displays.front().id;
    for (std::size_t u = 0; u < units.size(); ++u)
        for (auto index : units[u].displays)
            if (arrangement.displays[index].id == anchorID) return u;
    return std::nullopt;
}

bool unitsTouch(const Arrangement& arrangement, const Unit& a, const Unit& b) {
    for (const auto& ra : rectsOf(arrangement, a))
        for (const auto& rb : rectsOf(arrangement, b))
            if (rules_reference::shareEdge(ra, rb)) return true;
    return false;
}

// The component each unit belongs to: units joined through chains of shared edges share one.
std::vector<std::size_t> componentsOf(const Arrangement& arrangement, const std::vector<Unit>& units) {
    constexpr auto kNone = static_cast<std::size_t>(-1);
    std::vector<std::size_t> component(units.size(), kNone);
    std::size_t next = 0;
    for (std::size_t start = 0; start < units.size(); ++start) {
        if (component[start] != kNone) continue;
        std::vector<std::size_t> open{start};
        component[start] = next;
        while (!open.empty()) {
            const auto at = open.back();
            open.pop_back();
            for (std::size_t other = 0; other < units.size(); ++other) {
                if (component[other] != kNone || !unitsTouch(arrangement, units[at], units[other])) continue;
                component[other] = next;
                open.push_back(other);
            }
        }
        ++next;
    }
    return component;
}

// One axis of the plane, so that a rule written for widths serves heights too.
enum class Axis { x, y };

Axis across(Axis axis) { return axis == Axis::x ? Axis::y : Axis::x; }
JvFloat low(const JvRect& rect, Axis axis) { return axis == Axis::x ? rect.origin.x : rect.origin.y; }
JvFloat extent(const JvRect& rect, Axis axis) { return axis == Axis::x ? rect.size.width : rect.size.height; }
JvFloat high(const JvRect& rect, Axis axis) { return low(rect, axis) + extent(rect, axis); }
JvFloat& lowOf(JvRect& rect, Axis axis) { return axis == Axis::x ? rect.origin.x : rect.origin.y; }

void moveUnitAlong(Arrangement& arrangement, const Unit& unit, Axis axis, JvFloat by) {
    moveUnit(arrangement, unit, axis == Axis::x ? by : 0, axis == Axis::y ? by : 0);
}

// A display's change of size along one axis, told to what lies beyond it.
struct Resize {
    std::size_t unit = 0;  // the resized display's unit
    Axis axis = Axis::x;   // the axis whose extent changed
    JvFloat farEdge = 0;   // the edge that moved, where it was
    int away = 1;          // +1: the far edge is the high one; -1: the low one
    JvFloat change = 0;    // new extent minus old
    JvFloat bandLow = 0;   // the resized display's span across the axis: its row or column
    JvFloat bandHigh = 0;
};

// The units that lie flush beyond the far edge in the band, and flush beyond those, in the
// order they were found (nearest first).
std::vector<std::size_t> followers(const Arrangement& arrangement, const std::vector<Unit>& units,
                                   std::optional<std::size_t> anchor, const Resize& resize) {
    const Axis other = across(resize.axis);
    auto inBand = [&](const JvRect& rect) {
        return sharedLength(low(rect, other), high(rect, other), resize.bandLow, resize.bandHigh) > kTouching;
    };
    // The edge of `rect` that faces the resized display, and the one beyond it.
    auto nearEdge = [&](const JvRect& rect) {
        return resize.away > 0 ? low(rect, resize.axis) : high(rect, resize.axis);
    };
    auto farEdge = [&](const JvRect& rect) {
        return resize.away > 0 ? high(rect, resize.axis) : low(rect, resize.axis);
    };
    std::vector<std::size_t> found;
    std::vector<bool> taken(units.size(), false);
    taken[resize.unit] = true;
    if (anchor) taken[*anchor] = true;
    bool grew = true;
    while (grew) {
        grew = false;
        for (std::size_t u = 0; u < units.size(); ++u) {
            if (taken[u]) continue;
            bool flush = false;
            for (const auto& rect : rectsOf(arrangement, units[u])) {
                if (!inBand(rect)) continue;
                if (same(nearEdge(rect), resize.farEdge)) flush = true;
                for (auto member : found) {
                    for (const auto& ahead : rectsOf(arrangement, units[member])) {
                        flush = flush || (same(nearEdge(rect), farEdge(ahead)) &&
                                          sharedLength(low(rect, other), high(rect, other), low(ahead, other),
                                                       high(ahead, other)) > kTouching);
                    }
                }
            }
            if (!flush) continue;
            taken[u] = true;
            found.push_back(u);
            grew = true;
        }
    }
    return found;
}

// Moves what follows a resize by its change: all at once when the display grew, one by one
// from the nearest when it shrank, each only as far as it goes without covering another.
void follow(Arrangement& arrangement, const std::vector<Unit>& units, std::optional<std::size_t> anchor,
            const Resize& resize) {
    const auto moving = followers(arrangement, units, anchor, resize);
    const Axis axis = resize.axis;
    const Axis other = across(axis);
    if (resize.change >= 0) {
        for (auto u : moving) moveUnitAlong(arrangement, units[u], axis, resize.away * resize.change);
        return;
    }
    for (auto u : moving) {
        JvFloat travel = -resize.change;
        for (const auto& rect : rectsOf(arrangement, units[u])) {
            for (std::size_t v = 0; v < units.size(); ++v) {
                if (v == u) continue;
                for (const auto& obstacle : rectsOf(arrangement, units[v])) {
                    if (sharedLength(low(rect, other), high(rect, other), low(obstacle, other),
                                     high(obstacle, other)) <= kTouching)
                        continue;
                    // Only what lies on the way back towards the resized display stops it.
                    const JvFloat gap = resize.away > 0 ? low(rect, axis) - high(obstacle, axis)
                                                        : low(obstacle, axis) - high(rect, axis);
                    if (gap >= -kTouching) travel = std::min(travel, std::max<JvFloat>(gap, 0));
                }
            }
        }
        moveUnitAlong(arrangement, units[u], axis, -resize.away * travel);
    }
}

// Lets what lies beyond a display that changed size follow it, width first, then height.
void followResizes(const Displays& before, Arrangement& after) {
    const auto main = rules_reference::menuBarDisplay(before);
    const DisplaySpec* mainBefore = main ? findIn(before, *main) : nullptr;
    const auto units = unitsOf(before, after);
    std::optional<std::size_t> anchor;
    if (main) {
        for (std::size_t u = 0; u < units.size() && !anchor; ++u)
            for (auto index : units[u].displays)
                if (after.displays[index].id == *main) anchor = u;
    }
    for (std::size_t u = 0; u < units.size(); ++u) {
        if (units[u].displays.empty()) continue;
        auto& display = after.displays[units[u].displays.front()];
        const auto* old = findIn(before, display.id);
        if (!old || old->bounds.size == display.bounds.size) continue;
        const JvSize newSize = display.bounds.size;
        // The display grows away from the one with the menu bar: a display that lies wholly
        // left of it (above it) keeps its right (bottom) edge, any other its left (top) one.
        const bool isMain = mainBefore && mainBefore->id == display.id;
        const int awayX = !isMain && mainBefore && maxX(old->bounds) <= mainBefore->bounds.origin.x ? -1 : 1;
        const int awayY = !isMain && mainBefore && maxY(old->bounds) <= mainBefore->bounds.origin.y ? -1 : 1;
        JvRect current = display.bounds;
        current.size = old->bounds.size;
        for (const Axis axis : {Axis::x, Axis::y}) {
            const int away = axis == Axis::x ? awayX : awayY;
            const JvFloat newExtent = axis == Axis::x ? newSize.width : newSize.height;
            const JvFloat change = newExtent - extent(current, axis);
            if (change == 0) continue;
            const Axis other = across(axis);
            Resize resize{u,
                          axis,
                          away > 0 ? high(current, axis) : low(current, axis),
                          away,
                          change,
                          low(current, other),
                          high(current, other)};
            // Its row (column) as it was and as it is: a width changed first widens the
            // column the change of height then moves.
            if (axis == Axis::y) {
                resize.bandLow = std::min(resize.bandLow, low(old->bounds, other));
                resize.bandHigh = std::max(resize.bandHigh, low(old->bounds, other) + extent(old->bounds, other));
            }
            if (away < 0) lowOf(current, axis) -= change;
            (axis == Axis::x ? current.size.width : current.size.height) = newExtent;
            display.bounds = current;
            follow(after, units, anchor, resize);
        }
    }
}

// How far a component moves to join the anchored one.
struct Step {
    JvFloat dx = 0;
    JvFloat dy = 0;
    JvFloat length() const { return dx * dx + dy * dy; }
};

// The shortest step that makes the `moving` component share with the `anchored` one a stretch of
// edge at least `share` times the shorter of the two edges long, without covering anything;
// none when there is no such step.
std::optional<Step> joinSharing(const Arrangement& arrangement, const std::vector<Unit>& units,
                                const std::vector<std::size_t>& component, std::size_t moving, std::size_t anchored,
                                JvFloat share) {
    std::vector<JvRect> mine, theirs, others;
    for (std::size_t u = 0; u < units.size(); ++u) {
        for (const auto& rect : rectsOf(arrangement, units[u])) {
            if (component[u] == moving) {
                mine.push_back(rect);
            } else {
                others.push_back(rect);
                if (component[u] == anchored) theirs.push_back(rect);
            }
        }
    }
    auto clear = [&](const Step& step) {
        for (auto rect : mine) {
            rect.origin.x += step.dx;
            rect.origin.y += step.dy;
            for (const auto& other : others)
                if (rules_reference::overlap(rect, other)) return false;
        }
        return true;
    };
    std::optional<Step> best;
    auto consider = [&](const Step& step) {
        if ((!best || step.length() < best->length()) && clear(step)) best = step;
    };
    for (const auto& rect : mine) {
        for (const auto& target : theirs) {
            for (const Axis axis : {Axis::x, Axis::y}) {
                const Axis other = across(axis);
                // Against the far side of `target`, or its near side; then along it: where it
                // is, lined up with either end of `target`, or flush with any other display.
                for (const JvFloat at : {high(target, axis), low(target, axis) - extent(rect, axis)}) {
                    std::vector<JvFloat> along{low(rect, other), low(target, other),
                                               high(target, other) - extent(rect, other)};
                    for (const auto& obstacle : others) {
                        along.push_back(high(obstacle, other));
                        along.push_back(low(obstacle, other) - extent(rect, other));
                    }
                    const JvFloat enough =
                        std::max(kTouching, share * std::min(extent(rect, other), extent(target, other)));
                    for (const JvFloat position : along) {
                        if (sharedLength(position, position + extent(rect, other), low(target, other),
                                         high(target, other)) < enough)
                            continue;
                        const JvFloat moveAlong = at - low(rect, axis);
                        const JvFloat moveAcross = position - low(rect, other);
                        consider(axis == Axis::x ? Step{moveAlong, moveAcross} : Step{moveAcross, moveAlong});
                    }
                }
            }
        }
    }
    return best;
}

// The shortest step that joins the components along at least half the shorter of the two edges
// that meet, so that a display does not end up hanging on by a sliver; any shared edge when
// no such step is free.
std::optional<Step> shortestJoin(const Arrangement& arrangement, const std::vector<Unit>& units,
                                 const std::vector<std::size_t>& component, std::size_t moving, std::size_t anchored) {
    if (auto step = joinSharing(arrangement, units, component, moving, anchored, 0.5)) return step;
    return joinSharing(arrangement, units, component, moving, anchored, 0);
}

// Joins every component to the one that holds the display with the menu bar, the nearest first.
void joinComponents(Arrangement& arrangement, const std::vector<Unit>& units) {
    const auto anchor = anchorUnit(arrangement, units);
    if (!anchor) return;
    for (std::size_t round = 0; round < units.size(); ++round) {
        const auto component = componentsOf(arrangement, units);
        std::optional<std::pair<std::size_t, Step>> best;
        std::vector<bool> tried(units.size(), false);
        for (std::size_t u = 0; u < units.size(); ++u) {
            if (component[u] == component[*anchor] || tried[component[u]]) continue;
            tried[component[u]] = true;
            const auto step = shortestJoin(arrangement, units, component, component[u], component[*anchor]);
            if (step && (!best || step->length() < best->second.length())) best = std::pair{component[u], *step};
        }
        if (!best) return;
        for (std::size_t u = 0; u < units.size(); ++u)
            if (component[u] == best->first) moveUnit(arrangement, units[u], best->second.dx, best->second.dy);
    }
}

}  // namespace

std::vector<std::pair<std::string, std::string>> overlaps(const Arrangement& arrangement) {
    const auto units = unitsOf(arrangement.displays, arrangement);
    std::vector<std::pair<std::string, std::string>> found;
    for (std::size_t a = 0; a < units.size(); ++a) {
        for (std::size_t b = a + 1; b < units.size(); ++b) {
            bool any = false;
            for (const auto& ra : rectsOf(arrangement, units[a]))
                for (const auto& rb : rectsOf(arrangement, units[b])) any = any || rules_reference::overlap(ra, rb);
            if (any) found.emplace_back(units[a].name, units[b].name);
        }
    }
    return found;
}

std::vector<std::string> strays(const Arrangement& arrangement) {
    const auto units = unitsOf(arrangement.displays, arrangement);
    const auto anchor = anchorUnit(arrangement, units);
    std::vector<std::string> found;
    if (!anchor) return found;
    const auto component = componentsOf(arrangement, units);
    for (std::size_t u = 0; u < units.size(); ++u)
        if (component[u] != component[*anchor]) found.push_back(units[u].name);
    return found;
}

std::vector<std::string> mirrorsOffSource(const Displays& displays) {
    std::vector<std::string> found;
    for (const auto& display : displays) {
        if (!display.mirrors) continue;
        const auto* source = findIn(displays, *display.mirrors);
        if (source && source->bounds.origin != display.bounds.origin)
            found.push_back("display " + std::to_string(display.id));
    }
    return found;
}

Arrangement settled(const Displays& before, Arrangement after) {
    const auto main = rules_reference::menuBarDisplay(before);
    std::optional<JvPoint> mainOrigin;
    if (main) {
        if (const auto* display = findIn(after.displays, *main)) mainOrigin = display->bounds.origin;
    }
    // Displays that changed size push (or pull) what lies beyond them in their row or column.
    followResizes(before, after);
    mirrorsFollowSources(after.displays);

    // The display that carried the menu bar stays where the change put it.
    if (mainOrigin) {
        if (const auto* display = findIn(after.displays, *main); display && !display->mirrors) {
            const JvPoint by{display->bounds.origin.x - mainOrigin->x, display->bounds.origin.y - mainOrigin->y};
            if (by != JvPoint{0, 0}) {
                shiftAll(after.displays, by);
                for (auto& neighbour : after.neighbours) {
                    neighbour.bounds.origin.x -= by.x;
                    neighbour.bounds.origin.y -= by.y;
                }
            }
        }
    }

    // Whatever still overlaps is pushed clear, one pair at a time.
    const auto units = unitsOf(before, after);
    const std::size_t limit = 4 * (units.size() + 1) * (units.size() + 1);
    for (std::size_t round = 0; round < limit; ++round) {
        bool pushed = false;
        for (std::size_t a = 0; a < units.size() && !pushed; ++a) {
            for (std::size_t b = a + 1; b < units.size() && !pushed; ++b) {
                for (const auto& ra : rectsOf(after, units[a])) {
                    for (const auto& rb : rectsOf(after, units[b])) {
                        if (pushed || !rules_reference::overlap(ra, rb)) continue;
                        // The higher rank gives way; of equal ranks the one farther out.
                        bool moveB = units[b].rank != units[a].rank ? units[b].rank > units[a].rank
                                                                    : centreDistance(rb) >= centreDistance(ra);
                        const JvRect& stay = moveB ? ra : rb;
                        const JvRect& go = moveB ? rb : ra;
                        // Away from the origin, so nothing is pushed back and forth: sideways
                        // unless the two lie more above each other than beside each other.
                        const JvFloat goX = go.origin.x + go.size.width / 2;
                        const JvFloat goY = go.origin.y + go.size.height / 2;
                        const JvFloat besides =
                            std::abs(goX - (stay.origin.x + stay.size.width / 2)) / (stay.size.width + go.size.width);
                        const JvFloat above = std::abs(goY - (stay.origin.y + stay.size.height / 2)) /
                                              (stay.size.height + go.size.height);
                        JvFloat dx = 0, dy = 0;
                        if (above > besides) {
                            dy = goY >= 0 ? maxY(stay) - go.origin.y : -(maxY(go) - stay.origin.y);
                        } else {
                            dx = goX >= 0 ? maxX(stay) - go.origin.x : -(maxX(go) - stay.origin.x);
                        }
                        moveUnit(after, moveB ? units[b] : units[a], dx, dy);
                        pushed = true;
                    }
                }
            }
        }
        if (!pushed) break;
    }
    mirrorsFollowSources(after.displays);
    // What touches the rest nowhere, or only at a corner, is brought back against it.
    joinComponents(after, units);
    mirrorsFollowSources(after.displays);
    return after;
}

}  // namespace rules_reference
