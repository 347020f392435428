#pragma once

#include "platform/crossdeck/CrossdeckIdentifiers.h"
#include "platform/lattica/Geometry.h"

#include <cstdint>
#include <map>
#include <memory>

namespace sim {
class Machine;
}

// One arrangement change of the linked-device framework: origins staged for linked displays
// (and reflected for local ones) until commit() moves the linked displays at once, or
// cancel() drops them. Made by CrossdeckManager::beginDisplayConfiguration() and owned by
// its caller; callable from any executor (staging on main, commit and cancel on the shared
// concurrent executor, as the caller likes). Once committed or cancelled it stays closed.
class CrossdeckDisplayConfiguration {
public:
    CrossdeckDisplayConfiguration(std::weak_ptr<sim::Machine> machine, std::uint64_t number);

    // Stages the origin of a display of a connected device. Throws CrossdeckError for a
    // display no connected device has, and once the configuration is closed.
    void setOrigin(JvPoint origin, CrossdeckDisplayID display);
    // Tells the framework where a local display will be, so that linked displays can be kept
    // beside it. Throws CrossdeckError once the configuration is closed.
    void setOrigin(JvPoint origin, std::int32_t jvsDisplay);
    // Moves every staged linked display, announced through the manager when one moves.
    // Throws CrossdeckError when the framework refuses, which leaves every display where it
    // was and closes the configuration.
    void commit();
    // Drops what was staged; does nothing once closed.
    void cancel();

    std::uint64_t number() const { return _number; }

private:
    enum class State { open, committed, cancelled };

    std::weak_ptr<sim::Machine> _machine;
    std::uint64_t _number;
    State _state = State::open;  // under the machine's lock, as are the staged origins
    std::map<CrossdeckDisplayID, JvPoint> _linkedOrigins;
    std::map<std::int32_t, JvPoint> _localOrigins;
};
