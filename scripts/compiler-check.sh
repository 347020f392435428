#!/usr/bin/env bash
# Compiles a build's translation units with clang++ -fsyntax-only: scripts/fuzz.sh builds with
# clang, the test build with g++, and an error only clang reports must still fail the tests.
# The units and their flags come from BUILD/compile_commands.json, less the sanitizer, output
# and -Werror flags (the g++ build holds the warnings; clang's errors fail the check). Given
# targets, only the units those targets are built from are checked.
# Usage: scripts/clang-check.sh BUILD [target...]   (CLANG_CHECK_JOBS: units at a time, default nproc)
set -euo pipefail
build=${1:?usage: clang-check.sh BUILD [target...]}
shift
clang=${CLANGXX:-clang++}
command -v "$clang" >/dev/null || { echo "clang-check: $clang is not installed (scripts/setup.sh installs it)" >&2; exit 1; }
[ -f "$build/compile_commands.json" ] || { echo "clang-check: no $build/compile_commands.json" >&2; exit 1; }
list=$(mktemp "${TMPDIR:-/tmp}/clang-check-XXXXXX")
trap 'rm -f "$list"' EXIT
wanted=
if [ $# -gt 0 ]; then
  wanted=$(mktemp "${TMPDIR:-/tmp}/clang-check-wanted-XXXXXX")
  trap 'rm -f "$list" "$wanted"' EXIT
  ninja -C "$build" -t commands "$@" >"$wanted"
fi

# One line per unit: the folder to run in, then the command's words, each quoted for the shell.
python3 - "$build/compile_commands.json" "$clang" "$wanted" >"$list" <<'PY'
import json, os, shlex, sys
commands, clang, wanted = sys.argv[1:4]
outputs = None
if wanted:
    outputs = set()
    for line in open(wanted):
        words = line.split()
        if "-o" in words and "-c" in words:
            outputs.add(words[words.index("-o") + 1])
for entry in json.load(open(commands)):
    words = entry.get("arguments") or shlex.split(entry["command"])
    if outputs is not None:
        output = words[words.index("-o") + 1] if "-o" in words else entry.get("output")
        if output not in outputs:
            continue
    out, skip = [clang, "-fsyntax-only", "-w"], False
    for word in words[1:]:
        if skip:
            skip = False
            continue
        if word in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if word in ("-c", "-Werror", "-MD", "-MMD") or word.startswith(("-fsanitize", "-fno-sanitize")):
            continue
        out.append(word)
    print(shlex.quote(entry["directory"]) + " " + " ".join(shlex.quote(w) for w in out))
PY
jobs=${CLANG_CHECK_JOBS:-$(nproc)}
echo "clang-check: $(wc -l <"$list") units, $jobs at a time"
[ -s "$list" ] || { echo "clang-check: no unit to check" >&2; exit 1; }
# Each unit prints its errors; the check fails when any unit does.
xargs -a "$list" -d '\n' -P "$jobs" -n 1 sh -c 'eval "set -- $1"; dir=$1; shift; cd "$dir" && "$@"' sh
