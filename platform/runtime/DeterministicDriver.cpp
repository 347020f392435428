#include "platform/runtime/ExecutorParts.h"

#include <cassert>

// The deterministic driver: in deterministic mode one thread (the test's) runs every
// executor's work, in a fixed order, and moves the virtual clock.
namespace runtime {
namespace detail {
namespace {

// Round-robin position over the non-main executors.
std::size_t gNextQueueIndex = 0;

}  // namespace

bool runOneDeterministic(bool withinTurn) {
    Job job;
    if (withinTurn && mainImpl().nextStartsTurn()) return false;
    if (mainImpl().take(job, /*includeLow=*/false)) {
        runJob(&mainExecutor(), job);
        return true;
    }
    std::vector<QueuedExecutor*> others{&concurrentImpl()};
    auto serials = liveSerialExecutors();
    for (auto& serial : serials) others.push_back(serial.get());
    for (std::size_t i = 0; i < others.size(); ++i) {
        auto* executor = others[(gNextQueueIndex + i) % others.size()];
        if (executor->takeQueued(job)) {
            gNextQueueIndex = (gNextQueueIndex + i + 1) % others.size();
            runJob(executor, job);
            return true;
        }
    }
    if (mainImpl().take(job, /*includeLow=*/true)) {
        runJob(&mainExecutor(), job);
        return true;
    }
    return false;
}

void resetDriverTurn() { gNextQueueIndex = 0; }

namespace {

// Runs work until none is left or, once `ran` counts any, main's next job starts a turn:
// true when it stopped there.
bool runWithinTurn(std::size_t& ran) {
    while (runOneDeterministic(ran > 0)) ++ran;
    return ran > 0 && mainImpl().nextStartsTurn();
}

}  // namespace
}  // namespace detail

std::size_t runUntilIdle() {
    assert(mode() == Mode::deterministic);
    std::size_t count = 0;
    while (detail::runOneDeterministic()) ++count;
    return count;
}

void advance(Duration by) {
    assert(mode() == Mode::deterministic);
    auto clock = detail::timers();
    const Instant target = clock->now() + by;
    runUntilIdle();
    while (clock->fireNextDue(target)) runUntilIdle();
    clock->setVirtualNow(target);
    runUntilIdle();
}

std::optional<Instant> nextTimerDeadline() { return detail::timers()->nextDeadline(); }

std::size_t runTurn() {
    assert(mode() == Mode::deterministic);
    std::size_t ran = 0;
    detail::runWithinTurn(ran);
    return ran;
}

bool advanceTurn(Duration by) {
    assert(mode() == Mode::deterministic);
    auto clock = detail::timers();
    const Instant target = clock->now() + by;
    std::size_t ran = 0;
    if (detail::runWithinTurn(ran)) return false;
    while (clock->fireNextDue(target)) {
        if (detail::runWithinTurn(ran)) return false;
    }
    clock->setVirtualNow(target);
    return !detail::runWithinTurn(ran);
}

bool nextTurnQueued() { return detail::mainImpl().nextStartsTurn(); }

}  // namespace runtime
