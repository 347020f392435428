#include "arrangement/ArrangementGeometry.h"
#include "arrangement/ArrangementProxy.h"
#include "arrangement/ArrangementView.h"
#include "core/DisplaysManager.h"
#include "shell/PaneMakers.h"

#include "platform/Runtime.h"
#include "platform/UnifiedLog.h"
#include "platform/log/LogConfiguration.h"
#include "platform/sim/Machine.h"
#include "platform/sim/Scenario.h"
#include "platform/zentra/core/Driver.h"
#include "platform/zentra/core/Events.h"
#include "platform/zentra/paint/FramePainter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

constexpr double kFrameAt120HzMs = 1000.0 / 120;

// `count` tiles of 60 x 34 canvas points in rows of eight, touching.
std::vector<JvRect> tiles(int count) {
    std::vector<JvRect> rects;
    for (int i = 0; i < count; ++i) rects.push_back(JvRectMake((i % 8) * 60.0, (i / 8) * 34.0, 60, 34));
    return rects;
}

// The snapping pass of one drag event: a tile moving near the others.
void BM_SnapPerDragEvent(benchmark::State& state) {
    const auto placed = tiles(static_cast<int>(state.range(0)));
    double x = 0;
    for (auto _ : state) {
        x = x > 500 ? 0 : x + 7.3;
        benchmark::DoNotOptimize(displays::snapPosition(JvRectMake(x, 80.5, 60, 34), placed));
    }
}
BENCHMARK(BM_SnapPerDragEvent)->Arg(2)->Arg(4)->Arg(8)->Arg(16)->Arg(32);

// One drag event on the canvas at eight displays: the gesture, the model's drag offsets with
// snapping, layout and paint of the canvas. A 120 Hz frame is 8.3 ms; the aim is under 5% of
// it (0.42 ms).
void BM_WholeDragEventAtEightDisplays(benchmark::State& state) {
    ulog::setSinks({});
    runtime::reset(runtime::Mode::deterministic);
    displays::registerPaneMakers();
    if (!sim::Machine::reset(sim::rowOfDisplays(8)).hasValue()) {
        state.SkipWithError("the scenario did not load");
        return;
    }
    {
        auto model = displays::ArrangementProxy::shared();
        runtime::advance(std::chrono::milliseconds(100));
        runtime::runUntilIdle();
        zentra::Driver driver(zentra::View(displays::ArrangementView{}), {600, 300});
        driver.settle();
        const auto& node = driver.require(zentra::Query::identifier("display-5"));
        const zentra::Point from{node.frame.midX(), node.frame.midY()};
        auto& graph = driver.graph();
        graph.mouseDown(zentra::MouseEvent{from, zentra::MouseButton::left, zentra::Modifiers::none, 1});
        runtime::runUntilIdle();
        // Painted as the window paints: a kept frame, only the damage repainted and copied
        // to the window's pixels.
        zentra::paint::FramePainter painter;
        painter.paint(graph, 1);
        const auto* raster = painter.raster();
        std::vector<unsigned char> window(std::size_t(raster->pixelWidth()) * raster->pixelHeight() * 4);
        std::vector<double> times, paintTimes, damaged;
        double dy = 0;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            dy = dy > 60 ? 1 : dy + 1.7;
            graph.mouseDragged(
                zentra::MouseEvent{{from.x + 3, from.y + dy}, zentra::MouseButton::left, zentra::Modifiers::none, 1});
            runtime::runUntilIdle();
            if (graph.needsUpdate()) graph.update();
            const auto painting = std::chrono::steady_clock::now();
            const auto& damage = painter.paint(graph, 1);
            painter.copyDamage(window.data(), raster->pixelWidth() * 4, raster->pixelWidth(), raster->pixelHeight());
            benchmark::DoNotOptimize(damage.size());
            benchmark::DoNotOptimize(window.data());
            paintTimes.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - painting).count());
            double area = 0;
            for (const auto& r : damage) area += double(r.width) * r.height;
            damaged.push_back(area / (double(raster->pixelWidth()) * raster->pixelHeight()));
            times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        if (!times.empty()) {
            auto median = [](std::vector<double> values) {
                std::sort(values.begin(), values.end());
                return values[values.size() / 2];
            };
            state.counters["median_ms"] = median(times);
            state.counters["frames_at_120Hz"] = median(times) / kFrameAt120HzMs;
            // The paint's own share (damage found, repainted, copied) and how much of the
            // frame it repainted.
            state.counters["paint_ms"] = median(paintTimes);
            state.counters["damaged_fraction"] = median(damaged);
        }
        graph.mouseUp(zentra::MouseEvent{from, zentra::MouseButton::left, zentra::Modifiers::none, 1});
        runtime::runUntilIdle();
    }
    runtime::reset(runtime::Mode::deterministic);
}
BENCHMARK(BM_WholeDragEventAtEightDisplays)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
