/*
 * Checks a display arrangement on two levels and answers with the first problem found, as text, or
 * none. machineArrangement copies the window server's displays and the linked-device neighbours
 * under the machine's lock. machineProblem then looks for overlaps, mirrors off their source and
 * strays, in that order. arrangementProblem adds the canvas check: each tile's proxy rectangle is
 * mapped back to display coordinates through the model's scale and base offset, and compared
 * within one point with where platformRect finds the display. The drawn hit-test rectangles of
 * non-mirror tiles are then tested pairwise for overlap.
 */
#include "host/ArrangementCheck.h"

#include "arrangement/ArrangementProxy.h"
#include "core/Display.h"

#include "platform/crossdeck/CrossdeckPart.h"
#include "platform/runtime/ResetScopedInstance.h"
#include "platform/sim/DisplayRules.h"
#include "platform/sim/DisplayWorld.h"
#include "platform/sim/Machine.h"

#include <cmath>

namespace host {

namespace {

// A tile may differ from its display by the rounding of the canvas, under a point.
constexpr double kTolerance = 1.0;

// Formats origin and size with %g, so whole values print without decimals, e.g. (0, 0, 1920 ×
// 1080); snprintf cuts a longer text short rather than writing past the buffer.
std::string rectText(const JvRect& rect) {
    char text[96];
    std::snprintf(text, sizeof text, "(%g, %g, %g × %g)", rect.origin.x, rect.origin.y, rect.size.width,
                  rect.size.height);
    return text;
}

// Each of the four components is compared on its own within kTolerance, so a tile at x 0.6 against
// a display at 0 passes, while 1.5 fails.
bool near(const JvRect& a, const JvRect& b) {
    return std::abs(a.origin.x - b.origin.x) <= kTolerance && std::abs(a.origin.y - b.origin.y) <= kTolerance &&
           std::abs(a.size.width - b.size.width) <= kTolerance && std::abs(a.size.height - b.size.height) <= kTolerance;
}

// Where the window server (or the linked device) has the display, or none when unknown.
std::optional<JvRect> platformRect(const sim::Arrangement& arrangement, const displays::Display& display) {
    // A display standing for a linked device is looked up only among the neighbours, by the linked
    // id's raw value, never among the window server's displays; if it is not found there the
    // answer is none.
    if (const auto linked = display.remoteDisplay()) {
        for (const auto& neighbour : arrangement.neighbours)
            if (neighbour.id == linked->id().rawValue()) return neighbour.bounds;
        return std::nullopt;
    }
    for (const auto& each : arrangement.displays)
        if (each.id == display.displayID()) return each.bounds;
    return std::nullopt;
}

// Both lists are read under one lock, so the displays and the neighbours come from the same moment
// of the machine.
sim::Arrangement machineArrangement() {
    sim::Arrangement arrangement;
    auto machine = sim::Machine::shared();
    auto guard = machine->lock();
    arrangement.displays = machine->world().displays();
    arrangement.neighbours = machine->part<sim::CrossdeckPart>().neighbourDisplays();
    return arrangement;
}

// The checks run in a fixed order and each reports only its first finding, so an overlap hides any
// mirror or stray problem until it is gone.
std::optional<std::string> machineProblem(const sim::Arrangement& arrangement) {
    if (const auto found = sim::overlaps(arrangement); !found.empty()) {
        return found.front().first + " overlaps " + found.front().second + " in the window server";
    }
    if (const auto found = sim::mirrorsOffSource(arrangement.displays); !found.empty()) {
        return found.front() + " is a mirror away from its source in the window server";
    }
    if (const auto found = sim::strays(arrangement); !found.empty()) {
        return found.front() + " shares no edge with the other displays in the window server";
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> machineArrangementProblem() { return machineProblem(machineArrangement()); }

// Machine problems come first: the canvas is compared only when the window server's own
// arrangement has none.
std::optional<std::string> arrangementProblem() {
    const sim::Arrangement arrangement = machineArrangement();
    if (auto problem = machineProblem(arrangement)) return problem;
    // The canvas is checked only once it exists; asking for it would make it.
    const auto& model = runtime::resetScopedSlot<displays::ArrangementProxy>();
    // No model, or a model with no tiles, means the canvas has not laid out, which counts as no
    // problem.
    if (!model || model->proxyList().empty()) return std::nullopt;
    const double scale = model->currentScale();
    const JvPoint base = model->baseOffset();
    std::vector<std::pair<displays::DisplayID, JvRect>> tiles;
    for (const auto& tile : model->proxyList()) {
        const auto& display = tile->display();
        const JvRect canvas = tile->proxyRect();
        // Undoes the canvas mapping by subtracting the base offset, then dividing by the scale;
        // with scale 0.1 and base (100, 50), a tile at (292, 50, 192 × 108) shows (1920, 0, 1920 ×
        // 1080).
        const JvRect shown = JvRectMake((canvas.origin.x - base.x) / scale, (canvas.origin.y - base.y) / scale,
                                        canvas.size.width / scale, canvas.size.height / scale);
        const auto actual = platformRect(arrangement, *display);
        if (!actual) return "tile " + std::to_string(tile->id()) + " shows a display the machine does not have";
        if (!near(shown, *actual)) {
            return "tile " + std::to_string(tile->id()) + " shows " + rectText(shown) + " but the display is at " +
                   rectText(*actual);
        }
        // Where the tile is drawn: a linked device's tiles stand off by its gap.
        if (display->mirrorMasterDisplayID() == 0) tiles.emplace_back(tile->id(), tile->hitTestRect());
    }
    // Only tiles whose display mirrors nothing were collected, so a mirror that sits on its source
    // is never reported as overlapping it; each unordered pair is tested once.
    for (std::size_t a = 0; a < tiles.size(); ++a) {
        for (std::size_t b = a + 1; b < tiles.size(); ++b) {
            // Shrunk by the tolerance, so that tiles that only touch pass.
            JvRect first = tiles[a].second;
            // Only the first rectangle shrinks, by 0.01 on each side: a tile at (0, 0, 200 × 100)
            // becomes (0.01, 0.01, 199.98 × 99.98) and ends at x 199.99, so a neighbour starting
            // at x 200 no longer meets it.
            first.origin.x += 0.01;
            first.origin.y += 0.01;
            first.size.width -= 0.02;
            first.size.height -= 0.02;
            if (sim::overlap(first, tiles[b].second)) {
                return "tiles " + std::to_string(tiles[a].first) + " and " + std::to_string(tiles[b].first) +
                       " overlap";
            }
        }
    }
    return std::nullopt;
}

}  // namespace host
