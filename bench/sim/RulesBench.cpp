#include "platform/sim/DisplayRules.h"

#include <benchmark/benchmark.h>

#include <map>

// The window server's arrangement rules as a change applies them: the change itself, then
// settled(). At 8 and 64 displays; the time should grow about as the displays do.
namespace {

using sim::Arrangement;
using sim::Displays;
using sim::DisplaySpec;

DisplaySpec display(std::int32_t id, double x, double y, double w = 1920, double h = 1080) {
    DisplaySpec spec;
    spec.id = id;
    spec.bounds = JvRectMake(x, y, w, h);
    return spec;
}

Displays row(std::int64_t n) {
    Displays out;
    for (std::int32_t i = 0; i < n; ++i) out.push_back(display(i + 1, 1920.0 * i, 0));
    return out;
}

// 8 displays in 4 columns of 2 rows, 64 in 8 by 8.
Displays grid(std::int64_t n) {
    const std::int32_t columns = n >= 64 ? 8 : 4;
    Displays out;
    for (std::int32_t i = 0; i < n; ++i) out.push_back(display(i + 1, 1920.0 * (i % columns), 1080.0 * (i / columns)));
    return out;
}

// Each display touches the one before only at a corner: every display stands alone.
Displays staircase(std::int64_t n) {
    Displays out;
    for (std::int32_t i = 0; i < n; ++i) out.push_back(display(i + 1, 1920.0 * i, 1080.0 * i));
    return out;
}

template <typename Change>
void settle(benchmark::State& state, const Displays& before, Change change) {
    for (auto _ : state) {
        auto result = sim::settled(before, Arrangement{change(before), {}});
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A commit that drags one display of a row half a height down: it stays joined.
void BM_RulesCommitInRow(benchmark::State& state) {
    const auto n = state.range(0);
    settle(state, row(n), [n](const Displays& d) {
        const auto id = static_cast<std::int32_t>(n / 2);
        return sim::withOrigins(d, {{id, {1920.0 * (id - 1), 540}}});
    });
}

// A commit that drags the last display of a grid half a height down.
void BM_RulesCommitInGrid(benchmark::State& state) {
    settle(state, grid(state.range(0)), [](const Displays& d) {
        const auto& last = d.back().bounds.origin;
        return sim::withOrigins(d, {{d.back().id, {last.x, last.y + 540}}});
    });
}

// A commit that drags the right half of a row 700 points away: the half comes back.
void BM_RulesCommitJoinsApartHalves(benchmark::State& state) {
    settle(state, row(state.range(0)), [](const Displays& d) {
        std::map<std::int32_t, JvPoint> staged;
        for (std::size_t i = d.size() / 2; i < d.size(); ++i)
            staged[d[i].id] = {d[i].bounds.origin.x + 700, d[i].bounds.origin.y};
        return sim::withOrigins(d, staged);
    });
}

// A layout whose displays touch only at corners, loaded: every display joins the rest.
void BM_RulesJoinsStaircase(benchmark::State& state) {
    settle(state, staircase(state.range(0)), [](const Displays& d) { return d; });
}

// A display plugged at the origin lands at the right edge of the row.
void BM_RulesPlug(benchmark::State& state) {
    settle(state, row(state.range(0)), [](const Displays& d) { return sim::withDisplay(d, display(999, 0, 0)); });
}

// The middle display of a row unplugged: the right part closes the hole.
void BM_RulesUnplug(benchmark::State& state) {
    const auto n = state.range(0);
    settle(state, row(n), [n](const Displays& d) { return sim::withoutDisplay(d, static_cast<std::int32_t>(n / 2)); });
}

// The middle display of a row made a mirror of the first: the right part closes the hole.
void BM_RulesMirror(benchmark::State& state) {
    const auto n = state.range(0);
    settle(state, row(n), [n](const Displays& d) {
        return sim::withMirrorSet(d, {1, static_cast<std::int32_t>(n / 2)});
    });
}

BENCHMARK(BM_RulesCommitInRow)->Arg(8)->Arg(64)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RulesCommitInGrid)->Arg(8)->Arg(64)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RulesCommitJoinsApartHalves)->Arg(8)->Arg(64)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RulesJoinsStaircase)->Arg(8)->Arg(64)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RulesPlug)->Arg(8)->Arg(64)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RulesUnplug)->Arg(8)->Arg(64)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RulesMirror)->Arg(8)->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
