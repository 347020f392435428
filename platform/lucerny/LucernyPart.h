#pragma once

#include "platform/sim/FrameworkPart.h"

#include <memory>
#include <string_view>
#include <vector>

namespace sim {

class Machine;

// The machine's brightness framework: so far, whether the evening colour shift is
// supported. Owned by the Machine; read and written under its lock.
//
// Scenario section "lucerny": { "eveningShift": { "supported": true } }
class LucernyPart : public FrameworkPart {
public:
    static constexpr std::string_view kSection = "lucerny";
    static std::unique_ptr<LucernyPart> fromScenario(const JsonNode& section, Machine& machine);
    static std::vector<FaultPoint> faultPoints() { return {}; }

    explicit LucernyPart(bool supportsEveningShift) : _supportsEveningShift(supportsEveningShift) {}

    bool supportsEveningShift() const { return _supportsEveningShift; }
    void setSupportsEveningShift(bool supported) { _supportsEveningShift = supported; }

private:
    bool _supportsEveningShift;
};

}  // namespace sim
