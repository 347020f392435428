#include "platform/sim/Machine.h"
#include "platform/sim/ScenarioLoader.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A scenario whose "preferences" section presets `keys` keys of one domain: the time per key
// stays flat as the section grows.
std::string scenarioWithPreferenceKeys(long keys) {
    std::string text = R"({"displays": [{"id": 1, "name": "Built-in"}], "preferences": {"com.example.many": {)";
    for (long i = 0; i < keys; ++i) {
        if (i > 0) text += ',';
        text += "\"key" + std::to_string(i) + "\": " + std::to_string(i);
    }
    return text + "}}}";
}

// The machine reads the section (the scenario is parsed once, before).
void BM_ScenarioPreferenceKeys(benchmark::State& state) {
    const auto scenario = sim::parseScenario(scenarioWithPreferenceKeys(state.range(0)), "bench.json");
    if (!scenario) {
        state.SkipWithError(scenario.error().text().c_str());
        return;
    }
    for (auto _ : state) {
        auto machine = sim::Machine::load(*scenario);
        if (!machine) state.SkipWithError(machine.error().text().c_str());
        benchmark::DoNotOptimize(machine);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ScenarioPreferenceKeys)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
