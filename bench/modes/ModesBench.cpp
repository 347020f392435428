/*
 * Two benchmarks over a simulated machine of four displays with 300 modes each: one times bringing
 * every display's modules up to date, the other times selecting another display and rendering the
 * page's graph. Each resets the deterministic runtime, loads the scenario and skips with an error
 * when it does not load. After each step the timed loop runs the runtime until idle, so the work
 * that step queued is timed too. The runtime is reset again at the end, after the inner scope has
 * let go of the manager or session.
 */
#include "host/PaneSession.h"

#include "core/Display.h"
#include "core/DisplaysManager.h"
#include "shell/PaneMakers.h"

#include "platform/Runtime.h"
#include "platform/UnifiedLog.h"
#include "platform/log/LogConfiguration.h"
#include "platform/sim/Machine.h"
#include "platform/sim/Scenario.h"
#include "platform/zentra/paint/Snapshot.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Four displays of 300 modes each: 60 sizes (the first five in the grid's kind) at five
// refresh rates, one of them variable.
sim::Scenario fourDisplaysOfManyModes() {
    sim::Scenario scenario;
    scenario.name = "many-modes";
    for (int index = 0; index < 4; ++index) {
        sim::DisplaySpec display;
        display.id = index + 1;
        display.name = "Display " + std::to_string(index + 1);
        // Displays stand side by side, each starting 2560 further along: index 2 starts at x =
        // 5120.
        display.bounds = JvRectMake(2560.0 * index, 0, 2560, 1440);
        display.is4K = index % 2 == 1;
        // Mode numbers restart at 1 for each display and run to 300.
        std::int32_t number = 1;
        for (int size = 0; size < 60; ++size) {
            for (double rate : {144.0, 120.0, 60.0, 50.0, 0.0}) {
                sim::ModeSpec mode;
                mode.number = number++;
                // Each size step takes 24 by 14 off: size 59 gives 1144 by 614.
                mode.width = 2560 - size * 24;
                mode.height = 1440 - size * 14;
                mode.scale = size == 0 ? 1.0f : 2.0f;
                mode.isNative = size == 0;
                mode.refreshRate = rate == 0.0 ? 144.0 : rate;
                mode.isVRR = rate == 0.0;
                // One default per display: size 2 at 60 Hz, which is 2512 by 1412.
                mode.isDefault = size == 2 && rate == 60.0;
                mode.kinds = size < 5 ? std::vector<std::int32_t>{0, 1, 2, 5} : std::vector<std::int32_t>{2, 5};
                display.modes.push_back(mode);
            }
        }
        scenario.displays.push_back(display);
    }
    return scenario;
}

// Every display's modules brought up to date after a rebuild, as the manager does.
void BM_UpdateModulesOfFourDisplaysOf300Modes(benchmark::State& state) {
    ulog::setDefaultLevels(ulog::LevelSet::none());
    runtime::reset(runtime::Mode::deterministic);
    displays::registerPaneMakers();
    if (!sim::Machine::reset(fourDisplaysOfManyModes()).hasValue()) {
        state.SkipWithError("the scenario did not load");
        return;
    }
    {
        auto manager = displays::DisplaysManager::shared();
        runtime::runUntilIdle();
        // Collected once, untimed, so the loop does not walk the map.
        std::vector<displays::DisplayRef> list;
        for (const auto& [id, display] : manager->allDisplaysMap()) list.push_back(display);
        for (auto _ : state) {
            for (const auto& display : list) display->updateModules();
            runtime::runUntilIdle();
        }
        benchmark::DoNotOptimize(list.size());
    }
    runtime::reset(runtime::Mode::deterministic);
}
BENCHMARK(BM_UpdateModulesOfFourDisplaysOf300Modes)->Unit(benchmark::kMillisecond);

// One render of the page: selecting another display re-renders its sections, then layout and
// paint of the frame.
void BM_PageRenderWithFourDisplaysOf300Modes(benchmark::State& state) {
    ulog::setSinks({});
    runtime::reset(runtime::Mode::deterministic);
    if (!host::installMachine(fourDisplaysOfManyModes())) {
        state.SkipWithError("the scenario did not load");
        return;
    }
    {
        host::PaneSession session;
        if (auto error = session.settle()) {
            state.SkipWithError(error->c_str());
            return;
        }
        auto manager = displays::DisplaysManager::shared();
        std::vector<displays::DisplayRef> list;
        for (const auto& [id, display] : manager->allDisplaysMap()) list.push_back(display);
        std::size_t next = 0;
        for (auto _ : state) {
            // Incremented before use, so the first iteration selects list[1], then 2, 3, 0 in
            // turn.
            next = (next + 1) % list.size();
            manager->setSelectedDisplay(list[next]);
            runtime::runUntilIdle();
            auto raster = zentra::paint::renderGraph(session.graph(), 1);
            // Reading a pixel keeps the render from being optimized away.
            benchmark::DoNotOptimize(raster->pixel(0, 0));
        }
    }
    runtime::reset(runtime::Mode::deterministic);
}
BENCHMARK(BM_PageRenderWithFourDisplaysOf300Modes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
