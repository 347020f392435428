#include "platform/sim/Machine.h"

#include "platform/sim/DisplayRules.h"
#include "platform/sim/DisplayWorld.h"
#include "platform/sim/MachineSettings.h"
#include "platform/sim/ModeCatalogue.h"
#include "platform/sim/ScenarioLoader.h"
#include "platform/sim/SystemState.h"

#include <cstdio>

namespace sim {

namespace {

struct Installed {
    std::mutex mutex;
    std::shared_ptr<Machine> machine;
};

Installed& installed() {
    static Installed instance;
    return instance;
}

// One framework queue for every machine: like a global actor, it outlives runtime resets.
const std::shared_ptr<runtime::Executor>& frameworkQueue() {
    static const std::shared_ptr<runtime::Executor> queue = runtime::makeSerialExecutor("sim.frameworkQueue");
    return queue;
}

// The scenario's displays as the window server shows them: each completed, and a mirror
// stored at a place of its own put on its source.
std::vector<DisplaySpec> completedDisplays(const std::vector<DisplaySpec>& displays) {
    std::vector<DisplaySpec> completed;
    for (const auto& display : displays) completed.push_back(completedDisplay(display));
    return withMirrorsOnSources(std::move(completed));
}

}  // namespace

Machine::Machine(Scenario scenario)
    : _scenario(std::move(scenario)),
      _frameworkQueue(frameworkQueue()),
      _world(std::make_unique<DisplayWorld>(completedDisplays(_scenario.displays))),
      _system(std::make_unique<SystemState>()) {
    _system->windowServer = _scenario.windowServer;
    _system->computer = _scenario.computer;
    _system->input = _scenario.input;
    _system->applications = _scenario.workspace.applications;
    for (const auto& fault : _scenario.faults) _faults.inject(fault);
}

Machine::~Machine() = default;

plist::Expected<std::shared_ptr<Machine>, ScenarioError> Machine::load(const Scenario& scenario) {
    if (auto error = validateScenario(scenario)) return plist::unexpected(*error);
    std::shared_ptr<Machine> machine(new Machine(scenario));
    try {
        machine->buildParts();
    } catch (const ScenarioFailure& failure) {
        return plist::unexpected(failure.error());
    } catch (const std::exception& failure) {
        return plist::unexpected(ScenarioError{scenario.name, "$", std::string("unreadable: ") + failure.what()});
    }
    machine->settleLoadedArrangement();
    return machine;
}

void Machine::settleLoadedArrangement() {
    // A scenario may place its displays (and the linked devices' displays) apart, over each
    // other or meeting only at a corner: the window server applies its rules to what it
    // finds at start as to any change, so every run starts with the displays in one piece.
    auto guard = lock();
    _world->settle(_world->displays());
}

void Machine::buildParts() {
    for (const auto& key : registeredSections()) {
        auto found = _scenario.sections.find(key);
        const nlohmann::json* section = found == _scenario.sections.end() ? nullptr : &found->second;
        _parts[key] = sectionFactory(key)(JsonNode(section, _scenario.name, memberPath("$", key)), *this);
    }
}

FrameworkPart& Machine::partFor(std::string_view key, const PartFactory& factory) {
    auto found = _parts.find(key);
    if (found != _parts.end()) return *found->second;
    // A section registered after this machine was made, or never: build its part now. Its
    // section was not checked at load, so a refusal falls back to the framework's defaults.
    auto sectionFound = _scenario.sections.find(key);
    const nlohmann::json* section = sectionFound == _scenario.sections.end() ? nullptr : &sectionFound->second;
    std::unique_ptr<FrameworkPart> part;
    try {
        part = factory(JsonNode(section, _scenario.name, memberPath("$", key)), *this);
    } catch (const ScenarioFailure& failure) {
        std::fprintf(stderr, "sim: %s; using the defaults\n", failure.what());
        part = factory(JsonNode(nullptr, _scenario.name, memberPath("$", key)), *this);
    }
    return *_parts.emplace(std::string(key), std::move(part)).first->second;
}

std::shared_ptr<Machine> Machine::shared() {
    auto& current = installed();
    std::lock_guard guard(current.mutex);
    if (!current.machine) {
        auto made = load(defaultScenario());
        if (!made) {
            std::fprintf(stderr, "sim: the default scenario is refused: %s\n", made.error().text().c_str());
            current.machine = std::shared_ptr<Machine>(new Machine(Scenario{}));
        } else {
            current.machine = *made;
        }
    }
    return current.machine;
}

std::shared_ptr<Machine> Machine::reset() {
    auto made = reset(defaultScenario());
    return made ? *made : shared();
}

plist::Expected<std::shared_ptr<Machine>, ScenarioError> Machine::reset(const Scenario& scenario) {
    auto made = load(scenario);
    if (made) install(*made);
    return made;
}

void Machine::install(std::shared_ptr<Machine> machine) {
    if (machine) {
        applyMachineSettings(machine->scenario());
        for (auto& [key, part] : machine->_parts) part->installed();
    }
    auto& current = installed();
    std::shared_ptr<Machine> previous;
    {
        std::lock_guard guard(current.mutex);
        previous = std::exchange(current.machine, std::move(machine));
    }
    // The previous machine may go away here, outside the installation lock.
}

void Machine::setCallbackDelivery(CallbackDelivery delivery) {
    auto guard = lock();
    _delivery = delivery;
}

CallbackDelivery Machine::callbackDelivery() const {
    auto guard = lock();
    return _delivery;
}

std::shared_ptr<runtime::Executor> Machine::callbackExecutor() {
    auto guard = lock();
    switch (_delivery) {
        case CallbackDelivery::frameworkQueue: return _frameworkQueue;
        case CallbackDelivery::main: return runtime::retainExecutor(runtime::mainExecutor());
        case CallbackDelivery::freshThread:
            return runtime::makeSerialExecutor("sim.thread." + std::to_string(++_freshThreads));
    }
    return _frameworkQueue;
}

}  // namespace sim
