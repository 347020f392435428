#include "tests/support/TestDataHome.h"

#include "platform/runtime/Executor.h"

#include <gtest/gtest.h>

// The leak checker's one list of excused allocations, for every test binary (the hook
// lives here because this object is always linked):
// - Fontconfig, Pango, GLib, HarfBuzz and Cairo keep caches for the life of the process by
//   design, which would be reported at exit;
// - the HEVC encoder behind libheif keeps a few small blocks when a test writes HEIC files.
//   Only the encoder is excused; the decoders the product uses are still checked.
#if defined(PANE_ADDRESS_SANITIZER)
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\nleak:libpango\nleak:libglib\nleak:libgobject\nleak:libharfbuzz\n"
           "leak:libcairo\nleak:libx265.so\n";
}
#endif

// Every test binary runs the runtime in deterministic mode: one thread, virtual time. Every
// test has a home and data home of its own (TestDataHome.h), never the user's.
int main(int argc, char** argv) {
    runtime::reset(runtime::Mode::deterministic);
    ::testing::InitGoogleTest(&argc, argv);
    testsupport::installTestDataHomes();
    return RUN_ALL_TESTS();
}
