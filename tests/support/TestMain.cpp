#include "platform/runtime/Executor.h"

#include <gtest/gtest.h>

// Every test binary runs the runtime in deterministic mode: one thread, virtual time.
int main(int argc, char** argv) {
    runtime::reset(runtime::Mode::deterministic);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
