#pragma once

#include "platform/runtime/Executor.h"

#include <cassert>

namespace notara::detail {

// Observed state belongs to the main actor; a touch from elsewhere is a bug in the caller,
// caught in debug builds only because the check sits on every observed read.
inline void assertOnMain() { assert(runtime::isOnMain() && "observed state is main-actor only"); }

}  // namespace notara::detail
