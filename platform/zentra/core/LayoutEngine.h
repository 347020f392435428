#pragma once

#include "platform/zentra/core/GraphState.h"
#include "platform/zentra/core/StackLayout.h"

#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace zentra {

// The one layout engine, for tests and the screen: a node answers the size it wants for a
// proposed size (measure), then places its children inside the frame it was given (place).
// Frames are in window points. One engine lives for one layout pass; it caches measurements
// for that pass. An engine that keeps measurements also reuses, from earlier passes, the
// sizes of every node whose subtree is unchanged since (keyed by keySubtree at the start of
// the pass): only what changed, and what holds it, is measured again. Such an engine also
// keeps, from earlier passes, the placement of every subtree offered the same as before
// (see place): only what changed, and what holds it, is placed again. Toolkit-internal;
// main actor only.
class LayoutEngine {
public:
    explicit LayoutEngine(GraphState& graph, bool keepsMeasurements = false)
        : _graph(graph), _keepsMeasurements(keepsMeasurements) {
        if (!keepsMeasurements) _cache.reserve(graph.index.size());
    }

    // Keys `node` and its subtree for this pass: a key changes when the node or anything
    // under it was made anew, or an image it measures by name stands for another picture.
    // Nodes made by hand (no serial), and all that hold them, get no key.
    static std::uint64_t keySubtree(Node& node);
    // Keys the graph's tree and layers for this pass: only what changed since the last
    // keying and what holds it is keyed again, the rest keeps its keys.
    static void keyTrees(GraphState& graph);

    Size measure(Node& node, ProposedSize proposal);
    // Places `node` in `frame`. In an engine that keeps measurements, a node whose subtree
    // is unchanged since it was last placed (its key), offered the same frame under the same
    // clip and floating bars with no scroll offset set since, keeps its subtree as it stands
    // (a canvas inside draws anew at every place, so it and all that hold it never do).
    void place(Node& node, Rect frame);
    // Ends the pass: the geometry readers' content built during it was keyed when built,
    // before the readers inside it got theirs; it is keyed again now, keeping what it
    // measured and placed, so the next pass finds it.
    void keyBuiltContent();

    // Per kind, split by area (Layout.cpp, ControlLayout.cpp, ContainerLayout.cpp).
    Size measureStack(Node& node, ProposedSize proposal, Axis axis);
    void placeStack(Node& node, Rect frame, Axis axis);
    Size measureInStack(Node& child, ProposedSize proposal, Axis axis);
    Size measureControl(Node& node, ProposedSize proposal);
    void placeControl(Node& node, Rect frame);
    Size measureContainer(Node& node, ProposedSize proposal);
    void placeContainer(Node& node, Rect frame);
    // Padding, frame, safe-area inset and toolbar (WrapperLayout.cpp).
    Size measureArrangedWrapper(Node& node, ProposedSize proposal);
    void placeArrangedWrapper(Node& node, Rect frame);
    // The first text baseline inside `node`, from its top, when laid out at `size`.
    double firstBaseline(Node& node, Size size);

    std::optional<Rect> clip() const { return _clip; }
    GraphState& graph() { return _graph; }
    // What this engine did so far.
    const GraphState::LayoutWork& work() const { return _work; }

    // The bars floating over the top and bottom of the view being placed (safeAreaBar): the
    // first scrolling view placed inside takes them, extending its content so that its first
    // and last content can scroll clear of the bars, and hands none further in.
    struct FloatingBars {
        double top = 0;
        double bottom = 0;
    };
    FloatingBars takeFloatingBars() { return std::exchange(_floatingBars, {}); }

private:
    // A node that measures itself (measure answers for those that hand their offer on).
    Size measureUncached(Node& node, ProposedSize proposal);
    bool keepPlacement(Node& node, Rect frame);
    void placeAnew(Node& node, Rect frame);
    void placeChildAt(Node& child, Rect frame, Alignment alignment, ProposedSize proposal);
    void placeWrapper(Node& node, Rect frame);
    void buildGeometryContent(Node& node, Rect frame);

    GraphState& _graph;
    bool _keepsMeasurements = false;
    std::optional<Rect> _clip;
    FloatingBars _floatingBars;
    GraphState::LayoutWork _work;
    // The measurements of this pass, of nodes whose sizes are not kept across passes.
    std::unordered_map<const Node*, Node::MeasureMemo> _cache;
    // The geometry readers' content built in this pass and still shown.
    std::unordered_set<Node*> _built;
};

// Helpers shared by the layout files.
namespace layout {
// The kinds that lay out the one node they hold as it is: offered what they are, and placed
// in their own frame.
constexpr bool laysOutWhatItHolds(NodeKind kind) {
    return kind == NodeKind::root || kind == NodeKind::custom || kind == NodeKind::scrollReader ||
           kind == NodeKind::formRow || kind == NodeKind::tableCell;
}
inline std::optional<double> finite(std::optional<double> value) {
    if (value && std::isfinite(*value)) return value;
    return std::nullopt;
}
inline bool isSpacer(const Node& node) { return node.kind == NodeKind::spacer; }
inline bool isEmpty(const Node& node) { return node.kind == NodeKind::empty && node.children.empty(); }
// Places `child` of `childSize` inside `box` by `alignment`.
Rect aligned(Rect box, Size childSize, Alignment alignment, LayoutDirection direction);
}  // namespace layout

}  // namespace zentra
