#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs every test;
# then runs the tests again under AddressSanitizer + UndefinedBehaviorSanitizer
# with the leak check, and the suites labelled "tsan" under ThreadSanitizer.
# Each run has one Xvfb server, where the window and graphics tests open their
# windows. Every stage runs, whatever an earlier one gave; the script fails
# when any stage did (a stage whose build failed runs no tests) and names them.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

jobs=$(nproc)
under_xvfb() { xvfb-run -a -s "-screen 0 1920x1080x24" "$@"; }

failed=()
# Runs one stage; its failure is noted and the next stage runs.
stage() {
  local name=$1; shift
  echo "== $name"
  "$@" || failed+=("$name")
}

# The configuration of scripts/run-game.sh, whose build this one completes.
build_and_test() {
  scripts/build.sh build -DVOREL_WERROR=ON &&
    under_xvfb ctest --test-dir build --output-on-failure -j "$jobs"
}

# The ASan run does not track dynamic TLS (intercept_tls_get_addr=0): the
# runtime recorded a bogus range there from a call of __tls_get_addr in a
# shared library, and LeakSanitizer's tracer crashed at exit scanning it.
address_sanitizer() {
  scripts/build.sh build-asan -DVOREL_WERROR=ON -DCMAKE_BUILD_TYPE=Debug -DVOREL_SANITIZE=address,undefined &&
    ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1 \
      LSAN_OPTIONS=suppressions="$PWD/tests/platform/lsan-suppressions.txt":print_suppressions=0 \
      under_xvfb scripts/leak-checked-tests.sh build-asan -j "$jobs"
}

thread_sanitizer() {
  scripts/build.sh build-tsan -DVOREL_WERROR=ON -DCMAKE_BUILD_TYPE=Debug -DVOREL_SANITIZE=thread --target tsan_suites &&
    TSAN_OPTIONS=halt_on_error=1 under_xvfb ctest --test-dir build-tsan --output-on-failure -j "$jobs" -L tsan
}

stage "build and test" build_and_test
stage "AddressSanitizer + UndefinedBehaviorSanitizer" address_sanitizer
stage "ThreadSanitizer" thread_sanitizer

if [ ${#failed[@]} -gt 0 ]; then
  printf '== failed: %s\n' "${failed[@]}"
  exit 1
fi
echo "== every stage passed"
