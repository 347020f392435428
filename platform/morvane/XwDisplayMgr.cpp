/*
 * Answers the display manager's calls from the shared simulated machine. Each query takes the
 * machine lock, reads the world's display list, wraps the IDs it needs in new display objects, and
 * journals the call and its result only after the lock's block ends. Mirroring changes pass a
 * transform of the display list to the reconfiguration step through changeMirroring, which
 * journals whether anything changed. Display objects passed in count only by their display ID.
 * CalibrateDisplay appends a calibrator request to the machine's system state.
 */
#include "platform/morvane/XwDisplayMgr.h"

#include "platform/morvane/Reconfiguration.h"
#include "platform/sim/DisplayRules.h"
#include "platform/sim/DisplayWorld.h"
#include "platform/sim/JournalText.h"
#include "platform/sim/Machine.h"
#include "platform/sim/SystemState.h"

#include <algorithm>

namespace {

// Framework name put on every journal entry this file writes.
constexpr const char* kMgrFramework = "Morvane";

// Builds a new object for the ID over the world's current configuration; every caller here holds
// the machine lock, since this reads the world.
XwDisplayRef objectFor(sim::Machine& machine, std::int32_t displayID) {
    return std::make_shared<const XwDisplay>(displayID, machine.world().configuration());
}

// One object per ID, in the order given; a repeated ID gives a second, separate object.
std::vector<XwDisplayRef> objectsFor(sim::Machine& machine, const std::vector<std::int32_t>& ids) {
    std::vector<XwDisplayRef> objects;
    for (auto id : ids) objects.push_back(objectFor(machine, id));
    return objects;
}

// Null entries are skipped, so the result can be shorter than the input: {display 2, null, display
// 5} gives {2, 5}.
std::vector<std::int32_t> idsOf(const std::vector<XwDisplayRef>& displays) {
    std::vector<std::int32_t> ids;
    for (const auto& display : displays)
        if (display) ids.push_back(display->displayID());
    return ids;
}

std::string displayText(const XwDisplayRef& display) {
    return display ? "display=" + std::to_string(display->displayID()) : "display=none";
}

// `change` maps the current display list to the new one; the journal's result is "changed" or
// "unchanged" by what reconfigure returns, and `arguments` is journaled as given.
void changeMirroring(const char* call, std::string arguments, std::function<sim::Displays(sim::Displays)> change) {
    auto machine = sim::Machine::shared();
    bool changed = sim::reconfigure(*machine, change, sim::ReconfigurationKind::reconfigure);
    machine->journal().record(kMgrFramework, call, std::move(arguments), changed ? "changed" : "unchanged");
}

}  // namespace

// The instance is held by the machine, so each machine has its own manager.
std::shared_ptr<XwDisplayMgr> XwDisplayMgr::sharedMgr() {
    return sim::Machine::shared()->instance<XwDisplayMgr>([] { return std::make_shared<XwDisplayMgr>(); });
}

XwDisplayRef XwDisplayMgr::mainDisplay() const {
    auto machine = sim::Machine::shared();
    XwDisplayRef display;
    {
        auto guard = machine->lock();
        // No menu-bar display, as in a world without displays, leaves the result null and journals
        // "none".
        if (auto main = sim::menuBarDisplay(machine->world().displays())) display = objectFor(*machine, *main);
    }
    machine->journal().record(kMgrFramework, "mainDisplay", "",
                              display ? std::to_string(display->displayID()) : "none");
    return display;
}

std::vector<XwDisplayRef> XwDisplayMgr::displays() const {
    auto machine = sim::Machine::shared();
    std::vector<std::int32_t> ids;
    std::vector<XwDisplayRef> displays;
    {
        auto guard = machine->lock();
        // IDs follow the world's order, and the journal lists the same IDs.
        for (const auto& display : machine->world().displays()) ids.push_back(display.id);
        displays = objectsFor(*machine, ids);
    }
    machine->journal().record(kMgrFramework, "displays", "", sim::journalText(ids));
    return displays;
}

bool XwDisplayMgr::hasBuiltinCrisplane() const {
    auto machine = sim::Machine::shared();
    bool has;
    {
        auto guard = machine->lock();
        const auto& displays = machine->world().displays();
        // Both flags must be set; a panel marked Crisplane but not built in does not count.
        has = std::any_of(displays.begin(), displays.end(),
                          [](const auto& display) { return display.isBuiltIn && display.isBuiltInCrisplane; });
    }
    machine->journal().record(kMgrFramework, "hasBuiltinCrisplane", "", sim::journalText(has));
    return has;
}

bool XwDisplayMgr::hasSmallBuiltinCrisplane() const {
    auto machine = sim::Machine::shared();
    bool small = false;
    {
        auto guard = machine->lock();
        for (const auto& display : machine->world().displays()) {
            if (!display.isBuiltIn || !display.isBuiltInCrisplane) continue;
            // The panel's width in pixels: its native mode's, or its widest mode's without one
            // (scaled modes may render wider than the panel).
            std::int32_t native = 0, widest = 0;
            // Example: a native mode 1512 points wide at scale 2 gives 3024, not small; with no
            // native mode and a widest mode of 1440 at scale 2, 2880 is used and counts as small.
            for (const auto& mode : display.modes) {
                // The cast truncates any fractional pixel count toward zero.
                const auto pixels = static_cast<std::int32_t>(mode.width * mode.scale);
                widest = std::max(widest, pixels);
                if (mode.isNative) native = std::max(native, pixels);
            }
            // One small panel is enough to make the result true, whatever the other panels are.
            small = small || (native > 0 ? native : widest) < 3000;
        }
    }
    machine->journal().record(kMgrFramework, "hasSmallBuiltinCrisplane", "", sim::journalText(small));
    return small;
}

XwDisplayRef XwDisplayMgr::mirrorMasterForDisplay(const XwDisplayRef& display) const {
    auto machine = sim::Machine::shared();
    XwDisplayRef source;
    // A null display skips the lookup, journals "display=none" and returns null.
    if (display) {
        auto guard = machine->lock();
        if (auto id = sim::mirrorSource(machine->world().displays(), display->displayID()))
            source = objectFor(*machine, *id);
    }
    machine->journal().record(kMgrFramework, "mirrorMasterForDisplay", displayText(display),
                              source ? std::to_string(source->displayID()) : "none");
    return source;
}

std::vector<XwDisplayRef> XwDisplayMgr::mirrorSetForDisplay(const XwDisplayRef& display) const {
    auto machine = sim::Machine::shared();
    std::vector<std::int32_t> ids;
    std::vector<XwDisplayRef> set;
    // A null display gives an empty set and journals an empty list.
    if (display) {
        auto guard = machine->lock();
        ids = sim::mirrorSet(machine->world().displays(), display->displayID());
        set = objectsFor(*machine, ids);
    }
    machine->journal().record(kMgrFramework, "mirrorSetForDisplay", displayText(display), sim::journalText(ids));
    return set;
}

void XwDisplayMgr::setMirrorMaster(const XwDisplayRef& display, bool useBestMode) const {
    // A null display returns before anything is journaled or reconfigured.
    if (!display) return;
    auto id = display->displayID();
    // useBestMode goes only into the journal text; the transform ignores it.
    changeMirroring("setMirrorMaster", displayText(display) + ", useBestMode=" + sim::journalText(useBestMode),
                    [id](sim::Displays displays) { return sim::withMirrorSource(std::move(displays), id); });
}

void XwDisplayMgr::createMirrorSet(const std::vector<XwDisplayRef>& displays) const {
    // Null entries are dropped before the transform, and the lambda keeps its own copy of the IDs;
    // an empty list still reaches changeMirroring.
    auto ids = idsOf(displays);
    changeMirroring("createMirrorSet", "displays=" + sim::journalText(ids),
                    [ids](sim::Displays current) { return sim::withMirrorSet(std::move(current), ids); });
}

bool XwDisplayMgr::isAnyDisplayMirrored() const {
    auto machine = sim::Machine::shared();
    bool mirrored;
    {
        auto guard = machine->lock();
        mirrored = sim::isAnyDisplayMirrored(machine->world().displays());
    }
    machine->journal().record(kMgrFramework, "isAnyDisplayMirrored", "", sim::journalText(mirrored));
    return mirrored;
}

void XwDisplayMgr::stopMirroringForDisplay(const XwDisplayRef& display) const {
    // Like setMirrorMaster, a null display leaves no journal entry.
    if (!display) return;
    auto id = display->displayID();
    changeMirroring("stopMirroringForDisplay", displayText(display),
                    [id](sim::Displays displays) { return sim::withoutMirroring(std::move(displays), id); });
}

void CalibrateDisplay(std::uint32_t displayID) {
    auto machine = sim::Machine::shared();
    {
        auto guard = machine->lock();
        // The request is appended under the lock; the journal entry follows with an empty result.
        machine->system().calibratorRequests.push_back("display-calibrator display=" + std::to_string(displayID));
    }
    machine->journal().record(kMgrFramework, "CalibrateDisplay", "display=" + std::to_string(displayID), "");
}
