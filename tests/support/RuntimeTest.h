#pragma once

#include "platform/runtime/Executor.h"

#include <gtest/gtest.h>

// Base fixture for tests that use the runtime: every test starts a fresh deterministic
// runtime (one driver thread, virtual clock at zero) and drops whatever work is left at
// the end, so no test sees another's tasks or timers.
class RuntimeTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static std::size_t runUntilIdle() { return runtime::runUntilIdle(); }
    static void advance(runtime::Duration by) { runtime::advance(by); }
};
