#pragma once

#include "platform/zentra/paint/Raster.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zentra {
class ViewGraph;
}

namespace zentra::paint {

// A rectangle of whole device pixels.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Paints a graph frame after frame into a raster it keeps, repainting only what changed.
// Each frame it notes, for every node of the tree and of the presented layers, what the
// node draws (kind, frames, clip, content, style, state) and where its subtree may paint;
// comparing with the previous frame gives the damage: the areas of nodes added, removed or
// changed (a changed node takes its whole subtree with it, old and new place). Only that
// area is cleared and painted again, and only the nodes that reach into it are visited. A
// frame made of what the last one was made of (by a fingerprint far cheaper than the notes)
// is not noted again: nothing is painted.
// The whole frame is painted on the first frame, after a change of size or scale, when a
// modal layer comes, goes or changes (other layers are damage where their panels lie, over
// a modal one too), when a tooltip changes, and when the damage covers most of
// the frame anyway; the scaled pictures a whole frame does not draw are then let go
// (ScaledImages' sweep). Once a modal layer has gone, the kept blends used while it was
// shown and not by the frame without it go too (a closed sheet's masked views), and so does
// the room its nodes' marks took. The raster
// then holds the same pixels as a fresh full render of the same graph. Main actor only.
class FramePainter {
public:
    FramePainter();
    ~FramePainter();
    FramePainter(const FramePainter&) = delete;
    FramePainter& operator=(const FramePainter&) = delete;

    // Brings the raster up to date with `graph` (running a pending update first) at `scale`
    // pixels per point. Answers the damaged rectangles, in device pixels of the raster;
    // empty when nothing changed.
    const std::vector<PixelRect>& paint(ViewGraph& graph, double scale);

    // Copies the rectangles the last paint changed into 32-bit pixels laid out as the
    // raster's (a window's surface of the same size): the one copy a frame costs on screen.
    // Rectangles are cut to `width` x `height`.
    void copyDamage(unsigned char* pixels, int stride, int width, int height) const;
    // The same for any rectangles of the raster.
    void copyRects(const std::vector<PixelRect>& rects, unsigned char* pixels, int stride, int width, int height) const;

    // Paints into outside pixels (a window's framebuffer) instead of a raster of its own:
    // `pixelWidth` x `pixelHeight` 32-bit pixels laid out as Cairo's ARGB32 (SDL's ARGB8888
    // and RGB888), `stride` bytes a row, a multiple of four. The frame is then held once,
    // there. Pixels beyond the frame's size at the painted scale are left alone; the frame
    // is cut to the target. The pixels must stay valid until the target changes or the
    // painter goes; a null `pixels` goes back to a raster of the painter's own. A target
    // other than the current one is painted whole at the next paint.
    void setTarget(unsigned char* pixels, int stride, int pixelWidth, int pixelHeight);

    // The picture as of the last paint; none before the first.
    const Raster* raster() const;

    // The next paint repaints the whole frame (the target was lost or exposed).
    void invalidate();

    // What the last paint did, for tests and benches.
    bool lastPaintWasWhole() const;
    std::size_t lastVisitedNodes() const;
    // How many node marks the painter keeps room for between frames.
    std::size_t markRoom() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace zentra::paint
