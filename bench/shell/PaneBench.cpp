// The pane as a whole, each figure beside its yardstick where it has one:
// - start-up to the first picture (whole processes) beside a bare program that paints one
//   frame with the same libraries, time and peak memory, run in pairs; and beside the floor
//   that also decodes the HEIC picture the first rebuild waits for, CPU time too;
// - the footprint of the pane in a real window (needs a display server, e.g. Xvfb): resident
//   memory, threads, and how often its threads wake while nothing changes;
// - one re-render after selecting another display, against a frame at 120 Hz;
// - the heap over display hot-plug cycles.
#include "bench/BenchSmoke.h"
#include "host/PaneSession.h"

#include "core/Display.h"
#include "core/DisplaysManager.h"

#include "platform/Runtime.h"
#include "platform/log/LogConfiguration.h"
#include "platform/sim/Machine.h"
#include "platform/sim/ScenarioLoader.h"
#include "platform/zentra/paint/FramePainter.h"
#include "platform/zentra/paint/Snapshot.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrameAt120HzMs = 1000.0 / 120;

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

pid_t spawnQuiet(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? child : -1;
}

struct Finished {
    bool ok = false;
    double milliseconds = 0;
    double cpuMilliseconds = 0;
    double peakMiB = 0;
};

// A number field of /proc/PID/status: "VmHWM" in kB, "PPid"; -1 when the process is gone.
long statusKilobytes(pid_t pid, const char* field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    const std::string prefix = std::string(field) + ":";
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0) return std::atol(line.c_str() + prefix.size());
    return -1;
}

// The processes whose parent is `parent`, among those started after it (IDs above its own).
std::vector<pid_t> childrenOf(pid_t parent) {
    std::vector<pid_t> children;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = std::atoi(name.c_str());
        if (pid <= parent) continue;
        if (statusKilobytes(pid, "PPid") == parent) children.push_back(pid);
    }
    return children;
}

// Runs a program to its end with its output discarded: its wall time, and the CPU time and
// peak resident memory of the whole of it, the decoder processes it starts included. Their
// CPU time comes with the program's (a child the program waited for counts in its own), or
// with an orphan's, which this process waits for in the program's stead; their peak memory
// adds to the program's own (the system reports only the largest of them), read from their
// high-water marks while they run.
Finished runToEnd(const std::vector<std::string>& arguments) {
    // Children the program leaves behind come to this process, to be waited for and counted.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    const auto start = Clock::now();
    const pid_t child = spawnQuiet(arguments);
    if (child < 0) return {};
    std::atomic<bool> ended{false};
    std::map<pid_t, long> childPeaks;  // kB, by process
    long ownPeak = 0;
    std::thread sampler([&] {
        while (!ended.load()) {
            ownPeak = std::max(ownPeak, statusKilobytes(child, "VmHWM"));
            for (const pid_t pid : childrenOf(child))
                childPeaks[pid] = std::max(childPeaks[pid], statusKilobytes(pid, "VmHWM"));
            for (auto& [pid, peak] : childPeaks) peak = std::max(peak, statusKilobytes(pid, "VmHWM"));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    int status = 0;
    struct rusage usage {};
    const bool waited = wait4(child, &status, 0, &usage) == child;
    const auto finishedAt = Clock::now();
    ended = true;
    sampler.join();
    if (!waited) return {};
    Finished finished;
    finished.milliseconds = std::chrono::duration<double, std::milli>(finishedAt - start).count();
    const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    finished.cpuMilliseconds = ms(usage.ru_utime) + ms(usage.ru_stime);
    // A child the program did not wait for is this process's now: its own figures, exact.
    for (auto& [pid, peak] : childPeaks) {
        struct rusage orphan {};
        if (wait4(pid, nullptr, 0, &orphan) != pid) continue;  // the program waited for it
        finished.cpuMilliseconds += ms(orphan.ru_utime) + ms(orphan.ru_stime);
        peak = std::max(peak, orphan.ru_maxrss);
    }
    long childrenPeak = 0, largestChild = 0;
    for (const auto& [pid, peak] : childPeaks) {
        childrenPeak += peak;
        largestChild = std::max(largestChild, peak);
    }
    // The system's figure is the program's own unless a child's peak was that high.
    if (usage.ru_maxrss > largestChild) ownPeak = std::max(ownPeak, usage.ru_maxrss);
    finished.peakMiB = double(ownPeak + childrenPeak) / 1024.0;
    finished.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return finished;
}

std::string picturePath(const char* name) { return (std::filesystem::temp_directory_path() / name).string(); }

// The pane's start-up to its first picture (process start, machine and scenario, the pane,
// the first rebuild, settling, layout, paint, the PNG), run in turn with a yardstick program
// (`name` prefixes its counters), so that both see the same load on the machine. Reports the
// medians of wall time, CPU time and peak memory and their ratios; CPU and memory are those
// of each program with its decoder processes, measured alike for both (runToEnd).
void startUpBeside(benchmark::State& state, const std::string& scenario, const std::string& name,
                   const std::vector<std::string>& yardstick, const std::string& panePicture) {
    std::vector<std::string> pane{PANE_HOST_PROGRAM, "--snapshot", panePicture};
    if (!scenario.empty()) pane.insert(pane.end(), {"--scenario", scenario});
    std::vector<double> paneTimes, otherTimes, paneCpu, otherCpu, panePeaks, otherPeaks;
    for (auto _ : state) {
        const auto paneRun = runToEnd(pane);
        const auto otherRun = runToEnd(yardstick);
        if (!paneRun.ok || !otherRun.ok) {
            const auto program = std::filesystem::path(yardstick.front()).filename().string();
            state.SkipWithError(("displays-pane --snapshot or " + program + " failed").c_str());
            break;
        }
        paneTimes.push_back(paneRun.milliseconds);
        otherTimes.push_back(otherRun.milliseconds);
        paneCpu.push_back(paneRun.cpuMilliseconds);
        otherCpu.push_back(otherRun.cpuMilliseconds);
        panePeaks.push_back(paneRun.peakMiB);
        otherPeaks.push_back(otherRun.peakMiB);
    }
    state.counters["pane_ms"] = median(paneTimes);
    state.counters[name + "_ms"] = median(otherTimes);
    state.counters["time_ratio"] = median(paneTimes) / median(otherTimes);
    state.counters["cpu_ratio"] = median(paneCpu) / median(otherCpu);
    state.counters["pane_peak_MiB"] = median(panePeaks);
    state.counters[name + "_peak_MiB"] = median(otherPeaks);
    state.counters["peak_ratio"] = median(panePeaks) / median(otherPeaks);
    std::filesystem::remove(panePicture);
}

// Start-up beside the bare program: one text evaluated, laid out, painted and written.
void startUpBesideBareFrame(benchmark::State& state, std::string scenario) {
    const std::string barePicture = picturePath("pane-bench-bare.png");
    startUpBeside(state, scenario, "bare", {PANE_BARE_PROGRAM, barePicture}, picturePath("pane-bench-start.png"));
    std::filesystem::remove(barePicture);
}
BENCHMARK_CAPTURE(startUpBesideBareFrame, default_scenario, std::string())
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(bench::iterations(15));
BENCHMARK_CAPTURE(startUpBesideBareFrame, eight_displays, std::string("eight-displays"))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(bench::iterations(15));

// Start-up beside its floor: the bare frame and the decode of the HEIC desktop picture the
// pane's first rebuild waits for (heic-floor), so that a change that adds to start-up shows
// as a ratio above the floor's.
void startUpBesideHeicFloor(benchmark::State& state, std::string scenario) {
    const std::string floorPicture = picturePath("pane-bench-heic-floor.png");
    // The default scenario's picture, by its path on the simulated machine.
    startUpBeside(state, scenario, "floor",
                  {PANE_HEIC_FLOOR_PROGRAM, floorPicture, "/System/Library/Desktop Pictures/Korvo Blue.heic"},
                  picturePath("pane-bench-start-heic.png"));
    std::filesystem::remove(floorPicture);
}
BENCHMARK_CAPTURE(startUpBesideHeicFloor, default_scenario, std::string())
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(bench::iterations(15));
BENCHMARK_CAPTURE(startUpBesideHeicFloor, eight_displays, std::string("eight-displays"))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(bench::iterations(15));

// Sums a field ("voluntary_ctxt_switches") over every thread of a process, or reads one of
// the process's own ("VmRSS", "Threads").
long procField(pid_t pid, const std::string& field, bool allThreads) {
    std::vector<std::filesystem::path> files;
    const std::filesystem::path base = "/proc/" + std::to_string(pid);
    std::error_code ignored;
    if (allThreads) {
        for (const auto& task : std::filesystem::directory_iterator(base / "task", ignored))
            files.push_back(task.path() / "status");
    } else {
        files.push_back(base / "status");
    }
    long total = 0;
    for (const auto& file : files) {
        std::ifstream in(file);
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind(field + ":", 0) != 0) continue;
            std::istringstream value(line.substr(field.size() + 1));
            long number = 0;
            value >> number;
            total += number;
        }
    }
    return total;
}

// The pane in a window on the display server named by DISPLAY: once it has settled, its
// resident memory and threads, then the wakes of all its threads over ten idle seconds.
void BM_PaneInAWindow(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        bench::cannotRunHere(state, "no display server: run under Xvfb (DISPLAY unset)");
        return;
    }
    using namespace std::chrono_literals;
    std::vector<double> residents, threads, wakes;
    for (auto _ : state) {
        const pid_t child = spawnQuiet({PANE_HOST_PROGRAM});
        if (child < 0) {
            state.SkipWithError("displays-pane did not start");
            break;
        }
        std::this_thread::sleep_for(4s);
        residents.push_back(procField(child, "VmRSS", false) / 1024.0);
        threads.push_back(double(procField(child, "Threads", false)));
        const auto switchesBefore =
            procField(child, "voluntary_ctxt_switches", true) + procField(child, "nonvoluntary_ctxt_switches", true);
        std::this_thread::sleep_for(10s);
        const auto switchesAfter =
            procField(child, "voluntary_ctxt_switches", true) + procField(child, "nonvoluntary_ctxt_switches", true);
        wakes.push_back(double(switchesAfter - switchesBefore));
        kill(child, SIGTERM);
        int status = 0;
        waitpid(child, &status, 0);
    }
    state.counters["resident_MiB"] = median(residents);
    state.counters["threads"] = median(threads);
    state.counters["wakes_per_10s_idle"] = median(wakes);
}
BENCHMARK(BM_PaneInAWindow)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(bench::iterations(3));

bool installScenario(benchmark::State& state, const std::string& name) {
    ulog::setSinks({});
    runtime::reset(runtime::Mode::deterministic);
    sim::Scenario scenario = sim::defaultScenario();
    if (!name.empty()) {
        auto loaded = sim::loadScenarioFile(std::filesystem::path(PANE_SCENARIO_FOLDER) / (name + ".json"));
        if (!loaded) {
            state.SkipWithError("the scenario did not load");
            return false;
        }
        scenario = *loaded;
    }
    if (!host::installMachine(scenario)) {
        state.SkipWithError("the scenario did not load");
        return false;
    }
    return true;
}

// The pane's displays in the manager's order, to be selected in turn; none, with the
// benchmark skipped, when there are fewer than two.
std::vector<displays::DisplayRef> displaysToSelectInTurn(benchmark::State& state, displays::DisplaysManager& manager) {
    std::vector<displays::DisplayRef> displays;
    for (const auto& [id, display] : manager.allDisplaysMap()) displays.push_back(display);
    if (displays.size() >= 2) return displays;
    state.SkipWithError("the scenario has fewer than two displays");
    return {};
}

// Selects the next display in turn and brings the view graph up to date with it: the model
// write, the observers it wakes, re-evaluation and layout.
void selectNextDisplay(displays::DisplaysManager& manager, const std::vector<displays::DisplayRef>& displays,
                       std::size_t& next, zentra::ViewGraph& graph) {
    next = (next + 1) % displays.size();
    manager.setSelectedDisplay(displays[next]);
    runtime::runUntilIdle();
    if (graph.needsUpdate()) graph.update();
}

// One model write and the re-render it causes: selecting another display, the update of the
// views that read the selection, layout and paint of the frame. Reported against a frame at
// 120 Hz.
void rerenderAfterSelectingAnotherDisplay(benchmark::State& state, std::string scenario) {
    if (!installScenario(state, scenario)) return;
    std::vector<double> times, paintTimes, damaged;
    {
        host::PaneSession session;
        if (auto error = session.settle()) {
            state.SkipWithError(error->c_str());
            return;
        }
        auto manager = displays::DisplaysManager::shared();
        const auto displays = displaysToSelectInTurn(state, *manager);
        if (displays.empty()) return;
        // Painted as the window paints: a kept frame, only the damage repainted and copied
        // to the window's pixels.
        zentra::paint::FramePainter painter;
        painter.paint(session.graph(), 1);
        const auto* raster = painter.raster();
        std::vector<unsigned char> window(std::size_t(raster->pixelWidth()) * raster->pixelHeight() * 4);
        std::size_t next = 0;
        for (auto _ : state) {
            const auto start = Clock::now();
            selectNextDisplay(*manager, displays, next, session.graph());
            const auto painting = Clock::now();
            const auto& damage = painter.paint(session.graph(), 1);
            painter.copyDamage(window.data(), raster->pixelWidth() * 4, raster->pixelWidth(), raster->pixelHeight());
            benchmark::DoNotOptimize(damage.size());
            benchmark::DoNotOptimize(window.data());
            paintTimes.push_back(std::chrono::duration<double, std::milli>(Clock::now() - painting).count());
            double area = 0;
            for (const auto& r : damage) area += double(r.width) * r.height;
            damaged.push_back(area / (double(raster->pixelWidth()) * raster->pixelHeight()));
            times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
    }
    state.counters["median_ms"] = median(times);
    state.counters["frames_at_120Hz"] = median(times) / kFrameAt120HzMs;
    // The paint's own share (damage found, repainted, copied) and how much of the frame it
    // repainted.
    state.counters["paint_ms"] = median(paintTimes);
    state.counters["damaged_fraction"] = median(damaged);
    runtime::reset(runtime::Mode::deterministic);
}
BENCHMARK_CAPTURE(rerenderAfterSelectingAnotherDisplay, default_scenario, std::string())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(rerenderAfterSelectingAnotherDisplay, eight_displays, std::string("eight-displays"))
    ->Unit(benchmark::kMillisecond);

// A display plugged in and out again, each time settled and painted as a window would;
// the heap in use after every cycle. Reports its growth per cycle after a warm-up, and the
// calls the simulated machine journals per cycle: its journal is a ring that fills over the
// first cycles and then stays at its capacity. The second run keeps no journal at all, so
// that whatever still grows there is the pane's own.
void heapOverHotPlugCycles(benchmark::State& state, std::size_t journalCapacity) {
    if (!installScenario(state, "")) return;
    constexpr std::int32_t kPluggedID = 77;
    constexpr int kWarmUp = 20;
    std::vector<double> heap;
    auto& journal = sim::Machine::shared()->journal();
    journal.setCapacity(journalCapacity);
    std::size_t recordedAfterWarmUp = 0;
    {
        host::PaneSession session;
        if (auto error = session.settle()) {
            state.SkipWithError(error->c_str());
            return;
        }
        int cycle = 0;
        for (auto _ : state) {
            sim::DisplaySpec display;
            display.id = kPluggedID;
            display.name = "Hot-plugged";
            // plug() and settle() answer why they failed, none when they did not.
            std::optional<std::string> failure = session.plug(display);
            if (!failure) failure = session.settle();
            if (!failure && !session.unplug(kPluggedID))
                failure = "display " + std::to_string(kPluggedID) + " was not connected";
            if (!failure) failure = session.settle();
            if (failure) {
                state.SkipWithError(("a hot-plug cycle failed: " + *failure).c_str());
                break;
            }
            auto raster = zentra::paint::renderGraph(session.graph(), 1);
            benchmark::DoNotOptimize(raster->pixel(0, 0));
            if (++cycle >= kWarmUp) heap.push_back(double(mallinfo2().uordblks));
            if (cycle == kWarmUp) recordedAfterWarmUp = journal.recordedCount();
        }
    }
    if (heap.size() >= 4) {
        // Over all cycles after the warm-up, and over the second half alone: a heap that has
        // stopped growing shows about zero there.
        const std::size_t half = heap.size() / 2;
        state.counters["heap_growth_KB_per_cycle"] = (heap.back() - heap.front()) / 1024.0 / double(heap.size() - 1);
        state.counters["second_half_KB_per_cycle"] =
            (heap.back() - heap[half]) / 1024.0 / double(heap.size() - 1 - half);
        state.counters["heap_MiB_at_end"] = heap.back() / (1024.0 * 1024.0);
        state.counters["journalled_calls_per_cycle"] =
            double(journal.recordedCount() - recordedAfterWarmUp) / double(heap.size() - 1);
    }
    runtime::reset(runtime::Mode::deterministic);
}
BENCHMARK_CAPTURE(heapOverHotPlugCycles, journal_kept, sim::Journal::kDefaultCapacity)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench::iterations(3000));
BENCHMARK_CAPTURE(heapOverHotPlugCycles, no_journal, std::size_t(0))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench::iterations(3000));

// The update side of the same re-render alone: selecting another display, the observers it
// wakes, the re-evaluation of the views that read the selection and the layout, without
// painting. Reported against a frame at 120 Hz, beside the whole re-render above.
void updateAfterSelectingAnotherDisplay(benchmark::State& state, std::string scenario) {
    if (!installScenario(state, scenario)) return;
    std::vector<double> times;
    {
        host::PaneSession session;
        if (auto error = session.settle()) {
            state.SkipWithError(error->c_str());
            return;
        }
        auto manager = displays::DisplaysManager::shared();
        const auto displays = displaysToSelectInTurn(state, *manager);
        if (displays.empty()) return;
        auto& graph = session.graph();
        std::size_t next = 0;
        for (auto _ : state) {
            const auto start = Clock::now();
            selectNextDisplay(*manager, displays, next, graph);
            benchmark::DoNotOptimize(graph.root().frame.width);
            times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
    }
    state.counters["median_ms"] = median(times);
    state.counters["frames_at_120Hz"] = median(times) / kFrameAt120HzMs;
    runtime::reset(runtime::Mode::deterministic);
}
BENCHMARK_CAPTURE(updateAfterSelectingAnotherDisplay, default_scenario, std::string())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(updateAfterSelectingAnotherDisplay, eight_displays, std::string("eight-displays"))
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
