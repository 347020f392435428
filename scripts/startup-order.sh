#!/bin/sh
# Writes host/startup-order.txt: the functions of displays-pane that a start-up runs (the
# default and eight-display scenarios, each to its first snapshot), one symbol a line. A
# Release build links them next to each other, so that starting touches fewer pages of
# the program. Run it on a Release build after changes that move much start-up code:
#   scripts/startup-order.sh build/bench
# Needs valgrind. Symbols a later change renames or removes are skipped by the linker.
set -eu
build=${1:?usage: scripts/startup-order.sh RELEASE_BUILD_DIR}
root=$(cd "$(dirname "$0")/.." && pwd)
program=$build/host/displays-pane
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for scenario in default eight-displays; do
  valgrind --tool=callgrind --demangle=no --compress-strings=no --callgrind-out-file="$work/$scenario.out" \
    "$program" --scenario "$scenario" --snapshot "$work/$scenario.png" >/dev/null 2>&1
done
# Callgrind names a function by "fn=" under the object ("ob=") it is in; a recursion level
# is added as "'N".
awk -v program="$(basename "$program")" '
  /^ob=/ { object = substr($0, 4); n = split(object, parts, "/"); inProgram = parts[n] == program; next }
  /^fn=/ && inProgram { name = substr($0, 4); sub(/'"'"'[0-9]+$/, "", name); if (name !~ /^\(/ && name !~ /^0x/) print name }
' "$work"/*.out | LC_ALL=C sort -u > "$root/host/startup-order.txt"
wc -l < "$root/host/startup-order.txt"
