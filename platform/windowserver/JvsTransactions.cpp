/*
 * Implements the origin-transaction calls over the simulated machine's display world. Begin opens
 * a transaction and hands back its reference. ConfigureDisplayOrigin stages origins against an
 * open transaction. Complete closes it and feeds the staged origins to the reconfiguration step,
 * while Cancel closes it and drops them. World state is read and changed only under the machine's
 * lock, and journalling happens after the lock is released.
 */
#include "platform/morvane/Reconfiguration.h"
#include "platform/sim/DisplayRules.h"
#include "platform/sim/JournalText.h"
#include "platform/windowserver/Jvs.h"
#include "platform/windowserver/WindowServerCalls.h"

namespace {

using sim::journalled;

// Journal argument text for a transaction; reference 3 gives "config=3".
std::string configArgument(JvsDisplayConfigRef config) { return "config=" + std::to_string(config); }

}  // namespace

JvsError JvsBeginDisplayConfiguration(JvsDisplayConfigRef* config) {
    auto machine = sim::Machine::shared();
    // An injected fault is checked before the null check, so a null `config` with a fault pending
    // returns the fault's status.
    if (auto status = sim::injectedStatus(*machine, "JvsBeginDisplayConfiguration", std::nullopt))
        return journalled(*machine, "JvsBeginDisplayConfiguration", "", status);
    if (config == nullptr) return journalled(*machine, "JvsBeginDisplayConfiguration", "", kJvsErrorIllegalArgument);
    {
        auto guard = machine->lock();
        *config = machine->world().beginTransaction();
    }
    // Success is journalled by hand so the result text carries the new reference, as "0 config=N".
    machine->journal().record(sim::kWindowServerFramework, "JvsBeginDisplayConfiguration", "",
                              "0 " + configArgument(*config));
    return kJvsErrorSuccess;
}

JvsError JvsConfigureDisplayOrigin(JvsDisplayConfigRef config, JvsDirectDisplayID display, std::int32_t x,
                                   std::int32_t y) {
    auto machine = sim::Machine::shared();
    auto arguments = configArgument(config) + ", " + sim::displayArgument(display) + ", x=" + std::to_string(x) +
                     ", y=" + std::to_string(y);
    if (auto status = sim::injectedStatus(*machine, "JvsConfigureDisplayOrigin", display))
        return journalled(*machine, "JvsConfigureDisplayOrigin", arguments, status);
    JvsError status = kJvsErrorSuccess;
    {
        auto guard = machine->lock();
        auto& world = machine->world();
        // The transaction is checked before the display, so a closed or never-opened reference
        // reports InvalidOperation even for an unknown display.
        if (!world.isOpenTransaction(config)) {
            status = kJvsErrorInvalidOperation;
        } else if (world.find(display) == nullptr) {
            status = kJvsErrorIllegalArgument;
        } else {
            world.stageOrigin(config, display, {static_cast<JvFloat>(x), static_cast<JvFloat>(y)});
        }
    }
    return journalled(*machine, "JvsConfigureDisplayOrigin", arguments, status);
}

JvsError JvsCompleteDisplayConfiguration(JvsDisplayConfigRef config) {
    auto machine = sim::Machine::shared();
    std::optional<std::map<std::int32_t, JvPoint>> staged;
    {
        auto guard = machine->lock();
        // The transaction is closed before the injected-fault check below, so an injected failure
        // still ends it and its staged origins are never applied.
        if (machine->world().isOpenTransaction(config)) staged = machine->world().closeTransaction(config);
    }
    if (!staged)
        return journalled(*machine, "JvsCompleteDisplayConfiguration", configArgument(config),
                          kJvsErrorInvalidOperation);
    if (auto status = sim::injectedStatus(*machine, "JvsCompleteDisplayConfiguration", std::nullopt))
        return journalled(*machine, "JvsCompleteDisplayConfiguration", configArgument(config), status);
    // Journalled before the notifications go out, so the journal reads in the order of effects.
    journalled(*machine, "JvsCompleteDisplayConfiguration", configArgument(config), kJvsErrorSuccess);
    sim::reconfigure(
        *machine, [&](sim::Displays displays) { return sim::withOrigins(std::move(displays), *staged); },
        sim::ReconfigurationKind::reconfigure);
    return kJvsErrorSuccess;
}

JvsError JvsCancelDisplayConfiguration(JvsDisplayConfigRef config) {
    auto machine = sim::Machine::shared();
    bool open;
    {
        auto guard = machine->lock();
        open = machine->world().isOpenTransaction(config);
        machine->world().closeTransaction(config);
    }
    return journalled(*machine, "JvsCancelDisplayConfiguration", configArgument(config),
                      open ? kJvsErrorSuccess : kJvsErrorInvalidOperation);
}
