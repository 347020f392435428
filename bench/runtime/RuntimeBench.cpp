#include "platform/runtime/Executor.h"

#include <benchmark/benchmark.h>

namespace {

void BM_MainJobPostAndRun(benchmark::State& state) {
    runtime::reset(runtime::Mode::deterministic);
    int counter = 0;
    for (auto _ : state) {
        runtime::mainExecutor().enqueue([&counter] { ++counter; });
        runtime::runUntilIdle();
    }
    benchmark::DoNotOptimize(counter);
}
BENCHMARK(BM_MainJobPostAndRun);

}  // namespace

BENCHMARK_MAIN();
