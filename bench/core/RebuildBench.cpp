#include "core/DisplaysManager.h"
#include "shell/PaneMakers.h"

#include "platform/UnifiedLog.h"
#include "platform/runtime/Executor.h"
#include "platform/sim/Machine.h"
#include "platform/sim/Scenario.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {


// A fresh runtime, machine and manager whose first rebuild has run; logging off, so that
// the numbers measure the rebuild and not the log sinks.
std::shared_ptr<displays::DisplaysManager> startManager(int displayCount) {
    ulog::setDefaultLevels(ulog::LevelSet::none());
    displays::registerPaneMakers();
    runtime::reset(runtime::Mode::deterministic);
    sim::Machine::reset(sim::rowOfDisplays(displayCount));
    auto manager = displays::DisplaysManager::shared();
    runtime::runUntilIdle();
    return manager;
}

// The common case after a notification: every display is known, both phases run, every
// display's modules are brought up to date.
void BM_RebuildOfKnownDisplays(benchmark::State& state) {
    auto manager = startManager(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        manager->rebuildDisplaysList();
        runtime::runUntilIdle();
    }
    benchmark::DoNotOptimize(manager->allDisplaysMap().size());
    manager.reset();
    runtime::reset(runtime::Mode::deterministic);
}
BENCHMARK(BM_RebuildOfKnownDisplays)->Arg(1)->Arg(4)->Arg(16)->Arg(64);

// Start-up: a new manager whose first rebuild makes every display and its modules.
void BM_FirstRebuild(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        ulog::setDefaultLevels(ulog::LevelSet::none());
        displays::registerPaneMakers();
        runtime::reset(runtime::Mode::deterministic);
        sim::Machine::reset(sim::rowOfDisplays(count));
        state.ResumeTiming();
        auto manager = displays::DisplaysManager::shared();
        runtime::runUntilIdle();
        benchmark::DoNotOptimize(manager->allDisplaysMap().size());
    }
    runtime::reset(runtime::Mode::deterministic);
}
BENCHMARK(BM_FirstRebuild)->Arg(1)->Arg(4)->Arg(16)->Arg(64);

}  // namespace

BENCHMARK_MAIN();
