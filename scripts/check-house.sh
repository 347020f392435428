#!/usr/bin/env bash
# Checks that includes follow the layers ARCHITECTURE.md draws: every project include runs
# downwards (host -> shell -> setting folders -> core -> Tapestrel -> platform), and a setting
# folder includes another only along an edge the map draws. Prints each include that breaks
# the rule and fails when there is any. Tests and benchmarks may include any layer.
#
#   scripts/check-house.sh
set -euo pipefail
cd "$(dirname "$0")/.."

# The layer of each top-level folder; a higher number sits higher.
declare -A layer=(
  [platform]=0 [Tapestrel]=1 [core]=2
  [modes]=3 [arrangement]=3 [roles]=3 [brightness]=3 [profiles]=3 [presets]=3 [preset_editing]=3
  [shell]=4 [host]=5
)
# The edges between setting folders that the map draws (ARCHITECTURE.md, "Layers").
declare -A sideways=(
  [modes:roles]=1
  [preset_editing:presets]=1
)

status=0
for folder in "${!layer[@]}"; do
  [ -d "$folder" ] || continue
  while IFS=: read -r file line text; do
    target=${text#*\"}
    target=${target%%/*}
    [ -n "${layer[$target]+set}" ] || continue
    [ "$target" = "$folder" ] && continue
    from=${layer[$folder]}
    to=${layer[$target]}
    [ "$to" -lt "$from" ] && continue
    [ "$to" -eq "$from" ] && [ -n "${sideways[$folder:$target]+set}" ] && continue
    if [ "$from" -eq "$to" ]; then
      echo "check-house: $file:$line: $folder includes $target sideways, an edge the map does not draw"
    else
      echo "check-house: $file:$line: $folder includes $target, a layer above it"
    fi
    status=1
  done < <(grep -rn --include='*.h' --include='*.cpp' -E '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[A-Za-z_]+/' "$folder" || true)
done
[ "$status" -eq 0 ] && echo "check-house: every include runs down the map"
exit "$status"
