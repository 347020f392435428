#pragma once

// Vexcal, the asynchronous-sequence algorithms. Part of the project's runtime: its timing
// runs on the runtime's continuous clock, which tests move with runtime::advance().
#include "platform/runtime/Debounce.h"
