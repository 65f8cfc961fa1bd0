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

# LeakSanitizer's stop-the-world tracer can crash at a process's exit
# ("Tracer caught signal 11", then "LeakSanitizer has encountered a fatal
# error"): a fault of the sanitizer runtime, not a leak. The crash seen here
# scans a bogus dynamic-TLS range that the runtime recorded from a call of
# __tls_get_addr in a shared library, so the ASan run does not track dynamic TLS
# (intercept_tls_get_addr=0); no test then reports a leak it did not before.
# Should the tracer still crash: when every failed test failed that way,
# those tests run again, up to three times until they pass; a test whose
# tracer still crashes runs once more with ASan and UBSan but without the
# leak check, and the log names it.
only_tracer_crashes() { # DIR: every failed test of the last run passed, then crashed the tracer
  local temporary=$1/Testing/Temporary
  [ -s "$temporary/LastTestsFailed.log" ] || return 1
  awk -F: 'NR == FNR { failed[$2] = 1; next }
           / Testing: / { test = $0; sub(/^[0-9]+\/[0-9]+ Testing: /, "", test) }
           /^\[  PASSED  \]/ { passed = test }
           /LeakSanitizer has encountered a fatal error/ && passed == test { crashed[test] = 1 }
           END { for (t in failed) if (!(t in crashed)) exit 1 }' \
    "$temporary/LastTestsFailed.log" "$temporary/LastTest.log"
}
rerun_tracer_crashes() { # DIR
  only_tracer_crashes "$1" || return 1
  echo "== test(s) failed only by LeakSanitizer's tracer crash: again"
  run_tests "$1" --rerun-failed --repeat until-pass:3 && return 0
  only_tracer_crashes "$1" || return 1
  echo "== LeakSanitizer's tracer crashed in every run of these tests; once more without the leak check:"
  cut -d: -f2 "$1/Testing/Temporary/LastTestsFailed.log"
  ASAN_OPTIONS=detect_leaks=0 run_tests "$1" --rerun-failed
}

echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
scripts/build.sh build-asan -DVOREL_WERROR=ON -DCMAKE_BUILD_TYPE=Debug -DVOREL_SANITIZE=address,undefined
export ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1
export LSAN_OPTIONS=suppressions="$PWD/tests/platform/lsan-suppressions.txt":print_suppressions=0
run_tests build-asan || rerun_tracer_crashes build-asan
unset ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS

echo "== ThreadSanitizer"
scripts/build.sh build-tsan -DVOREL_WERROR=ON -DCMAKE_BUILD_TYPE=Debug -DVOREL_SANITIZE=thread
TSAN_OPTIONS=halt_on_error=1 run_tests build-tsan -L tsan
