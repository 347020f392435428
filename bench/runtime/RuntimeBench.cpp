#include "platform/runtime/AsyncStream.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/Task.h"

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

// A main task that starts a detached task and awaits its value: two task launches, a job
// on the concurrent executor and a resumption back on main.
void BM_MainTaskAwaitsADetachedValue(benchmark::State& state) {
    runtime::reset(runtime::Mode::deterministic);
    long total = 0;
    for (auto _ : state) {
        runtime::Task<void>::onMain([&total]() -> runtime::Async<void> {
            auto inner = runtime::Task<int>::detached([]() -> runtime::Async<int> { co_return 1; });
            total += co_await inner.value();
        });
        runtime::runUntilIdle();
    }
    benchmark::DoNotOptimize(total);
    runtime::reset(runtime::Mode::deterministic);
}
BENCHMARK(BM_MainTaskAwaitsADetachedValue);

// One long-lived main task reading a stream: each iteration posts an element and resumes
// the suspended reader once.
void BM_SuspendedMainTaskResumesWithAValue(benchmark::State& state) {
    runtime::reset(runtime::Mode::deterministic);
    auto [stream, continuation] = runtime::AsyncStream<int>::make();
    long total = 0;
    runtime::Task<void>::onMain([&total, stream = stream]() -> runtime::Async<void> {
        while (auto element = co_await stream.next()) total += *element;
    });
    runtime::runUntilIdle();
    for (auto _ : state) {
        continuation.yield(1);
        runtime::runUntilIdle();
    }
    benchmark::DoNotOptimize(total);
    runtime::reset(runtime::Mode::deterministic);
}
BENCHMARK(BM_SuspendedMainTaskResumesWithAValue);

}  // namespace

BENCHMARK_MAIN();
