#!/usr/bin/env bash
# Fuzzes the project's input formats with clang's libFuzzer, every project library
# instrumented: the picture decoding, the property-list decoder, the scenario loader, the
# script parser, the open-parameter bytes of deep links, colour-profile files and preset
# files. Each target starts from the seeds its CMake rule names (project files, or files
# the project's own generators write) and runs for the given time; the corpus grows in build/fuzz/corpus/TARGET, findings land
# in build/fuzz/findings/TARGET. The ordinary build runs the same targets briefly under a
# deterministic driver (ctest -L fuzz).
# A unit slower than FUZZ_UNIT_SECONDS (default 5) is a finding like a crash: the run fails
# and the unit lands in the findings as timeout-*.
# Usage: scripts/fuzz.sh [seconds per target] [target...]   (default: 600, all seven)
# Extra libFuzzer flags come from FUZZ_FLAGS (e.g. FUZZ_FLAGS="-jobs=1 -workers=1").
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift || true
all_targets=(tapestrel_decode_fuzz plist_decode_fuzz sim_scenario_fuzz host_script_fuzz shell_open_parameter_fuzz
             pigmentor_profile_fuzz presets_file_fuzz)
[ $# -gt 0 ] && targets=("$@") || targets=("${all_targets[@]}")

bash scripts/setup.sh
build=$PWD/build/fuzz

# LittleCMS from the Debian source package of the installed version, built once with the
# fuzzer's instrumentation, so that the colour-profile target sees the library's edges. apt
# reads its own source list for this (the system's lists are left as they are). Without a
# network the target links the shared library and sees only the project's own checks.
lcms_static=
lcms_include=
build_lcms() {
  local dir=$build/lcms2 version
  version=$(dpkg-query -W -f='${Version}' liblcms2-2 2>/dev/null) || return 1
  if [ ! -f "$dir/$version/liblcms2-fuzz.a" ]; then
    rm -rf "$dir/$version" && mkdir -p "$dir/$version/apt/parts" "$dir/$version/apt/lists/partial" \
      "$dir/$version/apt/cache/archives/partial"
    local suite
    for suite in "debian bookworm bookworm-updates" "debian-security bookworm-security"; do
      set -- $suite
      printf 'Types: deb-src\nURIs: http://deb.debian.org/%s\nSuites: %s\nComponents: main\nSigned-By: %s\n\n' \
        "$1" "${*:2}" /usr/share/keyrings/debian-archive-keyring.gpg
    done >"$dir/$version/apt/parts/lcms2-source.sources"
    local apt=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$dir/$version/apt/parts"
               -o "Dir::State::Lists=$dir/$version/apt/lists" -o "Dir::Cache=$dir/$version/apt/cache"
               -o Debug::NoLocking=1)
    (cd "$dir/$version" && apt-get "${apt[@]}" -qq update && \
      apt-get "${apt[@]}" -qq source --download-only "lcms2=$version" && \
      dpkg-source --no-check -x ./*.dsc source) >/dev/null 2>&1 || return 1
    local objects=() file
    for file in "$dir/$version"/source/src/*.c; do
      clang -c -O1 -g -fsanitize=address,fuzzer-no-link -I"$dir/$version/source/include" "$file" \
        -o "${file%.c}.o" || return 1
      objects+=("${file%.c}.o")
    done
    ar rcs "$dir/$version/liblcms2-fuzz.a" "${objects[@]}"
  fi
  lcms_static=$dir/$version/liblcms2-fuzz.a
  lcms_include=$dir/$version/source/include
}
if [[ " ${targets[*]} " == *" pigmentor_profile_fuzz "* ]]; then
  build_lcms || echo "fuzz: no instrumented LittleCMS (source package not fetched); the shared one is used" >&2
fi

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPANE_SANITIZE=ON -DPANE_LIBFUZZER=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DPANE_BUILD_BENCH=OFF \
  -DPANE_LCMS2_STATIC="$lcms_static" -DPANE_LCMS2_INCLUDE="$lcms_include" >/dev/null
cmake --build "$build" -j "${FUZZ_BUILD_JOBS:-3}" --target "${targets[@]}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/support/lsan.supp}
status=0
for target in "${targets[@]}"; do
  manifest="$build/fuzz-targets/$target"
  program=$(head -n 1 "$manifest")
  corpus="$build/corpus/$target"
  findings="$build/findings/$target"
  mkdir -p "$corpus" "$findings"
  # Seeds are copied into the corpus; a folder of seeds gives its files.
  tail -n +2 "$manifest" | while IFS= read -r seed; do
    [ -n "$seed" ] || continue
    if [ -d "$seed" ]; then
      find "$seed" -maxdepth 1 -type f -exec cp -n {} "$corpus/" \;
    else
      cp -n "$seed" "$corpus/"
    fi
  done
  # libFuzzer's -jobs writes fuzz-N.log files into the current folder: one per target.
  work="$build/work/$target"
  rm -rf "$work"
  mkdir -p "$work"
  echo "fuzz: $target for ${seconds}s"
  # shellcheck disable=SC2086
  if ! (cd "$work" && "$program" -max_total_time="$seconds" -max_len=262144 -rss_limit_mb=2048 -timeout="${FUZZ_UNIT_SECONDS:-5}" \
      -print_final_stats=1 -artifact_prefix="$findings/" ${FUZZ_FLAGS:-} "$corpus" 2>"$work/main.log"); then
    echo "fuzz: $target found a problem; see $work and $findings" >&2
    status=1
  fi
  cat "$work"/*.log | grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb|DONE|ERROR|SUMMARY" | tail -n 6 || true
done
exit $status
