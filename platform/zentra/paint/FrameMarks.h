#pragma once

#include "platform/zentra/core/Layer.h"
#include "platform/zentra/paint/NodePainters.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zentra {
class ViewGraph;
}

// What a painted frame showed, node by node, and where two frames differ: the frame
// painter's bookkeeping, shared by its source files only.
namespace zentra::paint::detail {

// One node of a painted frame.
struct Mark {
    std::uint64_t digest = 0;     // what the node draws (with its subtree when it draws its children)
    std::uint64_t inherited = 0;  // what it hands down to its subtree
    Rect own;                     // where the node itself may paint (empty when it draws nothing itself)
    Rect extent;                  // where its subtree may paint
};

struct LayerMark {
    LayerKind kind = LayerKind::sheet;
    Rect frame;
    Rect anchor;
    bool isModal = true;
    friend bool operator==(const LayerMark&, const LayerMark&) = default;
};

// Everything one frame showed, keyed by each node's place in the tree.
struct FrameMarks {
    std::vector<std::pair<std::uint64_t, Mark>> nodes;  // by key once sealed
    std::vector<LayerMark> layers;
    std::optional<std::pair<std::string, Point>> tooltip;
    Size size;
    double scale = 0;
    bool finite = true;
};

// The bounds of a subtree out of view, kept to the next frame: while the node is the same
// (its serial), nothing under it was made anew (its layout key) and it keeps its frame,
// layout places everything under it as before (a geometry reader inside builds its content
// anew only when its own frame changes, and that takes a change above). Subtrees with a
// scroll view inside are not kept: what scrolls moves without their key changing.
struct OutOfView {
    std::uint64_t serial = 0;
    std::uint64_t layoutKey = 0;
    Rect frame;
    FrameBounds bounds;
};
using OutOfViewBounds = std::unordered_map<const Node*, OutOfView>;

// What marking keeps from one frame to the next: the subtrees out of view, and the
// storage the marks' keys are sorted in.
struct MarkingState {
    OutOfViewBounds outOfView;      // subtrees out of view in the last frame
    OutOfViewBounds nextOutOfView;  // and in the frame being marked
    std::vector<std::pair<std::uint64_t, std::size_t>> order;
};

// Marks `graph` at `scale` into `next` (emptied first) and `extents` (cleared first),
// taking over from `state` what the last frame left and leaving there what the next one
// takes over; the bitmaps the marks name by address stay alive in `keep`.
void markFrame(FrameMarks& next, const ViewGraph& graph, double scale, NodeExtents& extents,
               std::vector<std::shared_ptr<const Bitmap>>& keep, MarkingState& state);

// Fits the marking's storage to the frame `kept` marked, letting go of what a larger frame
// before it (one with a sheet, now closed) grew: `spare` and the keys' sorting room are emptied
// (the next frame grows them again as far as it needs), the rest is cut to its contents.
void fitMarkingStorage(FrameMarks& kept, FrameMarks& spare, NodeExtents& extents, MarkingState& state);

// A digest of everything the marks of `graph` at `scale` are made from, far cheaper than
// marking: a frame with the same fingerprint as the last one marks as it did, so its marks
// (and damage, none) are taken over. It takes each node's serial instead of what evaluation
// settles once per node (kind, style, most content), and reads what changes in place on a
// node the graph keeps: layout's frames, clips and content (section boxes, table columns,
// canvas drawings, scroll content), the interaction state, an edited field's text and caret,
// a time picker's focused field, a dialog's default button, and the pictures named images
// stand for. Nodes made by hand (no serial) go in whole. A subtree the last frame left out
// of view (in `state`) and marking would leave out again goes in by its root alone.
std::uint64_t fingerprintFrame(const ViewGraph& graph, double scale, const MarkingState& state);

// The areas that differ between the `kept` frame and `next`, in points; none answers the
// whole frame.
std::optional<std::vector<Rect>> damageBetween(const FrameMarks& kept, const FrameMarks& next);

}  // namespace zentra::paint::detail
