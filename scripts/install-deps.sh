#!/usr/bin/env bash
# Installs, from Debian's packages, what Vorel needs to build, run and test,
# and only what is missing. Runs as root, or through sudo for another user.
# With --fuzz, also what the fuzz targets' build needs (scripts/fuzz.sh).
set -euo pipefail

packages=(
  # toolchain
  g++ cmake ninja-build pkg-config
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev fonts-noto-core
  # fonts whose accents rise above the box of their face, for the text tests
  fonts-urw-base35 fonts-dejavu-extra
  # engine libraries
  angelscript-dev zlib1g-dev libpng-dev libwebp-dev rapidjson-dev libglm-dev
  libfreetype-dev libtheora-dev fonts-dejavu-core
  # sound
  libopenal-dev libogg-dev libvorbis-dev
  # window, input and OpenGL
  libsdl2-dev libepoxy-dev libgl1-mesa-dri libegl-mesa0 libx11-dev
  # headless display for tests, with XTest to drive the pointer and the
  # keyboard layouts the key tests switch to
  xvfb xauth libxtst-dev x11-xkb-utils xkb-data
  # window managers that grant full screen, for the window tests
  openbox metacity icewm
)
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang-14 libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: everything is installed"
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
else
  sudo=(sudo)
fi

echo "install-deps: installing ${missing[*]}"
log=$(mktemp)
if ! { "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq && \
       "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
  cat "$log"
  echo "install-deps: apt-get failed" >&2
  exit 1
fi
rm -f "$log"
