#!/usr/bin/env bash
# Checks that the C++ lines a branch changes keep the house style (.clang-format): the lines
# that differ from where the branch left the main branch, committed or not. Lines nobody
# changed are not looked at. Prints the formatting the changed lines want and fails when
# there is any; skips (status 77) where there is nothing to compare with: not a git
# checkout, no main branch, or no clang-format.
#
#   scripts/check-format.sh [BASE]
#
# BASE is a branch or commit; by default $PANE_FORMAT_BASE, else main, else origin/main.
# `git clang-format "$(git merge-base main HEAD)"` formats the changed lines in place.
set -euo pipefail
cd "$(dirname "$0")/.."

skip() {
  echo "check-format: skipped: $*"
  exit 77
}

command -v git >/dev/null || skip "git is not installed"
git rev-parse --is-inside-work-tree >/dev/null 2>&1 || skip "not a git checkout"
command -v clang-format >/dev/null || skip "clang-format is not installed (scripts/setup.sh installs it)"
git clang-format -h >/dev/null 2>&1 || skip "git clang-format is not installed (scripts/setup.sh installs it)"

base=${1:-${PANE_FORMAT_BASE:-}}
if [ -z "$base" ]; then
  for candidate in main origin/main; do
    if git rev-parse --verify -q "$candidate^{commit}" >/dev/null; then
      base=$candidate
      break
    fi
  done
fi
[ -n "$base" ] || skip "no main branch to compare with"
since=$(git merge-base "$base" HEAD 2>/dev/null) || skip "HEAD shares no history with $base"

wanted=$(git clang-format --diff --extensions c,h,cc,cpp,hpp "$since" 2>&1)
if grep -q '^diff ' <<<"$wanted"; then
  echo "check-format: lines changed since $base ($(git rev-parse --short "$since")) are not formatted;"
  echo "check-format: \`git clang-format $(git rev-parse --short "$since")\` formats them as follows:"
  echo "$wanted"
  exit 1
fi
echo "check-format: the lines changed since $base ($(git rev-parse --short "$since")) are formatted"
