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

// The snapping pass of one drag event: a tile moving near the others, against the index the
// canvas makes at the drag's first event.
void BM_SnapPerDragEvent(benchmark::State& state) {
    const displays::SnapIndex index({60, 34}, tiles(static_cast<int>(state.range(0))));
    double x = 0;
    for (auto _ : state) {
        x = x > 500 ? 0 : x + 7.3;
        benchmark::DoNotOptimize(index.snap({x, 80.5}));
    }
}
BENCHMARK(BM_SnapPerDragEvent)->Arg(2)->Arg(4)->Arg(8)->Arg(16)->Arg(32)->Arg(64);

// Making that index: once per drag, at its first event.
void BM_SnapIndexPerDrag(benchmark::State& state) {
    const auto placed = tiles(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(displays::SnapIndex({60, 34}, placed));
}
BENCHMARK(BM_SnapIndexPerDrag)->Arg(8)->Arg(64);

// A one-off snapPosition, which makes the index and asks it once.
void BM_SnapPositionOneOff(benchmark::State& state) {
    const auto placed = tiles(static_cast<int>(state.range(0)));
    double x = 0;
    for (auto _ : state) {
        x = x > 500 ? 0 : x + 7.3;
        benchmark::DoNotOptimize(displays::snapPosition(JvRectMake(x, 80.5, 60, 34), placed));
    }
}
BENCHMARK(BM_SnapPositionOneOff)->Arg(8)->Arg(64);

// A row of eight displays on the simulated machine, with the pane's makers; false, with the
// benchmark skipped, when the machine did not start.
bool installEightDisplays(benchmark::State& state) {
    ulog::setSinks({});
    runtime::reset(runtime::Mode::deterministic);
    displays::registerPaneMakers();
    if (sim::Machine::reset(sim::rowOfDisplays(8)).hasValue()) return true;
    state.SkipWithError("the scenario did not load");
    return false;
}

// The canvas of the arrangement model, settled, with the fifth tile pressed; moves of the
// pointer are drag events, and the button comes up when it goes.
class CanvasDrag {
public:
    CanvasDrag()
        : _model(displays::ArrangementProxy::shared()),
          _driver((settleModel(), zentra::View(displays::ArrangementView{})), {600, 300}) {
        _driver.settle();
        const auto& node = _driver.require(zentra::Query::identifier("display-5"));
        _from = {node.frame.midX(), node.frame.midY()};
        graph().mouseDown(zentra::MouseEvent{_from, zentra::MouseButton::left, zentra::Modifiers::none, 1});
        runtime::runUntilIdle();
    }
    ~CanvasDrag() {
        graph().mouseUp(zentra::MouseEvent{_from, zentra::MouseButton::left, zentra::Modifiers::none, 1});
        runtime::runUntilIdle();
    }
    CanvasDrag(const CanvasDrag&) = delete;
    CanvasDrag& operator=(const CanvasDrag&) = delete;

    zentra::ViewGraph& graph() { return _driver.graph(); }
    // One drag event `dx`, `dy` points from the press, and the update it causes.
    void moveBy(double dx, double dy) {
        graph().mouseDragged(
            zentra::MouseEvent{{_from.x + dx, _from.y + dy}, zentra::MouseButton::left, zentra::Modifiers::none, 1});
        runtime::runUntilIdle();
        if (graph().needsUpdate()) graph().update();
    }

private:
    static void settleModel() {
        runtime::advance(std::chrono::milliseconds(100));
        runtime::runUntilIdle();
    }

    std::shared_ptr<displays::ArrangementProxy> _model;
    zentra::Driver _driver;
    zentra::Point _from;
};

// One drag event on the canvas at eight displays: the gesture, the model's drag offsets with
// snapping, layout and paint of the canvas. A 120 Hz frame is 8.3 ms; the aim is under 5% of
// it (0.42 ms).
void BM_WholeDragEventAtEightDisplays(benchmark::State& state) {
    if (!installEightDisplays(state)) return;
    {
        CanvasDrag drag;
        auto& graph = drag.graph();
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
            drag.moveBy(3, dy);
            const auto painting = std::chrono::steady_clock::now();
            const auto& damage = painter.paint(graph, 1);
            painter.copyDamage(window.data(), raster->pixelWidth() * 4, raster->pixelWidth(), raster->pixelHeight());
            benchmark::DoNotOptimize(damage.size());
            benchmark::DoNotOptimize(window.data());
            paintTimes.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - painting).count());
            double area = 0;
            for (const auto& r : damage) area += double(r.width) * r.height;
            damaged.push_back(area / (double(raster->pixelWidth()) * raster->pixelHeight()));
            times.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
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
            // Events after which the tile stood still (held by snapping) repaint nothing.
            state.counters["events_repainted"] =
                double(std::count_if(damaged.begin(), damaged.end(), [](double f) { return f > 0; })) /
                double(damaged.size());
            std::vector<double> moved;
            for (std::size_t i = 0; i < times.size(); ++i)
                if (damaged[i] > 0) moved.push_back(times[i]);
            if (!moved.empty()) state.counters["median_ms_of_repainted"] = median(moved);
        }
    }
    runtime::reset(runtime::Mode::deterministic);
}
BENCHMARK(BM_WholeDragEventAtEightDisplays)->Unit(benchmark::kMicrosecond);

// The update side of the same drag event alone: the gesture, the model's drag offsets with
// snapping, the re-evaluation and layout of the canvas, without painting.
void BM_DragEventUpdateAtEightDisplays(benchmark::State& state) {
    if (!installEightDisplays(state)) return;
    {
        CanvasDrag drag;
        auto& graph = drag.graph();
        double dy = 0;
        for (auto _ : state) {
            dy = dy > 60 ? 1 : dy + 1.7;
            drag.moveBy(3, dy);
            benchmark::DoNotOptimize(graph.root().frame.width);
        }
    }
    runtime::reset(runtime::Mode::deterministic);
}
BENCHMARK(BM_DragEventUpdateAtEightDisplays)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
