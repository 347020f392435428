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

// How often the frame a render paints is painted. `repeated`: what the painters keep for
// the frames after it (scaled pictures, drawings kept as pixels) stays, as for a window's.
// `once` (a picture taken and written): what it makes for itself goes as soon as it has
// been drawn for the last time, and none of it is left when the render returns; what was
// kept before is drawn from and stays. The pixels are the same either way.
enum class FrameUse { repeated, once };

// What `graph` shows now, at its own size, `scale` pixels per point. Runs a pending update
// first, so the picture is never older than the last change.
std::unique_ptr<Raster> renderGraph(ViewGraph& graph, double scale, FrameUse use = FrameUse::repeated);

// Evaluates `view` for a window of `size` points, paints it once and writes a PNG to `path`.
// Returns the reason when the file could not be written.
std::optional<std::string> writeSnapshot(View view, Size size, double scale, const std::string& path);

}  // namespace zentra::paint
