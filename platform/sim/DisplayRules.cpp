#include "platform/sim/DisplayRules.h"

#include "platform/sim/ModeCatalogue.h"

#include <algorithm>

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

bool overlaps(const JvRect& a, const JvRect& b) {
    return a.origin.x < maxX(b) && b.origin.x < maxX(a) && a.origin.y < maxY(b) && b.origin.y < maxY(a);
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
    bool takesMain = main && std::any_of(displays.begin(), displays.end(), [&](const DisplaySpec& display) {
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
        return other.id != mirrored && overlaps(other.bounds, display.bounds);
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

}  // namespace sim
