#!/bin/sh
# Writes host/startup-order.txt: the functions of displays-pane that a start-up runs (the
# default and eight-display scenarios, each to its first snapshot), one symbol a line. A
# Release build links them next to each other, so that starting touches fewer pages of
# the program. Run it on a Release build after changes that move much start-up code:
#   scripts/startup-order.sh build/bench
# Needs valgrind. Symbols a later change renames or removes are skipped by the linker.
#
# The list is a hint to the linker, not a source the program must match: a line naming a
# function that has gone costs a little start-up locality, never a wrong program, so a
# change that renames a few start-up functions leaves the list alone. The CTest test
# startup_order_list (label host) tells when so much of it has gone that it is worth
# writing again:
#   scripts/startup-order.sh --check PROGRAM [PERCENT]
# compares the functions the list names with those a build of displays-pane defines (any
# unoptimised build: the sanitizer build's will do) and fails when more than PERCENT (10) in a
# hundred are gone.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ "${1:-}" = --check ]; then
  program=${2:?usage: scripts/startup-order.sh --check PROGRAM [PERCENT]}
  limit=${3:-10}
  # An optimised build's copies of a function carry a suffix (".constprop.0", ".isra.0",
  # ".cold") and the start-up initialisers are named after the first function of the
  # sources compiled together: the check compares the names without suffix and leaves the
  # initialisers out.
  nm --defined-only "$program" | awk '{ print $NF }' | sed 's/\..*//' | LC_ALL=C sort -u > "$work/defined"
  grep -v -e '^_GLOBAL__sub_I_' -e '^_Z41__static_initialization_and_destruction' "$root/host/startup-order.txt" |
    sed 's/\..*//' | LC_ALL=C sort -u > "$work/listed"
  LC_ALL=C comm -23 "$work/listed" "$work/defined" > "$work/gone"
  listed=$(wc -l < "$work/listed")
  gone=$(wc -l < "$work/gone")
  echo "$gone of the $listed functions host/startup-order.txt lists are gone from $program"
  if [ $((gone * 100)) -gt $((listed * limit)) ]; then
    echo "more than $limit in a hundred: write the list again on a Release build (scripts/startup-order.sh BUILD)"
    head -n 20 "$work/gone"
    exit 1
  fi
  exit 0
fi

build=${1:?usage: scripts/startup-order.sh RELEASE_BUILD_DIR}
program=$build/host/displays-pane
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
