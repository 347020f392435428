#pragma once

// The runtime: executors, tasks, sleeps, hops, global actors, streams and the main queue.
#include "platform/runtime/Async.h"
#include "platform/runtime/AsyncStream.h"
#include "platform/runtime/CancellationError.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/GlobalActor.h"
#include "platform/runtime/Hop.h"
#include "platform/runtime/MainQueue.h"
#include "platform/runtime/ResetScopedInstance.h"
#include "platform/runtime/Sleep.h"
#include "platform/runtime/Task.h"
