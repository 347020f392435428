#pragma once

#include "platform/zentra/core/GraphState.h"

#include <functional>
#include <optional>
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
void commitEditing(GraphState& graph);
// Sends the time typed into a time picker, if one waits.
void commitTypedTime(GraphState& graph);
// Whether the keyboard's Tab stops at the node (`parent`: the node holding it, or null).
bool takesFocus(const Node& node, const Node* parent);
// The Tab stops of the key scope in reading order.
std::vector<Node*> focusStops(GraphState& graph);
// The time picker's field under a click: 0 hours, 1 minutes; the stepper's arrows step the
// field that has the focus (+1 the upper, -1 the lower). Answers whether the click was on
// one of them.
bool clickTimePicker(GraphState& graph, Node& picker, Point location);

}  // namespace zentra::routing
