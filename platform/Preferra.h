#pragma once

// The settings application's pane contract: the event-descriptor object an open parameter
// arrives in, the descriptor reads of the core services, and the host protocol.
#include "platform/preferra/Preferra.h"
