#include "platform/crossdeck/CrossdeckDisplayConfiguration.h"

#include "platform/crossdeck/CrossdeckError.h"
#include "platform/crossdeck/CrossdeckManager.h"
#include "platform/crossdeck/CrossdeckPart.h"
#include "platform/sim/Machine.h"

namespace {

constexpr const char* kFramework = "Crossdeck";

std::string originArgument(JvPoint origin) { return "origin=" + JvPointText(origin); }

}  // namespace

CrossdeckDisplayConfiguration::CrossdeckDisplayConfiguration(std::weak_ptr<sim::Machine> machine,
                                                             std::uint64_t number)
    : _machine(std::move(machine)), _number(number) {}

void CrossdeckDisplayConfiguration::setOrigin(JvPoint origin, CrossdeckDisplayID display) {
    auto machine = _machine.lock();
    if (!machine) throw CrossdeckError(makeCrossdeckError(CrossdeckErrorCode::configurationClosed));
    auto guard = machine->lock();
    auto arguments = sim::joinArguments({originArgument(origin), "display=" + std::to_string(display.rawValue())});
    ZqErrorRef error;
    if (auto fault = machine->faults().take("setOrigin")) {
        error = sim::CrossdeckPart::errorFor(*fault);
    } else if (_state != State::open) {
        error = makeCrossdeckError(CrossdeckErrorCode::configurationClosed);
    } else if (!machine->part<sim::CrossdeckPart>().findConnectedDisplay(display)) {
        error = makeCrossdeckError(CrossdeckErrorCode::displayNotConnected);
    }
    machine->journal().record(kFramework, "setOrigin", arguments, error ? "throws " + error->localizedDescription() : "");
    if (error) throw CrossdeckError(error);
    _linkedOrigins[display] = origin;
}

void CrossdeckDisplayConfiguration::setOrigin(JvPoint origin, std::int32_t jvsDisplay) {
    auto machine = _machine.lock();
    if (!machine) throw CrossdeckError(makeCrossdeckError(CrossdeckErrorCode::configurationClosed));
    auto guard = machine->lock();
    auto arguments = sim::joinArguments({originArgument(origin), "jvsDisplay=" + std::to_string(jvsDisplay)});
    ZqErrorRef error;
    if (auto fault = machine->faults().take("setOriginForJvsDisplay")) {
        error = sim::CrossdeckPart::errorFor(*fault);
    } else if (_state != State::open) {
        error = makeCrossdeckError(CrossdeckErrorCode::configurationClosed);
    }
    machine->journal().record(kFramework, "setOriginForJvsDisplay", arguments,
                              error ? "throws " + error->localizedDescription() : "");
    if (error) throw CrossdeckError(error);
    _localOrigins[jvsDisplay] = origin;
}

void CrossdeckDisplayConfiguration::commit() {
    auto machine = _machine.lock();
    if (!machine) throw CrossdeckError(makeCrossdeckError(CrossdeckErrorCode::configurationClosed));
    std::map<CrossdeckDisplayID, JvPoint> origins;
    {
        auto guard = machine->lock();
        ZqErrorRef error;
        if (auto fault = machine->faults().take("commit")) {
            error = sim::CrossdeckPart::errorFor(*fault);
        } else if (_state != State::open) {
            error = makeCrossdeckError(CrossdeckErrorCode::configurationClosed);
        }
        machine->journal().record(kFramework, "commit", "configuration=" + std::to_string(_number),
                                  error ? "throws " + error->localizedDescription() : "");
        _state = State::committed;
        if (error) throw CrossdeckError(error);
        origins = std::exchange(_linkedOrigins, {});
        _localOrigins.clear();
    }
    auto& part = machine->part<sim::CrossdeckPart>();
    // A display whose device went away between staging and commit is left out.
    part.applyAnnounced(
        *part.manager(),
        [&] {
            for (const auto& [display, origin] : origins) {
                auto* values = part.findConnectedDisplay(display);
                if (values && values->screenRect.origin != origin) return true;
            }
            return false;
        },
        [&] {
            for (const auto& [display, origin] : origins)
                if (auto* values = part.findConnectedDisplay(display)) values->screenRect.origin = origin;
        });
}

void CrossdeckDisplayConfiguration::cancel() {
    auto machine = _machine.lock();
    if (!machine) return;
    auto guard = machine->lock();
    machine->journal().record(kFramework, "cancel", "configuration=" + std::to_string(_number), "");
    if (_state != State::open) return;
    _state = State::cancelled;
    _linkedOrigins.clear();
    _localOrigins.clear();
}
