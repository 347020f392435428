#include "platform/sim/Scenario.h"
#include "platform/sim/ScenarioLoader.h"

#include <cstdio>
#include <string_view>

namespace sim {

extern const std::string_view kDefaultScenarioText;

const Scenario& defaultScenario() {
    static const Scenario scenario = [] {
        auto parsed = parseScenario(kDefaultScenarioText, "default");
        if (parsed) return *parsed;
        // The text is compiled in and tested; an error here is a broken build, reported
        // once, and the machine starts empty rather than not at all.
        std::fprintf(stderr, "sim: %s\n", parsed.error().text().c_str());
        return Scenario{};
    }();
    return scenario;
}

}  // namespace sim
