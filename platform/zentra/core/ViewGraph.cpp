#include "platform/zentra/core/ViewGraph.h"

#include "platform/zentra/core/Evaluate.h"
#include "platform/zentra/core/GraphState.h"
#include "platform/zentra/core/LayoutEngine.h"
#include "platform/zentra/core/Lifecycle.h"
#include "platform/zentra/core/Presentation.h"
#include "platform/zentra/core/Routing.h"

#include "platform/runtime/MainQueue.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace zentra {

namespace {

constexpr Identity kRootIdentity{1};

void buildRoot(GraphState& graph) {
    auto root = evaluation::makeNode(graph);
    root->kind = NodeKind::root;
    root->identity = kRootIdentity;
    root->behaviors = std::make_shared<Behaviors>(Behaviors{View().desc(), graph.rootEnvironment, std::nullopt});
    // The root view runs inside a boundary of its own, so its reads are tracked like a body's.
    View rootView = graph.rootView;
    root->children.push_back(evaluation::build(graph, detail::closureView("Root", [rootView] { return rootView; }),
                                               childIdentity(kRootIdentity, 0, 0), graph.rootEnvironment, 1));
    graph.root = std::move(root);
}

void reevaluateDirty(GraphState& graph) {
    std::vector<Identity> dirty(graph.dirty.begin(), graph.dirty.end());
    std::sort(dirty.begin(), dirty.end(), [&](Identity a, Identity b) {
        const auto ra = graph.records.find(a), rb = graph.records.find(b);
        const int da = ra == graph.records.end() ? 0 : ra->second.depth;
        const int db = rb == graph.records.end() ? 0 : rb->second.depth;
        return da != db ? da < db : a.value < b.value;
    });
    // The index is made once; each evaluation changes only the subtree under its node, so
    // only the entries of the nodes it let go are taken out and those of the nodes it made
    // put in (subtrees it kept whole keep theirs), and the index stays whole without another
    // walk of the tree. It is made again after the pass when a node was made outside the
    // subtrees evaluated or an identity turned up twice.
    if (!dirty.empty()) evaluation::reindex(graph);
    bool evaluated = false;
    bool indexWhole = true;
    std::vector<Identity> vacated;
    for (Identity identity : dirty) {
        if (graph.evaluatedThisPass.contains(identity)) continue;
        if (Node* node = graph.find(identity)) {
            const std::uint64_t madeBefore = evaluation::nodesMadeSoFar();
            graph.discarded.clear();
            evaluation::reevaluate(graph, *node);
            evaluation::noteRemade(graph, *node);
            evaluated = true;
            // The entries still holding a node let go are emptied (no entry holds a new node
            // yet, so an address one of them may have taken over is told apart)...
            vacated.clear();
            for (const auto& [gone, address] : graph.discarded) evaluation::vacate(graph, gone, address, vacated);
            graph.discarded.clear();
            // ...the new nodes entered, most into the entries their identities had; subtrees
            // kept whole keep theirs...
            std::uint64_t madeInside = 0;
            for (auto& child : node->children)
                madeInside += evaluation::enterMadeSince(graph, *child, node, madeBefore, indexWhole);
            if (madeInside != evaluation::nodesMadeSoFar() - madeBefore) indexWhole = false;
            // ...and the entries left empty taken out.
            evaluation::dropVacated(graph, vacated);
        }
        graph.dirty.erase(identity);
    }
    graph.dirty.clear();
    if (evaluated) {
        if (indexWhole)
            evaluation::keepIndex(graph);
        else
            graph.indexedAt.reset();
    }
}

// Freeing what a pass let go (a long row of items made over, say) can take a good part of a
// frame: it waits for the loop's next turn, once the frame is shown.
void releaseLetGo(GraphState& graph) {
    if (graph.letGo.empty()) return;
    if (graph.released.empty()) {
        graph.released = std::move(graph.letGo);
    } else {
        std::move(graph.letGo.begin(), graph.letGo.end(), std::back_inserter(graph.released));
    }
    graph.letGo.clear();
    if (graph.releaseQueued) return;
    graph.releaseQueued = true;
    runtime::mainQueueAsyncNextTurn([weak = graph.self] {
        auto strong = weak.lock();
        if (!strong) return;
        GraphState& state = strong->state();
        state.releaseQueued = false;
        const auto gone = std::move(state.released);
        state.released.clear();
    });
}

void layoutAll(GraphState& graph) {
    LayoutEngine::keyTrees(graph);
    LayoutEngine engine(graph, true);
    engine.place(*graph.root, {0, 0, graph.size.width, graph.size.height});
    engine.keyBuiltContent();
    graph.layoutWork = engine.work();
    presentation::layoutLayers(graph);
    evaluation::reindex(graph);
    // The walks that follow (decorations, focus, lifecycle) visit what changed since they
    // last ran and what holds it, or everything when that is not known.
    graph.touched = evaluation::touchedNodes(graph, graph.walkChanges);
    routing::decorate(graph);
    releaseLetGo(graph);
}

}  // namespace

void GraphState::markDirty(Identity identity) {
    dirty.insert(identity);
    scheduleUpdate();
}

void GraphState::objectWillChange(const void* key) {
    const auto found = objectObservers.find(key);
    if (found == objectObservers.end() || found->second.views.empty()) return;
    auto views = std::exchange(found->second.views, {});
    found->second.prunedSize = 0;
    for (const auto& [identity, evaluation] : views) {
        const auto record = records.find(identity);
        if (record != records.end() && record->second.evaluation == evaluation) markDirty(identity);
    }
}

void GraphState::requestLayout() {
    layoutNeeded = true;
    scheduleUpdate();
}

void GraphState::scheduleUpdate() {
    if (updateQueued) return;
    updateQueued = true;
    // In main's idle band: the work already waiting (a model's writes, the tasks they start,
    // what other executors hand back, the low-priority work those queue, such as the second
    // half of a display list rebuild) runs first, and one update takes in all it changed,
    // instead of one update after each piece.
    runtime::mainExecutor().enqueue(
        [weak = self] {
            if (auto graph = weak.lock()) graph->update();
        },
        runtime::Priority::idle);
}

ViewGraph::ViewGraph() : _state(std::make_unique<GraphState>()) {}

ViewGraph::~ViewGraph() {
    for (auto& [identity, record] : _state->records) record.tracking.cancel();
    for (auto& [identity, live] : _state->live) {
        for (auto& task : live.tasks) {
            if (task) task->cancel();
        }
    }
    _state->tooltipTimer.cancel();
}

std::shared_ptr<ViewGraph> ViewGraph::make(View root, Size size, std::shared_ptr<ZqWindow> window) {
    auto graph = std::shared_ptr<ViewGraph>(new ViewGraph());
    graph->_state->self = graph;
    std::weak_ptr<ViewGraph> weak = graph;
    graph->_state->rootEnvironment = EnvironmentValues().with<WithCurrentWindowKey>(
        WithCurrentWindowAction{[weak](const WithCurrentWindowAction::Body& body) {
            if (!body) return;
            const auto live = weak.lock();
            body(live ? live->window() : nullptr);
        }});
    graph->_state->rootView = std::move(root);
    graph->_state->size = size;
    graph->_state->window = std::move(window);
    graph->_state->clipboard = makeMemoryClipboard();
    graph->update();
    return graph;
}

const Node& ViewGraph::root() const { return *_state->root; }

std::vector<const Layer*> ViewGraph::layers() const {
    std::vector<const Layer*> result;
    for (const auto& layer : _state->layers) result.push_back(&layer->layer);
    return result;
}

std::optional<Tooltip> ViewGraph::tooltip() const { return _state->tooltip; }
Size ViewGraph::size() const { return _state->size; }

void ViewGraph::setWindow(std::shared_ptr<ZqWindow> window) { _state->window = std::move(window); }

void ViewGraph::setClipboard(std::shared_ptr<Clipboard> clipboard) {
    _state->clipboard = clipboard ? std::move(clipboard) : makeMemoryClipboard();
}
const std::shared_ptr<Clipboard>& ViewGraph::clipboard() const { return _state->clipboard; }
std::shared_ptr<ZqWindow> ViewGraph::window() const { return _state->window; }

void ViewGraph::setSize(Size size) {
    if (size == _state->size) return;
    _state->size = size;
    _state->requestLayout();
}

bool ViewGraph::needsUpdate() const { return _state->updateQueued || !_state->dirty.empty(); }
std::uint64_t ViewGraph::generation() const { return _state->generation; }
void ViewGraph::setChangeHandler(std::function<void()> handler) { _state->changeHandler = std::move(handler); }

void ViewGraph::update() {
    GraphState& graph = *_state;
    if (graph.updating) {
        graph.scheduleUpdate();
        return;
    }
    graph.updating = true;
    graph.updateQueued = false;
    graph.evaluatedThisPass.clear();
    if (!graph.root)
        buildRoot(graph);
    else
        reevaluateDirty(graph);
    presentation::sync(graph);
    layoutAll(graph);
    routing::syncFocus(graph);
    lifecycle::run(graph);
    graph.touched.reset();
    graph.unindexed.clear();
    evaluation::markCovered(graph, graph.walkChanges);
    graph.layoutNeeded = false;
    ++graph.generation;
    graph.updating = false;
    // Actions may change state again; that schedules the next update.
    auto actions = std::move(graph.pendingActions);
    graph.pendingActions.clear();
    for (auto& action : actions) action();
    if (graph.changeHandler) graph.changeHandler();
}

void ViewGraph::mouseDown(const MouseEvent& event) { routing::mouseDown(*_state, event); }
void ViewGraph::mouseDragged(const MouseEvent& event) { routing::mouseDragged(*_state, event); }
void ViewGraph::mouseUp(const MouseEvent& event) { routing::mouseUp(*_state, event); }
void ViewGraph::mouseMoved(Point location) { routing::mouseMoved(*_state, location); }
void ViewGraph::mouseExited() { routing::mouseExited(*_state); }
void ViewGraph::scrollWheel(const ScrollEvent& event) { routing::scrollWheel(*_state, event); }
bool ViewGraph::keyDown(const KeyEvent& event) { return routing::keyDown(*_state, event); }
void ViewGraph::textInput(const std::string& text) { routing::textInput(*_state, text); }
bool ViewGraph::sendCommand(const std::string& selector) { return routing::sendCommand(*_state, selector); }
std::optional<Identity> ViewGraph::focusedIdentity() const { return _state->focused; }
void ViewGraph::focus(std::optional<Identity> identity) { routing::moveFocus(*_state, identity); }

bool ViewGraph::dismissTopLayer() {
    if (_state->layers.empty()) return false;
    presentation::dismiss(*_state, _state->layers.size() - 1);
    return true;
}

}  // namespace zentra
