#!/usr/bin/env bash
# Compiles a build's translation units, syntax only, with the other compiler of the two the
# project's scripts use: scripts/fuzz.sh and the test build use clang++, scripts/run.sh and
# the optimised builds g++. An error only the other compiler reports must still fail the tests.
# The units and their flags come from BUILD/compile_commands.json, less the sanitizer, output
# and -Werror flags (the build's own compiler holds the warnings; the other's errors fail the
# check). Given targets, only the units those targets are built from are checked.
# Usage: scripts/compiler-check.sh BUILD [target...]
#   CHECK_CXX: the compiler (default g++); CHECK_JOBS: units at a time (default nproc)
set -euo pipefail
build=${1:?usage: compiler-check.sh BUILD [target...]}
shift
compiler=${CHECK_CXX:-g++}
command -v "$compiler" >/dev/null || { echo "compiler-check: $compiler is not installed (scripts/setup.sh installs it)" >&2; exit 1; }
[ -f "$build/compile_commands.json" ] || { echo "compiler-check: no $build/compile_commands.json" >&2; exit 1; }
list=$(mktemp "${TMPDIR:-/tmp}/compiler-check-XXXXXX")
trap 'rm -f "$list"' EXIT
wanted=
if [ $# -gt 0 ]; then
  wanted=$(mktemp "${TMPDIR:-/tmp}/compiler-check-wanted-XXXXXX")
  trap 'rm -f "$list" "$wanted"' EXIT
  ninja -C "$build" -t commands "$@" >"$wanted"
fi

# One line per unit: the folder to run in, then the command's words, each quoted for the shell.
python3 - "$build/compile_commands.json" "$compiler" "$wanted" >"$list" <<'PY'
import json, os, shlex, sys
commands, compiler, wanted = sys.argv[1:4]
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
    out, skip = [compiler, "-fsyntax-only", "-w"], False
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
jobs=${CHECK_JOBS:-$(nproc)}
echo "compiler-check: $compiler, $(wc -l <"$list") units, $jobs at a time"
[ -s "$list" ] || { echo "compiler-check: $compiler, no unit to check" >&2; exit 1; }
# Each unit prints its errors; the check fails when any unit does.
xargs -a "$list" -d '\n' -P "$jobs" -n 1 sh -c 'eval "set -- $1"; dir=$1; shift; cd "$dir" && "$@"' sh
