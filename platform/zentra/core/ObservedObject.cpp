#include "platform/zentra/core/ObservedObject.h"

#include "platform/zentra/core/GraphState.h"

namespace zentra {

void observeObject(confluxa::ObservableObject& object) {
    EvalContext* context = currentEvalContext();
    if (context == nullptr || context->graph == nullptr) return;
    GraphState& graph = *context->graph;
    const Identity identity = context->identity;
    auto weak = graph.self;
    const auto record = graph.records.find(identity);
    if (record == graph.records.end()) {
        // Delivered at once, before the store: marking is all it does, so the new value is
        // read by the evaluation on a later turn.
        graph.subscriptions[identity].push_back(object.objectWillChange().sink([weak, identity] {
            if (auto strong = weak.lock()) strong->state().markDirty(identity);
        }));
        return;
    }
    // One subscription of the graph for each object, however many of its views observe it:
    // a signal costs one delivery, not one for each view, and a view evaluated again gives
    // back no subscription of its own.
    const void* key = &object;
    auto& observers = graph.objectObservers[key];
    const auto lifetime = object.objectWillChange().lifetime();
    if (observers.publisher.expired() || observers.publisher.owner_before(lifetime) ||
        lifetime.owner_before(observers.publisher)) {
        observers = {};
        observers.publisher = lifetime;
        observers.subscription = object.objectWillChange().sink([weak, key] {
            if (auto strong = weak.lock()) strong->state().objectWillChange(key);
        });
    }
    observers.views.insert_or_assign(identity, record->second.evaluation);
    // Views that went away are forgotten now and then, so an object that never signals
    // holds only a few of them.
    if (observers.views.size() > 2 * observers.prunedSize + 64) {
        std::erase_if(observers.views, [&](const auto& entry) {
            const auto viewRecord = graph.records.find(entry.first);
            return viewRecord == graph.records.end() || viewRecord->second.evaluation != entry.second;
        });
        observers.prunedSize = observers.views.size();
    }
}

}  // namespace zentra
