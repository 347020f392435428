#include "platform/Notara.h"
#include "platform/runtime/Executor.h"

#include <benchmark/benchmark.h>

namespace {

class Model : public notara::Observable {
public:
    notara::Observed<int> value{*this, "value"};
    notara::Observed<int> other{*this, "other"};
};

// The cost a view body pays per observed read: one read recorded by the running scope.
void BM_ObservedReadInsideTrackingScope(benchmark::State& state) {
    runtime::reset(runtime::Mode::deterministic);
    Model model;
    notara::withObservationTracking(
        [&] {
            for (auto _ : state) benchmark::DoNotOptimize(model.value.get());
        },
        [] {})
        .cancel();
}
BENCHMARK(BM_ObservedReadInsideTrackingScope);

// For comparison: the same read with no scope running.
void BM_ObservedReadOutsideTracking(benchmark::State& state) {
    runtime::reset(runtime::Mode::deterministic);
    Model model;
    for (auto _ : state) benchmark::DoNotOptimize(model.value.get());
}
BENCHMARK(BM_ObservedReadOutsideTracking);

// One evaluation's worth of work: a scope that reads one member and registers.
void BM_TrackingScopeWithOneRead(benchmark::State& state) {
    runtime::reset(runtime::Mode::deterministic);
    Model model;
    for (auto _ : state) {
        auto tracking = notara::withObservationTracking([&] { model.value.get(); }, [] {});
        tracking.cancel();
    }
}
BENCHMARK(BM_TrackingScopeWithOneRead);

// An observed write that notifies one tracker. The tracker is one-shot, so every iteration
// registers it again before the write.
void BM_ObservedWriteNotifyingOneTracker(benchmark::State& state) {
    runtime::reset(runtime::Mode::deterministic);
    Model model;
    int told = 0;
    int next = 0;
    for (auto _ : state) {
        notara::withObservationTracking([&] { model.value.get(); }, [&told] { ++told; });
        model.value.set(++next);
    }
    benchmark::DoNotOptimize(told);
}
BENCHMARK(BM_ObservedWriteNotifyingOneTracker);

// An equal write, which compares and stores without notifying.
void BM_ObservedEqualWrite(benchmark::State& state) {
    runtime::reset(runtime::Mode::deterministic);
    Model model;
    for (auto _ : state) model.value.set(7);
}
BENCHMARK(BM_ObservedEqualWrite);

}  // namespace

BENCHMARK_MAIN();
