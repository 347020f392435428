/*
 * Finds what a point hits, walking the layers from the top one down and then the main root, and
 * returns the chain of nodes from a root down to the frontmost view hit. The recursive search
 * shares one path vector: it pushes each node on entry and pops it on a miss, so on success the
 * vector holds exactly the root-to-hit chain. The same paths feed activate, which carries out a
 * click according to the node's kind. decorate then copies the pressed, hovered, focused and
 * editing state kept on the graph onto the nodes, and marks a default button in alerts.
 */
#include "platform/zentra/core/Routing.h"

#include "platform/zentra/core/ControlMetrics.h"
#include "platform/zentra/core/Evaluate.h"
#include "platform/zentra/core/Presentation.h"
#include "platform/zentra/core/RoutingSupport.h"
#include "platform/zentra/core/State.h"

#include <algorithm>
#include <cmath>
#include <functional>

// Hit testing on the laid-out tree, the paths from the roots, what a click on a control does,
// and the interaction state shown on the nodes.
namespace zentra::routing {

namespace {

// A clip that excludes the point rules the node out first; otherwise the content shape, laid over
// the frame, decides where one is set, and the bare frame decides where it is not.
bool hittable(const Node& node, Point point) {
    if (node.clip && !node.clip->contains(point)) return false;
    const auto& attrs = attrsOf(node);
    if (attrs.contentShape) return attrs.contentShape->pathIn(node.frame).contains(point);
    return node.frame.contains(point);
}

// Whether the children are painted in their own order (no paint order to make).
bool paintedInOrder(const Node& node) {
    // A node with no children counts as painted in order: all_of never calls the lambda, so
    // front() is never read.
    return node.kind != NodeKind::background && node.kind != NodeKind::mask &&
           std::all_of(node.children.begin(), node.children.end(),
                       [&](const auto& child) { return child->zIndex == node.children.front()->zIndex; });
}

// Whether a view on the path offers a context menu.
bool offersMenu(const std::vector<Node*>& path) {
    return std::any_of(path.begin(), path.end(), [](const Node* node) { return attrsOf(*node).contextMenu; });
}

// The frontmost view hit at the point, with the path to it. With `menusOnly`, only a view
// that offers a menu, or lies within one that does, counts as hit: one in front that offers
// none lets the search go on to what lies beneath it.
bool search(Node& node, Point point, std::vector<Node*>& path, bool menusOnly) {
    // Hidden nodes and nodes with hit testing turned off take no hit, and neither does anything
    // beneath them.
    const auto& attrs = attrsOf(node);
    if (node.state.isHidden || attrs.hitTesting == false) return false;
    // A node's clip holds every clip below it: nothing in a subtree clipped away from the
    // point can be hit (a strip's items scrolled out of view, the rows of a long list).
    if (node.clip && !node.clip->contains(point)) return false;
    // Pushed before the children are searched, so a hit found below leaves this node in the path
    // above it.
    path.push_back(&node);
    if (paintedInOrder(node)) {
        // Children are tried last-painted first, so where two overlap the one painted on top wins.
        for (auto it = node.children.rbegin(); it != node.children.rend(); ++it) {
            if (search(**it, point, path, menusOnly)) return true;
        }
    } else {
        // Where the children's z-indices differ, paintOrder's order stands in for child order and
        // is walked back to front in the same way.
        const auto order = paintOrder(node);
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            if (search(const_cast<Node&>(**it), point, path, menusOnly)) return true;
        }
    }
    // Plain stacks and wrappers are not hit themselves, only what they hold; shapes, text,
    // controls and views with handlers are. A positioned or offset view's wrapper keeps the
    // place it was offered (for .position the whole parent), which it does not cover.
    const bool transparent =
        (node.kind == NodeKind::vstack || node.kind == NodeKind::hstack || node.kind == NodeKind::zstack ||
         node.kind == NodeKind::custom || node.kind == NodeKind::empty || node.kind == NodeKind::root ||
         node.kind == NodeKind::padding || node.kind == NodeKind::frame || node.kind == NodeKind::spacer ||
         node.kind == NodeKind::position || node.kind == NodeKind::offset) &&
        !attrs.contentShape && attrs.taps.empty() && !attrs.drag && attrs.onHover.empty() && !attrs.contextMenu &&
        !attrs.focusable;
    // The node itself is tested only after all its children have missed, so anything in front of
    // it inside it takes the hit. In menu mode the check covers the whole path, ancestors
    // included, so a plain view inside a view with a context menu still counts.
    if (!transparent && hittable(node, point) && (!menusOnly || offersMenu(path))) return true;
    // A miss removes this node again, leaving the caller's path as it found it.
    path.pop_back();
    return false;
}

// A depth-first, parent-before-children search that stops at the first node with the identity,
// with the same push and pop discipline as search.
bool findPath(Node& node, Identity identity, std::vector<Node*>& path) {
    path.push_back(&node);
    if (node.identity == identity) return true;
    for (auto& child : node.children) {
        if (findPath(*child, identity, path)) return true;
    }
    path.pop_back();
    return false;
}

// Gives the origin that drag locations are measured from. A global space has the zero origin, and
// so does a named space that no view names.
Point spaceOrigin(GraphState& graph, Node& target, const CoordinateSpace& space) {
    switch (space.kind) {
        case CoordinateSpaceKind::local: return target.frame.origin();
        case CoordinateSpaceKind::global: return {};
        case CoordinateSpaceKind::named: {
            // The nearest enclosing view that names the space, else any view that does.
            auto path = pathTo(graph, target.identity);
            // Walks the path from the target up towards the root, so the innermost enclosing view
            // naming the space wins.
            for (auto it = path.rbegin(); it != path.rend(); ++it) {
                if (attrsOf(**it).coordinateSpace == space.name) return (*it)->frame.origin();
            }
            // The fallback takes whichever naming node the index yields first.
            for (const auto& [identity, node] : graph.index) {
                if (attrsOf(*node).coordinateSpace == space.name) return node->frame.origin();
            }
            return {};
        }
    }
    return {};
}

}  // namespace

// Only a list whose spec carries a selection binding qualifies; every other kind returns false.
bool hasSelection(const Node& node) {
    if (node.kind != NodeKind::list) return false;
    const auto* spec = node.behaviors->spec<detail::ListSpec>();
    return spec && spec->selection;
}

// Layers are walked from the last one, the topmost, downwards. With modalOnly, non-modal layers
// above a modal one are passed over. The returned root may be null, and with no layers at all the
// result is null.
Node* topLayerRoot(GraphState& graph, bool modalOnly) {
    for (auto it = graph.layers.rbegin(); it != graph.layers.rend(); ++it) {
        if (!modalOnly || (*it)->layer.isModal) return (*it)->layer.root.get();
    }
    return nullptr;
}

// A hidden node is skipped together with its whole subtree; matches are collected parent before
// children.
void collect(Node& node, const std::function<bool(Node&)>& match, std::vector<Node*>& out) {
    if (node.state.isHidden) return;
    if (match(node)) out.push_back(&node);
    for (auto& child : node.children) collect(*child, match, out);
}

// Keyboard searches stay inside the topmost modal layer while one exists, and cover the main tree
// otherwise.
Node& keyScope(GraphState& graph) {
    Node* modal = topLayerRoot(graph, true);
    return modal ? *modal : *graph.root;
}

std::vector<Node*> hitTest(GraphState& graph, Point point) {
    std::vector<Node*> path;
    for (auto it = graph.layers.rbegin(); it != graph.layers.rend(); ++it) {
        Layer& layer = (*it)->layer;
        // Only a layer whose frame holds the point is searched.
        if (layer.root && layer.frame.contains(point) && search(*layer.root, point, path, false)) return path;
        // A modal layer that was not hit blocks everything beneath it, so the result is empty
        // rather than a hit further down.
        if (layer.isModal) return {};
        path.clear();
    }
    // The main tree is reached only when no layer took the point and none of them was modal.
    if (graph.root) search(*graph.root, point, path, false);
    return path;
}

std::vector<Node*> menuHitTest(GraphState& graph, Point point) {
    const auto hit = hitTest(graph, point);
    if (hit.empty()) return {};
    std::vector<Node*> path;
    // Searches again from the root of the tree that was hit, hit.front(), in menu mode, so a front
    // view that offers no menu lets a menu-bearing view behind it be found.
    search(*hit.front(), point, path, true);
    return path;
}

// Layers are searched from the top down before the main root, so a node found in a layer wins over
// the main tree. An identity found nowhere gives an empty path.
std::vector<Node*> pathTo(GraphState& graph, Identity identity) {
    std::vector<Node*> path;
    for (auto it = graph.layers.rbegin(); it != graph.layers.rend(); ++it) {
        if ((*it)->layer.root && findPath(*(*it)->layer.root, identity, path)) return path;
        path.clear();
    }
    if (graph.root && findPath(*graph.root, identity, path)) return path;
    return {};
}

// Maps x to a fraction of the track, scales it over the range, snaps it to the step and clamps it.
// Example: range 0 to 100, step 10, fraction 0.43 gives 43, then round(4.3) × 10 = 40. Using min
// and max in the clamp keeps it working when minimum exceeds maximum.
double sliderValue(const SliderContent& slider, const Rect& track, double x) {
    const double span = slider.maximum - slider.minimum;
    double value = slider.minimum + metrics::sliderFractionAt(track.x, track.width, x) * span;
    if (slider.step && *slider.step > 0)
        value = slider.minimum + std::round((value - slider.minimum) / *slider.step) * *slider.step;
    return std::clamp(value, std::min(slider.minimum, slider.maximum), std::max(slider.minimum, slider.maximum));
}

// Does nothing when the node lacks the slider spec or content. Otherwise it snaps and clamps as
// sliderValue does, then brackets the single binding write with editing-changed true and then
// false.
void setSliderValue(GraphState& graph, Node& slider, double value) {
    const auto* spec = slider.behaviors->spec<detail::SliderSpec>();
    const auto* content = slider.as<SliderContent>();
    if (!spec || !content) return;
    if (content->step && *content->step > 0) {
        value = content->minimum + std::round((value - content->minimum) / *content->step) * *content->step;
    }
    value =
        std::clamp(value, std::min(content->minimum, content->maximum), std::max(content->minimum, content->maximum));
    auto binding = spec->value;
    auto editing = spec->options.onEditingChanged;
    if (editing) editing(true);
    binding.set(value);
    if (editing) editing(false);
}

Point sliderKnobCentre(const SliderContent& slider, const Rect& track) {
    const double span = slider.maximum - slider.minimum;
    // A zero-width range puts the knob at the track's start instead of dividing by zero.
    const double fraction = span != 0 ? (slider.value - slider.minimum) / span : 0;
    return {metrics::sliderKnobCentreX(track.x, track.width, fraction), track.y + metrics::kControlHeight / 2};
}

// Both locations are made relative to the gesture's coordinate space; the translation is their
// difference, so it comes out the same in any space.
DragValue dragValue(GraphState& graph, Node& target, const DragGesture& gesture, Point start, Point location) {
    const Point origin = spaceOrigin(graph, target, gesture.coordinateSpace);
    DragValue value;
    value.location = location - origin;
    value.startLocation = start - origin;
    value.translation = {value.location.x - value.startLocation.x, value.location.y - value.startLocation.y};
    value.modifiers = graph.modifiers;
    return value;
}

// Dispatches on the node's kind; kinds that are not handled in the switch fall through to
// selection, focus and tap handling. A disabled node does nothing. A close-on-action callback from
// the environment runs after a button, a toggle or a picker option acts.
void activate(GraphState& graph, const std::vector<Node*>& path, Node& node) {
    if (!node.state.isEnabled) return;
    const EnvironmentValues env = node.behaviors->environment;
    const auto close = env.get<detail::CloseOnActionKey>();
    switch (node.kind) {
        case NodeKind::button: {
            auto action = node.behaviors->spec<detail::ButtonSpec>()->action;
            if (action) action();
            if (close) close();
            return;
        }
        case NodeKind::toggle: {
            auto binding = node.behaviors->spec<detail::ToggleSpec>()->isOn;
            binding.set(!binding.get());
            if (close) close();
            return;
        }
        case NodeKind::pickerOption: {
            const std::size_t index = node.as<PickerOptionContent>()->index;
            // Only the nearest enclosing picker on the path is consulted, because of the break. An
            // option index outside its entries, or an entry without a choose action, selects
            // nothing.
            for (auto it = path.rbegin(); it != path.rend(); ++it) {
                if ((*it)->kind != NodeKind::picker) continue;
                const auto& entries = (*it)->behaviors->spec<detail::PickerSpec>()->picker->entries;
                if (index < entries.size() && entries[index].choose) {
                    auto choose = entries[index].choose;
                    choose();
                }
                break;
            }
            if (close) close();
            return;
        }
        case NodeKind::picker:
        case NodeKind::menu: presentation::openMenu(graph, node, node.controlFrame, false); return;
        case NodeKind::link: {
            const std::string url = node.as<LinkContent>()->url;
            env.get<OpenURLKey>()(url);
            return;
        }
        case NodeKind::textField:
        case NodeKind::datePicker: moveFocus(graph, node.identity); return;
        default: break;
    }
    const auto& attrs = attrsOf(node);
    // Treats the path entry before the last as the node's parent, so the path has to end at the
    // node itself.
    if (node.kind == NodeKind::tableRow || (path.size() > 1 && hasSelection(**(path.end() - 2)))) {
        // The nearest table or list above the node receives the selection. A node without an
        // explicit id changes nothing.
        for (auto it = path.rbegin(); it != path.rend(); ++it) {
            if ((*it)->kind == NodeKind::table) {
                auto selection = (*it)->behaviors->spec<detail::TableSpec>()->selection;
                if (selection && node.explicitId) selection->set(node.explicitId);
                break;
            }
            if ((*it)->kind == NodeKind::list) {
                auto selection = (*it)->behaviors->spec<detail::ListSpec>()->selection;
                if (selection && node.explicitId) selection->set(node.explicitId);
                break;
            }
        }
    }
    if (attrs.focusable.value_or(false)) moveFocus(graph, node.identity);
    // Only single-tap actions run, and every one of them runs, in order; taps with other counts
    // are ignored here.
    for (const auto& [count, action] : attrs.taps) {
        if (count == 1 && action) {
            auto copy = action;
            copy();
        }
    }
}

void decorate(GraphState& graph) {
    // Recomputes one node's flags from the graph. A menu's highlighted row counts as hovered. A
    // date picker shows field -1 whenever it is not focused, and it shows a time that was typed
    // into it but not yet sent.
    auto visit = [&](Node& node) {
        node.state.isPressed = graph.pressed && *graph.pressed == node.identity;
        node.state.isHovered =
            std::find(graph.hoverChain.begin(), graph.hoverChain.end(), node.identity) != graph.hoverChain.end();
        node.state.isHovered = node.state.isHovered || (graph.menuHighlight && *graph.menuHighlight == node.identity);
        // A focus that followed a click shows no ring (a text field's caret and a time
        // picker's field show where typing goes whatever moved the focus there).
        node.state.isFocused =
            graph.focused && *graph.focused == node.identity &&
            (graph.focusVisible || node.kind == NodeKind::textField || node.kind == NodeKind::datePicker);
        if (auto* field = node.as<TextFieldContent>()) decorateTextField(graph, node, *field);
        if (auto* picker = node.as<DatePickerContent>()) {
            picker->focusedField = node.state.isFocused ? graph.timeField : -1;
            if (graph.typedTime && graph.typedTime->picker == node.identity) {
                picker->hour = graph.typedTime->time.hour;
                picker->minute = graph.typedTime->time.minute;
            }
        }
    };
    // A highlight left over once the top layer is no longer a menu is dropped, so no row stays
    // lit.
    if (graph.menuHighlight && (graph.layers.empty() || graph.layers.back()->layer.kind != LayerKind::menu)) {
        graph.menuHighlight.reset();
    }
    GraphState::Decorated now{graph.pressed, graph.hoverChain, graph.focused, std::nullopt};
    if (graph.menuHighlight) now.hovered.push_back(*graph.menuHighlight);
    if (graph.editing) now.editing = graph.editing->field;
    // Visits the nodes that changed in this pass.
    evaluation::forEachTouchedNode(graph, visit);
    if (graph.touched) {
        // Nodes outside what changed keep what the last decoration gave them: only those it
        // or this one shows pressed, hovered, focused or editing are looked at again.
        auto again = [&](const GraphState::Decorated& decorated) {
            std::vector<Identity> identities = decorated.hovered;
            for (const auto& identity : {decorated.pressed, decorated.focused, decorated.editing}) {
                if (identity) identities.push_back(*identity);
            }
            for (Identity identity : identities) {
                if (Node* node = graph.find(identity)) visit(*node);
            }
        };
        // Nodes lit in the previous pass are visited again so their stale flags clear; nodes lit
        // now are visited so they gain theirs.
        again(graph.decorated);
        again(now);
    }
    // Kept as the set to revisit on the next pass.
    graph.decorated = std::move(now);
    for (auto& layer : graph.layers) {
        if (!layer->layer.root) continue;
        // In an alert or confirmation dialog with no button marked default, the first button whose
        // role is not cancel becomes the default. Example: buttons [Cancel (cancel role), Delete]
        // make Delete the default.
        if (layer->layer.kind == LayerKind::alert || layer->layer.kind == LayerKind::confirmationDialog) {
            std::vector<Node*> buttons;
            collect(
                *layer->layer.root, [](Node& n) { return n.kind == NodeKind::button; }, buttons);
            const bool explicitDefault = std::any_of(buttons.begin(), buttons.end(),
                                                     [](Node* b) { return b->as<ButtonContent>()->isDefaultAction; });
            for (Node* button : buttons) {
                if (explicitDefault) break;
                if (button->as<ButtonContent>()->role != ButtonRole::cancel) {
                    button->as<ButtonContent>()->isDefaultAction = true;
                    break;
                }
            }
        }
    }
}

}  // namespace zentra::routing
