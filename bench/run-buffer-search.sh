#!/usr/bin/env bash
# Builds the buffer-search benchmark in a release build (build-bench/) and
# runs it. Extra arguments go to the benchmark program. Each run times the
# whole road from UTF-8 bytes to hits (decoding, class array, scan); the MB
# counter is megabytes of the UTF-8 source per second.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKN_BENCH=ON >/dev/null
cmake --build build-bench --target bench_buffer_search
echo "cores: $(nproc); CPU: $(lscpu | sed -n 's/^Model name: *//p' | head -1)"
exec build-bench/bin/bench_buffer_search "$@"
