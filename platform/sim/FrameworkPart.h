#pragma once

#include "platform/sim/Faults.h"
#include "platform/sim/JsonReader.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

class Machine;

// A framework's own part of the machine (Crossdeck's devices, Tandel's tablets, ...): its
// simulated state, made from the framework's scenario section. The machine owns one per
// registered section and makes a fresh one with every fresh machine, so shared instances
// kept in a part follow resets. A part is read and written under the machine's lock.
//
// A part type provides:
//     static constexpr std::string_view kSection = "crossdeck";   // top-level scenario key
//     // Builds the part from its section; an absent section (isPresent() false) gives the
//     // framework's defaults. Refuses bad input by throwing through the JsonNode and
//     // ObjectReader reads (ScenarioFailure), never by crashing.
//     static std::unique_ptr<CrossdeckPart> fromScenario(const sim::JsonNode& section, sim::Machine& machine);
//     static std::vector<sim::FaultPoint> faultPoints();             // the calls that can fail
// Its key is listed in kFrameworkSectionKeys (Scenario.h), so that every program reads the
// section, and sim::registerFrameworkSections() (platform/simsections) registers the part:
//     sim::registerSection<CrossdeckPart>();
// A program registers the sections before it loads a scenario (the host's start and the
// machine fixture of the tests do). A part whose section is not registered is made from the
// section on first use (Machine::part), without its section checked at load.
class FrameworkPart {
public:
    virtual ~FrameworkPart() = default;
    // The machine has become the shared one (Machine::reset): a part whose framework keeps
    // process-wide state of its own (the preference presets) hands it over here. Called
    // without the machine's lock.
    virtual void installed() {}
};

using PartFactory = std::function<std::unique_ptr<FrameworkPart>(const JsonNode& section, Machine& machine)>;

// Adds a section to every later scenario load; registering a key twice keeps the first.
void registerSection(std::string key, PartFactory factory, const std::vector<FaultPoint>& faultPoints);
bool isRegisteredSection(std::string_view key);
// The factory of a registered section; empty when none.
PartFactory sectionFactory(std::string_view key);
std::vector<std::string> registeredSections();

// The factory of a part type.
template <class Part>
std::unique_ptr<FrameworkPart> makePart(const JsonNode& section, Machine& machine) {
    return Part::fromScenario(section, machine);
}

// Registers a part type's section and fault points.
template <class Part>
void registerSection() {
    registerSection(std::string(Part::kSection), &makePart<Part>, Part::faultPoints());
}

}  // namespace sim
