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

}  // namespace zentra::routing
