#pragma once

#include "platform/zentra/paint/PaintGeometry.h"

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace zentra::paint {

// Drawing kept as pixels and copied in again where the same drawing falls on the same
// ground: control chrome (bezels with their shadows, fades, symbols) costs dozens of
// antialiased fills, and a page that comes back shows the same controls on the same plain
// background. The copy is the very pixels the drawing made, so the picture is the same.
//
// `draw` must touch nothing outside `reach` (user space) and must draw the same wherever
// its frame lies, up to where inside a pixel it starts; `key` says everything else it
// depends on (sizes, state, colours). The pixels are used when the target is a plain ARGB
// image, the transform a scale and a shift, the clip none or a set of rectangles one of
// which holds the whole reach, and the ground under the reach one colour; otherwise `draw` simply
// draws. Main actor only.
void drawKept(cairo_t* cr, const Rect& reach, std::uint64_t key, const std::function<void(cairo_t*)>& draw);

// The same for a box whose drawing is the same along its edges and across its middle
// except within `corner` (user space) of each corner, such as a rounded rectangle filled
// and outlined: it is kept as its corners and one middle row and column, so boxes of any
// length whose edges fall alike inside their pixels share it. `draw` draws the box at `box`.
void drawKeptBox(cairo_t* cr, const Rect& box, double corner, std::uint64_t key,
                 const std::function<void(cairo_t*)>& draw);

// The same for a drawing that is the same down each of its middle columns except within
// `ends` (user space) of the left and right sides of its reach, such as a button's bezel
// with a mark at one end: it is kept whole in height as its two ends and one middle
// column, so drawings of any width whose sides fall alike inside their pixels share it.
// `key` must not hold the width.
void drawKeptRow(cairo_t* cr, const Rect& reach, double ends, std::uint64_t key,
                 const std::function<void(cairo_t*)>& draw);

// Held while the painter clips to a shape of a node's: a clip that is no set of
// rectangles, or none at all, is told apart by it.
class ShapedClip {
public:
    explicit ShapedClip(bool active);
    ~ShapedClip();
    ShapedClip(const ShapedClip&) = delete;
    ShapedClip& operator=(const ShapedClip&) = delete;

private:
    bool _active;
};

// A key made of words and numbers, for drawKept.
class KeptKey {
public:
    KeptKey& word(std::uint64_t v);
    KeptKey& number(double v);
    KeptKey& flag(bool v) { return word(v ? 0x71u : 0x70u); }
    KeptKey& rect(const Rect& r) { return number(r.width).number(r.height); }
    std::uint64_t value() const { return _h; }

private:
    std::uint64_t _h = 0x243f6a8885a308d3ull;
};

// Whether drawKept keeps and copies pixels (on by default); off, everything is drawn
// afresh, for comparing the two.
void setKeepsDrawings(bool keeps);
bool keepsDrawings();
// How many drawings were copied in rather than drawn since the start, and the pixels kept,
// for tests.
std::uint64_t keptDrawingsCopied();
std::size_t keptDrawingPixels();

// Around a frame painted once (a picture): a drawing kept from then on stays only while it
// is among the few most recently used (a control or a label met again a little further on
// is still copied), and none of them is left at the end. What was kept before is copied
// from and stays. Each drawing is made as when it is kept for good (drawn on a surface of
// its own and copied in), so the pixels are the same. Not nested.
void startOneFrameDrawings();
void endOneFrameDrawings();

namespace detail {

// Pixels [x0, x1) x [y0, y1) of the target.
struct PixelPart {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Where the pixels of the target of `cr` lie: the plain ARGB image it draws on (the
// group's inside a group), its transform (a scale and a shift) and the image's own scale
// and offset. None for another target or a transform that turns or flips.
struct PixelPlacement {
    cairo_surface_t* target = nullptr;
    cairo_matrix_t matrix{};
    double scaleX = 1, scaleY = 1, offsetX = 0, offsetY = 0;
    double x(double userX) const { return (userX * matrix.xx + matrix.x0) * scaleX + offsetX; }
    double y(double userY) const { return (userY * matrix.yy + matrix.y0) * scaleY + offsetY; }
};
std::optional<PixelPlacement> pixelPlacement(cairo_t* cr);

// A context that draws on `surface`, standing for the target's pixels from (left, top), as
// `cr` draws on the target: the same transform, place within the pixels and drawing state.
cairo_t* contextLike(cairo_t* cr, const PixelPlacement& placement, cairo_surface_t* surface, int left, int top);

// The parts of `pixels` (of the target of `cr`) the clip lets through: all of them where
// there is no clip or the clip holds them, otherwise where its rectangles cross them as
// long as their edges fall on whole pixels. None when the parts cannot be told (a shaped
// clip, a clip edge inside a pixel, a transform that turns or flips).
std::optional<std::vector<PixelPart>> visiblePixels(cairo_t* cr, const PixelPart& pixels);

// Pixels of `target` that nothing drawn on it while one is held will show (a modal panel
// painted later covers them): kept drawings neither compare the ground there nor copy to
// it, so the ground there may be anything. Main actor only; one at a time.
class UnseenPixels {
public:
    UnseenPixels(cairo_surface_t* target, const PixelPart& pixels);
    ~UnseenPixels();
    UnseenPixels(const UnseenPixels&) = delete;
    UnseenPixels& operator=(const UnseenPixels&) = delete;
};

}  // namespace detail

}  // namespace zentra::paint
