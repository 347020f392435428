#pragma once

#include "platform/zentra/core/GraphState.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Pieces that the pointer, keyboard and hit-testing parts of event routing share.
// Toolkit-internal; main actor only.
namespace zentra::routing {

inline const detail::Attributes& attrsOf(const Node& node) { return node.behaviors->attrs(); }
// A list whose rows select: its rows are what a click on them acts on.
bool hasSelection(const Node& node);
// The topmost layer's root; with `modalOnly`, the topmost modal one.
Node* topLayerRoot(GraphState& graph, bool modalOnly);
inline LayerRecord* topLayer(GraphState& graph) { return graph.layers.empty() ? nullptr : graph.layers.back().get(); }
// Every shown node of `node`'s subtree that `match` accepts, in tree order.
void collect(Node& node, const std::function<bool(Node&)>& match, std::vector<Node*>& out);
// Where keyboard shortcuts and focus act: the topmost modal layer, else the window.
Node& keyScope(GraphState& graph);

// Text fields (FieldRouting.cpp). Editing starts with the caret after the field's text;
// committing writes it through the field's formatter to its binding.
void beginEditing(GraphState& graph, Node& field);
void commitEditing(GraphState& graph);
// Sends the time typed into a time picker, if one waits.
void commitTypedTime(GraphState& graph);
// Typed text replaces the edited field's selection.
void typeIntoField(GraphState& graph, const std::string& text);
// A key for the field being edited; false when the key goes on to the rest of the window.
bool fieldKeyDown(GraphState& graph, const KeyEvent& event);
// A press in an enabled field: the focus, the caret where it was pressed (one click), a word
// (two) or the whole text (three); Shift extends the selection. A drag then selects.
void pressTextField(GraphState& graph, Node& field, const MouseEvent& event);
void dragInTextField(GraphState& graph, Node& field, Point location);
// The wheel over a field that wraps scrolls its lines; false when they cannot move that way.
bool scrollTextField(GraphState& graph, Node& field, const ScrollEvent& event);
// After layout: the edited text, caret, selection and scroll onto the field's node.
void decorateTextField(GraphState& graph, const Node& node, TextFieldContent& field);
// Whether the keyboard's Tab stops at the node (`parent`: the node holding it, or null).
bool takesFocus(const Node& node, const Node* parent);
// The Tab stops of the key scope in reading order.
std::vector<Node*> focusStops(GraphState& graph);
// The time picker's field under a click: 0 hours, 1 minutes; the stepper's arrows step the
// field that has the focus (+1 the upper, -1 the lower). Answers whether the click was on
// one of them.
bool clickTimePicker(GraphState& graph, Node& picker, Point location);

}  // namespace zentra::routing
