#!/usr/bin/env bash
# Configures and builds one build tree, all of it or the targets named:
# scripts/build.sh DIR [cmake options...] [--target NAME...]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1; shift
options=()
while [ $# -gt 0 ] && [ "$1" != --target ]; do options+=("$1"); shift; done
cmake -S . -B "$dir" -G Ninja "${options[@]}" >/dev/null
cmake --build "$dir" "$@"
