/*
 * Routes window input into the node graph held in `GraphState`: mouse, scroll, keys and typed
 * text. Hit testing walks the layers from topmost to the main window, and a modal layer stops the
 * search. On a click, `mouseDown` picks a target and starts a slider drag, a gesture drag, focus
 * or a press; `mouseDragged` and `mouseUp` finish it through `activate`. Pressed, hover, focus and
 * text-editing state live in `GraphState`, and `decorate` copies them onto nodes for drawing.
 * `syncFocus` reconciles focus with the views' focus bindings after each evaluation.
 */
#include "platform/zentra/core/Routing.h"

#include "platform/zentra/core/Evaluate.h"
#include "platform/zentra/core/Presentation.h"
#include "platform/zentra/core/State.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace zentra::routing {

namespace {

// Time the pointer must rest on an unchanged hover chain before a help tooltip shows; any change
// of chain cancels the pending timer.
constexpr auto kTooltipDelay = std::chrono::milliseconds(1000);

const detail::Attributes& attrsOf(const Node& node) { return node.behaviors->attrs(); }

// A point hits a node only inside its clip, when it has one, and inside its content shape laid
// over its frame, or inside the frame when no content shape is set.
bool hittable(const Node& node, Point point) {
    if (node.clip && !node.clip->contains(point)) return false;
    const auto& attrs = attrsOf(node);
    if (attrs.contentShape) return attrs.contentShape->pathIn(node.frame).contains(point);
    return node.frame.contains(point);
}

// Depth-first hit search. It pushes the node, tries the children, and on success leaves the whole
// root-to-hit chain in `path`; on failure it pops itself, so `path` is back to what the caller
// had. Hidden nodes and nodes with hit testing off are skipped together with all their children.
bool search(Node& node, Point point, std::vector<Node*>& path) {
    const auto& attrs = attrsOf(node);
    if (node.state.isHidden || attrs.hitTesting == false) return false;
    path.push_back(&node);
    const auto order = paintOrder(node);
    // Reverse paint order: the child painted last lies on top, so it gets the point first.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (search(const_cast<Node&>(**it), point, path)) return true;
    }
    // Plain stacks and wrappers are not hit themselves, only what they hold; shapes, text,
    // controls and views with handlers are.
    const bool transparent = (node.kind == NodeKind::vstack || node.kind == NodeKind::hstack ||
                              node.kind == NodeKind::zstack || node.kind == NodeKind::custom ||
                              node.kind == NodeKind::empty || node.kind == NodeKind::root ||
                              node.kind == NodeKind::padding || node.kind == NodeKind::frame ||
                              node.kind == NodeKind::spacer) &&
                             !attrs.contentShape && attrs.taps.empty() && !attrs.drag && attrs.onHover.empty() &&
                             !attrs.contextMenu && !attrs.focusable;
    // Children have already had their chance, so a child in front wins over its parent; the node
    // itself counts only when it is not transparent and the point is inside it.
    if (!transparent && hittable(node, point)) return true;
    path.pop_back();
    return false;
}

// Depth-first search by identity in stored child order, hidden nodes included. On success `path`
// holds the chain from the root to the node; otherwise the node pops itself.
bool findPath(Node& node, Identity identity, std::vector<Node*>& path) {
    path.push_back(&node);
    if (node.identity == identity) return true;
    for (auto& child : node.children) {
        if (findPath(*child, identity, path)) return true;
    }
    path.pop_back();
    return false;
}

// Kinds that act on their own when clicked. A picker counts only in menu style; other picker
// styles leave clicks to their option nodes.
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
        case NodeKind::tableRow:
            return true;
        case NodeKind::picker: {
            const auto* picker = node.as<PickerContent>();
            return picker && picker->style == PickerStyleKind::menu;
        }
        default: return false;
    }
}

// True only for a list whose spec carries a selection binding; its direct children then act as
// clickable rows.
bool hasSelection(const Node& node) {
    if (node.kind != NodeKind::list) return false;
    const auto* spec = node.behaviors->spec<detail::ListSpec>();
    return spec && spec->selection;
}

// The element a click acts on: the deepest control, row of a selectable list, or view with a
// tap, drag, context menu or focus of its own. Returns its index in `path`.
std::optional<std::size_t> targetIndex(const std::vector<Node*>& path) {
    // `i-- > 0` runs `i` from `size()-1` down to 0 without unsigned wrap. For example, with path
    // [root, selectable list, hstack, text], the text at 3 fails both tests, and the hstack at 2
    // is returned because `path[1]` is the list.
    for (std::size_t i = path.size(); i-- > 0;) {
        const Node& node = *path[i];
        const auto& attrs = attrsOf(node);
        if (isControl(node) || !attrs.taps.empty() || attrs.drag || attrs.focusable.value_or(false)) return i;
        // A direct child of a selectable list is its row, so it is the target even with no handler
        // of its own.
        if (i > 0 && hasSelection(*path[i - 1])) return i;
    }
    return std::nullopt;
}

// Root of the topmost layer, or of the topmost modal layer when `modalOnly` is set; nullptr when
// no layer qualifies.
Node* topLayerRoot(GraphState& graph, bool modalOnly) {
    for (auto it = graph.layers.rbegin(); it != graph.layers.rend(); ++it) {
        if (!modalOnly || (*it)->layer.isModal) return (*it)->layer.root.get();
    }
    return nullptr;
}

// `graph.layers` is ordered bottom to top, so the last entry is the topmost layer.
LayerRecord* topLayer(GraphState& graph) { return graph.layers.empty() ? nullptr : graph.layers.back().get(); }

// Pre-order walk, parents before children in child order, that skips hidden subtrees. This order
// is the tab order and the order in which shortcut buttons are searched.
void collect(Node& node, const std::function<bool(Node&)>& match, std::vector<Node*>& out) {
    if (node.state.isHidden) return;
    if (match(node)) out.push_back(&node);
    for (auto& child : node.children) collect(*child, match, out);
}

// Where keyboard shortcuts and focus act: the topmost modal layer, else the window.
Node& keyScope(GraphState& graph) {
    // Non-modal layers such as menus never become the scope; only a modal layer replaces the
    // window.
    Node* modal = topLayerRoot(graph, true);
    return modal ? *modal : *graph.root;
}

// A button's pressed state is the box stored under the all-ones index in its identity's slot map.
// Returns nullptr when the identity has no slots or no such slot; the cast presumes that slot
// holds a bool box.
std::shared_ptr<detail::StateBox<bool>> pressedBox(GraphState& graph, Identity button) {
    auto slots = graph.stateSlots.find(button);
    if (slots == graph.stateSlots.end()) return nullptr;
    auto slot = slots->second.find(~std::size_t(0));
    if (slot == slots->second.end()) return nullptr;
    return std::static_pointer_cast<detail::StateBox<bool>>(slot->second);
}

// The old box is cleared before the new one is set, so at most one button reads pressed. An
// unchanged identity returns early and asks for no layout.
void setPressed(GraphState& graph, std::optional<Identity> identity) {
    if (graph.pressed == identity) return;
    if (graph.pressed) {
        if (auto box = pressedBox(graph, *graph.pressed)) box->set(false);
    }
    graph.pressed = identity;
    if (identity) {
        if (auto box = pressedBox(graph, *identity)) box->set(true);
    }
    graph.requestLayout();
}

// Diffs the old and new chains; identities in both get no callback. For example, old [root, a, b]
// and new [root, a, c] send false to b and true to c. Handlers are copied out and run only after
// the new chain is stored, so they see the new hover state. Leaving handlers run before entering
// ones, and nodes no longer found get nothing.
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

// Starts an edit buffer from the bound text, with the caret, a byte offset, at the end. Does
// nothing for nodes without a text-field spec.
void beginEditing(GraphState& graph, Node& field) {
    const auto* spec = field.behaviors->spec<detail::TextFieldSpec>();
    if (!spec) return;
    std::string text = spec->text.get();
    graph.editing = TextEditing{field.identity, text, text.size()};
}

// The buffer is reset before the binding is written, so a setter that moves focus finds no edit in
// progress and cannot commit twice. A formatter's commit that returns nothing leaves the binding
// unchanged; without a commit function the raw text is written.
void commitEditing(GraphState& graph) {
    if (!graph.editing) return;
    TextEditing editing = *graph.editing;
    graph.editing.reset();
    Node* field = graph.find(editing.field);
    if (!field) return;
    const auto* spec = field->behaviors->spec<detail::TextFieldSpec>();
    if (!spec) return;
    auto binding = spec->text;
    if (spec->formatter && spec->formatter->commit) {
        if (auto committed = spec->formatter->commit(editing.text)) binding.set(*committed);
    } else {
        binding.set(editing.text);
    }
    graph.requestLayout();
}

// Steps back over UTF-8 continuation bytes (top bits 10) to the first byte of the previous code
// point. With "aé" (61 C3 A9) and the caret at 3, `i` goes 2 (A9, continuation), then 1 (C3), and
// 1 is returned.
std::size_t previousCharacter(const std::string& text, std::size_t caret) {
    if (caret == 0) return 0;
    std::size_t i = caret - 1;
    while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
    return i;
}

// Forward counterpart: skips the lead byte, then any continuation bytes. At or past the end it
// returns `text.size()`, so the caret never passes the text.
std::size_t nextCharacter(const std::string& text, std::size_t caret) {
    if (caret >= text.size()) return text.size();
    std::size_t i = caret + 1;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    return i;
}

// A partial validator can reject the whole edit, which leaves the buffer and caret untouched. With
// a formatter the binding changes only at commit; without one, every keystroke writes through.
// Callers guarantee that `graph.editing` is set.
void editText(GraphState& graph, std::string text, std::size_t caret) {
    Node* field = graph.find(graph.editing->field);
    if (!field) return;
    const auto* spec = field->behaviors->spec<detail::TextFieldSpec>();
    if (spec->formatter && spec->formatter->isPartialValid && !spec->formatter->isPartialValid(text)) return;
    graph.editing->text = text;
    graph.editing->caret = caret;
    auto binding = spec->text;
    if (!spec->formatter) binding.set(std::move(text));
    graph.requestLayout();
}

// Disabled nodes are never focusable. An explicit `focusable` value overrides the kind, and
// otherwise only text fields and date pickers take focus.
bool isFocusable(const Node& node) {
    if (!node.state.isEnabled) return false;
    const auto focusable = attrsOf(node).focusable;
    if (focusable) return *focusable;
    return node.kind == NodeKind::textField || node.kind == NodeKind::datePicker;
}

// With nothing focused, or the focused node outside the scope, forward picks the first focusable
// and backwards the last. Otherwise it wraps: with 3 focusables and index 0 focused, backwards
// gives (0+3-1)%3 = 2.
void cycleFocus(GraphState& graph, bool backwards) {
    std::vector<Node*> focusables;
    collect(keyScope(graph), isFocusable, focusables);
    if (focusables.empty()) return;
    std::size_t next = backwards ? focusables.size() - 1 : 0;
    for (std::size_t i = 0; i < focusables.size(); ++i) {
        if (graph.focused && focusables[i]->identity == *graph.focused) {
            next = backwards ? (i + focusables.size() - 1) % focusables.size() : (i + 1) % focusables.size();
        }
    }
    moveFocus(graph, focusables[next]->identity);
}

// Return: the default button; Escape: the cancel button. Inside alerts the first button that
// is not a cancel button is the default and the cancel-role button is the cancel one.
Node* shortcutButton(GraphState& graph, bool isDefault) {
    // Buttons explicitly flagged default or cancel anywhere in the key scope win before the alert
    // role rules below are tried.
    std::vector<Node*> buttons;
    collect(keyScope(graph), [](Node& n) { return n.kind == NodeKind::button; }, buttons);
    for (Node* button : buttons) {
        const auto* content = button->as<ButtonContent>();
        if (isDefault ? content->isDefaultAction : content->isCancelAction) return button;
    }
    LayerRecord* top = topLayer(graph);
    if (top && (top->layer.kind == LayerKind::alert || top->layer.kind == LayerKind::confirmationDialog)) {
        for (Node* button : buttons) {
            const auto role = button->as<ButtonContent>()->role;
            if (isDefault ? role != ButtonRole::cancel : role == ButtonRole::cancel) return button;
        }
        // An alert with one button lets Escape press that button even when it has no cancel role.
        if (!isDefault && buttons.size() == 1) return buttons.front();
    }
    return nullptr;
}

// True means the key was consumed, even by a disabled button; on false, `keyDown` goes on to its
// other Escape fallbacks.
bool pressShortcut(GraphState& graph, bool isDefault) {
    Node* button = shortcutButton(graph, isDefault);
    if (!button) return false;
    // A disabled default button swallows the key and does nothing.
    if (button->state.isEnabled) activate(graph, pathTo(graph, button->identity), *button);
    return true;
}

// Wraps around the day. In C++, `%` keeps the sign of the left operand, so 00:00 minus one minute
// gives -1, then +1440 = 1439, then %1440 = 1439, which is 23:59; hence the double modulo.
void adjustTime(GraphState& graph, Node& picker, int minutes) {
    const auto* spec = picker.behaviors->spec<detail::DatePickerSpec>();
    if (!spec) return;
    TimeOfDay time = spec->time.get();
    int total = ((time.hour * 60 + time.minute + minutes) % 1440 + 1440) % 1440;
    auto binding = spec->time;
    binding.set(TimeOfDay{total / 60, total % 60});
}

// Origin subtracted from window points for a drag's coordinate space: the target's frame origin
// for local, zero for global.
Point spaceOrigin(GraphState& graph, Node& target, const CoordinateSpace& space) {
    switch (space.kind) {
        case CoordinateSpaceKind::local: return target.frame.origin();
        case CoordinateSpaceKind::global: return {};
        case CoordinateSpaceKind::named: {
            // The nearest enclosing view that names the space, else any view that does.
            auto path = pathTo(graph, target.identity);
            for (auto it = path.rbegin(); it != path.rend(); ++it) {
                if (attrsOf(**it).coordinateSpace == space.name) return (*it)->frame.origin();
            }
            // Fallback when no ancestor names the space; the iteration order of `graph.index`
            // decides which view wins when several do. With none at all the origin is zero.
            for (const auto& [identity, node] : graph.index) {
                if (attrsOf(*node).coordinateSpace == space.name) return node->frame.origin();
            }
            return {};
        }
    }
    return {};
}

}  // namespace

// Layers are tried topmost first. A miss on a modal layer returns an empty path, so nothing
// beneath it gets the point; a miss on a non-modal layer falls through. The main window is
// searched last.
std::vector<Node*> hitTest(GraphState& graph, Point point) {
    std::vector<Node*> path;
    for (auto it = graph.layers.rbegin(); it != graph.layers.rend(); ++it) {
        Layer& layer = (*it)->layer;
        if (layer.root && layer.frame.contains(point) && search(*layer.root, point, path)) return path;
        if (layer.isModal) return {};
        path.clear();
    }
    if (graph.root) search(*graph.root, point, path);
    return path;
}

// Looks in layers topmost first, then in the window, hidden nodes included; empty when the
// identity is nowhere.
std::vector<Node*> pathTo(GraphState& graph, Identity identity) {
    std::vector<Node*> path;
    for (auto it = graph.layers.rbegin(); it != graph.layers.rend(); ++it) {
        if ((*it)->layer.root && findPath(*(*it)->layer.root, identity, path)) return path;
        path.clear();
    }
    if (graph.root && findPath(*graph.root, identity, path)) return path;
    return {};
}

// Maps x to a fraction of the track clamped to [0,1], snaps to the step counted from the minimum,
// then clamps again because rounding can overshoot. With min 0, max 10, step 4 and x at the track
// end, the value is 10, 10/4 = 2.5 rounds to 3, giving 12, clamped to 10. A zero-width track gives
// the minimum; min/max keep a reversed range clampable.
double sliderValue(const SliderContent& slider, const Rect& track, double x) {
    const double span = slider.maximum - slider.minimum;
    double fraction = track.width > 0 ? (x - track.x) / track.width : 0;
    double value = slider.minimum + std::clamp(fraction, 0.0, 1.0) * span;
    if (slider.step && *slider.step > 0) value = slider.minimum + std::round((value - slider.minimum) / *slider.step) * *slider.step;
    return std::clamp(value, std::min(slider.minimum, slider.maximum), std::max(slider.minimum, slider.maximum));
}

// Uses the same snap and clamp as dragging. The write is wrapped in
// `onEditingChanged(true)`/`(false)`, so observers see one complete edit.
void setSliderValue(GraphState& graph, Node& slider, double value) {
    const auto* spec = slider.behaviors->spec<detail::SliderSpec>();
    const auto* content = slider.as<SliderContent>();
    if (!spec || !content) return;
    if (content->step && *content->step > 0) {
        value = content->minimum + std::round((value - content->minimum) / *content->step) * *content->step;
    }
    value = std::clamp(value, std::min(content->minimum, content->maximum), std::max(content->minimum, content->maximum));
    auto binding = spec->value;
    auto editing = spec->options.onEditingChanged;
    if (editing) editing(true);
    binding.set(value);
    if (editing) editing(false);
}

// Both points move into the gesture's space. With local space, frame origin (50,20), start (60,30)
// and location (80,25), the start location is (10,10), the location (30,5) and the translation
// (20,-5).
DragValue dragValue(GraphState& graph, Node& target, const DragGesture& gesture, Point start, Point location) {
    const Point origin = spaceOrigin(graph, target, gesture.coordinateSpace);
    DragValue value;
    value.location = location - origin;
    value.startLocation = start - origin;
    value.translation = {value.location.x - value.startLocation.x, value.location.y - value.startLocation.y};
    value.modifiers = graph.modifiers;
    return value;
}

// Disabled nodes do nothing. The environment is copied first because the action may rebuild the
// node. Buttons, toggles and picker options then run the close-on-action callback; pickers and
// menus open a menu, and links go to the open-URL value. Every other kind falls through to row
// selection, focus and taps.
void activate(GraphState& graph, const std::vector<Node*>& path, Node& node) {
    if (!node.state.isEnabled) return;
    const EnvironmentValues env = node.behaviors->environment;
    const auto close = env.get<detail::CloseOnActionKey>();
    switch (node.kind) {
        case NodeKind::button: {
            // The action is copied out of the spec, so it stays alive even if running it rebuilds
            // the node.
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
            // The option's index selects an entry of the nearest enclosing picker only. An index
            // out of range, or an entry with no `choose`, changes nothing.
            const std::size_t index = node.as<PickerOptionContent>()->index;
            for (auto it = path.rbegin(); it != path.rend(); ++it) {
                if ((*it)->kind != NodeKind::picker) continue;
                const auto& entries = (*it)->behaviors->spec<detail::PickerSpec>()->picker.entries;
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
        case NodeKind::menu:
            presentation::openMenu(graph, node, node.controlFrame, false);
            return;
        case NodeKind::link: {
            const std::string url = node.as<LinkContent>()->url;
            env.get<OpenURLKey>()(url);
            return;
        }
        case NodeKind::textField:
        case NodeKind::datePicker:
            moveFocus(graph, node.identity);
            return;
        default: break;
    }
    const auto& attrs = attrsOf(node);
    // Table rows and direct children of selectable lists write their explicit id to the selection
    // of the nearest enclosing table or list. Rows without an explicit id leave the selection
    // alone.
    if (node.kind == NodeKind::tableRow || (path.size() > 1 && hasSelection(**(path.end() - 2)))) {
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
    // Only single-tap handlers run here; double-tap handlers are run by `mouseDown` from the click
    // count.
    for (const auto& [count, action] : attrs.taps) {
        if (count == 1 && action) {
            auto copy = action;
            copy();
        }
    }
}

void mouseDown(GraphState& graph, const MouseEvent& event) {
    graph.modifiers = std::uint64_t(event.modifiers);
    graph.tooltip.reset();
    LayerRecord* top = topLayer(graph);
    if (top && !top->layer.isModal && !top->layer.frame.contains(event.location)) {
        // A click outside a menu or popover only closes it.
        presentation::dismiss(graph, graph.layers.size() - 1);
        return;
    }
    auto path = hitTest(graph, event.location);
    if (path.empty()) return;
    // A right click, or a click with control held, counts as secondary.
    const bool secondary = event.button == MouseButton::right || hasModifier(event.modifiers, Modifiers::control);
    // Searches from the deepest node outward. A secondary click opens the nearest context menu or
    // is swallowed. On a double click, a node's context primary action beats its double-tap
    // handler. If neither is found, the click goes on to ordinary handling below.
    if (secondary || event.clickCount == 2) {
        for (auto it = path.rbegin(); it != path.rend(); ++it) {
            const auto& attrs = attrsOf(**it);
            if (secondary && attrs.contextMenu) {
                presentation::openMenu(graph, **it, {event.location.x, event.location.y, 0, 0}, true);
                return;
            }
            if (!secondary) {
                if (attrs.contextPrimaryAction) {
                    auto action = attrs.contextPrimaryAction;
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
    auto index = targetIndex(path);
    if (!index) return;
    Node& target = *path[*index];
    if (!target.state.isEnabled) return;
    // A slider starts its edit, jumps its value to the click at once, and keeps a slider drag
    // session that `mouseDragged` follows.
    if (target.kind == NodeKind::slider) {
        graph.drag = DragSession{target.identity, event.location, true, true};
        const auto* spec = target.behaviors->spec<detail::SliderSpec>();
        if (spec->options.onEditingChanged) spec->options.onEditingChanged(true);
        auto binding = spec->value;
        binding.set(sliderValue(*target.as<SliderContent>(), target.controlFrame, event.location.x));
        graph.requestLayout();
        return;
    }
    // A gesture drag does not start until the pointer moves its minimum distance. A distance of
    // zero or less starts it at once by feeding this event to `mouseDragged`. A session that never
    // starts is treated as a click on release.
    if (attrsOf(target).drag) {
        graph.drag = DragSession{target.identity, event.location, false, false};
        if (attrsOf(target).drag->minimumDistance <= 0) mouseDragged(graph, event);
        return;
    }
    if (target.kind == NodeKind::textField || target.kind == NodeKind::datePicker) {
        moveFocus(graph, target.identity);
        return;
    }
    // Anything else is only marked pressed; `mouseUp` fires it if the pointer is still inside.
    setPressed(graph, target.identity);
}

// A vanished target drops the session. A slider value follows x without editing callbacks. For a
// gesture, the threshold is measured from the start point, and once crossed it stays started: with
// a minimum of 10, a move of (6,8) gives hypot 10, which is not below 10, so the drag starts.
void mouseDragged(GraphState& graph, const MouseEvent& event) {
    graph.modifiers = std::uint64_t(event.modifiers);
    if (!graph.drag) return;
    Node* target = graph.find(graph.drag->target);
    if (!target) {
        graph.drag.reset();
        return;
    }
    if (graph.drag->isSlider) {
        auto binding = target->behaviors->spec<detail::SliderSpec>()->value;
        binding.set(sliderValue(*target->as<SliderContent>(), target->controlFrame, event.location.x));
        return;
    }
    const DragGesture gesture = *attrsOf(*target).drag;
    const double dx = event.location.x - graph.drag->start.x, dy = event.location.y - graph.drag->start.y;
    if (!graph.drag->started && std::hypot(dx, dy) < gesture.minimumDistance) return;
    graph.drag->started = true;
    if (gesture.onChanged) gesture.onChanged(dragValue(graph, *target, gesture, graph.drag->start, event.location));
}

// The drag session is cleared before any callback, so a callback may start a new one. A slider
// asks for layout, then ends its edit.
void mouseUp(GraphState& graph, const MouseEvent& event) {
    graph.modifiers = std::uint64_t(event.modifiers);
    if (graph.drag) {
        const DragSession session = *graph.drag;
        graph.drag.reset();
        Node* target = graph.find(session.target);
        if (!target) return;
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
            // A draggable view that never moved far enough is activated as if clicked.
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
    // Releasing outside the pressed node's frame clears the press without activating it.
    if (!target.frame.contains(event.location)) return;
    activate(graph, path, target);
}

// Hover is updated on every move. The tooltip is reset and rescheduled only when the hover chain
// changes, so moving within the same view keeps the delay running. The deepest node with help text
// wins, and the tooltip shows where the chain last changed. The timer holds only a weak reference
// and does nothing once the owner is gone.
void mouseMoved(GraphState& graph, Point location) {
    graph.pointer = location;
    auto path = hitTest(graph, location);
    std::vector<Identity> chain;
    for (Node* node : path) chain.push_back(node->identity);
    const bool changed = chain != graph.hoverChain;
    setHover(graph, std::move(chain));
    if (!changed) return;
    graph.tooltip.reset();
    graph.tooltipTimer.cancel();
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        const std::string help = (*it)->accessibility.help;
        if (help.empty()) continue;
        graph.tooltipTimer = runtime::scheduleAfter(kTooltipDelay, runtime::mainExecutor(), [weak = graph.self, help, location] {
            if (auto strong = weak.lock()) {
                strong->state().tooltip = Tooltip{help, location};
                strong->state().requestLayout();
            }
        });
        break;
    }
}

// Clears the pointer and any pending or shown tooltip, and empties the hover chain, which sends
// every leave callback.
void mouseExited(GraphState& graph) {
    graph.pointer.reset();
    graph.tooltipTimer.cancel();
    graph.tooltip.reset();
    setHover(graph, {});
}

// The deepest scroll view under the pointer that scrolls along an axis with a nonzero delta takes
// the event. Offsets are kept per identity and start at zero on first use, since `operator[]`
// inserts a default entry.
void scrollWheel(GraphState& graph, const ScrollEvent& event) {
    auto path = hitTest(graph, event.location);
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        Node& node = **it;
        const auto* scroll = node.as<ScrollContent>();
        if (!scroll) continue;
        const bool horizontal = scroll->horizontal && event.deltaX != 0;
        const bool vertical = scroll->vertical && event.deltaY != 0;
        if (!horizontal && !vertical) continue;
        Point& offset = graph.scrollOffsets[node.identity];
        if (horizontal) offset.x += event.deltaX;
        if (vertical) offset.y += event.deltaY;
        graph.requestLayout();
        return;
    }
}

// Any pending edit is committed first, so its text lands in the old field's binding.
// `graph.focused` changes before the binding writes, so setters see the new focus. The old binding
// gets false, then the new one gets true; a text field starts a fresh buffer from its binding.
// `nullopt` clears focus.
void moveFocus(GraphState& graph, std::optional<Identity> identity) {
    if (graph.focused == identity) return;
    commitEditing(graph);
    const std::optional<Identity> old = graph.focused;
    graph.focused = identity;
    if (old) {
        if (Node* node = graph.find(*old)) {
            if (auto binding = attrsOf(*node).focusBinding) binding->set(false);
        }
    }
    if (identity) {
        if (Node* node = graph.find(*identity)) {
            if (node->kind == NodeKind::textField) beginEditing(graph, *node);
            if (auto binding = attrsOf(*node).focusBinding) binding->set(true);
        }
    }
    graph.requestLayout();
}

// Inserts at the caret's byte offset and moves the caret past the inserted bytes; `editText` may
// reject the whole change.
void textInput(GraphState& graph, const std::string& text) {
    if (!graph.editing) return;
    std::string edited = graph.editing->text;
    edited.insert(graph.editing->caret, text);
    editText(graph, std::move(edited), graph.editing->caret + text.size());
}

// From the focused node up to its root, the first command with this selector and an action runs.
// False when nothing is focused or nothing matches.
bool sendCommand(GraphState& graph, const std::string& selector) {
    if (!graph.focused) return false;
    auto path = pathTo(graph, *graph.focused);
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        for (const auto& command : attrsOf(**it).commands) {
            if (command.selector == selector && command.action) {
                auto action = command.action;
                action();
                return true;
            }
        }
    }
    return false;
}

// While editing, text and caret keys are consumed before any shortcut is considered; the return
// value says whether the key was handled.
bool keyDown(GraphState& graph, const KeyEvent& event) {
    graph.modifiers = std::uint64_t(event.modifiers);
    LayerRecord* top = topLayer(graph);
    if (graph.editing) {
        TextEditing& editing = *graph.editing;
        switch (event.key) {
            case Key::character: textInput(graph, event.characters); return true;
            case Key::space: textInput(graph, " "); return true;
            case Key::backspace: {
                if (editing.caret == 0) return true;
                const std::size_t from = previousCharacter(editing.text, editing.caret);
                std::string edited = editing.text;
                edited.erase(from, editing.caret - from);
                editText(graph, std::move(edited), from);
                return true;
            }
            case Key::deleteForward: {
                const std::size_t to = nextCharacter(editing.text, editing.caret);
                std::string edited = editing.text;
                edited.erase(editing.caret, to - editing.caret);
                editText(graph, std::move(edited), editing.caret);
                return true;
            }
            case Key::left: editing.caret = previousCharacter(editing.text, editing.caret); graph.requestLayout(); return true;
            case Key::right: editing.caret = nextCharacter(editing.text, editing.caret); graph.requestLayout(); return true;
            case Key::home: editing.caret = 0; graph.requestLayout(); return true;
            case Key::end: editing.caret = editing.text.size(); graph.requestLayout(); return true;
            // Return commits, then restarts editing from the committed binding, so the field stays
            // in edit with the caret at the end. The nearest `onSubmit` list runs all its actions.
            case Key::returnKey: {
                const Identity field = editing.field;
                commitEditing(graph);
                if (Node* node = graph.find(field)) beginEditing(graph, *node);
                auto path = pathTo(graph, field);
                for (auto it = path.rbegin(); it != path.rend(); ++it) {
                    const auto& submit = attrsOf(**it).onSubmit;
                    if (submit.empty()) continue;
                    auto actions = submit;
                    for (auto& action : actions) action();
                    return true;
                }
                break;  // no submit action: Return goes on to the default button
            }
            default: break;
        }
    }
    switch (event.key) {
        case Key::returnKey: return pressShortcut(graph, true);
        // An open menu or popover closes first. Otherwise the cancel shortcut is tried, and
        // failing that the top modal layer is dismissed.
        case Key::escape:
            if (top && !top->layer.isModal) {
                presentation::dismiss(graph, graph.layers.size() - 1);
                return true;
            }
            if (pressShortcut(graph, false)) return true;
            if (top) {
                presentation::dismiss(graph, graph.layers.size() - 1);
                return true;
            }
            return false;
        case Key::tab: cycleFocus(graph, hasModifier(event.modifiers, Modifiers::shift)); return true;
        case Key::space: return sendCommand(graph, "performClick:");
        // A focused date picker steps one minute on up/down and swallows left/right. Otherwise
        // these keys move focus, with left and up going backwards. While editing, left/right never
        // reach here.
        case Key::up:
        case Key::down:
        case Key::left:
        case Key::right: {
            if (graph.focused) {
                if (Node* node = graph.find(*graph.focused); node && node->kind == NodeKind::datePicker) {
                    const int step = event.key == Key::up ? 1 : event.key == Key::down ? -1 : 0;
                    if (step != 0) adjustTime(graph, *node, step);
                    return true;
                }
            }
            cycleFocus(graph, event.key == Key::left || event.key == Key::up);
            return true;
        }
        // The first button in scope order whose key shortcut equals the typed characters wins,
        // with both sides' modifiers compared under the same mask. A disabled match still consumes
        // the key.
        case Key::character: {
            std::vector<Node*> buttons;
            collect(keyScope(graph), [](Node& n) { return n.kind == NodeKind::button; }, buttons);
            for (Node* button : buttons) {
                const auto& shortcut = attrsOf(*button).shortcut;
                if (shortcut && shortcut->kind == KeyboardShortcut::Kind::key && shortcut->key == event.characters &&
                    (shortcut->modifiers & 0x1F0000) == (std::uint64_t(event.modifiers) & 0x1F0000)) {
                    if (button->state.isEnabled) activate(graph, pathTo(graph, button->identity), *button);
                    return true;
                }
            }
            return false;
        }
        default: return false;
    }
}

// Copies routing state onto nodes for drawing. A field being edited shows the buffer's text and
// caret instead of its binding. A date picker's `focusedField` is 1 when focused, else -1.
void decorate(GraphState& graph) {
    auto visit = [&](Node& node) {
        node.state.isPressed = graph.pressed && *graph.pressed == node.identity;
        node.state.isHovered = std::find(graph.hoverChain.begin(), graph.hoverChain.end(), node.identity) != graph.hoverChain.end();
        node.state.isFocused = graph.focused && *graph.focused == node.identity;
        if (auto* field = node.as<TextFieldContent>()) {
            if (graph.editing && graph.editing->field == node.identity) {
                field->text = graph.editing->text;
                field->caret = graph.editing->caret;
                field->isEditing = true;
            } else {
                field->isEditing = false;
            }
        }
        if (auto* picker = node.as<DatePickerContent>()) picker->focusedField = node.state.isFocused ? 1 : -1;
    };
    if (graph.root) evaluation::forEachNode(*graph.root, visit);
    for (auto& layer : graph.layers) {
        if (!layer->layer.root) continue;
        evaluation::forEachNode(*layer->layer.root, visit);
        // When no alert button is explicitly default, the first non-cancel button is flagged
        // default, so it draws as default and matches what Return presses.
        if (layer->layer.kind == LayerKind::alert || layer->layer.kind == LayerKind::confirmationDialog) {
            std::vector<Node*> buttons;
            collect(*layer->layer.root, [](Node& n) { return n.kind == NodeKind::button; }, buttons);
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

// Reindexes first so `find` sees the current nodes. Among nodes with a focus binding, the first in
// traversal order (window, then layers bottom to top) that wants focus gets it. If none wants
// focus and the focused node's binding declines, focus is cleared. Focus on nodes without a
// binding is left alone.
void syncFocus(GraphState& graph) {
    evaluation::reindex(graph);
    Node* wanted = nullptr;
    bool focusedDeclines = false;
    auto visit = [&](Node& node) {
        if (!attrsOf(node).focusBinding) return;
        if (node.behaviors->wantsFocus && !wanted) wanted = &node;
        if (graph.focused && node.identity == *graph.focused && !node.behaviors->wantsFocus) focusedDeclines = true;
    };
    if (graph.root) evaluation::forEachNode(*graph.root, visit);
    for (auto& layer : graph.layers) {
        if (layer->layer.root) evaluation::forEachNode(*layer->layer.root, visit);
    }
    if (wanted && (!graph.focused || *graph.focused != wanted->identity)) {
        moveFocus(graph, wanted->identity);
    } else if (focusedDeclines && !wanted) {
        moveFocus(graph, std::nullopt);
    }
}

}  // namespace zentra::routing
