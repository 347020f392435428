#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

// Benches run in two ways: to measure, in a Release build by hand (README), and in the test
// build's "bench" label, each row once for the shortest time, so that a row that breaks
// fails the run (PANE_BENCH_SMOKE is set there; cmake/Pane.cmake).
namespace bench {

inline bool smokeRun() { return std::getenv("PANE_BENCH_SMOKE") != nullptr; }

// The iterations a row asks for; one in a smoke run.
inline benchmark::IterationCount iterations(benchmark::IterationCount wanted) { return smokeRun() ? 1 : wanted; }

// A row that cannot run on this machine (no display server, a tool not installed): an error
// when measuring. A smoke run finds nothing wrong with the pane there: the row runs empty,
// labelled with the reason.
inline void cannotRunHere(benchmark::State& state, const std::string& why) {
    if (!smokeRun()) {
        state.SkipWithError(why.c_str());
        return;
    }
    state.SetLabel("not run here: " + why);
    for (auto _ : state) benchmark::DoNotOptimize(why);
}

}  // namespace bench
