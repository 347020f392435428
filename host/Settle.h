#pragma once

#include "platform/runtime/Executor.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace host {

// How far settling may go before it gives up, and how long a quiet spell ends it.
struct SettleLimits {
    runtime::Duration longestWait = std::chrono::seconds(120);  // of virtual time
    std::size_t mostTimers = 100000;
    // With a view of what is shown: settled once no change came for this long. Longer than
    // any delay that leads to a change (a debounce, a delayed sheet, a countdown tick),
    // shorter than periodic work that changes nothing shown (a picture captured every 5 s).
    runtime::Duration quietPeriod = std::chrono::seconds(3);
};

// A counter that moves whenever what is shown changes (a view graph's generation).
using ShownGeneration = std::function<std::uint64_t()>;

// Runs the deterministic runtime until it has settled: queued work until idle, then the clock
// straight to the next pending timer (a debounce, a delayed sheet, a countdown tick), again
// and again. It stops when no timer waits, or, given `shown`, when the next timer lies beyond
// the quiet period after the last change of what is shown (or after the start), so that
// periodic work that changes nothing does not hold it up. Without `shown` every timer counts
// as a change. Returns why it gave up when changes keep coming past the limits. Driver
// (main) thread, deterministic runtime only.
std::optional<std::string> settle(const SettleLimits& limits = {}, const ShownGeneration& shown = {});

}  // namespace host
