/*
 * Stages display origins for one arrangement change and applies them on commit. Each call first
 * gets the machine access under the framework's name, then checks an injected fault, then the
 * configuration's state, records the call with its outcome, and only then throws or changes what
 * is staged. Without access, every call but cancel throws configurationClosed. commit() closes the
 * configuration in every case, gives up the machine's lock, and moves connected displays through
 * the part's announced-change path with the manager as the announcer.
 */
#include "platform/crossdeck/CrossdeckDisplayConfiguration.h"

#include "platform/crossdeck/CrossdeckError.h"
#include "platform/crossdeck/CrossdeckManager.h"
#include "platform/crossdeck/CrossdeckPart.h"
#include "platform/sim/DisplayWorld.h"
#include "platform/sim/Machine.h"
#include "platform/sim/MachineAccess.h"

namespace {

constexpr const char* kFramework = "Crossdeck";

using Access = sim::MachineAccess<sim::CrossdeckPart>;

std::string originArgument(JvPoint origin) { return "origin=" + JvPointText(origin); }

}  // namespace

CrossdeckDisplayConfiguration::CrossdeckDisplayConfiguration(std::weak_ptr<sim::Machine> machine, std::uint64_t number)
    : _machine(std::move(machine)), _number(number) {}

void CrossdeckDisplayConfiguration::setOrigin(JvPoint origin, CrossdeckDisplayID display) {
    Access access(kFramework, _machine);
    if (!access) throw CrossdeckError(makeCrossdeckError(CrossdeckErrorCode::configurationClosed));
    auto arguments = sim::joinArguments({originArgument(origin), "display=" + std::to_string(display.rawValue())});
    ZqErrorRef error;
    // An injected fault for this call is checked before the state and the connection, so a
    // scenario can make the call fail even on an open configuration.
    if (auto fault = access.fault("setOrigin")) {
        error = sim::CrossdeckPart::errorFor(*fault);
    } else if (_state != State::open) {
        error = makeCrossdeckError(CrossdeckErrorCode::configurationClosed);
    } else if (!access.part().findConnectedDisplay(display)) {
        error = makeCrossdeckError(CrossdeckErrorCode::displayNotConnected);
    }
    // The call is recorded before any throw, so a refused call still shows in the record with its
    // error text.
    access.record("setOrigin", arguments, error ? "throws " + error->localizedDescription() : "");
    if (error) throw CrossdeckError(error);
    // Only the last origin staged for a display is kept; staging the same display again overwrites
    // it.
    _linkedOrigins[display] = origin;
}

void CrossdeckDisplayConfiguration::setOrigin(JvPoint origin, std::int32_t jvsDisplay) {
    Access access(kFramework, _machine);
    if (!access) throw CrossdeckError(makeCrossdeckError(CrossdeckErrorCode::configurationClosed));
    auto arguments = sim::joinArguments({originArgument(origin), "jvsDisplay=" + std::to_string(jvsDisplay)});
    ZqErrorRef error;
    if (auto fault = access.fault("setOriginForJvsDisplay")) {
        error = sim::CrossdeckPart::errorFor(*fault);
    } else if (_state != State::open) {
        error = makeCrossdeckError(CrossdeckErrorCode::configurationClosed);
    }
    access.record("setOriginForJvsDisplay", arguments, error ? "throws " + error->localizedDescription() : "");
    if (error) throw CrossdeckError(error);
    // Keyed by the local display number; a later call for the same number replaces the earlier
    // origin.
    _localOrigins[jvsDisplay] = origin;
}

void CrossdeckDisplayConfiguration::commit() {
    Access access(kFramework, _machine);
    if (!access) throw CrossdeckError(makeCrossdeckError(CrossdeckErrorCode::configurationClosed));
    ZqErrorRef error;
    if (auto fault = access.fault("commit")) {
        error = sim::CrossdeckPart::errorFor(*fault);
    } else if (_state != State::open) {
        error = makeCrossdeckError(CrossdeckErrorCode::configurationClosed);
    }
    access.record("commit", "configuration=" + std::to_string(_number),
                  error ? "throws " + error->localizedDescription() : "");
    // The state changes before the error is thrown, so a refused commit still closes the
    // configuration, and a second commit fails with configurationClosed.
    _state = State::committed;
    if (error) throw CrossdeckError(error);
    // The staged origins are moved out, leaving the configuration empty; the closures below read
    // only this copy, after the lock is gone.
    const std::map<CrossdeckDisplayID, JvPoint> origins = std::exchange(_linkedOrigins, {});
    _localOrigins.clear();
    // The lock is given up before the change is announced; from here on nothing reads this
    // object's locked fields.
    access.unlock();
    auto& part = access.part();
    const auto& machine = access.machine();
    // A display whose device went away between staging and commit is left out.
    part.applyAnnounced(
        *part.manager(),
        [&] {
            // Reports a change only if some staged display is still connected and sits elsewhere;
            // if every staged origin equals its display's current one, this returns false.
            for (const auto& [display, origin] : origins) {
                auto* values = part.findConnectedDisplay(display);
                if (values && values->screenRect.origin != origin) return true;
            }
            return false;
        },
        [&] {
            // Displays no longer connected are skipped here as well, so only the displays counted
            // above are moved.
            for (const auto& [display, origin] : origins)
                if (auto* values = part.findConnectedDisplay(display)) values->screenRect.origin = origin;
            // A device put where it touches no display is brought back against them.
            machine->world().settle(machine->world().displays());
        });
}

void CrossdeckDisplayConfiguration::cancel() {
    Access access(kFramework, _machine);
    if (!access) return;
    access.record("cancel", "configuration=" + std::to_string(_number), "");
    if (_state != State::open) return;
    _state = State::cancelled;
    _linkedOrigins.clear();
    _localOrigins.clear();
}
