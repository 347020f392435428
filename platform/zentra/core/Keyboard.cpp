#include "platform/zentra/core/Routing.h"

#include "platform/zentra/core/Evaluate.h"
#include "platform/zentra/core/Presentation.h"
#include "platform/zentra/core/RoutingSupport.h"
#include "platform/zentra/core/ScrollIntoView.h"
#include "platform/zentra/core/State.h"
#include "platform/zentra/core/TimeField.h"

#include <algorithm>
#include <cmath>
#include <functional>

// The keyboard: text editing in the focused field, Return and Escape to the default and cancel
// buttons, Tab and arrows between focusable views, commands to the focused view, and focus
// that follows the focus states views bind.
namespace zentra::routing {

void commitTypedTime(GraphState& graph) {
    if (!graph.typedTime) return;
    TypedTime typed = std::move(*graph.typedTime);
    graph.typedTime.reset();
    typed.binding.set(typed.time);
    graph.requestLayout();
}

namespace {

// In a subtree that takes no clicks only views made focusable on purpose are stops. A
// control's own parts (its label, a picker's options) are no stops of their own.
void collectStops(Node& node, const Node* parent, bool clicksShut, std::vector<Node*>& out) {
    if (node.state.isHidden) return;
    const auto& attrs = attrsOf(node);
    clicksShut = clicksShut || attrs.hitTesting == false;
    const bool stop = clicksShut ? attrs.focusable.value_or(false) && node.state.isEnabled : takesFocus(node, parent);
    if (stop) out.push_back(&node);
    if (stop && isControlKind(node.kind)) return;
    for (auto& child : node.children) collectStops(*child, &node, clicksShut, out);
}

void cycleFocus(GraphState& graph, bool backwards) {
    const std::vector<Node*> stops = focusStops(graph);
    if (stops.empty()) return;
    std::size_t next = backwards ? stops.size() - 1 : 0;
    for (std::size_t i = 0; i < stops.size(); ++i) {
        if (graph.focused && stops[i]->identity == *graph.focused) {
            next = backwards ? (i + stops.size() - 1) % stops.size() : (i + 1) % stops.size();
        }
    }
    graph.focusVisible = true;
    const Identity target = stops[next]->identity;
    moveFocus(graph, target);
    // Coming back into a time picker, Shift-Tab lands on its minutes.
    graph.timeField = backwards ? 1 : 0;
    if (auto strong = graph.self.lock()) scrollIntoView(*strong, target);
    graph.requestLayout();
}

// Tab inside a time picker moves from the hours to the minutes first (Shift-Tab back).
bool tabWithinTimePicker(GraphState& graph, bool backwards) {
    if (!graph.focused) return false;
    Node* node = graph.find(*graph.focused);
    if (!node || node->kind != NodeKind::datePicker) return false;
    if (backwards ? graph.timeField == 0 : graph.timeField == 1) return false;
    graph.timeField = backwards ? 0 : 1;
    graph.pendingDigit = -1;
    graph.focusVisible = true;
    graph.requestLayout();
    return true;
}

// Return: the default button; Escape: the cancel button. Inside alerts the first button that
// is not a cancel button is the default and the cancel-role button is the cancel one.
Node* shortcutButton(GraphState& graph, bool isDefault) {
    std::vector<Node*> buttons;
    collect(
        keyScope(graph), [](Node& n) { return n.kind == NodeKind::button; }, buttons);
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
        if (!isDefault && buttons.size() == 1) return buttons.front();
    }
    return nullptr;
}

bool pressShortcut(GraphState& graph, bool isDefault) {
    Node* button = shortcutButton(graph, isDefault);
    if (!button) return false;
    // A disabled default button swallows the key and does nothing.
    if (button->state.isEnabled) activate(graph, pathTo(graph, button->identity), *button);
    return true;
}

// The time a picker shows: the one typed into it and not sent yet, else its binding's.
TimeOfDay shownTime(const GraphState& graph, const Node& picker, const detail::DatePickerSpec& spec) {
    if (graph.typedTime && graph.typedTime->picker == picker.identity) return graph.typedTime->time;
    return spec.time.get();
}

// Steps the focused field of a time picker by `step`, wrapping within its range (the
// hours do not carry into the day nor the minutes into the hours, as in a clock's fields).
// A time being typed is stepped from what it shows, and sent.
void stepTime(GraphState& graph, Node& picker, int step) {
    const auto* spec = picker.behaviors->spec<detail::DatePickerSpec>();
    if (!spec) return;
    TimeOfDay time = shownTime(graph, picker, *spec);
    graph.typedTime.reset();
    if (graph.timeField == 0)
        time.hour = ((time.hour + step) % 24 + 24) % 24;
    else
        time.minute = ((time.minute + step) % 60 + 60) % 60;
    graph.pendingDigit = -1;
    auto binding = spec->time;
    binding.set(time);
    graph.requestLayout();
}

// A digit typed into a time picker's field: a first digit that a second could follow waits
// for it (shown alone); complete hours move on to the minutes. The time is sent once the
// minutes are complete; until then the picker shows it unsent.
void typeTimeDigit(GraphState& graph, Node& picker, int digit) {
    const auto* spec = picker.behaviors->spec<detail::DatePickerSpec>();
    if (!spec) return;
    TimeOfDay time = shownTime(graph, picker, *spec);
    const int limit = graph.timeField == 0 ? 24 : 60;
    int value = digit;
    bool complete = digit * 10 >= limit;
    if (graph.pendingDigit >= 0 && graph.pendingDigit * 10 + digit < limit) {
        value = graph.pendingDigit * 10 + digit;
        complete = true;
    }
    (graph.timeField == 0 ? time.hour : time.minute) = value;
    graph.pendingDigit = complete ? -1 : digit;
    const bool minutesDone = complete && graph.timeField == 1;
    if (complete && graph.timeField == 0) graph.timeField = 1;
    graph.typedTime = TypedTime{picker.identity, time, spec->time};
    if (minutesDone) commitTypedTime(graph);
    graph.requestLayout();
}

void stepSlider(GraphState& graph, Node& slider, int direction) {
    const auto* content = slider.as<SliderContent>();
    if (!content) return;
    const double span = content->maximum - content->minimum;
    const double step = content->step && *content->step > 0 ? *content->step : span / 20;
    setSliderValue(graph, slider, content->value + direction * step);
    graph.requestLayout();
}

// Arrows on a picker shown whole (radio group, segments, inline options) choose the entry
// before or after the chosen one.
bool stepPicker(Node& picker, int direction) {
    const auto* spec = picker.behaviors->spec<detail::PickerSpec>();
    if (!spec) return false;
    const auto& entries = spec->picker->entries;
    std::vector<std::size_t> choosable;
    std::optional<std::size_t> chosen;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& info = entries[i].info;
        if (info.isDivider || info.isSectionHeader || info.isAuxiliary || !info.isEnabled || !entries[i].choose)
            continue;
        if (info.isSelected) chosen = choosable.size();
        choosable.push_back(i);
    }
    if (choosable.empty()) return false;
    std::size_t next = chosen ? std::size_t(std::clamp<std::ptrdiff_t>(std::ptrdiff_t(*chosen) + direction, 0,
                                                                       std::ptrdiff_t(choosable.size()) - 1))
                              : 0;
    if (chosen && next == *chosen) return true;
    auto choose = entries[choosable[next]].choose;
    choose();
    return true;
}

// The rows of the open menu that a person can choose, top to bottom.
std::vector<Node*> menuRows(LayerRecord& menu) {
    std::vector<Node*> rows;
    if (!menu.layer.root) return rows;
    collect(
        *menu.layer.root,
        [](Node& n) {
            return n.style->inMenu && n.state.isEnabled &&
                   (n.kind == NodeKind::button || n.kind == NodeKind::toggle || n.kind == NodeKind::pickerOption ||
                    n.kind == NodeKind::menu);
        },
        rows);
    return rows;
}

LayerRecord* openMenu(GraphState& graph) {
    LayerRecord* top = topLayer(graph);
    return top && top->layer.kind == LayerKind::menu ? top : nullptr;
}

void walkMenu(GraphState& graph, LayerRecord& menu, int direction) {
    const auto rows = menuRows(menu);
    if (rows.empty()) return;
    std::ptrdiff_t at = -1;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (graph.menuHighlight && rows[i]->identity == *graph.menuHighlight) at = std::ptrdiff_t(i);
    }
    if (at < 0) {
        // The first step goes on from the chosen row, as if it stood highlighted: to the row
        // after it (or, upwards, before it); without one, to the first row (or the last).
        for (std::size_t i = 0; i < rows.size() && at < 0; ++i) {
            if (rows[i]->state.isSelected) at = std::ptrdiff_t(i);
        }
        if (at < 0) at = direction > 0 ? -1 : std::ptrdiff_t(rows.size());
    }
    at = std::clamp<std::ptrdiff_t>(at + direction, 0, std::ptrdiff_t(rows.size()) - 1);
    graph.menuHighlight = rows[std::size_t(at)]->identity;
    graph.requestLayout();
}

// A menu opened from the keyboard stands on its chosen row; without one, a pop-up's menu
// stands on its first row and a view's own menu on none, so that Return there acts on nothing
// the person did not pick.
void highlightChosen(GraphState& graph, LayerRecord& menu, bool firstWithoutChosen) {
    const auto rows = menuRows(menu);
    if (rows.empty()) return;
    const auto chosen = std::find_if(rows.begin(), rows.end(), [](const Node* row) { return row->state.isSelected; });
    if (chosen == rows.end() && !firstWithoutChosen) {
        graph.menuHighlight.reset();
        return;
    }
    graph.menuHighlight = (chosen != rows.end() ? *chosen : rows.front())->identity;
    graph.requestLayout();
}

bool chooseInMenu(GraphState& graph) {
    if (!graph.menuHighlight) return false;
    Node* row = graph.find(*graph.menuHighlight);
    if (!row) return false;
    graph.menuHighlight.reset();
    activate(graph, pathTo(graph, row->identity), *row);
    return true;
}

// A focused view that is no control and acts by its context menu alone: Space and Return
// open that menu, as a secondary click does.
bool opensOwnMenu(const Node& node) {
    const auto& attrs = attrsOf(node);
    return !isControlKind(node.kind) && attrs.contextMenu && attrs.taps.empty() && node.state.isEnabled;
}

// Space, or Return where no default button takes it: the focused control does what a click
// does (a focusable view runs its click command, or opens its own menu).
// Whether the keys reach the focused view: it stands in the front sheet, panel or alert, or
// in the window while none is up. A view beneath the front sheet keeps the focus for when
// the sheet goes, but takes no key meanwhile.
bool focusTakesKeys(GraphState& graph) {
    if (!graph.focused) return false;
    const auto path = pathTo(graph, *graph.focused);
    if (path.empty()) return false;
    // Layers stand bottom to top; the window is below them all.
    std::ptrdiff_t focusedAt = -1, frontModal = -1;
    for (std::size_t i = 0; i < graph.layers.size(); ++i) {
        if (graph.layers[i]->layer.root.get() == path.front()) focusedAt = std::ptrdiff_t(i);
        if (graph.layers[i]->layer.isModal) frontModal = std::ptrdiff_t(i);
    }
    return focusedAt >= frontModal;
}

bool activateFocused(GraphState& graph) {
    if (!focusTakesKeys(graph)) return false;
    Node* node = graph.find(*graph.focused);
    if (!node || !node->state.isEnabled) return false;
    if (sendCommand(graph, "performClick:")) return true;
    if (opensOwnMenu(*node)) {
        presentation::openMenu(graph, *node, node->frame, true);
        if (LayerRecord* menu = openMenu(graph)) highlightChosen(graph, *menu, false);
        return true;
    }
    switch (node->kind) {
        case NodeKind::textField:
        case NodeKind::datePicker:
        case NodeKind::slider: return false;
        default: break;
    }
    const bool opensMenu =
        node->kind == NodeKind::menu || (node->kind == NodeKind::picker && node->as<PickerContent>() &&
                                         node->as<PickerContent>()->style == PickerStyleKind::menu);
    activate(graph, pathTo(graph, node->identity), *node);
    if (opensMenu) {
        if (LayerRecord* menu = openMenu(graph)) highlightChosen(graph, *menu, true);
    }
    return true;
}

const char* moveSelector(Key key) {
    switch (key) {
        case Key::up: return "moveUp:";
        case Key::down: return "moveDown:";
        case Key::left: return "moveLeft:";
        default: return "moveRight:";
    }
}

}  // namespace

bool takesFocus(const Node& node, const Node* parent) {
    if (!node.state.isEnabled || node.style->inMenu || node.frame.isEmpty()) return false;
    const auto focusable = attrsOf(node).focusable;
    if (focusable) return *focusable;
    if (isControlKind(node.kind)) return true;
    // A table's row takes focus when it can be selected; a section's header row has no id.
    if (node.kind == NodeKind::tableRow) return node.explicitId.has_value();
    return parent && hasSelection(*parent) && node.explicitId;
}

std::vector<Node*> focusStops(GraphState& graph) {
    std::vector<Node*> stops;
    collectStops(keyScope(graph), nullptr, false, stops);
    return stops;
}

bool clickTimePicker(GraphState& graph, Node& picker, Point location) {
    const TimeFieldParts parts = timeFieldParts(picker.controlFrame, picker.style->font);
    if (parts.stepper.contains(location)) {
        stepTime(graph, picker, location.y < parts.stepper.midY() ? 1 : -1);
        return true;
    }
    if (!parts.field.contains(location)) return false;
    graph.timeField = location.x < parts.colon.midX() ? 0 : 1;
    graph.pendingDigit = -1;
    graph.requestLayout();
    return true;
}

void moveFocus(GraphState& graph, std::optional<Identity> identity) {
    if (graph.focused == identity) return;
    graph.pendingDigit = -1;
    graph.timeField = 0;
    commitEditing(graph);
    commitTypedTime(graph);
    const std::optional<Identity> old = graph.focused;
    graph.focused = identity;
    graph.focusedId.reset();
    if (identity) {
        if (Node* node = graph.find(*identity); node && node->explicitId) graph.focusedId = *node->explicitId;
    }
    // A view's focus state is told of the move, and the node keeps what the state says now:
    // a view that reads its state without observing it is not made again, yet holds the focus.
    const auto tell = [](Node& node, bool focused) {
        if (auto binding = attrsOf(node).focusBinding) {
            binding->set(focused);
            node.behaviors->wantsFocus = binding->get();
        }
    };
    if (old) {
        if (Node* node = graph.find(*old)) tell(*node, false);
    }
    if (identity) {
        if (Node* node = graph.find(*identity)) {
            if (node->kind == NodeKind::textField) beginEditing(graph, *node);
            tell(*node, true);
        }
    }
    graph.requestLayout();
}

void textInput(GraphState& graph, const std::string& text) {
    if (!graph.editing) {
        Node* picker = graph.focused ? graph.find(*graph.focused) : nullptr;
        if (!picker || picker->kind != NodeKind::datePicker) return;
        for (char c : text) {
            if (c >= '0' && c <= '9') typeTimeDigit(graph, *picker, c - '0');
        }
        return;
    }
    typeIntoField(graph, text);
}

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

namespace {

// Return in a text field commits its text and runs the submit actions of the nearest view
// around it that has any. Without such a view Return goes on to the default button.
bool submitField(GraphState& graph) {
    const Identity field = graph.editing->field;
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
    return false;
}

// An open menu takes the arrows, Return and Space; Escape closes it (pressEscape).
bool menuKeyDown(GraphState& graph, LayerRecord& menu, Key key) {
    switch (key) {
        case Key::up:
        case Key::down: walkMenu(graph, menu, key == Key::down ? 1 : -1); return true;
        case Key::returnKey:
        case Key::space:
            if (!chooseInMenu(graph)) presentation::dismiss(graph, graph.layers.size() - 1);
            return true;
        default: return false;
    }
}

bool pressReturn(GraphState& graph) {
    // Return finishes a time being typed before it goes on to the default button.
    commitTypedTime(graph);
    // A focused view in the middle of something of its own (a tile the keyboard holds)
    // takes Return as its command; otherwise the default button does.
    if (sendCommand(graph, "insertNewline:")) return true;
    if (pressShortcut(graph, true)) return true;
    return activateFocused(graph);
}

// Escape closes the top layer unless it is modal; a modal layer's cancel button takes it
// first. A focused view in the middle of something of its own takes it before either,
// unless a menu is open.
bool pressEscape(GraphState& graph, LayerRecord* top) {
    if (!openMenu(graph) && sendCommand(graph, "cancelOperation:")) return true;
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
}

bool pressTab(GraphState& graph, Modifiers modifiers) {
    const bool backwards = hasModifier(modifiers, Modifiers::shift);
    if (!tabWithinTimePicker(graph, backwards)) cycleFocus(graph, backwards);
    return true;
}

// What an enabled focused control does with an arrow: a time picker steps its time or moves
// between its fields, a slider or a picker steps, a menu opens. None when the control leaves
// the arrow to the focus.
std::optional<bool> arrowInControl(GraphState& graph, Node& control, Key key) {
    const bool forward = key == Key::up || key == Key::right;
    switch (control.kind) {
        case NodeKind::datePicker:
            if (key == Key::up || key == Key::down) {
                stepTime(graph, control, forward ? 1 : -1);
            } else {
                graph.timeField = key == Key::right ? 1 : 0;
                graph.pendingDigit = -1;
                graph.requestLayout();
            }
            return true;
        case NodeKind::slider: stepSlider(graph, control, forward ? 1 : -1); return true;
        case NodeKind::menu: return activateFocused(graph);
        case NodeKind::picker: {
            const auto* picker = control.as<PickerContent>();
            if (picker && picker->style == PickerStyleKind::menu) return activateFocused(graph);
            // Up and left go to the entry before, as the entries stand on screen.
            if (stepPicker(control, key == Key::down || key == Key::right ? 1 : -1)) return true;
            return std::nullopt;
        }
        default: return std::nullopt;
    }
}

// An arrow goes to the focused view, else moves the focus (up and left backwards).
bool pressArrow(GraphState& graph, Node* focusedNode, Key key) {
    if (focusedNode && focusedNode->state.isEnabled) {
        // A focused view that is no control may take the arrows as move commands.
        if (!isControlKind(focusedNode->kind) && sendCommand(graph, moveSelector(key))) return true;
        if (auto taken = arrowInControl(graph, *focusedNode, key)) return *taken;
    }
    cycleFocus(graph, key == Key::left || key == Key::up);
    return true;
}

// A character presses the button whose shortcut it is, with the same modifier keys held.
bool pressShortcutKey(GraphState& graph, const KeyEvent& event) {
    std::vector<Node*> buttons;
    collect(
        keyScope(graph), [](Node& n) { return n.kind == NodeKind::button; }, buttons);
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

}  // namespace

bool keyDown(GraphState& graph, const KeyEvent& event) {
    graph.modifiers = std::uint64_t(event.modifiers);
    LayerRecord* top = topLayer(graph);
    const bool reachable = focusTakesKeys(graph);
    if (reachable && fieldKeyDown(graph, event)) return true;
    if (reachable && graph.editing && event.key == Key::returnKey && submitField(graph)) return true;
    if (LayerRecord* menu = openMenu(graph); menu && menuKeyDown(graph, *menu, event.key)) return true;
    Node* focusedNode = reachable ? graph.find(*graph.focused) : nullptr;
    switch (event.key) {
        case Key::returnKey: return pressReturn(graph);
        case Key::escape: return pressEscape(graph, top);
        case Key::tab: return pressTab(graph, event.modifiers);
        case Key::space: return activateFocused(graph);
        case Key::up:
        case Key::down:
        case Key::left:
        case Key::right: return pressArrow(graph, focusedNode, event.key);
        case Key::character: return pressShortcutKey(graph, event);
        default: return false;
    }
}

void syncFocus(GraphState& graph) {
    evaluation::reindex(graph);
    // A focused view made anew under its id, as a view of another kind, keeps the focus when
    // it is the one place that takes the keyboard under that id, so that Tab goes on from it.
    if (graph.focused && graph.focusedId && !graph.find(*graph.focused)) {
        Node* remade = nullptr;
        int found = 0;
        for (Node* stop : focusStops(graph)) {
            if (stop->explicitId && *stop->explicitId == *graph.focusedId) {
                remade = stop;
                ++found;
            }
        }
        if (found == 1) graph.focused = remade->identity;
    }
    Node* wanted = nullptr;
    bool focusedDeclines = false;
    // The nodes bound to a focus state are kept by identity: new ones come only with what
    // changed, and a node's wish is fixed when it is made. Two wishing at once are ordered
    // by a walk of the trees.
    bool known = false;
    if (graph.touched) {
        for (Node* node : *graph.touched) {
            if (attrsOf(*node).focusBinding) graph.focusBound.insert(node->identity);
        }
        int wishing = 0;
        for (auto it = graph.focusBound.begin(); it != graph.focusBound.end();) {
            Node* node = graph.find(*it);
            if (!node || !attrsOf(*node).focusBinding) {
                it = graph.focusBound.erase(it);
                continue;
            }
            if (node->behaviors->wantsFocus) {
                ++wishing;
                wanted = node;
            } else if (graph.focused && node->identity == *graph.focused) {
                focusedDeclines = true;
            }
            ++it;
        }
        known = wishing <= 1;
    }
    if (!known) {
        wanted = nullptr;
        focusedDeclines = false;
        graph.focusBound.clear();
        auto visit = [&](Node& node) {
            if (!attrsOf(node).focusBinding) return;
            graph.focusBound.insert(node.identity);
            if (node.behaviors->wantsFocus && !wanted) wanted = &node;
            if (graph.focused && node.identity == *graph.focused && !node.behaviors->wantsFocus) focusedDeclines = true;
        };
        evaluation::forEachTreeNode(graph, visit);
    }
    if (wanted && (!graph.focused || *graph.focused != wanted->identity)) {
        moveFocus(graph, wanted->identity);
    } else if (focusedDeclines && !wanted) {
        moveFocus(graph, std::nullopt);
    }
}

}  // namespace zentra::routing
