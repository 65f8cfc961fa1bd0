#!/usr/bin/env bash
# Runs the tests of a build tree with LeakSanitizer's leak check:
# scripts/leak-checked-tests.sh DIR [ctest options...]
# A test passes only when one run of it passes with its leak check complete.
# LeakSanitizer's stop-the-world tracer can crash at a process's exit, a fault
# of the sanitizer runtime rather than of the test: its tests passed, then
# "Tracer caught signal N", "LeakSanitizer has encountered a fatal error" and
# its hints end the output, with no sanitizer report anywhere. When every
# failed test of a run failed exactly that way, those tests run again, up to
# three times; any other failure, a leak report included, fails at once.
set -euo pipefail
dir=$1; shift
temporary=$dir/Testing/Temporary

# Whether every failed test of the last run is a tracer crash after its tests passed.
only_tracer_crashes() {
  [ -s "$temporary/LastTestsFailed.log" ] || return 1
  awk '
    NR == FNR { failed[substr($0, index($0, ":") + 1)] = 1; next }
    !output && /^[0-9]+\/[0-9]+ Testing: / {
      test = $0; sub(/^[0-9]+\/[0-9]+ Testing: /, "", test); passed = tracer = fatal = other = 0; next }
    !output && /^Output:$/ { output = rule = 1; next }
    !output { next }
    rule { rule = 0; next }
    /<end of output>$/ { output = 0; if (passed && tracer && fatal && !other) crashed[test] = 1; next }
    /^\[  FAILED  \]/ || /(ERROR|WARNING): [A-Za-z]*Sanitizer/ || /runtime error:/ || /^SUMMARY: / { other = 1; next }
    /^\[  PASSED  \] [0-9]+ tests?\.$/ { passed = 1; next }
    passed && /^Tracer caught signal [0-9]+: / { tracer = 1; next }
    tracer && /^==[0-9]+==LeakSanitizer has encountered a fatal error\.$/ { fatal = 1; next }
    fatal && /^==[0-9]+==HINT: / { next }
    tracer { other = 1 }
    END { for (t in failed) if (!(t in crashed)) exit 1 }' \
    "$temporary/LastTestsFailed.log" "$temporary/LastTest.log"
}

# A run that fails before testing must not be judged by an older run's logs.
rm -f "$temporary/LastTestsFailed.log" "$temporary/LastTest.log"
ctest --test-dir "$dir" --output-on-failure "$@" && exit 0
for _ in 1 2 3; do
  only_tracer_crashes || exit 1
  echo "== LeakSanitizer's tracer crashed after these tests passed; again:"
  cut -d: -f2- "$temporary/LastTestsFailed.log"
  ctest --test-dir "$dir" --output-on-failure --rerun-failed "$@" && exit 0
done
exit 1
