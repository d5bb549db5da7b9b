#!/usr/bin/env bash
# Builds the buffer-search benchmark in a release build (build-bench/) and
# runs it. Extra arguments go to the benchmark program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKN_BENCH=ON >/dev/null
cmake --build build-bench --target bench_buffer_search
echo "cores: $(nproc); CPU: $(lscpu | sed -n 's/^Model name: *//p' | head -1)"
exec build-bench/bin/bench_buffer_search "$@"
