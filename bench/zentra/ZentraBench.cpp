#include "platform/Zentra.h"
#include "platform/runtime/Executor.h"
#include "platform/zentra/gallery/GalleryView.h"

#include <benchmark/benchmark.h>

namespace {

constexpr zentra::Size kWindow{720, 900};

// The whole road from a view value to pixels: evaluate the gallery, lay it out and paint
// it at the given scale, as a window's first frame or a snapshot does.
void BM_GalleryEvaluateLayOutAndPaint(benchmark::State& state) {
    runtime::reset(runtime::Mode::deterministic);
    double scale = static_cast<double>(state.range(0));
    auto model = zentra::gallery::GalleryModel::make();
    for (auto _ : state) {
        auto graph = zentra::ViewGraph::make(zentra::View(zentra::gallery::GalleryView{model}), kWindow);
        auto raster = zentra::paint::renderGraph(*graph, scale);
        benchmark::DoNotOptimize(raster->pixel(0, 0));
    }
}
BENCHMARK(BM_GalleryEvaluateLayOutAndPaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Painting alone, of a tree already laid out: what an expose or a hover repaint costs.
void BM_GalleryPaintOnly(benchmark::State& state) {
    runtime::reset(runtime::Mode::deterministic);
    auto model = zentra::gallery::GalleryModel::make();
    auto graph = zentra::ViewGraph::make(zentra::View(zentra::gallery::GalleryView{model}), kWindow);
    zentra::paint::Raster raster(kWindow.width, kWindow.height, 2);
    for (auto _ : state) {
        zentra::paint::paintGraph(raster.context(), *graph, 2);
        cairo_surface_flush(raster.surface());
    }
}
BENCHMARK(BM_GalleryPaintOnly)->Unit(benchmark::kMillisecond);

// One model write and the update it causes: only the views that read the written member
// are evaluated again, then the tree is laid out.
void BM_GalleryUpdateAfterOneModelWrite(benchmark::State& state) {
    runtime::reset(runtime::Mode::deterministic);
    auto model = zentra::gallery::GalleryModel::make();
    auto graph = zentra::ViewGraph::make(zentra::View(zentra::gallery::GalleryView{model}), kWindow);
    bool isOn = model->_ambitint.peek();
    for (auto _ : state) {
        isOn = !isOn;
        model->_ambitint.set(isOn);
        // The write queued the graph's update on main; running main performs it.
        runtime::runUntilIdle();
    }
    runtime::reset(runtime::Mode::deterministic);
}
BENCHMARK(BM_GalleryUpdateAfterOneModelWrite)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
