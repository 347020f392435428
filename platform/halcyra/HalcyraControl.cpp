/*
 * Control functions for tests and scripts act on the shared machine's system state. Each control
 * takes the machine's lock and changes one value. An unchanged value returns at once. After the
 * lock is released, a change is announced on main, as a flags-changed event to the monitors or as
 * a notification. The query functions return copies taken under the lock.
 */
#include "platform/halcyra/HalcyraControl.h"

#include "platform/halcyra/EventMonitors.h"
#include "platform/halcyra/HalcyraNotifications.h"
#include "platform/sim/Delivery.h"
#include "platform/sim/Machine.h"

namespace sim {

namespace {

// Changes the held flags; delivers one flags-changed event on main when they changed.
void changeModifierFlags(const std::function<ZqEventModifierFlags(ZqEventModifierFlags)>& change) {
    auto machine = Machine::shared();
    ZqEventModifierFlags flags;
    {
        auto guard = machine->lock();
        auto& held = machine->system().input.modifierFlags;
        // Held Shift (0x20000) plus a press of Command gives 0x120000. Pressing Shift again gives
        // the same value, so it returns without an event.
        flags = change(held);
        if (flags == held) return;
        held = flags;
    }
    // The flags computed under the lock are captured by value, so each event reports its own
    // change even if another follows before main runs it.
    runOnMain([machine, flags] {
        EventMonitors::of(*machine)->deliver(*machine, ZqEvent(ZqEventType::flagsChanged, flags));
    });
}

void setApplicationActive(bool active) {
    auto machine = Machine::shared();
    {
        auto guard = machine->lock();
        auto& current = machine->system().input.applicationActive;
        // Asking for the state already held posts no notification.
        if (current == active) return;
        current = active;
    }
    postOnMain(active ? ZqApplicationDidBecomeActiveNotification : ZqApplicationDidResignActiveNotification);
}

}  // namespace

void pressModifierKeys(ZqEventModifierFlags keys) {
    changeModifierFlags([keys](ZqEventModifierFlags held) { return held | keys; });
}

void releaseModifierKeys(ZqEventModifierFlags keys) {
    changeModifierFlags([keys](ZqEventModifierFlags held) { return held & ~keys; });
}

void activateApplication() { setApplicationActive(true); }
void resignApplication() { setApplicationActive(false); }

void setOcclusionState(const ZqWindowRef& window, ZqWindowOcclusionState state) {
    // A null window or an unchanged state posts nothing.
    if (!window || window->occlusionState() == state) return;
    window->setOcclusionStateFromMachine(state);
    postOnMain(ZqWindowDidChangeOcclusionStateNotification, window);
}

void postScreenParametersChanged() { postOnMain(ZqApplicationDidChangeScreenParametersNotification); }

void installApplication(InstalledApplication application) {
    auto machine = Machine::shared();
    auto guard = machine->lock();
    auto& applications = machine->system().applications;
    // Any application with the same bundle identifier is dropped first, so the new one replaces it
    // and goes last.
    std::erase_if(applications, [&](const InstalledApplication& installed) {
        return installed.bundleIdentifier == application.bundleIdentifier;
    });
    applications.push_back(std::move(application));
}

std::vector<WorkspaceLaunch> workspaceLaunches() {
    auto machine = Machine::shared();
    auto guard = machine->lock();
    // Returned by copy, so callers read it without holding the lock.
    return machine->system().launches;
}

std::vector<std::string> openedURLs() {
    auto machine = Machine::shared();
    auto guard = machine->lock();
    return machine->system().openedURLs;
}

std::vector<std::string> calibratorRequests() {
    auto machine = Machine::shared();
    auto guard = machine->lock();
    return machine->system().calibratorRequests;
}

std::uint64_t beepCount() {
    auto machine = Machine::shared();
    auto guard = machine->lock();
    return machine->system().beepCount;
}

}  // namespace sim
