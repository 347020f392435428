#!/usr/bin/env bash
# Formats every tracked C++ file of the tree in place with .clang-format, and names the files
# it changed. A one-time pass: afterwards scripts/check-format.sh keeps changed lines formatted.
#
#   scripts/format-tree.sh          format the tree
#   scripts/format-tree.sh --check  change nothing; fail naming the files that are not formatted
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-}
if ! command -v clang-format >/dev/null; then
  echo "format-tree: clang-format is not installed (scripts/setup.sh)"
  # A check has nothing to run with: the test that calls it counts as skipped.
  [ "$mode" = "--check" ] && exit 77
  exit 2
fi
files=()
while IFS= read -r -d '' file; do files+=("$file"); done \
  < <(git ls-files -z -- '*.c' '*.h' '*.cc' '*.cpp' '*.hpp')

if [ "$mode" = "--check" ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 50 -P "$(nproc)" clang-format --dry-run -Werror
  echo "format-tree: all ${#files[@]} files are formatted"
  exit 0
fi

before=$(git diff --name-only)
printf '%s\0' "${files[@]}" | xargs -0 -n 50 -P "$(nproc)" clang-format -i
changed=$(comm -13 <(sort <<<"$before") <(git diff --name-only | sort) | sed '/^$/d')
echo "$changed"
echo "format-tree: $(grep -c . <<<"$changed" || true) of ${#files[@]} files changed"
