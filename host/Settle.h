#pragma once

#include "platform/runtime/Executor.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace host {

// How far settling may go before it gives up.
struct SettleLimits {
    runtime::Duration longestWait = std::chrono::seconds(120);  // of virtual time
    std::size_t mostTimers = 100000;
};

// Runs the deterministic runtime until nothing is left to do: queued work until idle, then
// the clock straight to the next pending timer (a debounce, a delayed sheet, a countdown
// tick), again and again until no timer waits. Returns why it gave up when timers keep
// coming past the limits. Driver (main) thread, deterministic runtime only.
std::optional<std::string> settle(const SettleLimits& limits = {});

}  // namespace host
