#pragma once

// What the gesture benches share: a gesture's time against a frame at 120 Hz in a window of
// one size, reported as the median of its runs.
#include "host/PaneSession.h"

#include "platform/Runtime.h"
#include "platform/log/LogConfiguration.h"
#include "platform/sim/Machine.h"
#include "platform/sim/Scenario.h"
#include "platform/zentra/core/Geometry.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace gesture_frames {

using Clock = std::chrono::steady_clock;
constexpr double kFrameAt120HzMs = 1000.0 / 120;
constexpr zentra::Size kWindow{720, 900};

inline double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

inline double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

inline void reportFrames(benchmark::State& state, const std::vector<double>& times,
                         const std::vector<double>& damaged) {
    state.counters["median_ms"] = median(times);
    state.counters["frames_at_120Hz"] = median(times) / kFrameAt120HzMs;
    if (!damaged.empty()) state.counters["damaged_fraction"] = median(damaged);
}

// A row times what a person's gesture costs: one whose gesture mostly repaints nothing times
// no gesture, and fails.
inline void requireRepaints(benchmark::State& state, const std::vector<double>& damaged) {
    if (!damaged.empty() && median(damaged) == 0) state.SkipWithError("the gesture repainted nothing");
}

// A drag's next offset along a triangle wave of 48 steps of 4 points right and back left.
inline double nextDragOffset(int& step) {
    step = (step + 1) % 48;
    return 4 * (step < 24 ? step : 48 - step);
}

// A fresh runtime (logging off) and machine on `scenario`, and the pane's session in a window
// of kWindow; none, with the row skipped, when the machine does not start.
inline std::unique_ptr<host::PaneSession> startPane(benchmark::State& state, const sim::Scenario& scenario) {
    ulog::setSinks({});
    runtime::reset(runtime::Mode::deterministic);
    if (!host::installMachine(scenario)) {
        state.SkipWithError("the machine did not start");
        return nullptr;
    }
    return std::make_unique<host::PaneSession>(kWindow);
}

}  // namespace gesture_frames
