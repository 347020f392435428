#pragma once

#include "platform/sim/FrameworkPart.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

// Halora, the ambient-display framework. It is optional: the platform says whether it is
// present, and a program calls its entries only then. Nothing is loaded at run time.
// Backed by the simulated machine's Halora part; callable from any thread.

// Whether the framework is installed on this computer.
bool HaloraIsPresent();
// The framework's wake entry: tells the ambient display to look at its settings again.
void Qkvdwake();
// The wake entry as a plain function, or null when the framework is absent.
using QkvdwakeFunction = void (*)();
QkvdwakeFunction HaloraWakeFunction();

namespace sim {

// Scenario section "halora": { "present": true }. Counts the wake calls.
class HaloraPart : public FrameworkPart {
public:
    static constexpr std::string_view kSection = "halora";
    static std::unique_ptr<HaloraPart> fromScenario(const JsonNode& section, Machine& machine);
    static std::vector<FaultPoint> faultPoints() { return {}; }

    explicit HaloraPart(bool present) : present(present) {}
    bool present;
    std::uint64_t wakeCount = 0;
};

}  // namespace sim
