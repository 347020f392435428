#pragma once

#include "platform/zentra/core/GraphState.h"

// After each update: views that appeared run their appear actions and start their tasks,
// views that went away run their disappear actions, cancel their tasks and lose their state,
// and preference handlers see the values reported under them. The actions are queued on the
// graph and run once the update is complete. Toolkit-internal; main actor only.
namespace zentra::lifecycle {

void run(GraphState& graph);

}  // namespace zentra::lifecycle
