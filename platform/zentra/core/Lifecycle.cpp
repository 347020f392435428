#include "platform/zentra/core/Lifecycle.h"

#include "platform/zentra/core/Evaluate.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <unordered_set>

namespace zentra::lifecycle {

namespace {

struct Reported {
    std::any value;
    std::function<void(std::any&, const std::any&)> reduce;
};

// The value of `key` reported inside `node`: its own when it sets one, else its children's
// in tree order, each later one reduced into the first. Subtrees that set no preference
// are passed by.
std::optional<Reported> reported(const Node& node, std::type_index key) {
    const auto& preferences = node.behaviors->attrs().preferences;
    for (auto it = preferences.rbegin(); it != preferences.rend(); ++it) {
        if (it->key == key) return Reported{it->value, it->reduce};
    }
    std::optional<Reported> result;
    for (const auto& child : node.children) {
        if (!child->holdsPreference) continue;
        auto value = reported(*child, key);
        if (!value) continue;
        if (!result)
            result = std::move(value);
        else
            result->reduce(result->value, value->value);
    }
    return result;
}

bool hasLifecycle(const detail::Attributes& attrs) {
    return !attrs.onAppear.empty() || !attrs.onDisappear.empty() || !attrs.tasks.empty() ||
           !attrs.preferenceHandlers.empty();
}

void startTask(LiveRecord& live, std::size_t i, const detail::TaskSpec& spec) {
    if (live.tasks.size() <= i) {
        live.tasks.resize(i + 1);
        live.taskIds.resize(i + 1);
    }
    auto body = spec.body;
    live.tasks[i] = runtime::Task<>::onMain([body] { return body(); });
    live.taskIds[i] = spec.restartId;
}

template <class Map>
void dropGone(Map& map, const std::unordered_map<Identity, Node*>& index) {
    for (auto it = map.begin(); it != map.end();) {
        if (!index.contains(it->first))
            it = map.erase(it);
        else
            ++it;
    }
}

// Drops the live records `gone` picks, in the records' order: their disappear actions are
// queued on `disappear` and their tasks cancelled.
template <class Gone>
void dropLive(GraphState& graph, const Gone& gone, std::vector<std::function<void()>>& disappear) {
    for (auto it = graph.live.begin(); it != graph.live.end();) {
        if (!gone(it->first)) {
            ++it;
            continue;
        }
        for (auto& action : it->second.onDisappear) disappear.push_back(action);
        for (auto& task : it->second.tasks) {
            if (task) task->cancel();
        }
        it = graph.live.erase(it);
    }
}

// Drops what was kept for identities no longer shown: their disappear actions (queued on
// `disappear`), tasks, observation, state and bookkeeping.
void dropGoneIdentities(GraphState& graph, std::vector<std::function<void()>>& disappear) {
    const auto gone = [&](Identity identity) { return !graph.index.contains(identity); };
    if (graph.touched) {
        // Every identity kept for was shown at the last run, so those gone since are among
        // those the index lost.
        std::unordered_set<Identity> lost;
        for (Identity identity : graph.unindexed) {
            if (gone(identity)) lost.insert(identity);
        }
        if (lost.empty()) return;
        const auto isLost = [&](Identity identity) { return lost.contains(identity); };
        const auto isLive = [&](Identity identity) { return graph.live.contains(identity); };
        if (std::any_of(lost.begin(), lost.end(), isLive)) dropLive(graph, isLost, disappear);
        for (Identity identity : lost) {
            if (auto record = graph.records.find(identity); record != graph.records.end()) {
                record->second.tracking.cancel();
                graph.records.erase(record);
            }
            graph.stateSlots.erase(identity);
            graph.subscriptions.erase(identity);
            graph.scrollOffsets.erase(identity);
            graph.geometryBuilds.erase(identity);
            auto request = graph.requests.lower_bound({identity.value, std::numeric_limits<int>::min()});
            while (request != graph.requests.end() && request->first.first == identity.value)
                request = graph.requests.erase(request);
        }
        return;
    }
    dropLive(graph, gone, disappear);
    for (auto it = graph.records.begin(); it != graph.records.end();) {
        if (!gone(it->first)) {
            ++it;
            continue;
        }
        it->second.tracking.cancel();
        it = graph.records.erase(it);
    }
    dropGone(graph.stateSlots, graph.index);
    dropGone(graph.subscriptions, graph.index);
    std::erase_if(graph.objectObservers, [](const auto& entry) { return entry.second.publisher.expired(); });
    dropGone(graph.scrollOffsets, graph.index);
    dropGone(graph.geometryBuilds, graph.index);
    for (auto it = graph.requests.begin(); it != graph.requests.end();) {
        if (gone(Identity{it->first.first}))
            it = graph.requests.erase(it);
        else
            ++it;
    }
}

}  // namespace

void run(GraphState& graph) {
    evaluation::reindex(graph);
    std::vector<std::function<void()>> disappear, appear, preferences;

    // Gone: disappear actions, tasks cancelled, state and bookkeeping dropped.
    dropGoneIdentities(graph, disappear);
    if (graph.focused && !graph.index.contains(*graph.focused)) graph.focused.reset();
    if (graph.pressed && !graph.index.contains(*graph.pressed)) graph.pressed.reset();
    if (graph.editing && !graph.index.contains(graph.editing->field)) graph.editing.reset();
    if (graph.typedTime && !graph.index.contains(graph.typedTime->picker)) {
        // The picker went with the time typed into it (its sheet closed): the focus left it.
        graph.pendingActions.push_back([typed = *graph.typedTime] { typed.binding.set(typed.time); });
        graph.typedTime.reset();
    }
    std::erase_if(graph.hoverChain, [&](Identity id) { return !graph.index.contains(id); });

    // New and still here, parents before children.
    auto visit = [&](Node& node) {
        const auto& attrs = node.behaviors->attrs();
        if (!hasLifecycle(attrs) && !graph.live.contains(node.identity)) return;
        LiveRecord& live = graph.live[node.identity];
        live.onDisappear = attrs.onDisappear;
        if (!live.seen) {
            live.seen = true;
            for (const auto& action : attrs.onAppear) appear.push_back(action);
            for (std::size_t i = 0; i < attrs.tasks.size(); ++i) {
                appear.push_back([weak = graph.self, id = node.identity, i, spec = attrs.tasks[i]] {
                    auto strong = weak.lock();
                    if (!strong) return;
                    auto found = strong->state().live.find(id);
                    if (found != strong->state().live.end()) startTask(found->second, i, spec);
                });
            }
        } else {
            for (std::size_t i = 0; i < attrs.tasks.size(); ++i) {
                const auto& spec = attrs.tasks[i];
                if (spec.restartId && i < live.taskIds.size() && live.taskIds[i] != spec.restartId) {
                    if (live.tasks[i]) live.tasks[i]->cancel();
                    startTask(live, i, spec);
                }
            }
        }
        const auto& handlers = attrs.preferenceHandlers;
        if (live.deliveredPreferences.size() != handlers.size()) {
            live.deliveredPreferences.clear();
            for (const auto& handler : handlers) live.deliveredPreferences.push_back(handler.defaultValue);
        }
        for (std::size_t i = 0; i < handlers.size(); ++i) {
            const auto& handler = handlers[i];
            auto value = reported(node, handler.key);
            std::any current = value ? value->value : handler.defaultValue;
            if (handler.equal(live.deliveredPreferences[i], current)) continue;
            live.deliveredPreferences[i] = current;
            preferences.push_back([action = handler.action, current] { action(current); });
        }
    };
    // Only what changed, and what holds it (for the values reported under it), can have
    // appeared or report anew; the rest was looked at when it last changed.
    evaluation::forEachTouchedNode(graph, visit);

    auto& pending = graph.pendingActions;
    // Change actions were queued during evaluation; they run after the lifecycle's.
    std::vector<std::function<void()>> changes = std::move(pending);
    pending.clear();
    for (auto* list : {&disappear, &appear, &changes, &preferences}) {
        for (auto& action : *list) pending.push_back(std::move(action));
    }
}

}  // namespace zentra::lifecycle
