// The pane's one request to the desktop-picture package, a 910 x 910 default thumbnail,
// from a 6000 x 6000 picture in each of the three formats, beside the same thumbnail made
// by the vipsthumbnail command on the same file. The pictures are made when the benchmark
// starts, in a temporary machine root.
#include "Tapestrel/Tapestrel.h"
#include "bench/BenchSmoke.h"

#include "platform/Machine.h"
#include "platform/Tinsmere.h"
#include "platform/UnifiedLog.h"

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vips/vips.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

extern char** environ;

namespace {

// A smoke run checks that the rows work on a picture just larger than the thumbnail: encoding
// the full size under the sanitizers costs a minute.
int side() { return bench::smokeRun() ? 1200 : 6000; }
const std::string kCandidate = "System/Library/Servira/DefaultDesktop.heic";

struct ImageRelease {
    void operator()(VipsImage* image) const { g_object_unref(image); }
};
using ImagePtr = std::unique_ptr<VipsImage, ImageRelease>;

template <class Step>
ImagePtr step(Step run) {
    VipsImage* out = nullptr;
    if (run(&out) != 0) {
        std::fprintf(stderr, "bench: %s\n", vips_error_buffer());
        std::abort();
    }
    return ImagePtr(out);
}

// A picture with structure at every scale, so that encoders and decoders do real work: a
// colour ramp across the picture under fine diagonal stripes.
ImagePtr makePicture() {
    const int kSide = side();
    auto xy = step([&](VipsImage** out) { return vips_xyz(out, kSide, kSide, nullptr); });
    auto x = step([&](VipsImage** out) { return vips_extract_band(xy.get(), out, 0, nullptr); });
    auto y = step([&](VipsImage** out) { return vips_extract_band(xy.get(), out, 1, nullptr); });
    auto sum = step([&](VipsImage** out) { return vips_add(x.get(), y.get(), out, nullptr); });
    auto stripes = step([&](VipsImage** out) { return vips_sin(sum.get(), out, nullptr); });
    auto red =
        step([&](VipsImage** out) { return vips_linear1(x.get(), out, 200.0 / kSide, 30, "uchar", TRUE, nullptr); });
    auto green =
        step([&](VipsImage** out) { return vips_linear1(y.get(), out, 180.0 / kSide, 40, "uchar", TRUE, nullptr); });
    auto blue =
        step([&](VipsImage** out) { return vips_linear1(stripes.get(), out, 40, 150, "uchar", TRUE, nullptr); });
    VipsImage* bands[] = {red.get(), green.get(), blue.get()};
    auto rgb = step([&](VipsImage** out) { return vips_bandjoin(bands, out, 3, nullptr); });
    return step([&](VipsImage** out) {
        return vips_copy(rgb.get(), out, "interpretation", VIPS_INTERPRETATION_sRGB, nullptr);
    });
}

// One machine root per format, each with the picture as the first default candidate (the
// package reads pictures by their content, not by their name).
class Pictures {
public:
    static Pictures& shared() {
        static Pictures pictures;
        return pictures;
    }
    const std::filesystem::path& root(const std::string& format) const { return _roots.at(format); }
    std::filesystem::path file(const std::string& format) const { return root(format) / kCandidate; }
    const std::filesystem::path& scratch() const { return _scratch; }

private:
    Pictures() {
        if (VIPS_INIT("tapestrel-bench") != 0) std::abort();
        std::string pattern = (std::filesystem::temp_directory_path() / "tapestrel-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        _base = pattern;
        _scratch = _base / "scratch";
        std::filesystem::create_directories(_scratch);
        const auto picture = makePicture();
        for (const std::string format : {"heic", "jpeg", "png"}) {
            _roots[format] = _base / format;
            const auto file = (_roots[format] / kCandidate).string();
            std::filesystem::create_directories(std::filesystem::path(file).parent_path());
            int result = -1;
            if (format == "heic") result = vips_heifsave(picture.get(), file.c_str(), "Q", 60, "effort", 0, nullptr);
            if (format == "jpeg") result = vips_jpegsave(picture.get(), file.c_str(), "Q", 85, nullptr);
            if (format == "png") result = vips_pngsave(picture.get(), file.c_str(), "compression", 1, nullptr);
            if (result != 0) {
                std::fprintf(stderr, "bench: %s\n", vips_error_buffer());
                std::abort();
            }
        }
    }
    ~Pictures() {
        std::error_code ignored;
        std::filesystem::remove_all(_base, ignored);
    }

    std::filesystem::path _base;
    std::filesystem::path _scratch;
    std::map<std::string, std::filesystem::path> _roots;
};

void prepareMachine(const std::string& format) {
    machine::setFileRoot(Pictures::shared().root(format));
    // Another model: no model-specific picture comes before the generic one.
    tinsmere::setAnswers(tinsmere::deviceAnswers("Unitrex9,1", 1));
    ulog::setSinks({});
}

void defaultWallpaperThumbnail(benchmark::State& state, std::string format) {
    prepareMachine(format);
    for (auto _ : state) {
        auto thumbnail = tapestrel::defaultWallpaperThumbnail({910, 910});
        if (!thumbnail || (*thumbnail)->width() != 910) state.SkipWithError("no 910-pixel thumbnail");
        benchmark::DoNotOptimize(thumbnail);
    }
}

// The command a person would run: vipsthumbnail, writing libvips' own uncompressed format
// so that little of the time goes into encoding the result.
void vipsthumbnailCommand(benchmark::State& state, std::string format) {
    const auto input = Pictures::shared().file(format).string();
    const auto output = (Pictures::shared().scratch() / (format + "-thumbnail.v")).string();
    std::vector<std::string> arguments{"vipsthumbnail", input, "--size", "910x910", "-o", output};
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    for (auto _ : state) {
        pid_t child = 0;
        if (posix_spawnp(&child, "vipsthumbnail", nullptr, nullptr, argv.data(), environ) != 0) {
            if (bench::smokeRun()) {
                state.SetLabel("not run here: vipsthumbnail is not installed");
                continue;
            }
            state.SkipWithError("vipsthumbnail is not installed");
            break;
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("vipsthumbnail failed");
    }
}

}  // namespace

BENCHMARK_CAPTURE(defaultWallpaperThumbnail, heic, std::string("heic"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(vipsthumbnailCommand, heic, std::string("heic"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(defaultWallpaperThumbnail, jpeg, std::string("jpeg"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(vipsthumbnailCommand, jpeg, std::string("jpeg"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(defaultWallpaperThumbnail, png, std::string("png"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(vipsthumbnailCommand, png, std::string("png"))->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
