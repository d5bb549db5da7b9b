#!/usr/bin/env bash
# The result-list sort benchmark, in a release build of its own
# (build-bench-sort/): 1,000,000 generated rows sorted on three levels, then
# 1,000,000 rows whose keys rise and then fall, then 1,000,000 rows with all
# keys equal. Prints the seconds of each; fails when an order is wrong.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true
cmake -S "$root" -B "$root/build-bench-sort" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build-bench-sort" --target bench_list_sort >/dev/null
echo "cores: $(nproc); CPU: $(lscpu | sed -n 's/^Model name: *//p' | head -1)"
exec "$root/build-bench-sort/bin/bench_list_sort"
