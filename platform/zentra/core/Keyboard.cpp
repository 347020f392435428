#include "platform/zentra/core/Routing.h"

#include "platform/zentra/core/Evaluate.h"
#include "platform/zentra/core/Presentation.h"
#include "platform/zentra/core/RoutingSupport.h"
#include "platform/zentra/core/State.h"

#include <algorithm>
#include <cmath>
#include <functional>

// The keyboard: text editing in the focused field, Return and Escape to the default and cancel
// buttons, Tab and arrows between focusable views, commands to the focused view, and focus
// that follows the focus states views bind.
namespace zentra::routing {

namespace {

void beginEditing(GraphState& graph, Node& field) {
    const auto* spec = field.behaviors->spec<detail::TextFieldSpec>();
    if (!spec) return;
    std::string text = spec->text.get();
    graph.editing = TextEditing{field.identity, text, text.size()};
}

}  // namespace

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

namespace {

std::size_t previousCharacter(const std::string& text, std::size_t caret) {
    if (caret == 0) return 0;
    std::size_t i = caret - 1;
    while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
    return i;
}

std::size_t nextCharacter(const std::string& text, std::size_t caret) {
    if (caret >= text.size()) return text.size();
    std::size_t i = caret + 1;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    return i;
}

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

bool isFocusable(const Node& node) {
    if (!node.state.isEnabled) return false;
    const auto focusable = attrsOf(node).focusable;
    if (focusable) return *focusable;
    return node.kind == NodeKind::textField || node.kind == NodeKind::datePicker;
}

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

void adjustTime(GraphState& graph, Node& picker, int minutes) {
    const auto* spec = picker.behaviors->spec<detail::DatePickerSpec>();
    if (!spec) return;
    TimeOfDay time = spec->time.get();
    int total = ((time.hour * 60 + time.minute + minutes) % 1440 + 1440) % 1440;
    auto binding = spec->time;
    binding.set(TimeOfDay{total / 60, total % 60});
}

}  // namespace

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

void textInput(GraphState& graph, const std::string& text) {
    if (!graph.editing) return;
    std::string edited = graph.editing->text;
    edited.insert(graph.editing->caret, text);
    editText(graph, std::move(edited), graph.editing->caret + text.size());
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
