#include "host/HostNotices.h"
#include "host/HostOptions.h"
#include "host/PaneSession.h"
#include "host/RunFolder.h"
#include "host/ScenarioLookup.h"
#include "host/ScreenMap.h"
#include "host/Script.h"
#include "host/ScriptRunner.h"
#include "host/SnapshotRules.h"

#include "shell/Extension.h"
#include "shell/PanorelExtension.h"

#include "platform/Preferra.h"
#include "platform/Runtime.h"
#include "platform/Zentra.h"
#include "platform/halcyra/HalcyraControl.h"
#include "platform/halcyra/ZqWindow.h"
#include "platform/pictrel/Decoding.h"
#include "platform/preferences/PreferencesControl.h"
#include "platform/sim/Machine.h"
#include "platform/zentra/core/TextLayout.h"
#include "platform/zentra/core/TreeDump.h"
#include "platform/zentra/gallery/GalleryView.h"
#include "platform/zentra/paint/Snapshot.h"
#include "platform/zentra/window/SdlWindow.h"

#include <malloc.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// The settings application's stand-in: it hosts the pane on a simulated machine, in a window
// or headless (a script, the view tree, a picture), or shows the toolkit's control gallery.
namespace {

constexpr zentra::Size kDefaultSize{720, 900};
constexpr double kPictureMargin = 20;

// The bottom of the lowest thing laid out, scrolled content included.
double contentBottom(const zentra::Node& node) {
    double bottom = node.frame.maxY();
    for (const auto& child : node.children) bottom = std::max(bottom, contentBottom(*child));
    return bottom;
}

int failWith(const std::string& message, int status = 1) {
    std::fprintf(stderr, "displays-pane: %s\n", message.c_str());
    return status;
}

int writePicture(zentra::ViewGraph& graph, double scale, const std::string& path) {
    if (auto problem = host::snapshotSizeProblem(graph.size(), scale)) return failWith(*problem);
    auto raster = zentra::paint::renderGraph(graph, scale, zentra::paint::FrameUse::once);
    if (auto error = raster->writePng(path)) return failWith(*error);
    std::error_code ignored;
    auto shown = std::filesystem::absolute(path, ignored);
    std::printf("displays-pane: wrote %s (%g × %g points at scale %g)\n", shown.c_str(), graph.size().width,
                graph.size().height, scale);
    return 0;
}

// The desktop window for `graph`, told to the application layer: the views find the window
// they are shown in (a graph made without one gets one now), a hidden or minimised window is
// occluded, and the application is active while its window has the keyboard focus, as on a
// desktop where the focused window's application is the frontmost one.
zentra::window::WindowOptions applicationWindowOptions(const host::HostOptions& options,
                                                       const std::shared_ptr<zentra::ViewGraph>& graph) {
    if (!graph->window()) graph->setWindow(ZqWindow::make());
    zentra::window::WindowOptions windowOptions;
    windowOptions.size = options.size.value_or(kDefaultSize);
    windowOptions.scale = options.scale;
    windowOptions.visibilityChanged = [window = graph->window()](bool visible) {
        sim::setOcclusionState(window, visible ? ZqWindowOcclusionStateVisible : 0);
    };
    windowOptions.focusChanged = [](bool focused) {
        if (focused) {
            sim::activateApplication();
        } else {
            sim::resignApplication();
        }
    };
    windowOptions.modifiersChanged = [](std::uint64_t pressed, std::uint64_t released) {
        if (released) sim::releaseModifierKeys(released);
        if (pressed) sim::pressModifierKeys(pressed);
    };
    return windowOptions;
}

// The picture that stands in for a window that cannot be opened: a new file in the
// temporary folder (nobody named one, so the working folder is left alone).
int writeStandInPicture(zentra::ViewGraph& graph, double scale) {
    auto file = host::makeUnnamedSnapshotFile();
    if (!file) return failWith(file.error());
    return writePicture(graph, scale, file->string());
}

int runGallery(const host::HostOptions& options) {
    runtime::adoptMainThread();
    auto model = zentra::gallery::GalleryModel::make();
    auto graph =
        zentra::ViewGraph::make(zentra::View(zentra::gallery::GalleryView{model}), options.size.value_or(kDefaultSize));
    if (options.printsTree) std::fputs(zentra::dumpGraph(*graph).c_str(), stdout);
    if (options.snapshotPath) {
        if (!options.size) {
            double bottom = contentBottom(graph->root()) + kPictureMargin;
            if (bottom > kDefaultSize.height) graph->setSize({kDefaultSize.width, std::ceil(bottom)});
        }
        return writePicture(*graph, options.scale.value_or(1), *options.snapshotPath);
    }
    if (options.printsTree) return 0;

    std::string whyNot;
    if (auto window = zentra::window::SdlWindow::open(applicationWindowOptions(options, graph), graph, whyNot)) {
        window->run();
        return 0;
    }
    std::printf("displays-pane: cannot open a window: %s\n", whyNot.c_str());
    std::printf("displays-pane: the view tree follows, then a snapshot is written instead\n");
    std::fputs(zentra::dumpGraph(*graph).c_str(), stdout);
    return writeStandInPicture(*graph, options.scale.value_or(1));
}

// The pane on the deterministic runtime: settle, run the script, settle, then the tree and
// the picture. The whole run takes virtual time only.
// `standIn`: the run stands in for a window that could not be opened, and its picture goes
// to a new file of its own. The picture is drawn into `picture`, to be written by the caller.
int runHeadlessSession(const host::HostOptions& options, const std::optional<host::Script>& script, bool standIn,
                       std::optional<host::DrawnSnapshot>& picture) {
    host::PaneSession session(options.size.value_or(kDefaultSize));
    if (auto error = session.settle()) return failWith(*error);
    // The start-up decodes are done.
    pictrel::releaseHeifDecoderAhead();

    const double scale = options.scale.value_or(1);
    if (script) {
        host::ScriptRunOptions runOptions;
        runOptions.snapshotScale = scale;
        runOptions.snapshotsGrowToContent = !options.size;
        if (auto error = host::runScript(*script, session, std::cout, runOptions)) return failWith(error->text());
        std::cout.flush();
        if (auto error = session.settle()) return failWith(*error);
    }
    if (options.printsTree) std::fputs(session.tree().c_str(), stdout);
    std::optional<std::string> picturePath = options.snapshotPath;
    if (standIn) {
        auto file = host::makeUnnamedSnapshotFile();
        if (!file) return failWith(file.error());
        picturePath = file->string();
    }
    if (picturePath) {
        auto drawn = session.drawSnapshot(*picturePath, scale, !options.size);
        if (!drawn) return failWith(drawn.error());
        picture = std::move(*drawn);
    }
    return 0;
}

// The machine the program runs the pane on. Nothing in the program reads the machine's call
// journal (tests do), so it keeps none.
plist::Expected<std::shared_ptr<sim::Machine>, sim::ScenarioError> installProgramMachine(
    const sim::Scenario& scenario) {
    auto machine = host::installMachine(scenario);
    if (machine) (*machine)->journal().setCapacity(0);
    return machine;
}

int runHeadless(const host::HostOptions& options, const sim::Scenario& scenario,
                const std::optional<host::Script>& script, bool standIn = false) {
    runtime::reset(runtime::Mode::deterministic);
    if (auto machine = installProgramMachine(scenario); !machine) return failWith(machine.error().text(), 2);
    std::optional<host::DrawnSnapshot> picture;
    int status = runHeadlessSession(options, script, standIn, picture);
    std::fflush(stdout);
    // The decoder process released after the start-up decodes has long exited.
    pictrel::collectReleasedDecoders(true);
    // The pane's shared objects and their tasks go before the process's statics do.
    runtime::reset(runtime::Mode::deterministic);
    // The picture is written once the pane is gone: its compression then takes the memory
    // the pane let go of instead of adding to it (the run's peak is the drawn picture beside
    // the whole pane).
    if (picture) {
        auto written = picture->write();
        if (!written) return failWith(written.error());
        std::printf("displays-pane: %s\n", written->c_str());
    }
    return status;
}

// The settings application selects the pane once it shows it, and the application becomes
// active as its window comes to the front: when the root view has handed its window to the
// pane, or after about two seconds whatever the view does. The selector comes from a thread
// of the application's own.
void selectWhenShown(std::shared_ptr<displays::PanorelExtension> pane, int checksLeft) {
    using namespace std::chrono_literals;
    runtime::scheduleAfter(50ms, runtime::mainExecutor(), [pane, checksLeft] {
        if (!pane->zqWindow() && checksLeft > 0) return selectWhenShown(pane, checksLeft - 1);
        std::thread([protocol = std::shared_ptr<PreferraProtocol>(pane)] {
            if (protocol->respondsToSelector("willSelect")) protocol->willSelect();
        }).join();
        sim::activateApplication();
    });
}

// Waits for the released decoder process once it has exited, without holding up the loop.
void collectReleasedDecodersLater() {
    runtime::scheduleAfter(std::chrono::milliseconds(100), runtime::mainExecutor(), [] {
        if (!pictrel::collectReleasedDecoders(false)) collectReleasedDecodersLater();
    });
}

// The pane in a window, on the threaded runtime: the window's loop drives the main executor.
// Answers false (with the reason) when no window can be opened.
bool runWindow(const host::HostOptions& options, const sim::Scenario& scenario, std::string& whyNot) {
    runtime::reset(runtime::Mode::threaded);
    runtime::adoptMainThread();
    if (auto machine = installProgramMachine(scenario); !machine) {
        whyNot = machine.error().text();
        return false;
    }
    bool opened = false;
    {
        auto scene = displays::Extension{}.body();
        std::shared_ptr<PreferraProtocol>(scene.pane)->setSettingsHost(host::makeHostObject());
        // The window exists before the root view is first built, so the view finds it at once.
        const ZqWindowRef paneWindow = ZqWindow::make();
        auto graph = zentra::ViewGraph::make(scene.makeRootView(), options.size.value_or(kDefaultSize), paneWindow);
        auto windowOptions = applicationWindowOptions(options, graph);
        // The simulated machine's screens with the window system's own windows, over the pane,
        // and the notice of what the pane asked of the world outside it.
        windowOptions.overlay = [](cairo_t* cr, zentra::Size size, double scale) {
            if (const auto map = host::currentScreenMap()) host::paintScreenMap(cr, *map, size, scale);
            if (const auto notice = host::hostNotices().current()) host::paintNotice(cr, *notice, size);
        };
        windowOptions.overlayGeneration = [] {
            host::hostNotices().follow();
            return sim::windowsOnScreenGeneration() * 1000003 + host::hostNotices().generation();
        };
        auto window = zentra::window::SdlWindow::open(windowOptions, graph, whyNot);
        opened = window != nullptr;
        if (window) {
            selectWhenShown(scene.pane, 40);
            // By then the pane has shown its displays' pictures.
            runtime::scheduleAfter(std::chrono::seconds(2), runtime::mainExecutor(), [] {
                pictrel::releaseHeifDecoderAhead();
                collectReleasedDecodersLater();
            });
            window->run();
        }
    }
    // The pane's shared objects and their tasks go before the process's statics do.
    runtime::reset(runtime::Mode::deterministic);
    return opened;
}

// The pane in a window; where none can be opened, a headless run stands in for it: it prints
// the view tree and writes the picture to a new file.
int runWindowOrStandIn(const host::HostOptions& options, const sim::Scenario& scenario) {
    std::string whyNot;
    if (runWindow(options, scenario, whyNot)) return 0;
    std::printf("displays-pane: cannot open a window: %s\n", whyNot.c_str());
    std::printf("displays-pane: the view tree follows, then a snapshot is written instead\n");
    host::HostOptions fallback = options;
    fallback.printsTree = true;
    return runHeadless(fallback, scenario, std::nullopt, true);
}

// The allocator's bounds, set for the pane's pictures and for the program's few threads.
void tuneAllocator() {
#ifdef M_MMAP_THRESHOLD
    // Blocks up to a mebibyte (decoded pictures, their scratch planes, the painter's scratch
    // surfaces) come from the heap and are used again once freed, instead of each being
    // mapped afresh and touched page by page (the allocator would raise its bound that far
    // by itself, but only once such a block had been freed).
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
#ifdef M_TRIM_THRESHOLD
    // A fixed mmap threshold also fixes the trim threshold at its 128 KiB default: the free
    // memory at the heap's top went back to the system after nearly every frame, and the
    // next click faulted it in afresh, page by page. What one frame's work frees stays.
    mallopt(M_TRIM_THRESHOLD, 4 << 20);
#endif
#ifdef M_ARENA_MAX
    // One heap for every thread. The program's own threads are few and short (fontconfig's
    // start, the decoder's loading, the snapshot's compression bands): each had a heap of its
    // own, whose pages stayed with the program after it ended, and whose freed blocks no
    // other thread took, while the shared heap had room enough. Each thread still keeps its
    // own cache of small blocks.
    mallopt(M_ARENA_MAX, 1);
#endif
}

// Starts the slow parts of the pane's start-up, to run beside reading the scenario, making
// the pane and its first layout.
void prepareStartUpAhead() {
    // The pane's start-up reads the default desktop picture, a HEIC file: its decoder loads
    // beside the scenario, the pane and the first layout.
    pictrel::loadHeifDecoderAhead();
    // Fontconfig's start (its configuration and font list, read on a thread of Pango's own)
    // likewise runs beside them, not when the first text is measured.
    zentra::prepareFontsAhead();
    // While those decodes wait for the decoder process, the faces of the pane's first texts
    // load and their glyphs are drawn, instead of when those texts are first set.
    pictrel::workWhileWaitingForDecodes(zentra::fontWarmUpSteps(displays::Extension::firstFrameFonts()));
}

// The scenario the options name (a file, or a name in the scenario folders that
// host::scenarioFolders finds for `program`), else the built-in default.
plist::Expected<sim::Scenario, std::string> chosenScenario(const host::HostOptions& options, const char* program) {
    sim::Scenario scenario = sim::defaultScenario();
    if (!options.scenario) return scenario;
    return host::findScenario(*options.scenario, host::scenarioFolders(program));
}

// The script the options name, if any, read whole.
plist::Expected<std::optional<host::Script>, std::string> chosenScript(const host::HostOptions& options) {
    if (!options.scriptPath) return std::optional<host::Script>{};
    auto loaded = host::loadScript(*options.scriptPath);
    if (!loaded) return plist::unexpected(loaded.error().text());
    return std::optional<host::Script>{*loaded};
}

// Points the pane's preferences at the folder this run keeps them in (host::preferencesFolder
// says which); a headless run's own folder is kept in `runFolder`. Answers an error naming a
// folder that cannot be used.
std::optional<std::string> usePreferencesFolder(const host::HostOptions& options,
                                                std::unique_ptr<host::RunFolder>& runFolder) {
    auto preferences = host::preferencesFolder(options, runFolder);
    if (!preferences) return preferences.error();
    // A run stopped by a signal still takes its folder with it.
    if (runFolder) runFolder->removeWhenStopped();
    if (*preferences) kernova::setPreferencesRoot(**preferences);
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    tuneAllocator();
    // A write past the file-size limit (ulimit -f) fails with EFBIG and is reported like any
    // failed write, instead of ending the pane and leaving its temporaries behind.
    std::signal(SIGXFSZ, SIG_IGN);
    auto parsed = host::parseHostOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.options) {
        std::fprintf(stderr, "displays-pane: %s\n%s", parsed.error.c_str(), host::hostUsage().c_str());
        return 2;
    }
    const host::HostOptions& options = *parsed.options;
    if (options.showsHelp) {
        std::fputs(host::hostUsage().c_str(), stdout);
        return 0;
    }
    if (options.showsGallery) return runGallery(options);
    prepareStartUpAhead();
    auto scenario = chosenScenario(options, argv[0]);
    if (!scenario) return failWith(scenario.error(), 2);
    auto script = chosenScript(options);
    if (!script) return failWith(script.error(), 2);
    // Kept to the end of the run, as is the folder of a headless run's own preferences.
    std::unique_ptr<host::RunFolder> runFolder;
    if (auto error = usePreferencesFolder(options, runFolder)) return failWith(*error, 2);
    if (options.exitsWhenDone()) return runHeadless(options, *scenario, *script);
    return runWindowOrStandIn(options, *scenario);
}
