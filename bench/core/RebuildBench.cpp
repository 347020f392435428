#include "bench/BenchSmoke.h"
#include "core/DisplaysManager.h"
#include "shell/PaneMakers.h"

#include "platform/UnifiedLog.h"
#include "platform/runtime/Executor.h"
#include "platform/sim/Machine.h"
#include "platform/sim/Scenario.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {
// Heap allocations made on this thread, counted by the replacement below.
thread_local std::uint64_t tAllocations = 0;
}  // namespace

// Counts every allocation of this program; a plain per-thread increment, so that the count
// does not weigh on the times measured beside it.
// None is inlined, so that the compiler pairs no new-expression with malloc() or free().
// Under AddressSanitizer (the test build's run of every row) its own allocator stays, and
// the counts read zero: a replacement would meet memory the sanitizer's operator new gave.
#if !defined(PANE_ADDRESS_SANITIZER)
[[gnu::noinline]] void* operator new(std::size_t size) {
    ++tAllocations;
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) { return operator new(size); }
[[gnu::noinline]] void operator delete(void* memory) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete[](void* memory) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
#endif

namespace {

// A fresh runtime, machine and manager whose first rebuild has run; logging off, so that
// the numbers measure the rebuild and not the log sinks. Without `keepsJournal` the machine
// keeps no call journal, as in the program (only tests read one).
// With `mirrored`, every display mirrors the first.
std::shared_ptr<displays::DisplaysManager> startManager(int displayCount, bool keepsJournal = true,
                                                        bool mirrored = false) {
    ulog::setDefaultLevels(ulog::LevelSet::none());
    displays::registerPaneMakers();
    runtime::reset(runtime::Mode::deterministic);
    sim::Scenario scenario = sim::rowOfDisplays(displayCount);
    if (mirrored) {
        for (std::size_t i = 1; i < scenario.displays.size(); ++i) {
            scenario.displays[i].mirrors = scenario.displays[0].id;
            scenario.displays[i].bounds.origin = scenario.displays[0].bounds.origin;
        }
    }
    sim::Machine::reset(scenario);
    if (!keepsJournal) sim::Machine::shared()->journal().setCapacity(0);
    auto manager = displays::DisplaysManager::shared();
    runtime::runUntilIdle();
    return manager;
}

// One rebuild of every known display per iteration, run to its end.
void rebuildEachIteration(benchmark::State& state, std::shared_ptr<displays::DisplaysManager> manager) {
    for (auto _ : state) {
        manager->rebuildDisplaysList();
        runtime::runUntilIdle();
    }
    benchmark::DoNotOptimize(manager->allDisplaysMap().size());
    manager.reset();
    runtime::reset(runtime::Mode::deterministic);
}

// The common case after a notification: every display is known, both phases run, every
// display's modules are brought up to date.
void BM_RebuildOfKnownDisplays(benchmark::State& state) {
    rebuildEachIteration(state, startManager(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_RebuildOfKnownDisplays)->Arg(1)->Arg(4)->Arg(8)->Arg(16)->Arg(64);

// The same with every display in one mirror set: each display's mode picker weighs the
// members of its set.
void BM_RebuildOfMirroredDisplays(benchmark::State& state) {
    rebuildEachIteration(state, startManager(static_cast<int>(state.range(0)), true, true));
}
BENCHMARK(BM_RebuildOfMirroredDisplays)->Arg(1)->Arg(4)->Arg(8)->Arg(16)->Arg(64);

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
BENCHMARK(BM_FirstRebuild)->Arg(1)->Arg(4)->Arg(8)->Arg(16)->Arg(64);

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Processor time of this thread in milliseconds. The deterministic runtime runs every
// executor on this one thread, so this is the rebuild's whole work, without the time the
// thread waits while other programs of a busy machine run.
double threadMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// What rebuilds of known displays cost on a fresh machine of `displayCount` displays whose
// manager has already run `before` rebuilds, with or without the machine's call journal: the median time of one over
// `samples` samples of `batch` rebuilds each (a batch keeps the clock's own cost small beside a short rebuild), and the
// heap allocations and journalled platform calls of one on this thread (counts that do not depend on the machine's
// load).
struct RebuildCost {
    double medianMs = 0;
    double allocations = 0;
    double platformCalls = 0;
};

RebuildCost measureRebuilds(int displayCount, int before, int samples, int batch, bool keepsJournal,
                            bool mirrored = false) {
    auto manager = startManager(displayCount, keepsJournal, mirrored);
    for (int i = 0; i < before; ++i) {
        manager->rebuildDisplaysList();
        runtime::runUntilIdle();
    }
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(samples));
    const auto& journal = sim::Machine::shared()->journal();
    const std::uint64_t allocationsBefore = tAllocations;
    const std::size_t callsBefore = journal.recordedCount();
    for (int i = 0; i < samples; ++i) {
        const double start = threadMs();
        for (int j = 0; j < batch; ++j) {
            manager->rebuildDisplaysList();
            runtime::runUntilIdle();
        }
        times.push_back((threadMs() - start) / batch);
    }
    const double rebuilds = double(samples) * batch;
    RebuildCost cost;
    cost.allocations = double(tAllocations - allocationsBefore) / rebuilds;
    cost.platformCalls = double(journal.recordedCount() - callsBefore) / rebuilds;
    manager.reset();
    runtime::reset(runtime::Mode::deterministic);
    cost.medianMs = median(times);
    return cost;
}

// A rebuild of 64 displays beside a rebuild of one, measured back to back, and the same
// again after each manager has rebuilt 200 times, which shows whether the cost drifts as the
// machine's history grows. Linear cost in displays makes the ratio about 64. The machine
// keeps no call journal, as in the program; the ratio after history with the journal that
// tests read is reported beside it. Each iteration gives one ratio of a pair measured
// within the same moment, and the median of those ratios is reported, so that the
// machine's drift between iterations cancels out. Allocations and platform calls per
// display at 1 and at 64, after the history, show the same linearity without the noise.
void BM_RebuildOf64BesideOne(benchmark::State& state) {
    std::vector<double> one, sixtyFour, ratios, ratiosAfterHistory, ratiosWithJournal;
    RebuildCost oneLate, sixtyFourLate;
    for (auto _ : state) {
        const RebuildCost oneCost = measureRebuilds(1, 0, 25, 8, false);
        const RebuildCost sixtyFourCost = measureRebuilds(64, 0, 20, 1, false);
        oneLate = measureRebuilds(1, 200, 25, 8, false);
        sixtyFourLate = measureRebuilds(64, 200, 20, 1, false);
        const RebuildCost oneJournalled = measureRebuilds(1, 200, 25, 8, true);
        const RebuildCost sixtyFourJournalled = measureRebuilds(64, 200, 20, 1, true);
        one.push_back(oneCost.medianMs);
        sixtyFour.push_back(sixtyFourCost.medianMs);
        ratios.push_back(sixtyFourCost.medianMs / oneCost.medianMs);
        ratiosAfterHistory.push_back(sixtyFourLate.medianMs / oneLate.medianMs);
        ratiosWithJournal.push_back(sixtyFourJournalled.medianMs / oneJournalled.medianMs);
    }
    state.counters["one_ms"] = median(one);
    state.counters["64_ms"] = median(sixtyFour);
    state.counters["ratio"] = median(ratios);
    state.counters["ratio_after_history"] = median(ratiosAfterHistory);
    state.counters["ratio_journalled"] = median(ratiosWithJournal);
    state.counters["allocs_per_display_1"] = oneLate.allocations;
    state.counters["allocs_per_display_64"] = sixtyFourLate.allocations / 64;
    state.counters["calls_per_display_1"] = oneLate.platformCalls;
    state.counters["calls_per_display_64"] = sixtyFourLate.platformCalls / 64;
}
BENCHMARK(BM_RebuildOf64BesideOne)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(9));

// How a rebuild of one mirror set grows from 8 displays to 64, the two measured back to back
// in each iteration and the median of those ratios reported (8 for a cost linear in displays),
// without the call journal, as in the program. Known displays beside it show what the same
// machine gives when no display is mirrored.
void BM_RebuildGrowthFrom8To64(benchmark::State& state) {
    std::vector<double> mirroredRatios, knownRatios, mirrored8, mirrored64;
    for (auto _ : state) {
        const RebuildCost eight = measureRebuilds(8, 20, 25, 4, false, true);
        const RebuildCost sixtyFour = measureRebuilds(64, 20, 25, 1, false, true);
        const RebuildCost knownEight = measureRebuilds(8, 20, 25, 4, false);
        const RebuildCost knownSixtyFour = measureRebuilds(64, 20, 25, 1, false);
        mirrored8.push_back(eight.medianMs);
        mirrored64.push_back(sixtyFour.medianMs);
        mirroredRatios.push_back(sixtyFour.medianMs / eight.medianMs);
        knownRatios.push_back(knownSixtyFour.medianMs / knownEight.medianMs);
    }
    state.counters["mirrored_8_ms"] = median(mirrored8);
    state.counters["mirrored_64_ms"] = median(mirrored64);
    state.counters["mirrored_growth"] = median(mirroredRatios);
    state.counters["known_growth"] = median(knownRatios);
}
BENCHMARK(BM_RebuildGrowthFrom8To64)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(9));

}  // namespace

BENCHMARK_MAIN();
