#pragma once

#include "platform/zentra/core/Node.h"
#include "platform/zentra/paint/PaintGeometry.h"
#include "platform/zentra/paint/ScaledImages.h"

#include <cairo.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace zentra {
class ViewGraph;
}

// The per-kind drawing steps of the tree painter, shared by its source files only.
namespace zentra::paint::detail {

// Controls: drawn by their chrome painters, which also draw some of their children.
inline bool isControl(NodeKind kind) { return isControlKind(kind); }

// How far past the frames of its subtree a node may paint (control shadows, antialiased
// edges, glyphs that reach out of their line).
inline constexpr double kPaintOverhang = 16;
// How far past its frame (and its anchor) a presented panel may paint: its drop shadow.
inline constexpr double kPanelOverhang = 64;

// The smallest box around some frames; min and max only, so the box is the same whatever
// order the frames come in.
struct FrameBounds {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool isEmpty = true;

    void add(const Rect& frame) {
        const double right = frame.x + frame.width, bottom = frame.y + frame.height;
        if (isEmpty) {
            minX = frame.x, minY = frame.y, maxX = right, maxY = bottom;
            isEmpty = false;
            return;
        }
        minX = std::min(minX, frame.x), minY = std::min(minY, frame.y);
        maxX = std::max(maxX, right), maxY = std::max(maxY, bottom);
    }
    void add(const FrameBounds& other) {
        if (other.isEmpty) return;
        if (isEmpty) {
            *this = other;
            return;
        }
        minX = std::min(minX, other.minX), minY = std::min(minY, other.minY);
        maxX = std::max(maxX, other.maxX), maxY = std::max(maxY, other.maxY);
    }
    // The smallest rectangle around two.
    static Rect around(const Rect& a, const Rect& b) {
        FrameBounds bounds;
        bounds.add(a);
        bounds.add(b);
        return {bounds.minX, bounds.minY, bounds.maxX - bounds.minX, bounds.maxY - bounds.minY};
    }
    // The box widened by the overhang.
    Rect paintedExtent() const {
        return {minX - kPaintOverhang, minY - kPaintOverhang, (maxX - minX) + 2 * kPaintOverhang,
                (maxY - minY) + 2 * kPaintOverhang};
    }
};

// For every node of a frame, the part of the surface its subtree may paint on; looked up by
// node. Filled in any order, then sealed once before lookups; the entries are put in order
// at the first lookup, so a frame painted whole never pays for it.
class NodeExtents {
public:
    void clear() {
        _entries.clear();
        _sorted = true;
    }
    void add(const Node* node, const Rect& extent) {
        _entries.emplace_back(node, extent);
        _sorted = false;
    }
    void seal() {}
    // Lets go of the room a larger frame grew.
    void fit() { _entries.shrink_to_fit(); }
    std::size_t capacity() const { return _entries.capacity(); }
    const Rect* find(const Node* node) const {
        if (!_sorted) {
            std::sort(_entries.begin(), _entries.end(),
                      [](const auto& a, const auto& b) { return std::less<const Node*>{}(a.first, b.first); });
            _sorted = true;
        }
        auto it = std::lower_bound(_entries.begin(), _entries.end(), node, [](const auto& entry, const Node* n) {
            return std::less<const Node*>{}(entry.first, n);
        });
        return it != _entries.end() && it->first == node ? &it->second : nullptr;
    }

private:
    mutable std::vector<std::pair<const Node*, Rect>> _entries;
    mutable bool _sorted = true;
};

// Adds where `node` itself draws, before the overhang: its frame, a section's group box,
// and a shape's outline with half its line (custom paths may leave the frame).
void addPaintedBounds(FrameBounds& bounds, const Node& node);

// A repaint of part of the frame: only nodes whose subtree may paint into one of `areas`
// (user space) are visited. `extents` holds, for every node of the frame, the part of the
// surface its subtree may paint on.
struct Culling {
    std::vector<Rect> areas;
    const NodeExtents* extents = nullptr;
    mutable std::size_t visited = 0;

    bool reaches(const Node& node) const;
};

// What a node's ancestors hand down while the tree is walked.
struct PaintScope {
    double scale = 1;
    // Text inside a prominent button or a highlighted menu row is drawn in this colour
    // instead of its own foreground.
    std::optional<Color> textColour;
    // A disabled control fades as a whole; its chrome is then drawn as enabled inside the
    // faded group, so the fade is applied once.
    bool isFaded = false;
    // Options of a segmented picker are segments, drawn by the picker, not radio buttons.
    bool inSegmentedPicker = false;
    // Set while only part of the frame is repainted.
    const Culling* culling = nullptr;
    // The clip an ancestor set that is still in force (a node clipped to the same rectangle
    // needs no clip of its own); none when unknown.
    std::optional<Rect> clipInForce;
};

// paintGraph, visiting only what `culling` lets through (all when null).
void paintGraphCulled(cairo_t* cr, const ViewGraph& graph, double scale, const Culling* culling);

// Which children are still to be painted after the node's own content.
enum class ChildPainting {
    all,
    labelOnly,  // child 0 only: a pop-up picker's options show only in its open menu
    none,       // the node drew them itself
};

// Whether `node` is a pop-up picker, which shows its label and none of its options (they
// show only in its open menu): what paintOwnContent answers labelOnly for.
bool paintsOnlyItsLabel(const Node& node);

// Draws what `node` itself shows before its children: chrome, text, images, shapes; `scope`
// is updated for its children. Answers which children are still to be painted.
ChildPainting paintOwnContent(cairo_t* cr, const Node& node, PaintScope& scope);
// Whether paintOwnContent draws anything for nodes of `kind` (the rest are structure: they
// draw at most a focus ring, and shape only what is below them). Keep the two together.
bool drawsOwnContent(NodeKind kind);

// Content kinds (ContentPainter.cpp).
void paintTextNode(cairo_t* cr, const Node& node, const PaintScope& scope);
void paintImageNode(cairo_t* cr, const Node& node);
void paintShapeNode(cairo_t* cr, const Node& node);
void paintCanvasNode(cairo_t* cr, const Node& node);
// Adds the bitmap an image node draws and the matrix it draws it through, on a context
// whose matrix is `matrix` over a target of `deviceScale` (ScaledImages::prepare); nothing
// for a symbol or a tinted mask.
void addPictureAhead(const Node& node, const cairo_matrix_t& matrix, double deviceScale,
                     std::vector<ScaledImages::Ahead>& into);

// Helpers shared by the painters.
void addPath(cairo_t* cr, const Path& path);
void setPaint(cairo_t* cr, const ResolvedPaint& paint, const Rect& box);
Color textColourOf(const Node& node, const PaintScope& scope);

}  // namespace zentra::paint::detail
