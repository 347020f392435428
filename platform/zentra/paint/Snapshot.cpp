/*
 * Renders a view graph into a new off-screen raster at a given scale, and writes a freshly
 * evaluated view to a PNG file. For a frame painted once, a scoped guard starts one-frame mode in
 * the scaled images, kept drawings and kept blends before painting, and ends it in reverse order
 * when the render returns.
 */
#include "platform/zentra/paint/Snapshot.h"

#include "platform/zentra/core/ViewGraph.h"
#include "platform/zentra/paint/KeptBlending.h"
#include "platform/zentra/paint/KeptDrawing.h"
#include "platform/zentra/paint/ScaledImages.h"
#include "platform/zentra/paint/TreePainter.h"

#include <optional>

namespace zentra::paint {
namespace {

// Held around the painting of a frame that is painted once.
class OneFrame {
public:
    OneFrame() {
        ScaledImages::shared().startOneFrame();
        startOneFrameDrawings();
        startOneFrameBlends();
    }
    ~OneFrame() {
        endOneFrameBlends();
        endOneFrameDrawings();
        ScaledImages::shared().endOneFrame();
    }
    OneFrame(const OneFrame&) = delete;
    OneFrame& operator=(const OneFrame&) = delete;
};

}  // namespace

std::unique_ptr<Raster> renderGraph(ViewGraph& graph, double scale, FrameUse use) {
    // Updating first makes the size read next, and the content painted, match the latest change.
    if (graph.needsUpdate()) graph.update();
    Size size = graph.size();
    auto raster = std::make_unique<Raster>(size.width, size.height, scale);
    std::optional<OneFrame> once;
    // The guard lives until return, so one-frame leftovers are gone before the caller sees the
    // raster.
    if (use == FrameUse::once) once.emplace();
    paintGraph(raster->context(), graph, scale);
    return raster;
}

std::optional<std::string> writeSnapshot(View view, Size size, double scale, const std::string& path) {
    auto graph = ViewGraph::make(std::move(view), size);
    return renderGraph(*graph, scale, FrameUse::once)->writePng(path);
}

}  // namespace zentra::paint
