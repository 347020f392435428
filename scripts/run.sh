#!/usr/bin/env bash
# Builds the host program and starts the pane on the default scenario.
# Arguments go to displays-pane, e.g. `scripts/run.sh --help`.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPANE_BUILD_TESTS=OFF -DPANE_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target displays-pane
exec "$build/host/displays-pane" "$@"
