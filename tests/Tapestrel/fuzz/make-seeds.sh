#!/usr/bin/env bash
# Makes the picture fuzz target's seeds: the default scenario's three desktop pictures (HEIC,
# JPEG and palette PNG, encoded as scripts/make-default-pictures.sh encodes them) at 80 x 50
# instead of 640 x 400, and the HEIC and JPEG ones again at 640 x 40. Every input costs the
# fuzzer three decodes of its pixels under the sanitizers, so small pictures let it try
# several times as many inputs. At 80 x 50 the target's 64- and 32-pixel thumbnails are
# still resizes (and JPEG shrinks on load by 2); at 640 x 40, a tenth of the default
# pictures' pixels, they take the paths only a wide picture takes (the HEIC box shrink's
# wide boxes and its shrink in stages, JPEG's shrink on load by 8).
# Usage: tests/Tapestrel/fuzz/make-seeds.sh   (writes tests/Tapestrel/fuzz/seeds)
set -euo pipefail
cd "$(dirname "$0")/../../.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
seeds=tests/Tapestrel/fuzz/seeds
rm -rf "$seeds" && mkdir -p "$seeds"
bash scripts/make-default-pictures.sh "$work/small" 80 50 >/dev/null
cp "$work/small/System/Library/Servira/DefaultDesktop.heic" "$seeds/desktop.heic"
cp "$work/small/System/Library/Servira/DefaultBackground.jpg" "$seeds/background.jpg"
cp "$work/small/var/db/Wallpapers/6F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9/Wallpaper.png" "$seeds/wallpaper.png"
bash scripts/make-default-pictures.sh "$work/wide" 640 40 >/dev/null
cp "$work/wide/System/Library/Servira/DefaultDesktop.heic" "$seeds/desktop-wide.heic"
cp "$work/wide/System/Library/Servira/DefaultBackground.jpg" "$seeds/background-wide.jpg"
find "$seeds" -type f -printf '%s\t%p\n' | sort -k2
