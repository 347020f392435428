#pragma once

#include "platform/sim/FrameworkPart.h"

#include <memory>
#include <string_view>
#include <vector>

// Quennet, accessibility settings: whether inverted colours are on. Backed by the simulated
// machine's Quennet part; callable from any thread.
bool VbWhiteOnBlackIsEnabled();

namespace sim {

// Scenario section "quennet": { "invertColors": false }.
class QuennetPart : public FrameworkPart {
public:
    static constexpr std::string_view kSection = "quennet";
    static std::unique_ptr<QuennetPart> fromScenario(const JsonNode& section, Machine& machine);
    static std::vector<FaultPoint> faultPoints() { return {}; }

    explicit QuennetPart(bool invertColors) : invertColors(invertColors) {}
    bool invertColors;
};

// Turns inverted colours off, as the system does when the evening colour shift is switched
// on (the two cannot be on together). Takes the machine's lock.
void switchOffInvertColors(Machine& machine);

}  // namespace sim
