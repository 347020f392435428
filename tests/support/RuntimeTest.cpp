/*
 * Resets the deterministic runtime before and after every test.
 */
#include "tests/support/RuntimeTest.h"

void RuntimeTest::SetUp() { runtime::reset(runtime::Mode::deterministic); }

void RuntimeTest::TearDown() {
    // Runs queued work before the reset discards the rest.
    runtime::runUntilIdle();
    runtime::reset(runtime::Mode::deterministic);
}
