#!/usr/bin/env bash
# The word-sort benchmark: 1,000,000 generated words sorted by the string
# list's locale comparison, in a release build of its own (build-bench-words/).
# Prints the seconds; fails when the order is wrong.
#
#   bench/word_sort.sh [word count]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true
cmake -S "$root" -B "$root/build-bench-words" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build-bench-words" --target bench_word_sort >/dev/null
echo "cores: $(nproc); CPU: $(lscpu | sed -n 's/^Model name: *//p' | head -1)"
exec "$root/build-bench-words/bin/bench_word_sort" "$@"
