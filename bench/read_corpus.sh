#!/usr/bin/env bash
# The text-reading benchmark: the buffer reader against cat over a generated
# corpus in four encodings (UTF-8, UTF-16LE, UTF-16BE, code page 1252), run
# at 50 MB and at 200 MB per encoding of files of 1 to 8 MB, so that the peak
# memory of the two runs can be compared, and at 20 MB per encoding of small
# files (500 to 16,000 bytes), where the costs paid per file show.
#
#   bench/read_corpus.sh [corpus folder]
#
# Builds a release build of its own with the benchmarks on (build-bench-rc/),
# generates each corpus unless it is there with the same size and seed
# (default folder: ${TMPDIR:-/tmp}/korvane-read-corpus), then prints one line
# per encoding for each size.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
corpus=${1:-${TMPDIR:-/tmp}/korvane-read-corpus}
seed=20261213

export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true
cmake -S "$root" -B "$root/build-bench-rc" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKN_BENCH=ON >/dev/null
cmake --build "$root/build-bench-rc" --target bench_read_corpus_gen bench_read_corpus >/dev/null
bin="$root/build-bench-rc/bin"

echo "cores: $(nproc); CPU: $(lscpu | sed -n 's/^Model name: *//p' | head -1)"
status=0
for run in 50 200 20:small; do
    megabytes=${run%%:*}
    kind=""
    [[ "$run" == *:small ]] && kind=small
    folder="$corpus/mb$megabytes$kind"
    stamp="$folder/corpus_stamp.txt"
    stamp_text="megabytes=$megabytes seed=$seed${kind:+ $kind}"
    if [[ ! -f "$stamp" || "$(cat "$stamp")" != "$stamp_text" ]]; then
        echo "generating $megabytes MB per encoding in $folder"
        rm -rf "$folder"
        "$bin/bench_read_corpus_gen" "$folder" "$megabytes" "$seed" $kind
        echo "$stamp_text" >"$stamp"
    fi
    echo "corpus of $megabytes MB per encoding${kind:+ in small files}:"
    "$bin/bench_read_corpus" "$folder" || status=1
done
exit $status
