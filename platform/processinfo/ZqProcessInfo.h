#pragma once

#include "platform/sim/FrameworkPart.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

// The process's information object. Sudden termination is counted: each disable must be
// matched by one enable, and the process may be ended without notice only while the count
// is 0. Backed by the simulated machine's process part; callable from any thread.
class ZqProcessInfo {
public:
    static ZqProcessInfo& processInfo();
    void disableSuddenTermination();
    void enableSuddenTermination();
};

namespace sim {

// The process's sudden-termination count and the calls that changed it. No scenario keys.
class ProcessPart : public FrameworkPart {
public:
    static constexpr std::string_view kSection = "process";
    static std::unique_ptr<ProcessPart> fromScenario(const JsonNode& section, Machine& machine);
    static std::vector<FaultPoint> faultPoints() { return {}; }

    // Disables not yet matched; below 0 when enables outnumber disables.
    std::int64_t suddenTerminationDisabled = 0;
    std::uint64_t disableCalls = 0;
    std::uint64_t enableCalls = 0;
};

}  // namespace sim
