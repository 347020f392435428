/*
 * Controls that change the shared simulated machine's displays and then announce the change on
 * main. Changes to the display set (hot plug, unplug, mode change) go through reconfigure, which
 * swaps the displays under the machine's lock and posts the display-panel notifications.
 * Per-display flags and preview settings are written directly under the lock. hotPlug makes its
 * duplicate and cap checks under the lock and releases it before calling reconfigure, which takes
 * the lock itself.
 */
#include "platform/morvane/DisplayControl.h"

#include "platform/halcyra/HalcyraNotifications.h"
#include "platform/log/LogObject.h"
#include "platform/morvane/Reconfiguration.h"
#include "platform/sim/Delivery.h"
#include "platform/sim/DisplayWorld.h"
#include "platform/sim/Machine.h"
#include "platform/sim/ModeCatalogue.h"
#include "platform/sim/ScenarioLoader.h"

#include <memory>
#include <utility>

namespace sim {

namespace {

// Under the machine's lock: its own displays and those of the linked devices beside them.
bool drivesMostDisplays(Machine& machine) {
    // The caller must already hold the machine's lock, since this reads the world and its
    // neighbours.
    const auto& world = machine.world();
    const std::size_t linked = world.neighbours() ? world.neighbours()->neighbourDisplays().size() : 0;
    // Refuses on reaching the cap, not only on passing it: 3 own displays plus 2 linked make 5,
    // which is refused when kMaxScenarioDisplays is 5.
    return world.displays().size() + linked >= kMaxScenarioDisplays;
}

// Whether this machine has logged a refusal at the cap.
struct CapLogged {
    bool logged = false;
};

}  // namespace

bool drivesMostDisplays() {
    auto machine = Machine::shared();
    auto guard = machine->lock();
    return drivesMostDisplays(*machine);
}

bool hotPlug(DisplaySpec display) {
    auto machine = Machine::shared();
    // The spec is completed before locking, so the ID checked below is the same one that
    // withDisplay adds.
    auto completed = completedDisplay(std::move(display));
    {
        // This scope ends before reconfigure, which takes the machine's lock on its own.
        auto guard = machine->lock();
        // The duplicate check comes first, so a repeated ID is refused without touching the cap
        // log.
        if (machine->world().find(completed.id)) return false;
        if (drivesMostDisplays(*machine)) {
            auto capLogged = machine->instance<CapLogged>([] { return std::make_shared<CapLogged>(); });
            // std::exchange sets the flag and returns its previous value, so only a refusal that
            // finds it unset logs.
            if (!std::exchange(capLogged->logged, true)) {
                static const ulog::LogObject log("com.tavrel.platform", "morvane");
                log.error(
                    "Refused to connect display %{public}d: the machine drives %{public}zu displays, the most "
                    "it may",
                    completed.id, kMaxScenarioDisplays);
            }
            return false;
        }
    }
    return reconfigure(
        *machine, [&](Displays displays) { return withDisplay(std::move(displays), completed); },
        ReconfigurationKind::hardwareChange);
}

// An unknown ID leaves the set equal, so reconfigure posts nothing and answers false.
bool unplug(std::int32_t displayID) {
    return reconfigure(
        *Machine::shared(), [displayID](Displays displays) { return withoutDisplay(std::move(displays), displayID); },
        ReconfigurationKind::hardwareChange);
}

// Uses the reconfigure kind, so will-reconfigure is posted where a hot plug would post
// hardware-change.
bool changeMode(std::int32_t displayID, std::int32_t modeNumber) {
    return reconfigure(
        *Machine::shared(),
        [displayID, modeNumber](Displays displays) { return withMode(std::move(displays), displayID, modeNumber); },
        ReconfigurationKind::reconfigure);
}

void postNotifications(const std::vector<ZqNotificationName>& names) {
    // The names are captured by copy, so the caller's vector may be gone by the time main runs
    // this.
    runOnMain([names] {
        for (const auto& name : names) ZqNotificationCenter::defaultCenter().post(name);
    });
}

void setThermallyLimited(std::int32_t displayID, bool limited) {
    auto machine = Machine::shared();
    {
        auto guard = machine->lock();
        auto* display = machine->world().find(displayID);
        // An unknown display or an unchanged flag returns before anything is posted.
        if (!display || display->isThermallyLimited == limited) return;
        display->isThermallyLimited = limited;
    }
    // Posted only after the lock scope has closed.
    postOnMain(ZqApplicationDidChangeScreenParametersNotification);
}

void setOnline(std::int32_t displayID, bool online) {
    auto machine = Machine::shared();
    auto guard = machine->lock();
    // An unknown ID is silently ignored, and no notification is posted either way.
    if (auto* display = machine->world().find(displayID)) display->isOnline = online;
}

void leaveOutLargePreview(std::int32_t displayID) {
    auto machine = Machine::shared();
    auto guard = machine->lock();
    machine->world().leaveOutLargePreview(displayID);
}

void setPreviewRepresentations(int count) {
    auto machine = Machine::shared();
    auto guard = machine->lock();
    machine->world().setPreviewRepresentations(count);
}

}  // namespace sim
