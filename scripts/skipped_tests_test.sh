#!/usr/bin/env bash
# Checks scripts/skipped_tests.sh, which ./test.sh runs after ctest, on logs
# laid out as ctest keeps them, holding GoogleTest's output as it writes it.
#
#   scripts/skipped_tests_test.sh <source folder>
set -uo pipefail
lister="$1/scripts/skipped_tests.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/skipped-tests-XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0

check() {
  local what=$1 expected=$2 actual=$3
  if [[ "$expected" != "$actual" ]]; then
    printf 'FAIL: %s\n--- expected\n%s\n--- got\n%s\n' "$what" "$expected" "$actual"
    failures=$((failures + 1))
  fi
}

# Two suites run as ctest tests of their own: the first passes with two
# skips inside it (one after the program's own output, one with a reason of
# two lines, written with carriage returns), the second fails, with a skip
# in its fixture; GoogleTest's closing list of skipped names is no skip of
# its own.
printf '%s\n' \
  'Start testing: Dec 17 10:00 UTC' \
  '----------------------------------------------------------' \
  '1/2 Testing: WindowTest.*' \
  '1/2 Test: WindowTest.*' \
  'Output:' \
  '----------------------------------------------------------' \
  '[==========] Running 3 tests from 1 test suite.' \
  '[ RUN      ] WindowTest.Draws' \
  '[       OK ] WindowTest.Draws (3 ms)' \
  '[ RUN      ] WindowTest.PrintsAPage' \
  'qt.qpa.plugin: no printer' \
  'window_test.cpp:40: Skipped' \
  'no printer on this machine' \
  '[  SKIPPED ] WindowTest.PrintsAPage (1 ms)' \
  '[ RUN      ] WindowTest.Bare' \
  'window_test.cpp:52: Skipped' \
  '' \
  '[  SKIPPED ] WindowTest.Bare (0 ms)' \
  '[==========] 3 tests from 1 test suite ran. (4 ms total)' \
  '[  PASSED  ] 1 test.' \
  '[  SKIPPED ] 2 tests, listed below:' \
  '[  SKIPPED ] WindowTest.PrintsAPage' \
  '[  SKIPPED ] WindowTest.Bare' \
  '<end of output>' \
  'Test time =   0.10 sec' \
  '----------------------------------------------------------' \
  'Test Passed.' \
  '"WindowTest.*" end time: Dec 17 10:00 UTC' >"$work/LastTest.log"
printf '%s\r\n' \
  '2/2 Testing: OwnerTest.*' \
  'Output:' \
  '[ RUN      ] OwnerTest.ChangesTheOwner' \
  'owner_test.cpp:12: Skipped' \
  'only root can give a file to another user' \
  'run the tests as root to see it' \
  '[  SKIPPED ] OwnerTest.ChangesTheOwner (0 ms)' \
  '[ RUN      ] OwnerTest.Reads' \
  'owner_test.cpp:30: Failure' \
  'Value of: read' \
  '[  FAILED  ] OwnerTest.Reads (2 ms)' \
  '[  SKIPPED ] 1 test, listed below:' \
  '[  SKIPPED ] OwnerTest.ChangesTheOwner' \
  '<end of output>' >>"$work/LastTest.log"
check "skips of two tests" "3 tests skipped:
  WindowTest.PrintsAPage (window_test.cpp:40): no printer on this machine
  WindowTest.Bare (window_test.cpp:52): (no reason given)
  OwnerTest.ChangesTheOwner (owner_test.cpp:12): only root can give a file to another user
      run the tests as root to see it" "$(bash "$lister" "$work/LastTest.log")"

# A run without a skip says so.
printf '%s\n' '1/1 Testing: A.*' 'Output:' '[ RUN      ] A.B' '[       OK ] A.B (0 ms)' \
  '[  PASSED  ] 1 test.' '<end of output>' >"$work/none.log"
check "a run without skips" "No test skipped." "$(bash "$lister" "$work/none.log")"

# No log: the lister says so and fails.
bash "$lister" "$work/missing.log" >/dev/null 2>&1
check "no log" "1" "$?"

if ((failures > 0)); then
  echo "$failures checks failed"
  exit 1
fi
echo "all checks passed"
