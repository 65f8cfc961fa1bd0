#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs every test;
# then runs the tests again under AddressSanitizer + UndefinedBehaviorSanitizer,
# and the suites labelled "tsan" under ThreadSanitizer. Each run shares one Xvfb
# server, where the window and graphics tests open their windows.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

jobs=$(nproc)
run_tests() { # DIR [ctest options...]
  local dir=$1; shift
  xvfb-run -a -s "-screen 0 1920x1080x24" ctest --test-dir "$dir" --output-on-failure -j "$jobs" "$@"
}

echo "== build and test"
scripts/build.sh build -DVOREL_WERROR=ON
run_tests build

echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
scripts/build.sh build-asan -DVOREL_WERROR=ON -DCMAKE_BUILD_TYPE=Debug -DVOREL_SANITIZE=address,undefined
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  LSAN_OPTIONS=suppressions="$PWD/tests/platform/lsan-suppressions.txt":print_suppressions=0 run_tests build-asan

echo "== ThreadSanitizer"
scripts/build.sh build-tsan -DVOREL_WERROR=ON -DCMAKE_BUILD_TYPE=Debug -DVOREL_SANITIZE=thread
TSAN_OPTIONS=halt_on_error=1 run_tests build-tsan -L tsan
