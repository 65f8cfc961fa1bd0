#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs every test;
# then runs the tests again under AddressSanitizer + UndefinedBehaviorSanitizer
# with the leak check, and the suites labelled "tsan" under ThreadSanitizer.
# Each run has one Xvfb server, where the window and graphics tests open their
# windows.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

jobs=$(nproc)
under_xvfb() { xvfb-run -a -s "-screen 0 1920x1080x24" "$@"; }

# The configuration of scripts/run-game.sh, whose build this one completes.
echo "== build and test"
scripts/build.sh build -DVOREL_WERROR=ON
under_xvfb ctest --test-dir build --output-on-failure -j "$jobs"

# The ASan run does not track dynamic TLS (intercept_tls_get_addr=0): the
# runtime recorded a bogus range there from a call of __tls_get_addr in a
# shared library, and LeakSanitizer's tracer crashed at exit scanning it.
echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
scripts/build.sh build-asan -DVOREL_WERROR=ON -DCMAKE_BUILD_TYPE=Debug -DVOREL_SANITIZE=address,undefined
export ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1
export LSAN_OPTIONS=suppressions="$PWD/tests/platform/lsan-suppressions.txt":print_suppressions=0
under_xvfb scripts/leak-checked-tests.sh build-asan -j "$jobs"
unset ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS

echo "== ThreadSanitizer"
scripts/build.sh build-tsan -DVOREL_WERROR=ON -DCMAKE_BUILD_TYPE=Debug -DVOREL_SANITIZE=thread --target tsan_suites
TSAN_OPTIONS=halt_on_error=1 under_xvfb ctest --test-dir build-tsan --output-on-failure -j "$jobs" -L tsan
