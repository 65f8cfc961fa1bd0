#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz (with AddressSanitizer
# and UndefinedBehaviorSanitizer) and runs one of them:
#   scripts/fuzz.sh TARGET [libFuzzer options...]
# It starts from the seeds in fuzz/seeds/TARGET; the corpus grows in
# build-fuzz/corpus/TARGET, and inputs that fail land in build-fuzz/findings/TARGET/.
set -euo pipefail
cd "$(dirname "$0")/.."
target=$1; shift

scripts/install-deps.sh --fuzz
CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DVOREL_FUZZ=ON -DVOREL_SANITIZE=address,undefined >/dev/null
cmake --build build-fuzz --target "fuzz_$target"

corpus=build-fuzz/corpus/$target
findings=build-fuzz/findings/$target
mkdir -p "$corpus" "$findings"
options=(-artifact_prefix="$findings/" -timeout=10 -rss_limit_mb=3072)
case $target in
  state|room|animation|texts) options+=(-dict=fuzz/json.dict) ;;
  # The texture cache keeps what it loads: a leak check after every input
  # would scan the whole heap each time.
  png|webp) options+=(-detect_leaks=0) ;;
esac
LSAN_OPTIONS=suppressions="$PWD/fuzz/lsan-suppressions.txt" "build-fuzz/fuzz/fuzz_$target" "${options[@]}" "$@" "$corpus" "fuzz/seeds/$target"
