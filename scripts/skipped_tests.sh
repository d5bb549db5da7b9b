#!/usr/bin/env bash
# Lists every GoogleTest test that skipped in a ctest run, with the reason
# it gave, from the output ctest keeps of every test (its LastTest.log). A
# test that skips counts as passed in ctest's summary, and a whole suite run
# as one ctest test passes with skips inside it: ./test.sh prints this list
# after the run so that a skip in CI is seen.
#
#   scripts/skipped_tests.sh <build folder>/Testing/Temporary/LastTest.log
#
# GoogleTest writes a skip as "<file>:<line>: Skipped", the reason's lines,
# then "[  SKIPPED ] <test> (<time>)"; what the program itself printed
# before the skip is not part of the reason.
set -euo pipefail
log=${1:?the LastTest.log of a ctest run}
if [[ ! -r "$log" ]]; then
  echo "No ctest log at $log: skipped tests cannot be listed." >&2
  exit 1
fi
# A carriage return that a program wrote is no part of a line.
tr -d '\r' <"$log" | awk '
  function reset() { in_reason = 0; where = ""; reason = "" }
  /^\[ RUN      \] / { reset(); next }
  /: Skipped$/ {
    reset()
    in_reason = 1
    where = substr($0, 1, length($0) - length(": Skipped"))
    next
  }
  /^\[  SKIPPED \] .* \([0-9]+ ms\)$/ {
    name = substr($0, 14)
    sub(/ \([0-9]+ ms\)$/, "", name)
    if (reason == "")
      reason = "(no reason given)"
    listed[++count] = "  " name (where == "" ? "" : " (" where ")") ": " reason
    reset()
    next
  }
  in_reason {
    if ($0 == "")
      next
    reason = reason == "" ? $0 : reason "\n      " $0
  }
  END {
    if (count == 0) {
      print "No test skipped."
      exit 0
    }
    print count == 1 ? "1 test skipped:" : count " tests skipped:"
    for (i = 1; i <= count; ++i)
      print listed[i]
  }'
