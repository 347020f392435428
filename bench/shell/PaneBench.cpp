#include "host/PaneSession.h"

#include "core/Display.h"
#include "core/DisplaysManager.h"

#include "platform/Runtime.h"
#include "platform/log/LogConfiguration.h"
#include "platform/zentra/paint/Snapshot.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Runs a program to its end with its output discarded; answers its exit status.
int runToEnd(const std::vector<std::string>& arguments) {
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
    if (spawned != 0) return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string picturePath(const char* name) {
    return (std::filesystem::temp_directory_path() / name).string();
}

// The whole road from starting the host to the first picture of the pane with its displays:
// process start, machine and scenario, the pane object, the manager's first rebuild, the
// settling of its timers on the virtual clock, layout and paint, the PNG.
void BM_PaneStartUpToFirstFrame(benchmark::State& state) {
    const std::string picture = picturePath("pane-bench-start.png");
    for (auto _ : state) {
        if (runToEnd({PANE_HOST_PROGRAM, "--snapshot", picture}) != 0) {
            state.SkipWithError("displays-pane --snapshot failed");
            break;
        }
    }
    std::filesystem::remove(picture);
}
BENCHMARK(BM_PaneStartUpToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same road for a program that only paints one text with the same libraries: what any
// program of the toolkit pays before the pane's own work.
void BM_BareProgramStartUpToFirstFrame(benchmark::State& state) {
    const std::string picture = picturePath("pane-bench-bare.png");
    for (auto _ : state) {
        if (runToEnd({PANE_BARE_PROGRAM, picture}) != 0) {
            state.SkipWithError("bare-frame failed");
            break;
        }
    }
    std::filesystem::remove(picture);
}
BENCHMARK(BM_BareProgramStartUpToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// One model write and the re-render it causes: selecting the other display, the update of
// the views that read the selection, layout and paint of the frame.
void BM_PaneRerenderAfterSelectingAnotherDisplay(benchmark::State& state) {
    ulog::setSinks({});
    runtime::reset(runtime::Mode::deterministic);
    if (!host::installMachine(sim::defaultScenario())) {
        state.SkipWithError("the default scenario did not load");
        return;
    }
    {
        host::PaneSession session;
        if (auto error = session.settle()) {
            state.SkipWithError(error->c_str());
            return;
        }
        auto manager = displays::DisplaysManager::shared();
        std::vector<displays::DisplayRef> displays;
        for (const auto& [id, display] : manager->allDisplaysMap()) displays.push_back(display);
        if (displays.size() < 2) {
            state.SkipWithError("the scenario has fewer than two displays");
            return;
        }
        std::size_t next = 0;
        for (auto _ : state) {
            next = (next + 1) % 2;
            manager->setSelectedDisplay(displays[next]);
            runtime::runUntilIdle();
            auto raster = zentra::paint::renderGraph(session.graph(), 1);
            benchmark::DoNotOptimize(raster->pixel(0, 0));
        }
    }
    runtime::reset(runtime::Mode::deterministic);
}
BENCHMARK(BM_PaneRerenderAfterSelectingAnotherDisplay)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
