#!/usr/bin/env bash
# What a frequent word costs in memory: the peak resident memory of the
# zudedevance of "the" over Brown x20 and Brown x100 through the engine
# library as a host program calls it (bench_engine_api_host, the shipped
# default settings, so the default analyses, and the save of the ".tdr"),
# divided by its hits: the bytes a hit. The goal is at most 300 bytes a hit
# over both. grep -rowi | wc -l in the C locale runs beside it over the same
# texts, for the CPU ratio, and the hit count must be the one the shipped
# settings give (expected_hits in product_lib.sh) or the script fails.
#
#   bench/frequent_word_peak.sh [corpus folder]
#
# The corpus folder is the one of bench/brown_corpus.sh (default
# ${TMPDIR:-/tmp}/korvane-brown). Builds its release build as that script
# does (build-bench-brown/, or KN_BENCH_BUILD), or takes KN_BENCH_BIN.
# Brown x20 runs KN_BENCH_RUNS times (default 3) and its medians are shown.
# Brown x100 runs once: its run takes minutes and about 9 GB of memory, and
# a peak, unlike a time, does not move with the machine's load, so one run
# gives the figure; its CPU beside grep's is shown for the record only. A
# missed goal is reported and does not fail the script.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
corpus=${1:-${TMPDIR:-/tmp}/korvane-brown}
. "$root/bench/product_lib.sh"
. "$root/bench/brown_fetch.sh"
goal_bytes=300
word=the

product_programs "$root" build-bench-brown engine_api korvane bench_engine_api_host
brown_texts_or_exit "$corpus" 20 100
echo "cores: $(nproc); CPU: $(lscpu | sed -n 's/^Model name: *//p' | head -1); memory:" \
    "$(free -g | awk '/^Mem:/ { print $2 " GB" }'); build: $build"
echo "load at the start: $(cat /proc/loadavg)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prepare_home "$bin" "$work"

# peak_of <label> <corpus folder> <runs>: one row each for grep and the
# library, then the bytes a hit beside the goal.
peak_of() {
    local label=$1 folder=$2 runs=$3 out=$work/out.txt line count hits grep_cpu per_hit
    # From the page cache, as the peer reads it.
    find "$folder" -name "*.txt" -exec cat {} + >/dev/null
    bench_runs=$runs
    measure "$out" sh -c 'LC_ALL=C grep -rowi --include="*.txt" -- "$0" "$1" | wc -l' "$word" "$folder"
    grep_cpu=$m_cpu
    row "$label" "grep -rowi, C" "$(tr -d ' ' <"$out")" "$m_wall" "$m_cpu" "$m_peak" "$grep_cpu"
    fresh_outputs="$work/engine.tdr"
    if ! measure "$out" "$bin/bench_engine_api_host" conc "$folder/*.txt" "$word" "$work/engine.tdr"; then
        echo "the engine library's zudedevance of $word over $label failed" >&2
        fresh_start
        fresh_outputs=
        bench_status=1
        return
    fi
    line=$(cat "$out")
    count=$(field "$line" count)
    row "$label" "engine library" "$count" "$m_wall" "$m_cpu" "$m_peak" "$grep_cpu"
    hits=$(expected_hits "$word" "$folder" "*.txt")
    same_count "the engine library's zudedevance of $word over $label" "$count" "$hits"
    per_hit=$(awk -v p="$m_peak" -v n="$count" 'BEGIN { printf "%.0f", (n > 0) ? 1024 * p / n : 0 }')
    echo "$label: $per_hit bytes of peak memory a hit, the saved .tdr" \
        "$(awk -v b="$(field "$line" saved_bytes)" -v n="$count" 'BEGIN { printf "%.0f", (n > 0) ? b / n : 0 }')" \
        "bytes a hit"
    target "$(le "$per_hit" "$goal_bytes")" \
        "\"$word\" over $label, at most $goal_bytes bytes of peak memory a hit ($per_hit)"
    fresh_start
    fresh_outputs=
}

row_head
peak_of "Brown x20" "$corpus/plain/x20" "${KN_BENCH_RUNS:-3}"
peak_of "Brown x100" "$corpus/plain/x100" 1
echo "load at the end: $(cat /proc/loadavg)"
exit $bench_status
