#!/usr/bin/env bash
# Makes the picture fuzz target's seeds: the default scenario's three desktop pictures (HEIC,
# JPEG and palette PNG, encoded as scripts/make-default-pictures.sh encodes them) at 80 x 50
# instead of 640 x 400. Every input costs the fuzzer three decodes of its pixels under the
# sanitizers, so small pictures let it try several times as many inputs; at 80 x 50 the
# target's 64- and 32-pixel thumbnails are still resizes (and JPEG shrinks on load).
# Usage: tests/Tapestrel/fuzz/make-seeds.sh   (writes tests/Tapestrel/fuzz/seeds)
set -euo pipefail
cd "$(dirname "$0")/../../.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bash scripts/make-default-pictures.sh "$work" 80 50 >/dev/null
seeds=tests/Tapestrel/fuzz/seeds
rm -rf "$seeds" && mkdir -p "$seeds"
cp "$work/System/Library/Servira/DefaultDesktop.heic" "$seeds/desktop.heic"
cp "$work/System/Library/Servira/DefaultBackground.jpg" "$seeds/background.jpg"
cp "$work/var/db/Wallpapers/6F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9/Wallpaper.png" "$seeds/wallpaper.png"
find "$seeds" -type f -printf '%s\t%p\n' | sort -k2
