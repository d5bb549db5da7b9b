#!/usr/bin/env bash
# Checks scripts/build_plan.sh, which ./run.sh asks how to build, and that
# the README's figure for a first build is the one the plan gives today.
#
#   scripts/build_plan_test.sh <source folder> <configured build folder> [ninja]
set -uo pipefail
source_dir=$1
build_dir=$2
ninja=${3:-ninja}
plan="$source_dir/scripts/build_plan.sh"
failures=0

check() {
  local what=$1 expected=$2 actual=$3
  if [[ "$expected" != "$actual" ]]; then
    echo "FAIL: $what: expected \"$expected\", got \"$actual\""
    failures=$((failures + 1))
  fi
}

# cores, CMAKE_BUILD_PARALLEL_LEVEL ("-" for unset), steps: jobs and minutes.
while read -r cores level steps jobs minutes; do
  expected="$jobs $minutes"
  if [[ "$level" == "-" ]]; then
    actual=$(env -u CMAKE_BUILD_PARALLEL_LEVEL bash "$plan" "$cores" "$steps")
  else
    actual=$(CMAKE_BUILD_PARALLEL_LEVEL="$level" bash "$plan" "$cores" "$steps")
  fi
  check "$cores cores, level $level, $steps steps" "$expected" "$actual"
done <<'CASES'
4 - 234 3 6
1 - 234 1 16
8 2 234 2 8
2 16 234 16 8
4 0 234 3 6
4 many 234 3 6
4 - 0 3 0
CASES

# The README's first-build figure for a four-core machine, against the plan
# for the steps the suite's programs take now.
steps=$("$ninja" -C "$build_dir" -t commands suite | wc -l)
figure=$(tr -s ' \n' '  ' < "$source_dir/README.md" |
         sed -n 's/.*takes a while (about \([0-9]*\) minutes on a four-core machine.*/\1/p')
read -r _ minutes < <(env -u CMAKE_BUILD_PARALLEL_LEVEL bash "$plan" 4 "$steps")
check "the README's minutes for $steps steps on four cores" "$minutes" "$figure"

# The measurement the figures are scaled from is given alike by the README,
# the plan and ./run.sh's message: minutes with four jobs on four cores.
measured() {
  tr -s ' \n#"\\' '     ' < "$1" | sed -n "s/.*$2.*/\1/p" | head -n 1
}
readme_measured=$(measured "$source_dir/README.md" 'about \([0-9]*\) minutes were measured with all four')
plan_measured=$(measured "$plan" 'took about \([0-9]*\) minutes with four jobs on a four-core')
run_measured=$(measured "$source_dir/run.sh" 'scaled from about \([0-9]*\) minutes measured with four jobs')
check "a measured figure in the README" "yes" "$([[ -n "$readme_measured" ]] && echo yes)"
check "the plan's measured minutes against the README's" "$readme_measured" "$plan_measured"
check "run.sh's measured minutes against the README's" "$readme_measured" "$run_measured"

exit $((failures > 0))
