#include "platform/sim/Scenario.h"
#include "platform/sim/ScenarioLoader.h"

#include <cstdio>
#include <string>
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

Scenario rowOfDisplays(int count) {
    Scenario scenario;
    scenario.name = "row-of-displays";
    for (int index = 0; index < count; ++index) {
        DisplaySpec display;
        display.id = index + 1;
        display.name = "Display " + std::to_string(index + 1);
        display.bounds = JvRectMake(1920.0 * index, 0, 1920, 1080);
        scenario.displays.push_back(display);
    }
    return scenario;
}

}  // namespace sim
