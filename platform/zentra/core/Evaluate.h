#pragma once

#include "platform/zentra/core/GraphState.h"

#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

// Evaluation: turns view descriptions into nodes, runs custom views' bodies under
// observation tracking, reuses unchanged subtrees, and records what the lifecycle, the
// presentations and the events need. Toolkit-internal; main actor only.
namespace zentra::evaluation {

// The kind tag of a geometry reader's content's identity, under the reader's.
inline constexpr std::uint64_t kGeometryContentTag = 6;

// Builds `view` and everything inside it at `identity`.
std::unique_ptr<Node> build(GraphState& graph, const View& view, Identity identity,
                            const EnvironmentValues& environment, int depth);
// Builds `children` into `node`, groups flattened, each with its slot's identity.
void buildChildren(GraphState& graph, const std::vector<View>& children, Node& node,
                   const EnvironmentValues& environment, int depth);
// Builds `view` at `identity` in place of `old`, the content made there before, keeping the
// custom views of `old` that show the same, as an evaluation in place does (a geometry
// reader's content made again during layout, a presented layer's when its presenter ran
// again), as the child of `parent`. What `old` lets go is moved to `graph.letGo`, kept until
// the next layout pass ends; an index that was whole is kept whole.
std::unique_ptr<Node> buildReplacing(GraphState& graph, Node& parent, std::vector<std::unique_ptr<Node>> old,
                                     const View& view, Identity identity, const EnvironmentValues& environment,
                                     int depth);
// Builds a control's node (button to link); false for other kinds.
bool buildControl(GraphState& graph, Node& node, const detail::ViewDesc& desc, const EnvironmentValues& environment,
                  int depth);
// Evaluates the custom node (or toolkit boundary) `node` again in place, keeping the parts of
// its old subtree that can be reused; the nodes let go are added to `graph.discarded`.
void reevaluate(GraphState& graph, Node& node);
// Rebuilds the identity index over the tree and every layer; a no-op while no node has been
// made since the last time and the tree and layers have the same roots.
void reindex(GraphState& graph);
// How many nodes have been made so far: each node's serial is the count when it was made.
std::uint64_t nodesMadeSoFar();
// Marks the index as whole after the caller kept it up to date through its own changes (a
// no-op when the tree or a layer has another root since the last reindex).
void keepIndex(GraphState& graph);
// A new node for `graph`'s trees: every node is made here, so that reindex can tell a tree
// that has not changed and the walks after an update what is new.
std::unique_ptr<Node> makeNode(GraphState& graph);
// Enters `node`, under `parent`, in the index with every node under it made after
// `madeBefore`; a node made before (a subtree kept whole) keeps its entries and only gets
// its parent. An entry left empty (see vacate) is taken over; `whole` is cleared when an
// identity was entered already. Answers how many nodes it entered.
std::uint64_t enterMadeSince(GraphState& graph, Node& node, Node* parent, std::uint64_t madeBefore, bool& whole);
// Empties the entry of `identity` when it still holds `address`, a node let go, so that a
// new node of that identity takes the entry over in place; the identity joins `vacated`.
void vacate(GraphState& graph, Identity identity, const Node* address, std::vector<Identity>& vacated);
// Takes out the entries of `vacated` that no new node took over: those identities are no
// longer shown.
void dropVacated(GraphState& graph, const std::vector<Identity>& vacated);
// Notes that `node`'s children were made again in place, for the walks that follow.
void noteRemade(GraphState& graph, const Node& node);
// Marks `changes` as covered by a walk of the trees as they stand now.
void markCovered(GraphState& graph, TreeChanges& changes);
// The nodes on the changed paths of one walk, stamped on the nodes themselves: valid until
// the next walk of changed paths.
class ChangedPaths {
public:
    explicit ChangedPaths(std::uint64_t stamp) : _stamp(stamp) {}
    bool contains(const Node* node) const { return node->pathStamp == _stamp; }

private:
    std::uint64_t _stamp;
};
// The nodes whose children were made again in place since `changes` was covered, and all
// that hold them; none when the walk must cover the whole trees.
std::optional<ChangedPaths> changedPaths(GraphState& graph, const TreeChanges& changes);
// What a walk that covered the trees at `changes` visits now, parents first and in tree
// order (the tree, then the layers): the nodes made since and the changed paths. None when
// the walk must cover the whole trees, among them when a node made since is not found there.
std::optional<std::vector<Node*>> touchedNodes(GraphState& graph, const TreeChanges& changes);
// Calls `visit` on every node of `node`'s subtree, parents first.
template <class Visit>
void forEachNode(Node& node, const Visit& visit) {
    visit(node);
    for (auto& child : node.children) forEachNode(*child, visit);
}
// Calls `visit` on the tree's root, then on each layer's.
template <class Visit>
void forEachRoot(GraphState& graph, const Visit& visit) {
    if (graph.root) visit(*graph.root);
    for (auto& layer : graph.layers) {
        if (layer->layer.root) visit(*layer->layer.root);
    }
}
// Calls `visit` on every node of the tree, then of the layers, parents first.
template <class Visit>
void forEachTreeNode(GraphState& graph, const Visit& visit) {
    forEachRoot(graph, [&](Node& root) { forEachNode(root, visit); });
}
// Calls `visit` on what the walks after an update look at: the nodes `graph.touched` holds
// when the update knows what changed, else every node of the trees.
template <class Visit>
void forEachTouchedNode(GraphState& graph, const Visit& visit) {
    if (!graph.touched) return forEachTreeNode(graph, visit);
    for (Node* node : *graph.touched) visit(*node);
}
// Calls `visit(child, parent)` on every node under `node`, parents first.
template <class Visit>
void forEachDescendant(Node& node, const Visit& visit) {
    for (auto& child : node.children) {
        visit(*child, node);
        forEachDescendant(*child, visit);
    }
}

}  // namespace zentra::evaluation
