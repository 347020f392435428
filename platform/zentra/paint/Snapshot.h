#pragma once

#include "platform/zentra/core/View.h"
#include "platform/zentra/paint/Raster.h"

#include <memory>
#include <optional>
#include <string>

namespace zentra {
class ViewGraph;
}

namespace zentra::paint {

// Pictures of views without a display server: the same layout and painter as the window,
// into an off-screen raster. Main actor only.

// What `graph` shows now, at its own size, `scale` pixels per point. Runs a pending update
// first, so the picture is never older than the last change.
std::unique_ptr<Raster> renderGraph(ViewGraph& graph, double scale);

// Evaluates `view` for a window of `size` points, paints it and writes a PNG to `path`.
// Returns the reason when the file could not be written.
std::optional<std::string> writeSnapshot(View view, Size size, double scale, const std::string& path);

}  // namespace zentra::paint
