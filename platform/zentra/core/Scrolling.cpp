#include "platform/zentra/core/Scrolling.h"
#include "platform/zentra/core/ScrollIntoView.h"

#include "platform/zentra/core/GraphState.h"
#include "platform/zentra/core/Routing.h"
#include "platform/zentra/core/StackLayout.h"

namespace zentra {

namespace {

bool scrolls(const Node& node) { return node.as<ScrollContent>() != nullptr; }

// Finds `id` inside `node`, recording the scrolling containers on the way.
bool findTarget(Node& node, const ViewId& id, std::vector<Node*>& scrollers, Node*& target) {
    if (node.explicitId && *node.explicitId == id) {
        target = &node;
        return true;
    }
    if (scrolls(node)) scrollers.push_back(&node);
    for (auto& child : node.children) {
        if (findTarget(*child, id, scrollers, target)) return true;
    }
    if (scrolls(node)) scrollers.pop_back();
    return false;
}

Node* firstScroller(Node& node) {
    if (scrolls(node)) return &node;
    for (auto& child : node.children) {
        if (Node* found = firstScroller(*child)) return found;
    }
    return nullptr;
}

// Moves `scroller` so that `target` (content coordinates) shows as the anchor asks; answers
// how far its content moved.
Point scrollTo(GraphState& graph, Node& scroller, Rect target, std::optional<UnitPoint> anchor) {
    const auto* scroll = scroller.as<ScrollContent>();
    Point offset = graph.scrollOffsets[scroller.identity];
    if (scroll->vertical) {
        // What floating bars cover is no place to show the target in.
        const double covered = scroll->coveredTop + scroll->coveredBottom;
        offset.y = layout::scrollOffsetFor(
            target.y - scroll->coveredTop, target.height, std::max(scroller.frame.height - covered, 0.0),
            scroll->contentSize.height - covered, offset.y, anchor ? std::optional(anchor->y) : std::nullopt);
    }
    if (scroll->horizontal) {
        offset.x = layout::scrollOffsetFor(target.x, target.width, scroller.frame.width, scroll->contentSize.width,
                                           offset.x, anchor ? std::optional(anchor->x) : std::nullopt);
    }
    Point& kept = graph.scrollOffsets[scroller.identity];
    const Point moved{offset.x - kept.x, offset.y - kept.y};
    if (!(kept == offset)) ++graph.scrollGeneration;
    kept = offset;
    graph.requestLayout();
    return moved;
}

// Where `wanted` (window coordinates) shows once `scroller` has moved its content by
// `moved`: the part of it inside the scroller's area, which the scrollers around it bring
// into theirs. A scroller whose content fits (a form in a scrolling sheet) passes the view
// on, not its own whole height.
Rect shownIn(const Node& scroller, Rect wanted, Point moved) {
    const Rect shown = wanted.offsetBy(-moved.x, -moved.y).intersection(scroller.frame);
    return shown.isEmpty() ? scroller.frame : shown;
}

Rect inContent(const Node& scroller, const Rect& frame) {
    const Point offset = scroller.as<ScrollContent>()->offset;
    return {frame.x - scroller.frame.x + offset.x, frame.y - scroller.frame.y + offset.y, frame.width, frame.height};
}

}  // namespace

bool ScrollViewProxy::scrollTo(const ViewId& id, std::optional<UnitPoint> anchor) const {
    auto graph = _graph.lock();
    if (!graph) return false;
    GraphState& state = graph->state();
    Node* reader = state.find(_reader);
    if (!reader) return false;
    std::vector<Node*> scrollers;
    Node* target = nullptr;
    if (!findTarget(*reader, id, scrollers, target) || scrollers.empty()) return false;
    // The innermost scroller brings the view into its own area; the outer ones then bring
    // that scroller's area into theirs.
    Rect wanted = target->frame;
    for (auto it = scrollers.rbegin(); it != scrollers.rend(); ++it) {
        wanted = shownIn(**it, wanted, zentra::scrollTo(state, **it, inContent(**it, wanted), anchor));
    }
    return true;
}

bool ScrollViewProxy::revealAfterKeyboardFocus(const ViewId& id) const {
    auto graph = _graph.lock();
    // A click moves the focus without showing it; the keys move it showing it.
    if (!graph || !graph->state().focusVisible) return false;
    return scrollTo(id);
}

bool scrollIntoView(ViewGraph& graph, Identity target) {
    GraphState& state = graph.state();
    auto path = routing::pathTo(state, target);
    if (path.empty()) return false;
    Rect wanted = path.back()->frame;
    bool scrolled = false;
    for (auto it = path.rbegin() + 1; it != path.rend(); ++it) {
        if (!scrolls(**it)) continue;
        wanted = shownIn(**it, wanted, zentra::scrollTo(state, **it, inContent(**it, wanted), std::nullopt));
        scrolled = true;
    }
    return scrolled;
}

bool ScrollViewProxy::scrollRectToVisible(const Rect& rect, std::optional<UnitPoint> anchor) const {
    auto graph = _graph.lock();
    if (!graph) return false;
    GraphState& state = graph->state();
    Node* reader = state.find(_reader);
    if (!reader) return false;
    Node* scroller = firstScroller(*reader);
    if (!scroller) return false;
    zentra::scrollTo(state, *scroller, rect, anchor);
    return true;
}

Rect GeometryProxy::frame(const CoordinateSpace& space) const {
    if (space.kind == CoordinateSpaceKind::local) return {0, 0, _size.width, _size.height};
    if (!_placement) return {};
    _placement->read = true;
    const Rect global = _placement->globalFrame;
    if (space.kind == CoordinateSpaceKind::named) {
        auto graph = _graph.lock();
        if (!graph) return global;
        auto path = routing::pathTo(graph->state(), _reader);
        for (auto it = path.rbegin(); it != path.rend(); ++it) {
            if ((*it)->behaviors->attrs().coordinateSpace == space.name) {
                return global.offsetBy(-(*it)->frame.x, -(*it)->frame.y);
            }
        }
    }
    return global;
}

}  // namespace zentra
