#!/usr/bin/env bash
# Runs scripts/leak-checked-tests.sh on a stand-in test project and checks its
# exit status and how many runs its test had:
# LeakCheckedTestsTest.sh SCRIPT STATUS RUNS KIND...
# The stand-in's test "standin" writes, in its Nth run, the output of the Nth
# KIND; a second test always passes. Without the leak check
# (ASAN_OPTIONS=detect_leaks=0) neither a leak nor the tracer shows.
set -euo pipefail

if [ "${1-}" = --run ]; then # --run COUNTER KIND...
  counter=$2; shift 2
  run=$(($(cat "$counter") + 1)); echo "$run" >"$counter"
  kinds=("$@"); kind=${kinds[run - 1]}
  [[ ${ASAN_OPTIONS-} == *detect_leaks=0* && $kind =~ ^(crash|leak)$ ]] && kind=pass
  # GoogleTest's output of the one test, passed or failed.
  gtest() {
    echo "[==========] Running 1 test from 1 test suite."
    echo "[----------] Global test environment set-up."
    echo "[----------] 1 test from Standin"
    echo "[ RUN      ] Standin.Case"
    if [ "$1" = passed ]; then
      echo "[       OK ] Standin.Case (2 ms)"
    else
      echo "StandinTest.cpp:12: Failure"
      echo "Expected equality of these values:"
      echo "  answer"
      echo "    Which is: 41"
      echo "  42"
      echo "[  FAILED  ] Standin.Case (2 ms)"
    fi
    echo "[----------] 1 test from Standin (2 ms total)"
    echo
    echo "[----------] Global test environment tear-down"
    echo "[==========] 1 test from 1 test suite ran. (3 ms total)"
    if [ "$1" = passed ]; then
      echo "[  PASSED  ] 1 test."
    else
      echo "[  PASSED  ] 0 tests."
      echo "[  FAILED  ] 1 test, listed below:"
      echo "[  FAILED  ] Standin.Case"
      echo
      echo " 1 FAILED TEST"
    fi
  }
  tracer_crash() {
    echo "Tracer caught signal 11: addr=0x7f3a2c000ff8 pc=0x55e1d3a9c3b1 sp=0x7f3a2bfffd40"
    echo "==4242==LeakSanitizer has encountered a fatal error."
    echo "==4242==HINT: For debugging, try setting environment variable LSAN_OPTIONS=verbosity=1:log_threads=1"
    echo "==4242==HINT: LeakSanitizer does not work under ptrace (strace, gdb, etc)"
  }
  case $kind in
    pass) gtest passed; exit 0 ;;
    crash) gtest passed; tracer_crash ;;
    leak) gtest passed
          echo "================================================================="
          echo "==4242==ERROR: LeakSanitizer: detected memory leaks"
          echo
          echo "Direct leak of 4096 byte(s) in 1 object(s) allocated from:"
          echo "    #0 0x7f3a2e8b89cf in __interceptor_malloc"
          echo
          echo "SUMMARY: AddressSanitizer: 4096 byte(s) leaked in 1 allocation(s)." ;;
    failed) gtest failed; tracer_crash ;;
    leak-and-crash) gtest passed; echo "==4242==ERROR: LeakSanitizer: detected memory leaks"; tracer_crash ;;
    exit) gtest passed ;;
  esac
  exit 1
fi

script=$1 status=$2 runs=$3; shift 3
project=$(mktemp -d)
trap 'rm -rf "$project"' EXIT
echo 0 >"$project/counter"
{
  echo 'add_test(steady "/bin/true")'
  printf 'add_test(standin "/bin/bash" "%s" "--run" "%s"' "$(realpath "$0")" "$project/counter"
  printf ' "%s"' "$@"
  echo ')'
} >"$project/CTestTestfile.cmake"

actual=0
"$script" "$project" -j 2 || actual=$?
actual_runs=$(cat "$project/counter")
echo "exit status $actual (expected $status), $actual_runs runs of the test (expected $runs)"
[ "$actual" = "$status" ] && [ "$actual_runs" = "$runs" ]
