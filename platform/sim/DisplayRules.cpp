#include "platform/sim/DisplayRules.h"

#include "platform/sim/ModeCatalogue.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <unordered_map>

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

// Edges closer than this are one line; shared pieces shorter than this are a corner.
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

// Where each display ID is found first in a list, as a search from the front finds it.
class Positions {
public:
    explicit Positions(const Displays& displays) {
        _first.reserve(displays.size());
        for (std::size_t i = 0; i < displays.size(); ++i) _first.emplace(displays[i].id, i);
    }
    std::optional<std::size_t> find(std::int32_t displayID) const {
        const auto found = _first.find(displayID);
        return found == _first.end() ? std::nullopt : std::optional(found->second);
    }

private:
    std::unordered_map<std::int32_t, std::size_t> _first;
};

void mirrorsFollowSources(Displays& displays) {
    if (std::none_of(displays.begin(), displays.end(), [](const DisplaySpec& display) { return display.mirrors; }))
        return;
    const Positions positions(displays);
    for (auto& display : displays) {
        if (!display.mirrors) continue;
        if (const auto source = positions.find(*display.mirrors))
            display.bounds.origin = displays[*source].bounds.origin;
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
    // The new source takes the place of the old one, so the arrangement does not move. A
    // display that mirrors one the world does not know stays as it is.
    const auto* source = findIn(displays, set.front());
    if (source == nullptr) return displays;
    auto origin = source->bounds.origin;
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

Displays withMirrorsOnSources(Displays displays) {
    const auto main = menuBarDisplay(displays);
    mirrorsFollowSources(displays);
    // A mirror that carried the menu bar away from its source takes its set to the origin.
    if (main && !menuBarDisplay(displays)) shiftAll(displays, findIn(displays, *main)->bounds.origin);
    return displays;
}

Displays withOrigins(Displays displays, const std::map<std::int32_t, JvPoint>& origins) {
    auto previousMain = menuBarDisplay(displays);
    const Positions positions(displays);
    for (const auto& [id, origin] : origins)
        if (const auto position = positions.find(id)) displays[*position].bounds.origin = origin;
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

std::vector<Unit> unitsOf(const Displays& before, const Arrangement& arrangement, bool named = true) {
    const auto main = menuBarDisplay(arrangement.displays);
    const Positions now(arrangement.displays);
    const Positions old(before);
    // The mirrors of each ID, in model order.
    std::unordered_map<std::int32_t, std::vector<std::size_t>> mirrorsOf;
    for (std::size_t j = 0; j < arrangement.displays.size(); ++j)
        if (const auto& mirrors = arrangement.displays[j].mirrors) mirrorsOf[*mirrors].push_back(j);
    std::vector<Unit> units;
    units.reserve(arrangement.displays.size());
    for (std::size_t i = 0; i < arrangement.displays.size(); ++i) {
        const auto& display = arrangement.displays[i];
        if (display.mirrors && now.find(*display.mirrors)) continue;
        Unit unit{named ? "display " + std::to_string(display.id) : std::string(), {i}, {}, 2};
        if (const auto mirrors = mirrorsOf.find(display.id); mirrors != mirrorsOf.end())
            unit.displays.insert(unit.displays.end(), mirrors->second.begin(), mirrors->second.end());
        const auto previous = old.find(display.id);
        if (!previous) {
            unit.rank = 4;
        } else if (main && display.id == *main) {
            unit.rank = 0;
        } else if (before[*previous].bounds != display.bounds) {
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
            units.push_back(Unit{named ? "neighbour group " + std::to_string(group) : std::string(), {}, {}, 3});
        }
        units[found->second].neighbours.push_back(i);
    }
    return units;
}

// Which unit holds the display with the menu bar, or else the first display; none for an
// arrangement without displays of this machine.
std::optional<std::size_t> anchorUnit(const Arrangement& arrangement, const std::vector<Unit>& units) {
    if (arrangement.displays.empty()) return std::nullopt;
    const auto main = menuBarDisplay(arrangement.displays);
    const std::int32_t anchorID = main ? *main : arrangement.displays.front().id;
    for (std::size_t u = 0; u < units.size(); ++u)
        for (auto index : units[u].displays)
            if (arrangement.displays[index].id == anchorID) return u;
    return std::nullopt;
}

// Every rect of every unit in one list, unit by unit and in each unit in the order of
// rectsOf(): the displays, then the neighbours.
struct Members {
    std::vector<std::size_t> unitOf;     // the unit of each member
    std::vector<std::size_t> begin;      // the first member of each unit, and the end
    std::vector<std::ptrdiff_t> source;  // a display's index, or -1 - a neighbour's
    std::vector<JvRect> rects;           // where each member is now
    bool shared = false;                 // a display belongs to several units

    Members(const Arrangement& arrangement, const std::vector<Unit>& units) {
        for (std::size_t u = 0; u < units.size(); ++u) {
            begin.push_back(unitOf.size());
            for (auto index : units[u].displays) {
                unitOf.push_back(u);
                source.push_back(static_cast<std::ptrdiff_t>(index));
            }
            for (auto index : units[u].neighbours) {
                unitOf.push_back(u);
                source.push_back(-1 - static_cast<std::ptrdiff_t>(index));
            }
        }
        begin.push_back(unitOf.size());
        rects.resize(unitOf.size());
        std::vector<bool> seen(arrangement.displays.size(), false);
        for (auto index : source) {
            if (index < 0) continue;
            shared = shared || seen[static_cast<std::size_t>(index)];
            seen[static_cast<std::size_t>(index)] = true;
        }
        refresh(arrangement);
    }
    void refresh(const Arrangement& arrangement) {
        for (std::size_t m = 0; m < rects.size(); ++m) rects[m] = rectOf(arrangement, m);
    }
    void refresh(const Arrangement& arrangement, std::size_t unit) {
        for (auto m = begin[unit]; m < begin[unit + 1]; ++m) rects[m] = rectOf(arrangement, m);
    }
    JvRect rectOf(const Arrangement& arrangement, std::size_t m) const {
        return source[m] >= 0 ? arrangement.displays[static_cast<std::size_t>(source[m])].bounds
                              : arrangement.neighbours[static_cast<std::size_t>(-1 - source[m])].bounds;
    }
    bool anyNaN() const {
        return std::any_of(rects.begin(), rects.end(), [](const JvRect& r) {
            return std::isnan(r.origin.x) || std::isnan(r.origin.y) || std::isnan(maxX(r)) || std::isnan(maxY(r));
        });
    }
    // Whether every edge and extent is an ordinary number, small enough that sums and
    // squares of them stay exact enough to bound (no NaN, no infinity).
    bool ordinary() const {
        constexpr JvFloat kLarge = 1e15;
        return std::all_of(rects.begin(), rects.end(), [](const JvRect& r) {
            return std::abs(r.origin.x) < kLarge && std::abs(r.origin.y) < kLarge && std::abs(r.size.width) < kLarge &&
                   std::abs(r.size.height) < kLarge;
        });
    }
};

// The pairs of rects (lower index first) that may overlap: every pair that overlaps is among
// them. Sorted along the axis on which the rects spread out most, and swept.
std::vector<std::pair<std::size_t, std::size_t>> overlapCandidates(const std::vector<JvRect>& rects) {
    struct Span {
        JvFloat low, high, crossLow, crossHigh;
        std::size_t index;
    };
    auto spread = [&](bool alongX) {
        JvFloat lowest = 0, highest = 0, extents = 0;
        bool first = true;
        for (const auto& r : rects) {
            const JvFloat low = alongX ? r.origin.x : r.origin.y;
            const JvFloat extent = std::abs(alongX ? r.size.width : r.size.height);
            lowest = first ? low : std::min(lowest, low);
            highest = first ? low + extent : std::max(highest, low + extent);
            extents += extent;
            first = false;
        }
        return (highest - lowest) / (extents + 1);
    };
    const bool alongX = !(spread(false) > spread(true));
    std::vector<Span> spans;
    spans.reserve(rects.size());
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const auto& r = rects[i];
        const JvFloat x0 = r.origin.x, x1 = maxX(r), y0 = r.origin.y, y1 = maxY(r);
        // A rect with an edge that is not a number overlaps nothing.
        if (std::isnan(x0) || std::isnan(x1) || std::isnan(y0) || std::isnan(y1)) continue;
        const JvFloat lowX = std::min(x0, x1), highX = std::max(x0, x1);
        const JvFloat lowY = std::min(y0, y1), highY = std::max(y0, y1);
        spans.push_back(alongX ? Span{lowX, highX, lowY, highY, i} : Span{lowY, highY, lowX, highX, i});
    }
    std::sort(spans.begin(), spans.end(),
              [](const Span& a, const Span& b) { return a.low != b.low ? a.low < b.low : a.index < b.index; });
    std::vector<std::pair<std::size_t, std::size_t>> found;
    std::vector<std::size_t> active;
    for (std::size_t s = 0; s < spans.size(); ++s) {
        const auto& span = spans[s];
        std::size_t kept = 0;
        for (auto a : active) {
            if (spans[a].high < span.low) continue;
            active[kept++] = a;
            if (spans[a].crossLow <= span.crossHigh && span.crossLow <= spans[a].crossHigh)
                found.emplace_back(std::min(spans[a].index, span.index), std::max(spans[a].index, span.index));
        }
        active.resize(kept);
        active.push_back(s);
    }
    return found;
}

// The pairs of units (lower index first) whose rects overlap, in order.
std::set<std::pair<std::size_t, std::size_t>> overlappingUnits(const Members& members) {
    std::set<std::pair<std::size_t, std::size_t>> found;
    for (const auto& [i, j] : overlapCandidates(members.rects)) {
        const auto ui = members.unitOf[i], uj = members.unitOf[j];
        if (ui != uj && overlap(members.rects[i], members.rects[j])) found.emplace(std::min(ui, uj), std::max(ui, uj));
    }
    return found;
}

// Units joined through chains of shared edges.
class Clusters {
public:
    explicit Clusters(std::size_t count) : _parent(count) { std::iota(_parent.begin(), _parent.end(), 0); }
    std::size_t root(std::size_t u) {
        while (_parent[u] != u) u = _parent[u] = _parent[_parent[u]];
        return u;
    }
    void join(std::size_t a, std::size_t b) {
        a = root(a);
        b = root(b);
        if (a != b) _parent[std::max(a, b)] = std::min(a, b);
    }

private:
    std::vector<std::size_t> _parent;
};

// The same, found unit by unit from the first: for bounds that are not numbers, with which
// shareEdge() may answer differently for the two orders of a pair.
std::vector<std::size_t> clustersInOrder(const Members& members, std::size_t unitCount) {
    auto touch = [&](std::size_t a, std::size_t b) {
        for (auto i = members.begin[a]; i < members.begin[a + 1]; ++i)
            for (auto j = members.begin[b]; j < members.begin[b + 1]; ++j)
                if (shareEdge(members.rects[i], members.rects[j])) return true;
        return false;
    };
    constexpr auto kNone = static_cast<std::size_t>(-1);
    std::vector<std::size_t> cluster(unitCount, kNone);
    std::size_t next = 0;
    for (std::size_t start = 0; start < unitCount; ++start) {
        if (cluster[start] != kNone) continue;
        std::vector<std::size_t> open{start};
        cluster[start] = next;
        while (!open.empty()) {
            const auto at = open.back();
            open.pop_back();
            for (std::size_t other = 0; other < unitCount; ++other) {
                if (cluster[other] != kNone || !touch(at, other)) continue;
                cluster[other] = next;
                open.push_back(other);
            }
        }
        ++next;
    }
    return cluster;
}

// The cluster each unit belongs to: units joined through chains of shared edges share one,
// numbered in the order of their first units. Edges are found by sorting: each far edge
// meets only the near edges that lie on its line.
std::vector<std::size_t> clustersOf(const Members& members, std::size_t unitCount) {
    if (members.anyNaN()) return clustersInOrder(members, unitCount);
    Clusters clusters(unitCount);
    // Wider than the tolerance of shareEdge(), so that no edge it counts as touching is missed.
    constexpr JvFloat kReach = 1e-5;
    for (const bool alongX : {true, false}) {
        std::vector<std::pair<JvFloat, std::size_t>> nearEdges;
        nearEdges.reserve(members.rects.size());
        for (std::size_t m = 0; m < members.rects.size(); ++m) {
            const JvFloat at = alongX ? members.rects[m].origin.x : members.rects[m].origin.y;
            if (!std::isnan(at)) nearEdges.emplace_back(at, m);
        }
        std::sort(nearEdges.begin(), nearEdges.end());
        for (std::size_t m = 0; m < members.rects.size(); ++m) {
            const JvFloat far = alongX ? maxX(members.rects[m]) : maxY(members.rects[m]);
            if (std::isnan(far)) continue;
            auto from = std::lower_bound(nearEdges.begin(), nearEdges.end(), std::pair{far - kReach, std::size_t{0}});
            for (auto it = from; it != nearEdges.end() && it->first <= far + kReach; ++it) {
                const auto other = it->second;
                if (members.unitOf[other] == members.unitOf[m] ||
                    clusters.root(members.unitOf[other]) == clusters.root(members.unitOf[m]))
                    continue;
                if (shareEdge(members.rects[m], members.rects[other]))
                    clusters.join(members.unitOf[m], members.unitOf[other]);
            }
        }
    }
    std::vector<std::size_t> cluster(unitCount);
    std::unordered_map<std::size_t, std::size_t> numbers;
    for (std::size_t u = 0; u < unitCount; ++u)
        cluster[u] = numbers.emplace(clusters.root(u), numbers.size()).first->second;
    return cluster;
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
    const auto main = menuBarDisplay(before);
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

// What a set of rects covers, from its lowest edges to its highest (either end of a rect).
struct Box {
    JvFloat x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    void add(const JvRect& r, bool first) {
        const JvFloat lowX = std::min(r.origin.x, maxX(r)), highX = std::max(r.origin.x, maxX(r));
        const JvFloat lowY = std::min(r.origin.y, maxY(r)), highY = std::max(r.origin.y, maxY(r));
        x0 = first ? lowX : std::min(x0, lowX);
        y0 = first ? lowY : std::min(y0, lowY);
        x1 = first ? highX : std::max(x1, highX);
        y1 = first ? highY : std::max(y1, highY);
    }
    // No step that brings `r` against a rect inside the box is shorter (slightly less, for
    // rounding): the rect has to cross the gap to the box both ways.
    JvFloat leastWay(const JvRect& r) const {
        auto gap = [](JvFloat low, JvFloat high, JvFloat boxLow, JvFloat boxHigh) {
            const JvFloat apart = std::max<JvFloat>({0, boxLow - high, low - boxHigh});
            const JvFloat slack = 1e-9 * (std::abs(low) + std::abs(high) + std::abs(boxLow) + std::abs(boxHigh) + 1);
            return std::max<JvFloat>(0, apart - slack);
        };
        const JvFloat gx = gap(std::min(r.origin.x, maxX(r)), std::max(r.origin.x, maxX(r)), x0, x1);
        const JvFloat gy = gap(std::min(r.origin.y, maxY(r)), std::max(r.origin.y, maxY(r)), y0, y1);
        return (gx * gx + gy * gy) * (1 - 1e-12);
    }
};

// How far a cluster moves to join the anchored one.
struct Step {
    JvFloat dx = 0;
    JvFloat dy = 0;
    JvFloat length() const { return dx * dx + dy * dy; }
};

// The rects a join looks at: the moving cluster's, the anchored cluster's, and all but the
// moving cluster's (obstacles), each in unit order.
struct JoinRects {
    std::vector<JvRect> mine, theirs, others;
};

// Fills `rects` (whose room is kept from one cluster to the next).
void joinRects(JoinRects& rects, const Members& members, const std::vector<std::size_t>& cluster, std::size_t moving,
               std::size_t anchored) {
    rects.mine.clear();
    rects.theirs.clear();
    rects.others.clear();
    for (std::size_t m = 0; m < members.rects.size(); ++m) {
        const auto c = cluster[members.unitOf[m]];
        if (c == moving) {
            rects.mine.push_back(members.rects[m]);
        } else {
            rects.others.push_back(members.rects[m]);
            if (c == anchored) rects.theirs.push_back(members.rects[m]);
        }
    }
}

// The steps a join tries: for each of its rects, each rect of the anchored cluster, each
// axis, against the target's far side or its near side; then along it: where it is, lined up
// with either end of the target, or flush with any obstacle.
struct Candidate {
    std::size_t rect = 0, target = 0;
    int axis = 0, side = 0;
    std::size_t along = 0;
    auto order() const { return std::tuple{rect, target, axis, side, along}; }
};

bool clearOf(const JoinRects& rects, const Step& step) {
    for (auto rect : rects.mine) {
        rect.origin.x += step.dx;
        rect.origin.y += step.dy;
        for (const auto& other : rects.others)
            if (overlap(rect, other)) return false;
    }
    return true;
}

// One family of steps: the rect against one side of the target along one axis.
struct Family {
    const JvRect& rect;
    const JvRect& target;
    Axis axis;
    Axis other;
    JvFloat at;
    JvFloat enough;

    Family(const JvRect& rect_, const JvRect& target_, int axisIndex, int side, JvFloat share)
        : rect(rect_),
          target(target_),
          axis(axisIndex == 0 ? Axis::x : Axis::y),
          other(across(axis)),
          at(side == 0 ? high(target, axis) : low(target, axis) - extent(rect, axis)),
          enough(std::max(kTouching, share * std::min(extent(rect, other), extent(target, other)))) {}

    std::size_t size(const JoinRects& rects) const { return 3 + 2 * rects.others.size(); }
    JvFloat position(const JoinRects& rects, std::size_t along) const {
        switch (along) {
            case 0: return low(rect, other);
            case 1: return low(target, other);
            case 2: return high(target, other) - extent(rect, other);
            default: break;
        }
        const auto& obstacle = rects.others[(along - 3) / 2];
        return (along - 3) % 2 == 0 ? high(obstacle, other) : low(obstacle, other) - extent(rect, other);
    }
    // The step to `position`, none when the rect would share too little with the target there.
    std::optional<Step> step(JvFloat position) const {
        if (sharedLength(position, position + extent(rect, other), low(target, other), high(target, other)) < enough)
            return std::nullopt;
        const JvFloat moveAlong = at - low(rect, axis);
        const JvFloat moveAcross = position - low(rect, other);
        return axis == Axis::x ? Step{moveAlong, moveAcross} : Step{moveAcross, moveAlong};
    }
    // No step of the family is shorter: the way along, and the least way across that lets
    // the rect share anything with the target (slightly less, for rounding).
    JvFloat bound() const {
        const JvFloat moveAlong = at - low(rect, axis);
        const JvFloat lowR = low(rect, other), lowT = low(target, other), highT = high(target, other);
        const JvFloat ext = extent(rect, other);
        JvFloat moveAcross = 0;
        if (lowR >= highT) {
            moveAcross = lowR - highT;
        } else {
            const JvFloat gap = (lowT - ext) - lowR;
            const JvFloat slack = 1e-9 * (std::abs(lowT) + std::abs(ext) + std::abs(lowR) + 1);
            if (gap > slack) moveAcross = gap - slack;
        }
        return (moveAlong * moveAlong + moveAcross * moveAcross) * (1 - 1e-12);
    }
};

// The shortest step that makes the `moving` cluster share with the `anchored` one a stretch
// of edge at least `share` times the shorter of the two edges long, without covering
// anything; none when there is no such step. Of steps as short, the first one tried.
//
// Families of steps are tried nearest first, and once no step of the families left can be
// as short as the one found, the search ends. That needs lengths that are numbers: for other
// bounds, every step is tried in order. With `below`, only steps shorter than that are looked
// for: none when there is none.
std::optional<Step> joinSharing(const JoinRects& rects, JvFloat share, bool ordinary,
                                std::optional<JvFloat> below = std::nullopt) {
    if (!ordinary) {
        std::optional<Step> best;
        for (std::size_t i = 0; i < rects.mine.size(); ++i) {
            for (std::size_t j = 0; j < rects.theirs.size(); ++j) {
                for (int axis = 0; axis < 2; ++axis) {
                    for (int side = 0; side < 2; ++side) {
                        const Family family(rects.mine[i], rects.theirs[j], axis, side, share);
                        for (std::size_t k = 0; k < family.size(rects); ++k) {
                            const auto step = family.step(family.position(rects, k));
                            if (step && (!best || step->length() < best->length()) && clearOf(rects, *step))
                                best = step;
                        }
                    }
                }
            }
        }
        return best;
    }
    std::optional<std::pair<Step, Candidate>> best;
    JvFloat bestLength = 0;
    auto tryFamily = [&](std::size_t i, std::size_t j, int axis, int side) {
        const Family family(rects.mine[i], rects.theirs[j], axis, side, share);
        for (std::size_t k = 0; k < family.size(rects); ++k) {
            const auto step = family.step(family.position(rects, k));
            if (!step) continue;
            const JvFloat length = step->length();
            const Candidate candidate{i, j, axis, side, k};
            if (best && (length > bestLength || (length == bestLength && candidate.order() > best->second.order())))
                continue;
            if (!best && below && length >= *below) continue;
            if (!clearOf(rects, *step)) continue;
            best = std::pair{*step, candidate};
            bestLength = length;
        }
    };
    struct Bounded {
        JvFloat bound;
        std::uint32_t rect, target;
        std::uint8_t axis, side;
    };
    auto forEachFamily = [&](std::size_t i, auto visit) {
        for (std::size_t j = 0; j < rects.theirs.size(); ++j)
            for (int axis = 0; axis < 2; ++axis)
                for (int side = 0; side < 2; ++side)
                    visit(Bounded{Family(rects.mine[i], rects.theirs[j], axis, side, share).bound(),
                                  static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j),
                                  static_cast<std::uint8_t>(axis), static_cast<std::uint8_t>(side)});
    };
    if (rects.mine.empty() || rects.theirs.empty()) return std::nullopt;
    // How near each rect comes to the anchored cluster: no step of it is shorter.
    Box box;
    for (std::size_t j = 0; j < rects.theirs.size(); ++j) box.add(rects.theirs[j], j == 0);
    std::vector<JvFloat> least(rects.mine.size());
    for (std::size_t i = 0; i < rects.mine.size(); ++i) least[i] = box.leastWay(rects.mine[i]);
    const auto nearestRect = static_cast<std::size_t>(std::min_element(least.begin(), least.end()) - least.begin());
    if (below && least[nearestRect] >= *below) return std::nullopt;
    // The nearest family of the nearest rect first, most often the one with the step: the
    // families left to try are then only those that could hold one as short.
    std::optional<Bounded> nearest;
    forEachFamily(nearestRect, [&](const Bounded& family) {
        if (!nearest || family.bound < nearest->bound) nearest = family;
    });
    if (!below || nearest->bound < *below) tryFamily(nearest->rect, nearest->target, nearest->axis, nearest->side);
    std::vector<Bounded> families;
    for (std::size_t i = 0; i < rects.mine.size(); ++i) {
        if (best ? least[i] > bestLength : below && least[i] >= *below) continue;
        forEachFamily(i, [&](const Bounded& family) {
            const bool same = family.rect == nearest->rect && family.target == nearest->target &&
                              family.axis == nearest->axis && family.side == nearest->side;
            const bool near = best ? family.bound <= bestLength : !below || family.bound < *below;
            if (!same && near) families.push_back(family);
        });
    }
    std::sort(families.begin(), families.end(), [](const Bounded& a, const Bounded& b) { return a.bound < b.bound; });
    for (const auto& family : families) {
        if ((best && family.bound > bestLength) || (!best && below && family.bound >= *below)) break;
        tryFamily(family.rect, family.target, family.axis, family.side);
    }
    if (!best) return std::nullopt;
    return best->first;
}

// The shortest step that joins the clusters along at least half the shorter of the two edges
// that meet, so that a display does not end up hanging on by a sliver; any shared edge when
// no such step is free.
//
// With `below` (the length of the shortest join of a cluster tried before), a join that is
// not shorter loses anyway: none is answered for it, or any step at least as long, and only
// what is needed to tell is looked at.
std::optional<Step> shortestJoin(JoinRects& rects, const Members& members, const std::vector<std::size_t>& cluster,
                                 std::size_t moving, std::size_t anchored, bool ordinary,
                                 std::optional<JvFloat> below) {
    joinRects(rects, members, cluster, moving, anchored);
    if (!ordinary || !below) {
        if (auto step = joinSharing(rects, 0.5, ordinary)) return step;
        return joinSharing(rects, 0, ordinary);
    }
    if (auto step = joinSharing(rects, 0.5, ordinary, below)) return step;
    // No step along half an edge shorter than `below`; one along any edge that is shorter
    // counts only when there is no step along half an edge at all.
    auto any = joinSharing(rects, 0, ordinary, below);
    if (!any) return std::nullopt;
    if (auto step = joinSharing(rects, 0.5, ordinary)) return step;
    return any;
}

// Joins every cluster to the one that holds the display with the menu bar, the nearest first.
void joinClusters(Arrangement& arrangement, const std::vector<Unit>& units) {
    const auto anchor = anchorUnit(arrangement, units);
    if (!anchor) return;
    Members members(arrangement, units);
    JoinRects rects;
    for (std::size_t round = 0; round < units.size(); ++round) {
        const auto cluster = clustersOf(members, units.size());
        if (std::all_of(cluster.begin(), cluster.end(), [&](std::size_t c) { return c == cluster[*anchor]; })) return;
        const bool ordinary = members.ordinary();
        // Each cluster's least way to the anchored cluster's bounding box: no join of it is
        // shorter, for a join moves a rect against one inside the box.
        std::vector<JvFloat> leastWay;
        if (ordinary) {
            Box box;
            bool first = true;
            for (std::size_t m = 0; m < members.rects.size(); ++m) {
                if (cluster[members.unitOf[m]] != cluster[*anchor]) continue;
                box.add(members.rects[m], first);
                first = false;
            }
            leastWay.assign(units.size(), std::numeric_limits<JvFloat>::infinity());
            for (std::size_t m = 0; m < members.rects.size(); ++m) {
                auto& least = leastWay[cluster[members.unitOf[m]]];
                least = std::min(least, box.leastWay(members.rects[m]));
            }
        }
        std::optional<std::pair<std::size_t, Step>> best;
        std::vector<bool> tried(units.size(), false);
        for (std::size_t u = 0; u < units.size(); ++u) {
            if (cluster[u] == cluster[*anchor] || tried[cluster[u]]) continue;
            tried[cluster[u]] = true;
            const auto below = best ? std::optional(best->second.length()) : std::nullopt;
            if (below && ordinary && leastWay[cluster[u]] >= *below) continue;
            const auto step = shortestJoin(rects, members, cluster, cluster[u], cluster[*anchor], ordinary, below);
            if (step && (!best || step->length() < best->second.length())) best = std::pair{cluster[u], *step};
        }
        if (!best) return;
        for (std::size_t u = 0; u < units.size(); ++u) {
            if (cluster[u] != best->first) continue;
            moveUnit(arrangement, units[u], best->second.dx, best->second.dy);
        }
        members.refresh(arrangement);
    }
}

// Pushes clear whatever overlaps, one pair at a time: of the pairs of units that overlap, the
// first, and of their rects, the first pair that overlaps.
void pushApart(Arrangement& after, const std::vector<Unit>& units) {
    Members members(after, units);
    auto overlapping = overlappingUnits(members);
    const std::size_t limit = 4 * (units.size() + 1) * (units.size() + 1);
    for (std::size_t round = 0; round < limit && !overlapping.empty(); ++round) {
        const auto [a, b] = *overlapping.begin();
        std::optional<std::pair<std::size_t, std::size_t>> pair;
        for (auto i = members.begin[a]; i < members.begin[a + 1] && !pair; ++i)
            for (auto j = members.begin[b]; j < members.begin[b + 1] && !pair; ++j)
                if (overlap(members.rects[i], members.rects[j])) pair = std::pair{i, j};
        if (!pair) break;  // cannot happen: the pair was found overlapping
        const JvRect ra = members.rects[pair->first];
        const JvRect rb = members.rects[pair->second];
        // The higher rank gives way; of equal ranks the one farther out.
        bool moveB =
            units[b].rank != units[a].rank ? units[b].rank > units[a].rank : centreDistance(rb) >= centreDistance(ra);
        const JvRect& stay = moveB ? ra : rb;
        const JvRect& go = moveB ? rb : ra;
        // Away from the origin, so nothing is pushed back and forth: sideways unless the two
        // lie more above each other than beside each other.
        const JvFloat goX = go.origin.x + go.size.width / 2;
        const JvFloat goY = go.origin.y + go.size.height / 2;
        const JvFloat besides =
            std::abs(goX - (stay.origin.x + stay.size.width / 2)) / (stay.size.width + go.size.width);
        const JvFloat above =
            std::abs(goY - (stay.origin.y + stay.size.height / 2)) / (stay.size.height + go.size.height);
        JvFloat dx = 0, dy = 0;
        if (above > besides) {
            dy = goY >= 0 ? maxY(stay) - go.origin.y : -(maxY(go) - stay.origin.y);
        } else {
            dx = goX >= 0 ? maxX(stay) - go.origin.x : -(maxX(go) - stay.origin.x);
        }
        const std::size_t moved = moveB ? b : a;
        moveUnit(after, units[moved], dx, dy);
        if (members.shared) {
            // A display in several units moved them all: every pair is found again.
            members.refresh(after);
            overlapping = overlappingUnits(members);
            continue;
        }
        members.refresh(after, moved);
        // Only the pairs of the unit that moved change.
        for (auto it = overlapping.begin(); it != overlapping.end();)
            it = it->first == moved || it->second == moved ? overlapping.erase(it) : std::next(it);
        for (auto i = members.begin[moved]; i < members.begin[moved + 1]; ++i) {
            for (std::size_t j = 0; j < members.rects.size(); ++j) {
                const auto other = members.unitOf[j];
                if (other != moved && overlap(members.rects[i], members.rects[j]))
                    overlapping.emplace(std::min(moved, other), std::max(moved, other));
            }
        }
    }
}

}  // namespace

std::vector<std::pair<std::string, std::string>> overlaps(const Arrangement& arrangement) {
    const auto units = unitsOf(arrangement.displays, arrangement);
    std::vector<std::pair<std::string, std::string>> found;
    for (const auto& [a, b] : overlappingUnits(Members(arrangement, units)))
        found.emplace_back(units[a].name, units[b].name);
    return found;
}

std::vector<std::string> strays(const Arrangement& arrangement) {
    const auto units = unitsOf(arrangement.displays, arrangement);
    const auto anchor = anchorUnit(arrangement, units);
    std::vector<std::string> found;
    if (!anchor) return found;
    const auto cluster = clustersOf(Members(arrangement, units), units.size());
    for (std::size_t u = 0; u < units.size(); ++u)
        if (cluster[u] != cluster[*anchor]) found.push_back(units[u].name);
    return found;
}

std::vector<std::string> mirrorsOffSource(const Displays& displays) {
    std::vector<std::string> found;
    const Positions positions(displays);
    for (const auto& display : displays) {
        if (!display.mirrors) continue;
        const auto source = positions.find(*display.mirrors);
        if (source && displays[*source].bounds.origin != display.bounds.origin)
            found.push_back("display " + std::to_string(display.id));
    }
    return found;
}

Arrangement settled(const Displays& before, Arrangement after) {
    const auto main = menuBarDisplay(before);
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
    const auto units = unitsOf(before, after, false);
    pushApart(after, units);
    mirrorsFollowSources(after.displays);
    // What touches the rest nowhere, or only at a corner, is brought back against it.
    joinClusters(after, units);
    mirrorsFollowSources(after.displays);
    return after;
}

}  // namespace sim
