/*
 * Runs the deterministic runtime until it is at rest: it drains queued work, then moves the
 * virtual clock to each next timer in turn, noting when the shown generation last moved. It
 * answers a reason only when the wait or timer limits run out first.
 */
#include "host/Settle.h"

#include <cstdio>

namespace host {
namespace {

std::string seconds(runtime::Duration duration) {
    char text[32];
    // %g drops trailing zeros, so 120 s prints as "120s" and 2.5 s as "2.5s".
    std::snprintf(text, sizeof text, "%gs", std::chrono::duration<double>(duration).count());
    return text;
}

}  // namespace

std::optional<std::string> settle(const SettleLimits& limits, const ShownGeneration& shown) {
    const runtime::Instant start = runtime::now();
    std::size_t fired = 0;
    runtime::runUntilIdle();
    runtime::Instant lastChange = runtime::now();
    std::uint64_t lastShown = shown ? shown() : 0;
    while (auto next = runtime::nextTimerDeadline()) {
        // Given `shown`, a timer due more than quietPeriod after the last change ends settling
        // unfired: with a change at 1 s and a timer at 5 s, it stops.
        if (shown && *next > lastChange + limits.quietPeriod) return std::nullopt;
        if (*next - start > limits.longestWait || fired >= limits.mostTimers) {
            return "the pane did not settle: after " + seconds(runtime::now() - start) + " of virtual time and " +
                   std::to_string(fired) + " timers, a timer is still due at " + seconds(*next) +
                   (shown ? " (what is shown keeps changing)" : " (something keeps scheduling work)");
        }
        ++fired;
        // Clamped at zero, so an overdue timer never moves the clock backward.
        runtime::advance(std::max(*next - runtime::now(), runtime::Duration::zero()));
        if (!shown) {
            lastChange = runtime::now();
        } else if (std::uint64_t generation = shown(); generation != lastShown) {
            lastShown = generation;
            lastChange = runtime::now();
        }
    }
    return std::nullopt;
}

}  // namespace host
