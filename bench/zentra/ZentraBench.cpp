#include "platform/Zentra.h"
#include "platform/runtime/Executor.h"
#include "platform/zentra/gallery/GalleryView.h"
#include "platform/zentra/paint/PngEncoder.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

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

// A painted picture encoded as a snapshot's PNG (the bytes counted, not kept), at the given
// scale: the last step of a headless start-up before the file is written.
void BM_GallerySnapshotPng(benchmark::State& state) {
    runtime::reset(runtime::Mode::deterministic);
    const double scale = static_cast<double>(state.range(0));
    auto model = zentra::gallery::GalleryModel::make();
    auto graph = zentra::ViewGraph::make(zentra::View(zentra::gallery::GalleryView{model}), kWindow);
    auto raster = zentra::paint::renderGraph(*graph, scale);
    std::size_t bytes = 0;
    const auto count = [](void* closure, const unsigned char*, unsigned int length) {
        *static_cast<std::size_t*>(closure) += length;
        return CAIRO_STATUS_SUCCESS;
    };
    for (auto _ : state) {
        bytes = 0;
        zentra::paint::writeSurfaceAsPng(raster->surface(), count, &bytes);
    }
    state.counters["png_bytes"] = double(bytes);
}
BENCHMARK(BM_GallerySnapshotPng)->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond);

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

class ChoiceModel final : public notara::Observable {
public:
    notara::Observed<int> _choice{*this, "choice", 0};
    notara::Observed<bool> _flag{*this, "flag", false};
};

// A form row with a closed pop-up picker of `count` options, each with a label it makes
// only when the menu opens, beside a toggle the body reads too.
struct PickerPage {
    std::shared_ptr<ChoiceModel> model;
    int count = 0;
    zentra::View body() const {
        auto m = model;
        std::vector<zentra::PickerEntry<int>> options;
        for (int i = 0; i < count; ++i) {
            const std::string title = "Calibrated profile " + std::to_string(i);
            options.push_back(zentra::Option<int>(title, i, [title] { return zentra::Text(title).help(title); }));
        }
        return zentra::Form({zentra::Toggle("Flag", notara::bind(m, m->_flag)),
                             zentra::Picker<int>("Profile", notara::bind(m, m->_choice), std::move(options))});
    }
};

// The update a write causes to a body holding a closed pop-up picker: at 8 and at 500
// options, so that what grows with the options shows beside the small list.
void BM_ClosedPopUpPickerUpdate(benchmark::State& state) {
    runtime::reset(runtime::Mode::deterministic);
    auto model = std::make_shared<ChoiceModel>();
    auto graph = zentra::ViewGraph::make(zentra::View(PickerPage{model, static_cast<int>(state.range(0))}), kWindow);
    bool flag = false;
    for (auto _ : state) {
        flag = !flag;
        model->_flag.set(flag);
        runtime::runUntilIdle();
    }
    runtime::reset(runtime::Mode::deterministic);
}
BENCHMARK(BM_ClosedPopUpPickerUpdate)->Arg(8)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
