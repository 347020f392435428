#include "platform/sim/DisplayRules.h"

#include "platform/sim/ModeCatalogue.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace sim {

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
    return mirrorSource(displays, *display);
}

std::optional<std::int32_t> mirrorSource(const Displays& displays, const DisplaySpec& display) {
    if (display.mirrors) return display.mirrors;
    const std::int32_t displayID = display.id;
    bool isSource = std::any_of(displays.begin(), displays.end(),
                                [displayID](const DisplaySpec& other) { return other.mirrors == displayID; });
    return isSource ? std::optional(displayID) : std::nullopt;
}

std::vector<std::int32_t> mirrorSet(const Displays& displays, std::int32_t displayID) {
    auto source = mirrorSource(displays, displayID);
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
    JvFloat right = 0;
    bool any = false;
    for (const auto& display : displays) {
        if (display.id == excludedID) continue;
        right = any ? std::max(right, maxX(display.bounds)) : maxX(display.bounds);
        any = true;
    }
    return {right, 0};
}

Displays withMirrorSet(Displays displays, const std::vector<std::int32_t>& ids) {
    std::vector<std::int32_t> known;
    for (auto id : ids)
        if (findIn(displays, id) && std::find(known.begin(), known.end(), id) == known.end()) known.push_back(id);
    if (known.size() < 2) return displays;
    auto source = known.front();
    // The set shows where its source was, unless it takes in the display with the menu bar:
    // then it stays at the origin, so the menu bar does not move away.
    auto main = menuBarDisplay(displays);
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
    auto set = mirrorSet(displays, displayID);
    if (set.empty() || set.front() == displayID) return displays;
    std::vector<std::int32_t> reordered{displayID};
    for (auto id : set)
        if (id != displayID) reordered.push_back(id);
    // The new source takes the place of the old one, so the arrangement does not move.
    auto origin = findIn(displays, set.front())->bounds.origin;
    findIn(displays, displayID)->bounds.origin = origin;
    return withMirrorSet(std::move(displays), reordered);
}

Displays withoutMirroring(Displays displays, std::int32_t displayID) {
    auto set = mirrorSet(displays, displayID);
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
        display->bounds.origin = placeAtRightEdge(displays, id);
    }
    return displays;
}

Displays withOrigins(Displays displays, const std::map<std::int32_t, JvPoint>& origins) {
    auto previousMain = menuBarDisplay(displays);
    for (const auto& [id, origin] : origins)
        if (auto* display = findIn(displays, id)) display->bounds.origin = origin;
    if (!menuBarDisplay(displays) && previousMain) {
        shiftAll(displays, findIn(displays, *previousMain)->bounds.origin);
    }
    mirrorsFollowSources(displays);
    return displays;
}

Displays withDisplay(Displays displays, DisplaySpec display) {
    auto mirrored = display.mirrors;
    bool collides = std::any_of(displays.begin(), displays.end(), [&](const DisplaySpec& other) {
        return other.id != mirrored && overlap(other.bounds, display.bounds);
    });
    if (displays.empty()) {
        display.bounds.origin = {0, 0};
    } else if (collides && !mirrored) {
        display.bounds.origin = placeAtRightEdge(displays, display.id);
    }
    displays.push_back(std::move(display));
    mirrorsFollowSources(displays);
    return displays;
}

Displays withoutDisplay(Displays displays, std::int32_t displayID) {
    auto found = std::find_if(displays.begin(), displays.end(),
                              [displayID](const DisplaySpec& display) { return display.id == displayID; });
    if (found == displays.end()) return displays;
    bool wasMain = menuBarDisplay(displays) == displayID;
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
    if (wasMain && !displays.empty() && !menuBarDisplay(displays)) {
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

// One thing that moves as a piece while an arrangement settles: a display of this machine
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
    const auto main = menuBarDisplay(arrangement.displays);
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

}  // namespace

std::vector<std::pair<std::string, std::string>> overlaps(const Arrangement& arrangement) {
    const auto units = unitsOf(arrangement.displays, arrangement);
    std::vector<std::pair<std::string, std::string>> found;
    for (std::size_t a = 0; a < units.size(); ++a) {
        for (std::size_t b = a + 1; b < units.size(); ++b) {
            bool any = false;
            for (const auto& ra : rectsOf(arrangement, units[a]))
                for (const auto& rb : rectsOf(arrangement, units[b])) any = any || overlap(ra, rb);
            if (any) found.emplace_back(units[a].name, units[b].name);
        }
    }
    return found;
}

Arrangement settled(const Displays& before, Arrangement after) {
    const auto main = menuBarDisplay(before);
    std::optional<JvPoint> mainOrigin;
    if (main) {
        if (const auto* display = findIn(after.displays, *main)) mainOrigin = display->bounds.origin;
    }
    // Displays that changed size push (or pull) what lies beyond their old far edges.
    for (const auto& display : after.displays) {
        if (display.mirrors) continue;
        const auto* old = findIn(before, display.id);
        if (!old || old->bounds.size == display.bounds.size) continue;
        const JvFloat dx = display.bounds.size.width - old->bounds.size.width;
        const JvFloat dy = display.bounds.size.height - old->bounds.size.height;
        const JvFloat right = maxX(old->bounds);
        const JvFloat bottom = maxY(old->bounds);
        auto shift = [&](JvRect& rect, bool isMember) {
            if (isMember) return;
            if (rect.origin.x >= right) rect.origin.x += dx;
            if (rect.origin.y >= bottom) rect.origin.y += dy;
        };
        for (auto& other : after.displays) {
            if (other.id == display.id || other.mirrors) continue;
            shift(other.bounds, false);
        }
        // A neighbour group moves as one piece: by the shift of its first display.
        std::map<std::uint64_t, JvPoint> groupShift;
        for (const auto& neighbour : after.neighbours) {
            if (groupShift.contains(neighbour.group)) continue;
            JvRect moved = neighbour.bounds;
            shift(moved, false);
            groupShift[neighbour.group] = {moved.origin.x - neighbour.bounds.origin.x,
                                           moved.origin.y - neighbour.bounds.origin.y};
        }
        for (auto& neighbour : after.neighbours) {
            neighbour.bounds.origin.x += groupShift[neighbour.group].x;
            neighbour.bounds.origin.y += groupShift[neighbour.group].y;
        }
    }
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
                        if (pushed || !overlap(ra, rb)) continue;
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
    return after;
}

}  // namespace sim
