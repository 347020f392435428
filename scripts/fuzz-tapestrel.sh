#!/usr/bin/env bash
# Fuzzes the picture decoding behind Tapestrel with clang's libFuzzer, starting from the
# default scenario's pictures. Findings land in build/fuzz/findings; the corpus grows in
# build/fuzz/corpus. The ordinary build runs the same target under a deterministic driver
# (ctest -L fuzz); this script is for longer runs by hand.
# Usage: scripts/fuzz-tapestrel.sh [seconds]   (default: 60)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
bash scripts/setup.sh
build=build/fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPANE_SANITIZE=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTAPESTREL_LIBFUZZER=ON \
  -DPANE_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target tapestrel_decode_libfuzzer
mkdir -p "$build/corpus" "$build/findings"
cp -n scenarios/default-root/System/Library/Servira/* \
  scenarios/default-root/var/db/Wallpapers/*/Wallpaper.png "$build/corpus/"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
exec "$build/tests/Tapestrel/tapestrel_decode_libfuzzer" -max_total_time="$seconds" -max_len=262144 -rss_limit_mb=4096 \
  -artifact_prefix="$build/findings/" "$build/corpus"
