#include "platform/zentra/core/FieldText.h"
#include "platform/zentra/core/Routing.h"
#include "platform/zentra/core/RoutingSupport.h"

#include <cctype>

// Text fields: the field being edited takes typing, the keys that move its caret and select,
// the clipboard's commands, and the clicks and drags that place its caret and select; a
// field that wraps scrolls its lines under the wheel.
namespace zentra::routing {
namespace {

bool wraps(const Node& field) {
    const auto* content = field.as<TextFieldContent>();
    return content && content->wraps;
}

// The field being edited, when it is still shown.
Node* editedField(GraphState& graph) { return graph.editing ? graph.find(graph.editing->field) : nullptr; }

// Takes `edited` as the field's text, caret and selection. A changed text must pass the
// formatter's check of partial input; a plain field writes it to its binding at once.
void apply(GraphState& graph, TextEditing edited) {
    Node* field = editedField(graph);
    if (!field) return;
    const auto* spec = field->behaviors->spec<detail::TextFieldSpec>();
    if (!spec) return;
    const bool changed = edited.text != graph.editing->text;
    if (changed && spec->formatter && spec->formatter->isPartialValid && !spec->formatter->isPartialValid(edited.text))
        return;
    *graph.editing = std::move(edited);
    if (changed && !spec->formatter) {
        auto binding = spec->text;
        binding.set(graph.editing->text);
    }
    graph.requestLayout();
}

FieldTextLayout fieldText(const Node& field, const std::string& text) {
    const bool wrapped = wraps(field);
    return FieldTextLayout(text, field.style->font, fieldTextBox(field.controlFrame, wrapped), wrapped);
}

Point keptScroll(GraphState& graph, Identity field) {
    auto found = graph.scrollOffsets.find(field);
    return found == graph.scrollOffsets.end() ? Point{} : found->second;
}

// The offset of the edited text under a point in window points.
std::size_t offsetAt(GraphState& graph, const Node& field, Point location) {
    const FieldTextLayout text = fieldText(field, graph.editing->text);
    const Point origin = text.origin(text.clampedScroll(keptScroll(graph, field.identity)));
    return text.offsetAt({location.x - origin.x, location.y - origin.y});
}

// Control-A (or Command-A) selects all; C, X and V copy, cut and paste. Answers whether the
// chord was one of them.
bool clipboardCommand(GraphState& graph, const KeyEvent& event) {
    const bool command =
        hasModifier(event.modifiers, Modifiers::control) || hasModifier(event.modifiers, Modifiers::command);
    if (!command || hasModifier(event.modifiers, Modifiers::option) || event.characters.size() != 1) return false;
    const TextEditing& editing = *graph.editing;
    switch (std::tolower(static_cast<unsigned char>(event.characters[0]))) {
        case 'a': apply(graph, editing::selectAll(editing)); return true;
        case 'c':
            if (editing.hasSelection()) graph.clipboard->setText(editing.selectedText());
            return true;
        case 'x':
            if (!editing.hasSelection()) return true;
            graph.clipboard->setText(editing.selectedText());
            apply(graph, editing::deleteBackward(editing));
            return true;
        case 'v': {
            const std::string pasted = graph.clipboard->text();
            if (!pasted.empty()) apply(graph, editing::replaceSelection(editing, pasted));
            return true;
        }
        default: return false;
    }
}

}  // namespace

void beginEditing(GraphState& graph, Node& field) {
    const auto* spec = field.behaviors->spec<detail::TextFieldSpec>();
    if (!spec) return;
    TextEditing editing;
    editing.field = field.identity;
    editing.text = spec->text.get();
    editing.caret = editing.anchor = editing.text.size();
    graph.editing = std::move(editing);
}

void commitEditing(GraphState& graph) {
    if (!graph.editing) return;
    TextEditing editing = *graph.editing;
    graph.editing.reset();
    // A field left shows its text from the start again.
    graph.scrollOffsets.erase(editing.field);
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

void typeIntoField(GraphState& graph, const std::string& text) {
    if (graph.editing) apply(graph, editing::replaceSelection(*graph.editing, text));
}

bool fieldKeyDown(GraphState& graph, const KeyEvent& event) {
    if (!graph.editing) return false;
    const TextEditing& editing = *graph.editing;
    // A chord with Control, Option or Command types nothing: it is a command or a shortcut.
    const bool chord = hasModifier(event.modifiers, Modifiers::control) ||
                       hasModifier(event.modifiers, Modifiers::option) ||
                       hasModifier(event.modifiers, Modifiers::command);
    const bool extend = hasModifier(event.modifiers, Modifiers::shift);
    switch (event.key) {
        case Key::character:
            if (chord) return clipboardCommand(graph, event);
            typeIntoField(graph, event.characters);
            return true;
        case Key::space:
            if (chord) return false;
            typeIntoField(graph, " ");
            return true;
        case Key::backspace: apply(graph, editing::deleteBackward(editing)); return true;
        case Key::deleteForward: apply(graph, editing::deleteForward(editing)); return true;
        case Key::left:
        case Key::right:
            apply(graph, editing::stepCaret(editing, event.key == Key::left ? -1 : 1, extend));
            return true;
        case Key::home: apply(graph, editing::moveCaret(editing, 0, extend)); return true;
        case Key::end: apply(graph, editing::moveCaret(editing, editing.text.size(), extend)); return true;
        case Key::returnKey: {
            // A field that wraps holds paragraphs: Return breaks the line there, as a
            // multi-line text view does; a one-line field leaves Return to the default button.
            const Node* field = editedField(graph);
            if (chord || !field || !wraps(*field)) return false;
            apply(graph, editing::insertLineBreak(editing));
            return true;
        }
        case Key::up:
        case Key::down: {
            // Lines of a field that wraps; a one-line field leaves the arrows to the focus.
            const Node* field = editedField(graph);
            if (!field || !wraps(*field)) return false;
            const std::size_t to =
                fieldText(*field, editing.text).offsetOnNextLine(editing.caret, event.key == Key::up ? -1 : 1);
            apply(graph, editing::moveCaret(editing, to, extend));
            return true;
        }
        default: return false;
    }
}

void pressTextField(GraphState& graph, Node& field, const MouseEvent& event) {
    graph.focusVisible = false;
    const bool wasEditing = graph.editing && graph.editing->field == field.identity;
    moveFocus(graph, field.identity);
    // A click on the field's label only gives it the focus.
    if (!graph.editing || graph.editing->field != field.identity || !field.controlFrame.contains(event.location))
        return;
    const std::size_t offset = offsetAt(graph, field, event.location);
    const TextEditing& editing = *graph.editing;
    if (event.clickCount >= 3) {
        apply(graph, editing::selectAll(editing));
    } else if (event.clickCount == 2) {
        const auto [start, end] = editing::wordAround(editing.text, offset);
        TextEditing word = editing::moveCaret(editing, start, false);
        apply(graph, editing::moveCaret(std::move(word), end, true));
    } else {
        apply(graph, editing::moveCaret(editing, offset, wasEditing && hasModifier(event.modifiers, Modifiers::shift)));
    }
    DragSession session;
    session.target = field.identity;
    session.start = event.location;
    session.started = true;
    session.selectsText = true;
    graph.drag = session;
}

void dragInTextField(GraphState& graph, Node& field, Point location) {
    if (!graph.editing || graph.editing->field != field.identity) return;
    apply(graph, editing::moveCaret(*graph.editing, offsetAt(graph, field, location), true));
}

bool scrollTextField(GraphState& graph, Node& field, const ScrollEvent& event) {
    auto* content = field.as<TextFieldContent>();
    if (!content || !content->wraps || event.deltaY == 0) return false;
    const FieldTextLayout text = fieldText(field, content->text);
    const Point kept = keptScroll(graph, field.identity);
    const Point scrolled = text.clampedScroll({kept.x, kept.y + event.deltaY});
    // A text that has reached its end leaves the wheel to what holds the field.
    if (scrolled == text.clampedScroll(kept)) return false;
    graph.scrollOffsets[field.identity] = scrolled;
    content->scroll = scrolled;
    graph.requestLayout();
    return true;
}

void decorateTextField(GraphState& graph, const Node& node, TextFieldContent& field) {
    const bool editing = graph.editing && graph.editing->field == node.identity;
    field.isEditing = editing;
    if (editing) {
        field.text = graph.editing->text;
        field.caret = graph.editing->caret;
        field.anchor = graph.editing->anchor;
    }
    const Point kept = keptScroll(graph, node.identity);
    // A field not being edited shows its text from the start, unless the wheel scrolled the
    // lines of one that wraps.
    if (!editing && (!field.wraps || kept == Point{})) {
        graph.scrollOffsets.erase(node.identity);
        field.scroll = {};
        return;
    }
    const FieldTextLayout text = fieldText(node, field.text);
    Point scroll = text.clampedScroll(kept);
    if (editing && graph.editing->revealCaret) {
        scroll = text.scrollShowing(field.caret, scroll);
        graph.editing->revealCaret = false;
    }
    graph.scrollOffsets[node.identity] = scroll;
    field.scroll = scroll;
}

}  // namespace zentra::routing
