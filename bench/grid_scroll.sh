#!/usr/bin/env bash
# The grid scrolling benchmark, in a release build of its own
# (build-bench-grid/): a result grid of 1,280 x 1,024 pixels painted offscreen
# frame by frame over 1,000,000 and 10,000 list rows and 100,000 zudedevance
# lines cut from the search benchmark's corpus (300 files generated with its
# seed into ${TMPDIR:-/tmp}/korvane-grid-corpus unless there). Prints the
# median and slowest frame of each case, the grid's own memory and the core
# count, with the machine's load.
#
#   bench/grid_scroll.sh [corpus folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
corpus=${1:-${TMPDIR:-/tmp}/korvane-grid-corpus}
files=300
seed=20240917

export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true
cmake -S "$root" -B "$root/build-bench-grid" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build-bench-grid" --target bench_search_corpus_gen bench_grid_scroll >/dev/null
bin="$root/build-bench-grid/bin"

. "$root/bench/search_corpus_lib.sh"
ensure_search_corpus "$bin" "$corpus" "$files" "$seed" >/dev/null

echo "cores: $(nproc); CPU: $(lscpu | sed -n 's/^Model name: *//p' | head -1)"
echo "load: $(uptime)"
export QT_QPA_PLATFORM=offscreen
export KORVANE_INSTANCE="bench-grid-$$"
exec "$bin/bench_grid_scroll" "$corpus"
