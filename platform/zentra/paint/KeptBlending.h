#pragma once

#include "platform/zentra/core/Image.h"
#include "platform/zentra/paint/KeptDrawing.h"
#include "platform/zentra/paint/PaintGeometry.h"

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace zentra::paint {

// What lies under a modal panel's content, kept as pixels: the window under a veil of one
// translucent colour and, over the veil, a drawing that touches nothing outside `reach`
// (the panel with its shadow). The drawing is made once on the veil alone and kept; each
// paint then blends the veil over the window outside the reach and the kept pixels over it
// inside: a few wide blends where drawing afresh takes several antialiased passes over
// much of the window. Blending the drawing made on the veil equals blending the veil and
// then the drawing, up to the rounding of the last bit where the drawing is translucent.
//
// The drawing must be the same along each edge of the reach from `corner` (user space:
// across and down) past either end, and plain in its middle, such as a rounded panel with
// a soft shadow: it is kept as its corners and a stripe of its edges. `key` says everything
// the drawing depends on beside the reach's size and where it lies inside a pixel.
//
// False, having drawn nothing, where the pixels cannot be kept or copied (a target other
// than an ARGB image, a transform that turns or flips, a clip that is no set of
// whole-pixel rectangles, a window edge inside a pixel, a drawing that is not the same
// along its edges, kept drawings turned off): the caller then draws veil and drawing
// afresh. Main actor only.
bool drawKeptBackdrop(cairo_t* cr, const Rect& window, const Color& veil, const Rect& reach, Size corner,
                      std::uint64_t key, const std::function<void(cairo_t*)>& draw);

// Clears the ground of a whole paint that drawKeptBackdrop, with the same arguments, then
// finishes: every pixel of the target the clip lets through is set to `ground`, but the
// `unseen` ones (target pixels), left as they are, and but those of `quietRows` (target
// pixel rows, ascending and apart, on which nothing is drawn before the backdrop) inside
// the window and outside the reach, which are set to the veil over the ground at once: the
// backdrop that follows leaves them as they are (once; endVeiledGround forgets them before).
// A pass over those pixels fewer where much of the window shows only the veiled ground.
// False, having drawn nothing, where the backdrop's pixels cannot be kept or the clip not
// told: the caller then clears the ground itself. Main actor only.
bool clearUnderKeptBackdrop(cairo_t* cr, const Color& ground, const std::optional<detail::PixelPart>& unseen,
                            const std::vector<std::pair<int, int>>& quietRows, const Rect& window, const Color& veil,
                            const Rect& reach, Size corner, std::uint64_t key,
                            const std::function<void(cairo_t*)>& draw);
void endVeiledGround();

// A drawing that changes the target by one blend over what lies below (a group composited
// once, as a masked view is), kept as pixels: made once on a clear surface of its reach's
// pixels and from then on blended over the target from there, which gives the very pixels
// blending it afresh does. `draw` must touch nothing outside `reach`; `key` says everything
// it depends on, where it lies included (the transform and the target's scale are added).
// `bitmaps` are the images it shows: the kept pixels go when one of them is released.
// `owner` names what the drawing shows across its changes (a node's identity; 0: none): a
// drawing kept for an owner at another place goes when one is made for it here.
// False, having drawn nothing, where the pixels cannot be kept or blended (as for the
// backdrop, and where the target's pixels do not lie on whole device pixels): the caller
// then draws. Main actor only.
bool drawKeptBlend(cairo_t* cr, const Rect& reach, std::uint64_t key, std::uint64_t owner,
                   const std::vector<std::shared_ptr<const Bitmap>>& bitmaps,
                   const std::function<void(cairo_t*)>& draw);

// How many blends were copied in from kept pixels since the start, for tests.
std::uint64_t keptBlendsCopied();
// The frames painted, counted by the frame painter: kept blends note the one they were
// last used in, so that what a closed sheet alone used can go with it.
void startKeptFrame();
std::uint64_t keptFrame();
// Lets go of the larger blends last used in frames [from, to) (see keptFrame): once a
// sheet has closed and the frame without it is painted, those used while it was shown and
// not since (its masked views); what the window showed before the sheet came and shows now
// stays. Small blends (outlines) and backdrops, kept as their corners and edges, stay.
void forgetKeptBlendsUsedIn(std::uint64_t from, std::uint64_t to);
// The pixels of the blends kept, for tests.
std::size_t keptBlendPixels();
// Around a frame painted once (a picture): a blend made from then on is blended from the
// pixels made for it, as one kept is, and then let go rather than kept (it is kept for its
// place, where such a frame draws once). Blends kept before are used and stay. Not nested.
void startOneFrameBlends();
void endOneFrameBlends();

}  // namespace zentra::paint
