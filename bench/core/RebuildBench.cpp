#include "core/DisplaysManager.h"
#include "shell/PaneMakers.h"

#include "platform/UnifiedLog.h"
#include "platform/runtime/Executor.h"
#include "platform/sim/Machine.h"
#include "platform/sim/Scenario.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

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

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Median time of one rebuild of known displays, over `count` rebuilds on a fresh machine of
// `displayCount` displays whose manager has already run `before` rebuilds.
double medianRebuildMs(int displayCount, int before, int count) {
    auto manager = startManager(displayCount);
    for (int i = 0; i < before; ++i) {
        manager->rebuildDisplaysList();
        runtime::runUntilIdle();
    }
    std::vector<double> times;
    for (int i = 0; i < count; ++i) {
        const auto start = std::chrono::steady_clock::now();
        manager->rebuildDisplaysList();
        runtime::runUntilIdle();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    manager.reset();
    runtime::reset(runtime::Mode::deterministic);
    return median(times);
}

// A rebuild of 64 displays beside a rebuild of one, measured in turn; and the same again
// after the 64-display manager has rebuilt many times, which shows whether the cost drifts
// as the machine's history grows (200 rebuilds each). Linear cost in displays makes the ratio about 64.
void BM_RebuildOf64BesideOne(benchmark::State& state) {
    std::vector<double> one, sixtyFour, oneLate, sixtyFourLate;
    for (auto _ : state) {
        one.push_back(medianRebuildMs(1, 0, 50));
        sixtyFour.push_back(medianRebuildMs(64, 0, 10));
        oneLate.push_back(medianRebuildMs(1, 200, 50));
        sixtyFourLate.push_back(medianRebuildMs(64, 200, 10));
    }
    state.counters["one_ms"] = median(one);
    state.counters["64_ms"] = median(sixtyFour);
    state.counters["ratio"] = median(sixtyFour) / median(one);
    state.counters["ratio_after_history"] = median(sixtyFourLate) / median(oneLate);
}
BENCHMARK(BM_RebuildOf64BesideOne)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
