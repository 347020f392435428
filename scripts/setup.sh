#!/usr/bin/env bash
# Installs the Debian packages the project builds, tests and runs with.
# Only what is missing is installed, so a second run costs a few dpkg queries.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config ccache mold
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libcairo2-dev libpixman-1-dev libpango1.0-dev fonts-inter
  libplist-dev liblcms2-dev libvips-dev libvips-tools libheif-dev
  libicu-dev nlohmann-json3-dev libsystemd-dev
  libexif-dev zlib1g-dev libjemalloc-dev clang libclang-rt-14-dev clang-format
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
  [ "$status" = "installed" ] || missing+=("$package")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
