#!/usr/bin/env bash
# Times the walks that once grew with the square of their input (tag hiding,
# the type and token comparison, pending lemma headwords, texts by original
# number), each at two sizes (n and 4 n), in a release build of its own
# (build-bench-paths/, or the release build folder named by KN_BENCH_BUILD).
# Prints the seconds of each size and the growth; fails when a walk gives a
# wrong result or its time grows more than twice as fast as n log n would.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/bench/product_lib.sh"
build=$(release_build "$root" build-bench-paths bench_quadratic_paths)
echo "cores: $(nproc); CPU: $(lscpu | sed -n 's/^Model name: *//p' | head -1)"
echo "load: $(uptime)"
exec "$build/bin/bench_quadratic_paths"
