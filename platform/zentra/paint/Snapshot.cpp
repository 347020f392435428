#include "platform/zentra/paint/Snapshot.h"

#include "platform/zentra/core/ViewGraph.h"
#include "platform/zentra/paint/TreePainter.h"

namespace zentra::paint {

std::unique_ptr<Raster> renderGraph(ViewGraph& graph, double scale) {
    if (graph.needsUpdate()) graph.update();
    Size size = graph.size();
    auto raster = std::make_unique<Raster>(size.width, size.height, scale);
    paintGraph(raster->context(), graph, scale);
    return raster;
}

std::optional<std::string> writeSnapshot(View view, Size size, double scale, const std::string& path) {
    auto graph = ViewGraph::make(std::move(view), size);
    return renderGraph(*graph, scale)->writePng(path);
}

}  // namespace zentra::paint
