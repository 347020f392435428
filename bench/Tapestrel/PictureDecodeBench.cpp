// What a picture decode costs beside its pixels. An input of the picture-decode fuzz target
// (the picture and two thumbnails, decoded in this process) from each of its seeds and from
// each default picture the seeds are made from: the cost grows with the pixels. And a
// thumbnail through the decoder process, which is started for the decode (and loads
// libvips) unless it is kept between decodes, as the picture test suites keep it.
#include "bench/BenchSmoke.h"
#include "platform/pictrel/DecoderProcess.h"
#include "platform/pictrel/Decoding.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::string kSeeds = PANE_SOURCE_DIR "/tests/Tapestrel/fuzz/seeds/";
const std::string kDefaults = PANE_SOURCE_DIR "/scenarios/default-root/";
const std::string kDefaultPng = kDefaults + "var/db/Wallpapers/6F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9/Wallpaper.png";

void fuzzInput(benchmark::State& state, std::string path) {
    const auto bytes = readFile(path);
    if (bytes.empty()) {
        state.SkipWithError("no picture");
        return;
    }
    for (auto _ : state) LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
}

void thumbnailThroughTheDecoderProcess(benchmark::State& state, bool kept) {
    const auto bytes = readFile(kDefaultPng);
    pictrel::setDecodesInThisProcess(false);
    pictrel::keepDecoderProcess(kept);
    for (auto _ : state) {
        const auto thumbnail = pictrel::decodeImage(bytes, ImageFormat::png, {.maxPixelSize = 64}, pictrel::Limits{});
        if (!thumbnail) state.SkipWithError("no thumbnail");
        benchmark::DoNotOptimize(thumbnail);
    }
    pictrel::keepDecoderProcess(false);
    pictrel::collectEndedDecoderProcesses(true);
    // The fuzz target's rows decode in this process, as the target asks on its first input.
    pictrel::setDecodesInThisProcess(true);
}

}  // namespace

// First: the fuzz target sets VIPS_NOVECTOR on its first input, which the decoder processes
// it starts would inherit.
BENCHMARK_CAPTURE(thumbnailThroughTheDecoderProcess, started_for_each, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(thumbnailThroughTheDecoderProcess, kept, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(fuzzInput, seed_heic, kSeeds + "desktop.heic")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(fuzzInput, default_heic, kDefaults + "System/Library/Servira/DefaultDesktop.heic")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(fuzzInput, seed_jpeg, kSeeds + "background.jpg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(fuzzInput, default_jpeg, kDefaults + "System/Library/Servira/DefaultBackground.jpg")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(fuzzInput, seed_png, kSeeds + "wallpaper.png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(fuzzInput, default_png, kDefaultPng)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
