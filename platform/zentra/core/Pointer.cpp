#include "platform/zentra/core/Routing.h"

#include "platform/zentra/core/ControlMetrics.h"
#include "platform/zentra/core/Evaluate.h"
#include "platform/zentra/core/Presentation.h"
#include "platform/zentra/core/RoutingSupport.h"
#include "platform/zentra/core/State.h"

#include <algorithm>
#include <cmath>
#include <functional>

// The pointer: pressing and releasing controls, drags and drag gestures, context menus,
// hover with its tooltip, and the scroll wheel.
namespace zentra::routing {

namespace {

constexpr auto kTooltipDelay = std::chrono::milliseconds(1000);

bool isControl(const Node& node) {
    switch (node.kind) {
        case NodeKind::button:
        case NodeKind::toggle:
        case NodeKind::pickerOption:
        case NodeKind::slider:
        case NodeKind::menu:
        case NodeKind::link:
        case NodeKind::textField:
        case NodeKind::datePicker:
        case NodeKind::tableRow: return true;
        case NodeKind::picker: {
            const auto* picker = node.as<PickerContent>();
            return picker && picker->style == PickerStyleKind::menu;
        }
        default: return false;
    }
}

// The element a click acts on: the deepest control, row of a selectable list, or view with a
// tap, drag, context menu or focus of its own. Returns its index in `path`.
std::optional<std::size_t> targetIndex(const std::vector<Node*>& path) {
    for (std::size_t i = path.size(); i-- > 0;) {
        const Node& node = *path[i];
        const auto& attrs = attrsOf(node);
        if (isControl(node) || !attrs.taps.empty() || attrs.drag || attrs.focusable.value_or(false)) return i;
        if (i > 0 && hasSelection(*path[i - 1])) return i;
    }
    return std::nullopt;
}

std::shared_ptr<detail::StateBox<bool>> pressedStateBox(GraphState& graph, Identity button) {
    auto slots = graph.stateSlots.find(button);
    if (slots == graph.stateSlots.end()) return nullptr;
    auto slot = slots->second.find(~std::size_t(0));
    if (slot == slots->second.end()) return nullptr;
    return std::static_pointer_cast<detail::StateBox<bool>>(slot->second);
}

void setPressed(GraphState& graph, std::optional<Identity> identity) {
    if (graph.pressed == identity) return;
    if (graph.pressed) {
        if (auto box = pressedStateBox(graph, *graph.pressed)) box->set(false);
    }
    graph.pressed = identity;
    if (identity) {
        if (auto box = pressedStateBox(graph, *identity)) box->set(true);
    }
    graph.requestLayout();
}

void setHover(GraphState& graph, std::vector<Identity> chain) {
    if (chain == graph.hoverChain) return;
    std::vector<std::function<void(bool)>> leaving, entering;
    for (Identity id : graph.hoverChain) {
        if (std::find(chain.begin(), chain.end(), id) != chain.end()) continue;
        if (Node* node = graph.find(id)) {
            for (const auto& action : attrsOf(*node).onHover) leaving.push_back(action);
        }
    }
    for (Identity id : chain) {
        if (std::find(graph.hoverChain.begin(), graph.hoverChain.end(), id) != graph.hoverChain.end()) continue;
        if (Node* node = graph.find(id)) {
            for (const auto& action : attrsOf(*node).onHover) entering.push_back(action);
        }
    }
    graph.hoverChain = std::move(chain);
    graph.requestLayout();
    for (auto& action : leaving) action(false);
    for (auto& action : entering) action(true);
}

// Whether a click lands through the node: it or a view around it takes no clicks.
bool letsClicksThrough(GraphState& graph, const Node& node) {
    for (const Node* around : pathTo(graph, node.identity)) {
        if (attrsOf(*around).hitTesting == false) return true;
    }
    return false;
}

// The focus stop that stands for a view taking no focus of its own: a focusable area laid
// over the view that lets the view's clicks through to it, so that its frame lies within the
// view's. The first such stop in tree order, if any.
Node* focusStopOver(GraphState& graph, const Node& view) {
    if (view.frame.isEmpty()) return nullptr;
    for (Node* stop : focusStops(graph)) {
        const Rect& frame = stop->frame;
        const bool within = frame.minX() >= view.frame.minX() && frame.maxX() <= view.frame.maxX() &&
                            frame.minY() >= view.frame.minY() && frame.maxY() <= view.frame.maxY();
        if (within && letsClicksThrough(graph, *stop)) return stop;
    }
    return nullptr;
}

}  // namespace

void mouseDown(GraphState& graph, const MouseEvent& event) {
    graph.modifiers = std::uint64_t(event.modifiers);
    graph.tooltip.reset();
    LayerRecord* top = topLayer(graph);
    // A popover that only tells something takes no click: one on it, as one outside it,
    // closes it and goes on to the view beneath (the name over a neighbouring tile).
    const bool passes = top && top->layer.kind == LayerKind::popover && top->spec.passesClicks;
    if (top && !top->layer.isModal && (passes || !top->layer.frame.contains(event.location))) {
        // A click outside a menu or popover closes it. Only a press on the view that a
        // popover is attached to goes on to that view (a popover shown while the pointer
        // rests on a view must not stop that view from being pressed or dragged).
        const bool popover = top->layer.kind == LayerKind::popover;
        const bool onAnchor = popover && top->layer.anchor.contains(event.location);
        presentation::dismiss(graph, graph.layers.size() - 1);
        if (!onAnchor && !passes) return;
    }
    const bool secondary = event.button == MouseButton::right || hasModifier(event.modifiers, Modifiers::control);
    // A secondary click opens the menu of the frontmost view there that has one: a view
    // in front that offers none does not stop it.
    auto path = secondary ? menuHitTest(graph, event.location) : hitTest(graph, event.location);
    if (path.empty()) return;
    auto index = targetIndex(path);
    // A text field takes its own double and triple clicks, before any view that holds it.
    if (!secondary && index && path[*index]->kind == NodeKind::textField) {
        if (path[*index]->state.isEnabled) pressTextField(graph, *path[*index], event);
        return;
    }
    if (secondary || event.clickCount == 2) {
        for (auto it = path.rbegin(); it != path.rend(); ++it) {
            const auto& attrs = attrsOf(**it);
            if (secondary && attrs.contextMenu) {
                presentation::openMenu(graph, **it, {event.location.x, event.location.y, 0, 0}, true);
                return;
            }
            if (!secondary) {
                if (attrs.contextPrimaryAction) {
                    auto action = *attrs.contextPrimaryAction;
                    action();
                    return;
                }
                for (const auto& [count, action] : attrs.taps) {
                    if (count == 2) {
                        auto copy = action;
                        copy();
                        return;
                    }
                }
            }
        }
        if (secondary) return;
    }
    if (!index) return;
    Node& target = *path[*index];
    if (!target.state.isEnabled) return;
    // A click takes the keyboard focus along to the control it presses, without a ring.
    graph.focusVisible = false;
    const bool focuses = takesFocus(target, *index > 0 ? path[*index - 1] : nullptr);
    if (target.kind == NodeKind::slider) {
        // Only the track and its knob take a press: the title and the end labels or icons
        // beside them are no part of the slider a person can drag.
        const Rect& track = target.controlFrame;
        if (!track.contains(event.location)) return;
        moveFocus(graph, target.identity);
        const auto& slider = *target.as<SliderContent>();
        // A press on the knob takes hold of it where it stands; a press beside it on the
        // track moves the knob there.
        const Point knob = sliderKnobCentre(slider, track);
        const double grab =
            std::abs(event.location.x - knob.x) <= metrics::kSliderKnobDiameter / 2 ? event.location.x - knob.x : 0;
        graph.drag = DragSession{target.identity, event.location, true, true, grab};
        const auto* spec = target.behaviors->spec<detail::SliderSpec>();
        if (spec->options.onEditingChanged) spec->options.onEditingChanged(true);
        if (grab == 0) {
            auto binding = spec->value;
            binding.set(sliderValue(slider, track, event.location.x));
        }
        graph.requestLayout();
        return;
    }
    if (attrsOf(target).drag) {
        graph.drag = DragSession{target.identity, event.location, false, false};
        if (attrsOf(target).drag->minimumDistance <= 0) mouseDragged(graph, event);
        return;
    }
    if (target.kind == NodeKind::datePicker) {
        moveFocus(graph, target.identity);
        clickTimePicker(graph, target, event.location);
        return;
    }
    // A view that takes no focus of its own gives it to a focusable area laid over it that
    // lets its clicks through (a chooser item's).
    if (Node* focus = focuses ? &target : focusStopOver(graph, target)) moveFocus(graph, focus->identity);
    setPressed(graph, target.identity);
}

void mouseDragged(GraphState& graph, const MouseEvent& event) {
    graph.modifiers = std::uint64_t(event.modifiers);
    if (!graph.drag) return;
    Node* target = graph.find(graph.drag->target);
    if (!target) {
        graph.drag.reset();
        return;
    }
    if (graph.drag->selectsText) {
        dragInTextField(graph, *target, event.location);
        return;
    }
    if (graph.drag->isSlider) {
        auto binding = target->behaviors->spec<detail::SliderSpec>()->value;
        binding.set(
            sliderValue(*target->as<SliderContent>(), target->controlFrame, event.location.x - graph.drag->knobGrab));
        return;
    }
    const DragGesture gesture = *attrsOf(*target).drag;
    const double dx = event.location.x - graph.drag->start.x, dy = event.location.y - graph.drag->start.y;
    if (!graph.drag->started && std::hypot(dx, dy) < gesture.minimumDistance) return;
    graph.drag->started = true;
    if (gesture.onChanged) gesture.onChanged(dragValue(graph, *target, gesture, graph.drag->start, event.location));
}

void mouseUp(GraphState& graph, const MouseEvent& event) {
    graph.modifiers = std::uint64_t(event.modifiers);
    if (graph.drag) {
        const DragSession session = *graph.drag;
        graph.drag.reset();
        Node* target = graph.find(session.target);
        if (!target || session.selectsText) return;
        if (session.isSlider) {
            const auto* spec = target->behaviors->spec<detail::SliderSpec>();
            auto editing = spec->options.onEditingChanged;
            graph.requestLayout();
            if (editing) editing(false);
            return;
        }
        const DragGesture gesture = *attrsOf(*target).drag;
        if (session.started) {
            DragValue value = dragValue(graph, *target, gesture, session.start, event.location);
            value.isPressed = false;
            if (gesture.onEnded) gesture.onEnded(value);
        } else {
            auto path = pathTo(graph, session.target);
            activate(graph, path, *target);
        }
        return;
    }
    if (!graph.pressed) return;
    const Identity pressed = *graph.pressed;
    setPressed(graph, std::nullopt);
    auto path = pathTo(graph, pressed);
    if (path.empty()) return;
    Node& target = *path.back();
    if (!target.frame.contains(event.location)) return;
    activate(graph, path, target);
}

void mouseMoved(GraphState& graph, Point location) {
    graph.pointer = location;
    if (graph.menuHighlight && graph.pointer) {
        // The pointer moving over a menu takes over from the arrow keys.
        LayerRecord* top = topLayer(graph);
        if (top && top->layer.frame.contains(location)) graph.menuHighlight.reset();
    }
    auto path = hitTest(graph, location);
    std::vector<Identity> chain;
    for (Node* node : path) chain.push_back(node->identity);
    const bool changed = chain != graph.hoverChain;
    setHover(graph, std::move(chain));
    if (!changed) return;
    graph.tooltip.reset();
    graph.tooltipTimer.cancel();
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        const std::string help = (*it)->accessibility->help;
        if (help.empty()) continue;
        graph.tooltipTimer =
            runtime::scheduleAfter(kTooltipDelay, runtime::mainExecutor(), [weak = graph.self, help, location] {
                if (auto strong = weak.lock()) {
                    strong->state().tooltip = Tooltip{help, location};
                    strong->state().requestLayout();
                }
            });
        break;
    }
}

void mouseExited(GraphState& graph) {
    graph.pointer.reset();
    graph.tooltipTimer.cancel();
    graph.tooltip.reset();
    setHover(graph, {});
}

void scrollWheel(GraphState& graph, const ScrollEvent& event) {
    auto path = hitTest(graph, event.location);
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        Node& node = **it;
        if (node.kind == NodeKind::textField && scrollTextField(graph, node, event)) return;
        const auto* scroll = node.as<ScrollContent>();
        if (!scroll) continue;
        // A wheel that turns only vertically moves a view that scrolls only sideways.
        const bool sideways = scroll->horizontal && !scroll->vertical && event.deltaX == 0;
        const double deltaX = sideways ? event.deltaY : event.deltaX;
        const bool horizontal = scroll->horizontal && deltaX != 0;
        const bool vertical = scroll->vertical && event.deltaY != 0;
        if (!horizontal && !vertical) continue;
        Point& offset = graph.scrollOffsets[node.identity];
        if (horizontal) offset.x += deltaX;
        if (vertical) offset.y += event.deltaY;
        ++graph.scrollGeneration;
        graph.requestLayout();
        return;
    }
}

}  // namespace zentra::routing
