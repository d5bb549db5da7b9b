#!/usr/bin/env bash
# Times the walks that once grew with the square of their input (tag hiding,
# the type and token comparison, pending lemma headwords, texts by original
# number) in a release build of its own (build-bench-paths/). Prints the
# seconds of each; fails when a walk gives a wrong result.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true
cmake -S "$root" -B "$root/build-bench-paths" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build-bench-paths" --target bench_quadratic_paths >/dev/null
echo "cores: $(nproc); CPU: $(lscpu | sed -n 's/^Model name: *//p' | head -1)"
exec "$root/build-bench-paths/bin/bench_quadratic_paths"
