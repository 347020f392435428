#include "host/HostOptions.h"

#include "platform/Runtime.h"
#include "platform/Zentra.h"
#include "platform/zentra/core/TreeDump.h"
#include "platform/zentra/gallery/GalleryView.h"
#include "platform/zentra/window/SdlWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

// The settings application's stand-in: it hosts a view in a window, or writes a picture of
// it. Until the pane's own views exist, the control gallery stands in for the pane.
namespace {

constexpr const char* kHeadlessSnapshot = "displays-pane-snapshot.png";
constexpr zentra::Size kDefaultSize{720, 900};
constexpr double kPictureMargin = 20;

// The bottom of the lowest thing laid out, scrolled content included.
double contentBottom(const zentra::Node& node) {
    double bottom = node.frame.maxY();
    for (const auto& child : node.children) bottom = std::max(bottom, contentBottom(*child));
    return bottom;
}

int writePicture(zentra::ViewGraph& graph, double scale, const std::string& path) {
    auto raster = zentra::paint::renderGraph(graph, scale);
    if (auto error = raster->writePng(path)) {
        std::fprintf(stderr, "displays-pane: %s\n", error->c_str());
        return 1;
    }
    std::error_code ignored;
    auto shown = std::filesystem::absolute(path, ignored);
    std::printf("displays-pane: wrote %s (%g × %g points at scale %g)\n", shown.c_str(), graph.size().width,
                graph.size().height, scale);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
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
    if (!options.showsGallery) std::puts("displays-pane: the pane's views are not built yet; showing the control gallery");

    runtime::adoptMainThread();
    auto model = zentra::gallery::GalleryModel::make();
    auto graph = zentra::ViewGraph::make(zentra::View(zentra::gallery::GalleryView{model}),
                                         options.size.value_or(kDefaultSize));

    if (options.snapshotPath) {
        if (!options.size) {
            double bottom = contentBottom(graph->root()) + kPictureMargin;
            if (bottom > kDefaultSize.height) graph->setSize({kDefaultSize.width, std::ceil(bottom)});
        }
        return writePicture(*graph, options.scale.value_or(1), *options.snapshotPath);
    }

    std::string whyNot;
    zentra::window::WindowOptions windowOptions;
    windowOptions.size = options.size.value_or(kDefaultSize);
    windowOptions.scale = options.scale;
    if (auto window = zentra::window::SdlWindow::open(windowOptions, graph, whyNot)) {
        window->run();
        return 0;
    }
    std::printf("displays-pane: cannot open a window: %s\n", whyNot.c_str());
    std::printf("displays-pane: the view tree follows, then a snapshot is written instead\n");
    std::fputs(zentra::dumpGraph(*graph).c_str(), stdout);
    return writePicture(*graph, options.scale.value_or(1), kHeadlessSnapshot);
}
