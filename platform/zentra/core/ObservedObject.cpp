#include "platform/zentra/core/ObservedObject.h"

#include "platform/zentra/core/GraphState.h"

namespace zentra {

void observeObject(confluxa::ObservableObject& object) {
    EvalContext* context = currentEvalContext();
    if (context == nullptr || context->graph == nullptr) return;
    GraphState& graph = *context->graph;
    const Identity identity = context->identity;
    auto weak = graph.self;
    // Delivered at once, before the store: marking is all it does, so the new value is read
    // by the evaluation on a later turn.
    graph.subscriptions[identity].push_back(object.objectWillChange().sink([weak, identity] {
        if (auto strong = weak.lock()) strong->state().markDirty(identity);
    }));
}

}  // namespace zentra
