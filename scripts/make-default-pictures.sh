#!/usr/bin/env bash
# Makes the default scenario's desktop pictures: the model picture and the two generic
# default pictures (HEIC and JPEG), and the default user's picture (PNG). Each is a soft
# two-colour gradient, kept to a few KiB. Needs vips with a HEIC encoder (libheif with x265).
# The same pictures in another size (the picture fuzz target's seeds are small ones) come
# with a width and height after the root.
# Usage: scripts/make-default-pictures.sh [root [width height]]
#        (default: scenarios/default-root, 640 x 400)
set -euo pipefail
cd "$(dirname "$0")/.."
root=${1:-scenarios/default-root}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

width=${2:-640}
height=${3:-400}

# gradient NAME R0 G0 B0 R1 G1 B1: a diagonal blend from the first colour to the second.
gradient() {
  local name=$1
  vips xyz "$work/xy.v" "$width" "$height"
  vips extract_band "$work/xy.v" "$work/x.v" 0
  vips extract_band "$work/xy.v" "$work/y.v" 1
  # t = (x / width + y / height) / 2, in 0..1
  vips linear "$work/x.v" "$work/tx.v" "$(awk "BEGIN { print 0.5 / $width }")" 0
  vips linear "$work/y.v" "$work/ty.v" "$(awk "BEGIN { print 0.5 / $height }")" 0
  vips add "$work/tx.v" "$work/ty.v" "$work/t.v"
  local bands=()
  for channel in 0 1 2; do
    local from=$((channel + 2)) to=$((channel + 5))
    local a=${!from} b=${!to}
    vips linear "$work/t.v" "$work/c$channel.v" "$((b - a))" "$a" --uchar
    bands+=("$work/c$channel.v")
  done
  vips bandjoin "${bands[*]}" "$work/$name.v"
  vips copy "$work/$name.v" "$work/$name-srgb.v" --interpretation srgb
}

mkdir -p "$root/System/Library/Servira" "$root/System/Library/Desktop Pictures" \
         "$root/var/db/Wallpapers/6F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9"

gradient model 40 70 150 90 150 220
vips heifsave "$work/model-srgb.v" "$root/System/Library/Desktop Pictures/Korvo Blue.heic" --Q 40 --strip

gradient desktop 90 50 140 200 120 170
vips heifsave "$work/desktop-srgb.v" "$root/System/Library/Servira/DefaultDesktop.heic" --Q 40 --strip

gradient background 20 110 110 120 200 170
vips jpegsave "$work/background-srgb.v" "$root/System/Library/Servira/DefaultBackground.jpg" --Q 60 --strip \
  --optimize-coding

gradient user 200 90 40 250 190 90
vips pngsave "$work/user-srgb.v" \
  "$root/var/db/Wallpapers/6F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9/Wallpaper.png" \
  --palette --bitdepth 8 --compression 9 --strip

find "$root" -type f -printf '%s\t%p\n' | sort -k2
