/*
 * Drives a view graph the way a person would, for tests, and reads back what it shows. Queries
 * find nodes by shown text, identifier, accessibility label, role or kind, searching the presented
 * layers from the topmost down and then the root tree. Actions turn a found node into a point
 * inside its visible frame and feed mouse, key and text events to the graph. After each event the
 * executor runs until idle, so the next query sees the updated tree.
 */
#include "platform/zentra/core/Driver.h"

#include "platform/zentra/core/GraphState.h"
#include "platform/zentra/core/Presentation.h"
#include "platform/zentra/core/Routing.h"
#include "platform/zentra/core/ScrollIntoView.h"
#include "platform/zentra/core/TimeField.h"

#include "platform/runtime/Executor.h"

#include <cctype>
#include <cstdio>
#include <functional>
#include <stdexcept>

namespace zentra {

namespace {

// Collects text in depth-first order. A hidden node cuts off its whole subtree, so text under a
// hidden container is never read.
void textsIn(const Node& node, std::vector<std::string>& out) {
    if (node.state.isHidden) return;
    if (const auto* text = node.as<TextContent>()) out.push_back(text->text);
    for (const auto& child : node.children) textsIn(*child, out);
}

// Joins the collected texts with single spaces: a node holding texts "Save" and "All" reads "Save
// All".
std::string joined(const Node& node) {
    std::vector<std::string> texts;
    textsIn(node, texts);
    std::string result;
    for (const auto& t : texts) result += (result.empty() ? "" : " ") + t;
    return result;
}

bool isLabelledControl(NodeKind kind) {
    return kind == NodeKind::button || kind == NodeKind::toggle || kind == NodeKind::picker ||
           kind == NodeKind::slider || kind == NodeKind::link || kind == NodeKind::menu || kind == NodeKind::datePicker;
}

// Precedence, first that applies: an explicit label, the joined texts of a node that combines its
// children, a labelled control's first child (its label view), a field's placeholder, then a
// text's own string. Anything else reads as empty.
std::string accessibilityLabel(const Node& node) {
    if (!node.accessibility->label.empty()) return node.accessibility->label;
    if (node.accessibility->combinesChildren) return joined(node);
    if (isLabelledControl(node.kind) && !node.children.empty()) return joined(*node.children[0]);
    if (const auto* field = node.as<TextFieldContent>()) return field->placeholder;
    if (const auto* text = node.as<TextContent>()) return text->text;
    return {};
}

bool hasRole(const Node& node, Role role) {
    switch (role) {
        case Role::button:
            // The button role also matches any node carrying the button trait, such as a tappable
            // stack. Every other role matches by kind alone.
            return node.kind == NodeKind::button || hasTrait(node.accessibility->traits, AccessibilityTrait::button);
        case Role::toggle: return node.kind == NodeKind::toggle;
        case Role::picker: return node.kind == NodeKind::picker;
        case Role::slider: return node.kind == NodeKind::slider;
        case Role::textField: return node.kind == NodeKind::textField;
        case Role::datePicker: return node.kind == NodeKind::datePicker;
        case Role::text: return node.kind == NodeKind::text;
        case Role::image: return node.kind == NodeKind::image;
        case Role::link: return node.kind == NodeKind::link;
        case Role::menu: return node.kind == NodeKind::menu;
    }
    // Reached only for a role value outside the enumerators.
    return false;
}

bool matches(const Node& node, const Query& query) {
    switch (query.by) {
        case Query::By::text: {
            if (const auto* text = node.as<TextContent>()) return text->text == query.value;
            if (const auto* field = node.as<TextFieldContent>()) return field->text == query.value;
            // A pop-up button reads as the title of its choice.
            if (const auto* picker = node.as<PickerContent>()) {
                // Only a pop-up style picker reads as its choice, and only while it has one.
                // Inline pickers are matched through the texts of their options instead.
                return picker->style == PickerStyleKind::menu && !picker->selectedTitle.empty() &&
                       picker->selectedTitle == query.value;
            }
            if (const auto* time = node.as<DatePickerContent>()) {
                // A time picker reads as the time it shows, "HH:MM".
                char shown[16];
                // Zero-padded to two digits each, e.g. hour 9, minute 5 gives "09:05", so the
                // query must use the same form.
                std::snprintf(shown, sizeof shown, "%02d:%02d", time->hour, time->minute);
                return shown == query.value;
            }
            return false;
        }
        case Query::By::identifier: return node.accessibility->identifier == query.value;
        // Nodes hidden from accessibility never match by label, even if their computed label
        // would.
        case Query::By::label: return !node.accessibility->isHidden && accessibilityLabel(node) == query.value;
        case Query::By::role: return hasRole(node, query.wantedRole);
        case Query::By::kind: return node.kind == query.wantedKind;
    }
    return false;
}

// Pre-order, a parent before its children, skipping hidden subtrees. This order is what a query's
// index counts in.
void search(const Node& node, const Query& query, std::vector<const Node*>& out) {
    if (node.state.isHidden) return;
    if (matches(node, query)) out.push_back(&node);
    for (const auto& child : node.children) search(*child, query, out);
}

// Returns the first node of the kind in pre-order, the node itself included. Unlike search, it
// does not skip hidden nodes.
const Node* findKind(const Node& node, NodeKind kind) {
    if (node.kind == kind) return &node;
    for (const auto& child : node.children) {
        if (const Node* found = findKind(*child, kind)) return found;
    }
    return nullptr;
}

}  // namespace

Driver::Driver(View root, Size size, std::shared_ptr<ZqWindow> window)
    : _graph(ViewGraph::make(std::move(root), size, std::move(window))) {
    // Settles once so that work scheduled while the graph is first built has run before the first
    // query.
    settle();
}

void Driver::settle() { runtime::runUntilIdle(); }

std::vector<Identity> Driver::findAll(const Query& query) const {
    std::vector<const Node*> nodes;
    auto layers = _graph->layers();
    // Layers are searched from the topmost down, then the root tree. Index 0 is therefore the
    // match in the frontmost menu or sheet, not one hidden under it.
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        if ((*it)->root) search(*(*it)->root, query, nodes);
    }
    search(_graph->root(), query, nodes);
    std::vector<Identity> result;
    for (const Node* node : nodes) result.push_back(node->identity);
    return result;
}

std::optional<Identity> Driver::find(const Query& query) const {
    auto all = findAll(query);
    // An index past the end gives no match: with two matches, index 2 yields nullopt.
    if (query.index >= all.size()) return std::nullopt;
    return all[query.index];
}

const Node* Driver::node(Identity identity) const { return _graph->state().find(identity); }

const Node& Driver::require(const Query& query) const {
    auto identity = find(query);
    const Node* found = identity ? node(*identity) : nullptr;
    // The failure message carries a dump of the whole tree, so a failing test shows what was on
    // screen.
    if (!found) throw std::runtime_error("no view matches \"" + query.value + "\" in:\n" + dump());
    return *found;
}

// The node of `kind` that the query means: the match itself, the nearest enclosing one (a
// control's label was matched) or the first one inside it.
const Node& Driver::resolve(const Query& query, NodeKind kind) const {
    const Node& match = require(query);
    if (match.kind == kind) return match;
    // The path runs from the root down to the match. Walking it backwards finds the nearest
    // enclosing node of the kind, as when a control's label text was matched.
    auto path = routing::pathTo(_graph->state(), match.identity);
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        if ((*it)->kind == kind) return **it;
    }
    if (const Node* inside = findKind(match, kind)) return *inside;
    throw std::runtime_error("the view matching \"" + query.value + "\" is no " + std::string(kindName(kind)));
}

bool Driver::isEnabled(const Query& query) const { return require(query).state.isEnabled; }
bool Driver::isSelected(const Query& query) const { return require(query).state.isSelected; }

std::string Driver::textOf(const Query& query) const {
    const Node& node = require(query);
    if (const auto* text = node.as<TextContent>()) return text->text;
    if (const auto* field = node.as<TextFieldContent>()) return field->text;
    return accessibilityLabel(node);
}

Point Driver::clickPoint(const Node& node) const {
    // Prefers the control frame, the control part without its label, so a click lands on the
    // control itself. The box is then clipped to what a scroll view or other clip leaves visible;
    // a fully clipped view throws rather than clicking outside it.
    Rect box = node.controlFrame.isEmpty() ? node.frame : node.controlFrame;
    if (node.clip) box = box.intersection(*node.clip);
    if (box.isEmpty()) throw std::runtime_error("the view is not visible:\n" + dump());
    return box.center();
}

std::optional<Point> Driver::knobPoint(Identity identity) const {
    auto path = routing::pathTo(_graph->state(), identity);
    // Walks from the matched node up towards the root, i from size-1 down to 0, and stops at the
    // innermost slider.
    for (std::size_t i = path.size(); i-- > 0;) {
        const Node& node = *path[i];
        if (node.kind != NodeKind::slider) continue;
        // The slider itself, or a view inside its title (child 0), not its end labels.
        const bool title = i + 1 == path.size() || (!node.children.empty() && path[i + 1] == node.children[0].get());
        if (!title || !node.as<SliderContent>()) return std::nullopt;
        return routing::sliderKnobCentre(*node.as<SliderContent>(), node.controlFrame);
    }
    return std::nullopt;
}

// Down and up go to the same point with the same click count, and settling happens only once both
// are sent, as for a real click.
void Driver::clickAt(Point point, Modifiers modifiers, int clickCount) {
    MouseEvent event{point, MouseButton::left, modifiers, clickCount};
    _graph->mouseDown(event);
    _graph->mouseUp(event);
    settle();
}

void Driver::click(const Query& query, Modifiers modifiers, int clickCount) {
    clickAt(clickPoint(require(query)), modifiers, clickCount);
}

void Driver::rightClick(const Query& query) {
    const Point point = clickPoint(require(query));
    MouseEvent event{point, MouseButton::right, Modifiers::none, 1};
    _graph->mouseDown(event);
    _graph->mouseUp(event);
    settle();
}

// Clicks the toggle's control frame even when the query matched its label.
void Driver::toggle(const Query& query) { clickAt(clickPoint(resolve(query, NodeKind::toggle))); }

void Driver::pick(const Query& query, const std::string& option) {
    const Node& match = require(query);
    // A match counts as a menu when it is a menu or lies anywhere inside one, such as a button in
    // a menu's label.
    const bool isMenu = match.kind == NodeKind::menu || [&] {
        auto path = routing::pathTo(_graph->state(), match.identity);
        for (auto* n : path) {
            if (n->kind == NodeKind::menu) return true;
        }
        return false;
    }();
    const Node& control = resolve(query, isMenu ? NodeKind::menu : NodeKind::picker);
    const auto* picker = control.as<PickerContent>();
    // Menus and pop-up pickers open a menu layer, which must then be topmost. The option is
    // searched only within that layer, and the first match by text is clicked.
    if (isMenu || (picker && picker->style == PickerStyleKind::menu)) {
        clickAt(clickPoint(control));
        const auto layers = _graph->layers();
        if (layers.empty() || layers.back()->kind != LayerKind::menu)
            throw std::runtime_error("no menu opened:\n" + dump());
        std::vector<const Node*> rows;
        search(*layers.back()->root, Query::text(option), rows);
        if (rows.empty()) throw std::runtime_error("the menu has no \"" + option + "\":\n" + dump());
        clickAt(clickPoint(*rows.front()));
        return;
    }
    // Inline pickers show their options in place. A matching text inside the picker is clicked
    // through its enclosing option row, so texts outside any option are skipped.
    std::vector<const Node*> texts;
    search(control, Query::text(option), texts);
    for (const Node* text : texts) {
        auto path = routing::pathTo(_graph->state(), text->identity);
        for (auto it = path.rbegin(); it != path.rend(); ++it) {
            if ((*it)->kind != NodeKind::pickerOption) continue;
            clickAt(clickPoint(**it));
            return;
        }
    }
    throw std::runtime_error("the picker has no \"" + option + "\":\n" + dump());
}

void Driver::setSlider(const Query& query, double value) {
    const Node& slider = resolve(query, NodeKind::slider);
    // A disabled slider is left unchanged without an error, as a person could not move it either.
    if (!slider.state.isEnabled) return;
    // Sets the value through routing rather than by dragging, so the value need not map to a whole
    // point on the track.
    routing::setSliderValue(_graph->state(), const_cast<Node&>(slider), value);
    settle();
}

void Driver::type(const Query& query, const std::string& text) {
    // A text field, or a time picker (typed into from its hours, where a person clicks
    // first); either the view matched, or the one a shown text names (its accessibility
    // label, for a field whose own label is hidden).
    const Node* field = nullptr;
    // Called first so that a query matching nothing fails with the tree dump rather than with
    // "takes no typing".
    require(query);
    // Tries a text field, then a time picker. Resolve throws when the match is neither, and that
    // failure only moves on to the next kind.
    for (NodeKind kind : {NodeKind::textField, NodeKind::datePicker}) {
        if (field) break;
        try {
            field = &resolve(query, kind);
        } catch (const std::runtime_error&) {
        }
    }
    // Falls back to a field whose accessibility label equals the searched text, for a field shown
    // beside a separate text.
    if (!field && query.by == Query::By::text) {
        for (Identity identity : findAll(Query::label(query.value))) {
            const Node* labelled = node(identity);
            if (labelled && (labelled->kind == NodeKind::textField || labelled->kind == NodeKind::datePicker)) {
                field = labelled;
                break;
            }
        }
    }
    if (!field) throw std::runtime_error("the view matching \"" + query.value + "\" takes no typing");
    if (field->kind == NodeKind::datePicker) {
        // A click on the hours part gives the time picker focus, as a person would click before
        // typing.
        clickAt(timeFieldParts(field->controlFrame, field->style->font).hours.center());
    } else {
        _graph->focus(field->identity);
        settle();
    }
    // The text goes to whichever view holds focus after the click or the focus call above.
    _graph->textInput(text);
    settle();
}

void Driver::press(Key key, Modifiers modifiers) {
    _graph->keyDown(KeyEvent{key, "", modifiers});
    settle();
}

void Driver::pressCharacter(const std::string& characters, Modifiers modifiers) {
    const bool chord = hasModifier(modifiers, Modifiers::control) || hasModifier(modifiers, Modifiers::option) ||
                       hasModifier(modifiers, Modifiers::command);
    // With control, option or command held, the characters go as a key event so shortcuts can
    // handle them. Otherwise they are typed as text, and shift uppercases a single character ("a"
    // becomes "A"); longer strings stay as given.
    if (chord) {
        _graph->keyDown(KeyEvent{Key::character, characters, modifiers});
    } else {
        std::string typed = characters;
        if (hasModifier(modifiers, Modifiers::shift) && typed.size() == 1)
            typed[0] = char(std::toupper(static_cast<unsigned char>(typed[0])));
        _graph->textInput(typed);
    }
    settle();
}

void Driver::hover(const Query& query) { hoverAt(clickPoint(require(query))); }

void Driver::hoverAt(Point point) {
    _graph->mouseMoved(point);
    settle();
}

void Driver::unhover() {
    _graph->mouseExited();
    settle();
}

void Driver::drag(const std::vector<Point>& points, Modifiers modifiers) {
    // A single point gives a press and release with no drag events between them. Settling after
    // each event lets views update between moves.
    if (points.empty()) return;
    _graph->mouseDown(MouseEvent{points.front(), MouseButton::left, modifiers, 1});
    settle();
    for (std::size_t i = 1; i < points.size(); ++i) {
        _graph->mouseDragged(MouseEvent{points[i], MouseButton::left, modifiers, 1});
        settle();
    }
    _graph->mouseUp(MouseEvent{points.back(), MouseButton::left, modifiers, 1});
    settle();
}

void Driver::scroll(const Query& query, double dx, double dy) {
    // The wheel event is sent at the centre of the view's visible box, so the innermost scrolling
    // view there receives it.
    _graph->scrollWheel(ScrollEvent{clickPoint(require(query)), dx, dy});
    settle();
}

void Driver::focus(const Query& query) {
    _graph->focus(require(query).identity);
    settle();
}

bool Driver::sendCommand(const std::string& selector) {
    const bool handled = _graph->sendCommand(selector);
    settle();
    return handled;
}

std::vector<PresentedItem> Driver::presented() const {
    std::vector<PresentedItem> items;
    for (const Layer* layer : _graph->layers()) items.push_back({layer->kind, layer->title});
    return items;
}

bool Driver::dismissTopLayer(DismissPath path) {
    GraphState& state = _graph->state();
    if (state.layers.empty()) return false;
    const std::size_t before = state.layers.size();
    switch (path) {
        case DismissPath::escapeKey: _graph->keyDown(KeyEvent{Key::escape, "", Modifiers::none}); break;
        case DismissPath::toolkit: _graph->dismissTopLayer(); break;
        // Calls the dismiss action from the top layer's environment, as a view inside it would.
        case DismissPath::dismissAction: state.layers.back()->environment.get<DismissKey>()(); break;
        case DismissPath::presentationFlag:
            // Only a layer presented through a Boolean binding can be closed this way; for any
            // other layer this path changes nothing.
            if (auto binding = state.layers.back()->binding) binding->set(false);
            break;
    }
    settle();
    // True only when the number of layers dropped; a path the layer ignores returns false.
    return state.layers.size() < before;
}

bool Driver::answerFilePanel(const std::string& path) {
    const bool answered = presentation::answerFilePanel(_graph->state(), path);
    settle();
    return answered;
}

bool Driver::cancelFilePanel() {
    const bool cancelled = presentation::cancelFilePanel(_graph->state());
    settle();
    return cancelled;
}

bool Driver::failFilePanel(const std::string& error) {
    const bool failed = presentation::failFilePanel(_graph->state(), error);
    settle();
    return failed;
}

void Driver::scrollIntoView(Identity identity) {
    if (zentra::scrollIntoView(*_graph, identity)) {
        settle();
        // Settling can leave the graph needing an update, and this runs it so later frames and
        // click points reflect the new scroll offset.
        if (_graph->needsUpdate()) _graph->update();
    }
}

std::optional<std::string> Driver::coveringLayer(Identity identity) const {
    const auto layers = _graph->layers();
    // Walks the layers from the topmost down. A layer holding the node means nothing covers it;
    // the first modal layer above it is named, e.g. a sheet titled "Export" gives a sheet
    // (“Export”). Non-modal layers such as menus are passed over, and a node under no modal layer
    // gives nullopt.
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        const Layer& layer = **it;
        if (!layer.root) continue;
        const bool inside = [&] {
            std::function<bool(const Node&)> holds = [&](const Node& node) {
                if (node.identity == identity) return true;
                for (const auto& child : node.children) {
                    if (holds(*child)) return true;
                }
                return false;
            };
            return holds(*layer.root);
        }();
        if (inside) return std::nullopt;
        if (!layer.isModal) continue;
        std::string name;
        switch (layer.kind) {
            case LayerKind::sheet: name = "a sheet"; break;
            case LayerKind::alert: name = "an alert"; break;
            case LayerKind::confirmationDialog: name = "a confirmation dialog"; break;
            case LayerKind::filePanel: name = "a file panel"; break;
            default: name = "a panel"; break;
        }
        if (!layer.title.empty()) name += " (\u201c" + layer.title + "\u201d)";
        return name;
    }
    return std::nullopt;
}

std::string Driver::dump(const DumpOptions& options) const { return dumpGraph(*_graph, options); }

}  // namespace zentra
