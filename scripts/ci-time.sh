#!/usr/bin/env bash
# Usage: scripts/ci-time.sh CORES [REF]
# Builds and tests a clean clone of REF (default HEAD) of this repository as
# CI does, with ./test.sh, on CORES processors and a cold compiler cache, and
# prints the minutes the build and the tests took. The clone, its build and
# the full log stay in the folder named at the end, for a closer look at the
# slowest tests (build/Testing/Temporary/LastTest.log). The run is pinned
# to processors 0 to CORES-1, or to the list KN_CI_TIME_CPUS names (as taskset
# takes it, e.g. "2-3"), so that two runs can go side by side; the machine's
# load at the start and the end is printed beside the minutes.
set -euo pipefail
cores=${1:-}
ref=${2:-HEAD}
if ! [[ "$cores" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: $0 CORES [REF]" >&2
  exit 2
fi
available=$(nproc --all)
if ((cores > available)); then
  echo "this machine has only $available processors" >&2
  exit 2
fi
cpus=${KN_CI_TIME_CPUS:-0-$((cores - 1))}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/kn-ci-time.XXXXXX")
git clone -q --no-local "$root" "$work/clone"
git -C "$work/clone" checkout -q --detach "$(git -C "$root" rev-parse "$ref")"

# A cache of its own, empty: nothing built before this run is reused.
export CCACHE_DIR="$work/ccache"
log="$work/test.log"
load_at_start=$(cut -d' ' -f1-3 /proc/loadavg)
started=$(date +%s)
tests_started=""
status=0
# ctest's first line ends the build: everything before it is install, configure and build.
while IFS= read -r line; do
  printf '%s\n' "$line" >>"$log"
  if [[ -z "$tests_started" && "$line" == "Test project "* ]]; then
    tests_started=$(date +%s)
  fi
done < <(cd "$work/clone" && taskset -c "$cpus" ./test.sh 2>&1; echo "kn-ci-time exit $?")
finished=$(date +%s)
grep -q '^kn-ci-time exit 0$' "$log" || status=1

minutes() { awk -v s="$1" 'BEGIN { printf "%.1f", s / 60 }'; }
tests_started=${tests_started:-$finished}
echo "commit:  $(git -C "$work/clone" rev-parse --short HEAD) on $cores of $available processors ($cpus)"
echo "build:   $(minutes $((tests_started - started))) min (install, configure, build)"
echo "tests:   $(minutes $((finished - tests_started))) min"
echo "total:   $(minutes $((finished - started))) min"
echo "load:    $load_at_start at the start, $(cut -d' ' -f1-3 /proc/loadavg) at the end (1, 5, 15 min averages)"
grep -E '^[0-9]+% tests passed|tests failed out of' "$log" | tail -1 || true
echo "log:     $log"
if ((status != 0)); then
  echo "./test.sh failed: see the log" >&2
fi
exit "$status"
