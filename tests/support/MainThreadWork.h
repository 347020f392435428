#pragma once

#include "platform/runtime/Executor.h"

#include <chrono>
#include <functional>

namespace testsupport {

// In the threaded runtime, with the calling thread adopted as main: runs main's work here
// until `done` holds; false if it still does not after a minute.
inline bool runMainUntil(const std::function<bool()>& done) {
    using namespace std::chrono_literals;
    const auto giveUp = std::chrono::steady_clock::now() + 60s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        runtime::waitForMainWork(10ms);
        runtime::drainMain();
    }
    return true;
}

}  // namespace testsupport
