#!/usr/bin/env bash
# The text-reading benchmark: the buffer reader against cat and against a
# decoding peer (a small Python program that reads each file whole and
# decodes it: UTF-8, UTF-16LE, UTF-16BE, code page 1252) over a generated
# corpus in four encodings, run at 50 MB and at 200 MB per encoding of files
# of 1 to 8 MB, so that the peak memory of the two runs can be compared, and
# at 20 MB per encoding of small files (500 to 16,000 bytes), where the costs
# paid per file show.
#
#   bench/read_corpus.sh [corpus folder]
#
# Builds a release build of its own with the benchmarks on (build-bench-rc/;
# KN_BENCH_JOBS sets the build's parallel jobs), generates each corpus unless
# it is there with the same size and seed (default folder:
# ${TMPDIR:-/tmp}/korvane-read-corpus). The reader and the peer each run
# KN_BENCH_RUNS times (default 3) over every corpus from the page cache; the
# run of median speed of each encoding is printed, the peer's MB/s beside the
# reader's, then the verdict of each target: at least 300 MB/s for UTF-8 and
# 600 MB/s for UTF-16 in both byte orders over the 200 MB corpus, and a rate
# over the small files within 20 % of that large-file rate, beside the rate
# of the bare system calls over the small files (the floor of any reader's
# per-file cost on this machine). A missed target
# is reported and does not fail the script, as the machine's load moves the
# times; a failed read does.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
corpus=${1:-${TMPDIR:-/tmp}/korvane-read-corpus}
seed=20261213
. "$root/bench/product_lib.sh"

export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true
cmake -S "$root" -B "$root/build-bench-rc" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKN_BENCH=ON >/dev/null
cmake --build "$root/build-bench-rc" --target bench_read_corpus_gen bench_read_corpus -- \
    ${KN_BENCH_JOBS:+-j"$KN_BENCH_JOBS"} >/dev/null
bin="$root/build-bench-rc/bin"

# The peer: every file of each encoding's folder (names starting "text", in
# name order) read whole and decoded; prints per encoding its files, MB
# (10^6 bytes), seconds and MB/s.
python_decoder='
import os, sys, time
folder = sys.argv[1]
codecs = [("utf8", "utf-8"), ("utf16le", "utf-16-le"), ("utf16be", "utf-16-be"), ("ansi", "cp1252")]
for encoding, codec in codecs:
    where = os.path.join(folder, encoding)
    paths = [os.path.join(where, n) for n in sorted(os.listdir(where)) if n.startswith("text")]
    start = time.perf_counter()
    size = characters = 0
    for path in paths:
        with open(path, "rb") as f:
            data = f.read()
        size += len(data)
        characters += len(data.decode(codec, errors="replace"))
    seconds = time.perf_counter() - start
    print("%s %d %.1f %.3f %.1f" % (encoding, len(paths), size / 1e6, seconds, size / 1e6 / seconds))
'

# The line of median MB/s (field 5) of each encoding, from lines of
# "encoding ... MB/s ..." gathered over several runs, in the order given.
median_lines() { # file
    local encoding
    for encoding in utf8 utf16le utf16be ansi; do
        awk -v e="$encoding" '$1 == e' "$1" | sort -g -k5,5 | awk '{ l[NR] = $0 } END { if (NR) print l[int((NR + 1) / 2)] }'
    done
}

# The MB/s of an encoding in a file of median lines.
rate_of() { # file, encoding
    awk -v e="$2" '$1 == e { print $5 }' "$1"
}

echo "cores: $(nproc); CPU: $(lscpu | sed -n 's/^Model name: *//p' | head -1); load: $(uptime | sed 's/.*load average: //')"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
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
    : >"$work/reader.txt"
    : >"$work/peer.txt"
    for ((i = 1; i <= bench_runs; ++i)); do
        "$bin/bench_read_corpus" "$folder" >"$work/one.txt" || status=1
        head -1 "$work/one.txt" >"$work/head.txt"
        tail -n +2 "$work/one.txt" >>"$work/reader.txt"
        python3 -c "$python_decoder" "$folder" >>"$work/peer.txt" || status=1
    done
    median_lines "$work/reader.txt" >"$work/reader_$megabytes$kind.txt"
    median_lines "$work/peer.txt" >"$work/peer_$megabytes$kind.txt"
    echo "corpus of $megabytes MB per encoding${kind:+ in small files} (median of $bench_runs runs):"
    paste -d' ' "$work/head.txt" <(echo peer_MB/s x_peer) | column -t -R 2,3,4,5,6,7,8,9,10,11,12,13,14,15
    while read -r line; do
        encoding=${line%% *}
        reader=$(awk '{ print $5 }' <<<"$line")
        peer=$(rate_of "$work/peer_$megabytes$kind.txt" "$encoding")
        echo "$line $peer $(ratio "$reader" "$peer")"
    done <"$work/reader_$megabytes$kind.txt" | column -t -R 2,3,4,5,6,7,8,9,10,11,12,13,14,15
done

large="$work/reader_200.txt"
small="$work/reader_20small.txt"
ge() { awk -v a="$1" -v b="$2" 'BEGIN { print (a >= b) ? 1 : 0 }'; }
utf8=$(rate_of "$large" utf8)
target "$(ge "$utf8" 300)" "UTF-8 at least 300 MB/s ($utf8 MB/s over 200 MB)"
for encoding in utf16le utf16be; do
    rate=$(rate_of "$large" $encoding)
    target "$(ge "$rate" 600)" "$encoding at least 600 MB/s ($rate MB/s over 200 MB)"
done
for encoding in utf8 utf16le utf16be ansi; do
    rate=$(rate_of "$large" $encoding)
    rate_small=$(rate_of "$small" $encoding)
    floor=$(awk -v r="$rate" 'BEGIN { printf "%.1f", 0.8 * r }')
    bare=$(awk -v e="$encoding" '$1 == e { print $13 }' "$small")
    target "$(ge "$rate_small" "$floor")" \
        "$encoding over small files within 20 % of the large-file rate ($rate_small MB/s; at least $floor MB/s; open, measure, read and close alone: $bare MB/s)"
done
exit $status
