#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test.
# Extra arguments go to ctest, e.g. `scripts/test.sh -L runtime`.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=build/test
# Benchmarks measure only in Release builds (README); the test build compiles them too and
# runs each row once, briefly, under the label "bench", so that a row that fails fails the run.
# clang++ compiles the sanitized build about twice as fast as g++; g++ checks the pane's own
# units all the same (tests/CMakeLists.txt). A build folder configured with another compiler
# is configured afresh.
if [ -f "$build/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++$' "$build/CMakeCache.txt"; then
  rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  -DPANE_SANITIZE=ON -DPANE_WARNINGS_AS_ERRORS=ON -DPANE_BUILD_BENCH=ON >/dev/null
cmake --build "$build"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# No test reads or writes the user's preference store: the run gets a data home of its own
# (and the harness gives each test a home of its own within the run, tests/support).
data_home=$(mktemp -d "${TMPDIR:-/tmp}/pane-test-data-XXXXXX")
trap 'rm -rf "$data_home"' EXIT
export XDG_DATA_HOME="$data_home"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@"
