#!/usr/bin/env bash
# The wide (UTF-16) route beside the one-byte route over the same words: the
# Brown corpus x20 as it is (English, read a byte a character through the
# code page of the shipped settings) and the same texts each with one
# Cyrillic letter at its head, which no one-byte page of those settings
# holds, so that every text is read through UTF-16. CPU seconds (user +
# system) per MB of the texts (10^6 bytes of the plain corpus), medians of
# KN_BENCH_RUNS runs (default 3), through the engine library as a host
# program calls it (bench_engine_api_host): the word list, and the
# zudedevance of "jury". Each run of a job takes the one-byte route and the
# wide route straight after it; the median of those runs' wide-to-one-byte
# CPU ratios is printed beside the goal of 1.3, for each bin folder given (a
# build before a change and one after it, say), the builds' runs taking
# turns in the same benchmark.
#
# The threads of a run follow the machine's load at its start, and a
# threaded run costs more CPU than one thread for the same work, so that two
# runs compare like with like only on as many threads: every run is bound
# to one processor (KN_BENCH_CPU, default the last one this script may use;
# "none" lets the runs choose), which gives it one thread.
#
#   bench/wide_route.sh <bin folder> [<bin folder>...]
#
# Each bin folder holds bench_engine_api_host, korvane and the libraries
# beside them. The Brown corpus (${KN_BROWN:-${TMPDIR:-/tmp}/korvane-brown})
# is fetched and copied as bench/brown_corpus.sh does; the wide copy is made
# in ${TMPDIR:-/tmp}/korvane-wide-route. The word list of the wide copy must
# be the one-byte one's with one more type, the letter, counted once a text;
# "jury" must be found as often on both routes; else the benchmark fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [[ $# -lt 1 ]]; then
    echo "usage: $0 <bin folder> [<bin folder>...]" >&2
    exit 2
fi
bins=()
for bin in "$@"; do
    bins+=("$(cd "$bin" && pwd)")
done
brown=${KN_BROWN:-${TMPDIR:-/tmp}/korvane-brown}
wide=${TMPDIR:-/tmp}/korvane-wide-route
letter=Ж
. "$root/bench/product_lib.sh"
. "$root/bench/brown_fetch.sh"
for bin in "${bins[@]}"; do
    require_programs "$bin" korvane bench_engine_api_host
done

brown_fetch_texts "$brown" >&2
brown_plain_texts "$brown" 20
narrow=$brown/plain/x20
if [[ ! -f "$wide/corpus_stamp" ]]; then
    rm -rf "$wide"
    perl -e '
        my ($from, $to, $letter) = @ARGV;
        for my $copy (glob("$from/copy*")) {
            my ($name) = $copy =~ m{([^/]+)$};
            mkdir("$to/$name") or die "$to/$name: $!";
            for my $text (glob("$copy/*.txt")) {
                my ($file) = $text =~ m{([^/]+)$};
                local $/;
                open(my $in, "<:raw", $text) or die "$text: $!";
                my $bytes = <$in>;
                open(my $out, ">:raw", "$to/$name/$file") or die "$to/$name/$file: $!";
                print $out "$letter $bytes";
                close($out) or die "$to/$name/$file: $!";
            }
        }' "$narrow" "$(mkdir -p "$wide" && cd "$wide" && pwd)" "$letter"
    echo "the texts of $narrow, each after \"$letter \"" >"$wide/corpus_stamp"
fi
texts=$(find "$narrow" -name '*.txt' | wc -l)
bytes=$(find "$narrow" -name '*.txt' -printf '%s\n' | awk '{ s += $1 } END { print s }')
megabytes=$(awk -v b="$bytes" 'BEGIN { printf "%.1f", b / 1e6 }')

echo "Brown x20: $texts texts, $megabytes MB; the wide copy: the same texts, each after \"$letter \""
echo "cores: $(nproc); CPU: $(lscpu | sed -n 's/^Model name: *//p' | head -1); runs per side: $bench_runs"
echo "load at the start: $(cat /proc/loadavg)"
cat "$narrow"/*/*.txt "$wide"/*/*.txt >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pin=${KN_BENCH_CPU:-$(taskset -cp $$ | sed 's/.*: //' | tr ',' '\n' | tail -1 | sed 's/.*-//')}
bound=()
[[ $pin != none ]] && bound=(taskset -c "$pin")
echo "bound to processor: $pin"

per_mb() { awk -v s="$1" -v m="$megabytes" 'BEGIN { printf "%.1f", s * 1000 / m }'; }

# side <bin> <label> <route> <run> <arguments of bench_engine_api_host...>:
# one run, one row; sets s_count and s_cpu.
side() {
    local bin=$1 label=$2 route=$3 run=$4
    shift 4
    bench_runs=1 measure "$work/out.txt" "${bound[@]}" "$bin/bench_engine_api_host" "$@" || {
        echo "$label, $route route: bench_engine_api_host failed" >&2
        exit 1
    }
    s_count=$(field "$(cat "$work/out.txt")" count) s_cpu=$m_cpu
    printf '%-12s %-9s %3s %10s %9s %9s %9s %10s\n' "$label" "$route" "$run" "$s_count" "$m_wall" "$m_cpu" \
        "$(per_mb "$m_cpu")" "$m_peak"
}

# pair <build number> <label> <count check: wl or conc> <run> <arguments,
# CORPUS for the mask...>: one run of the job on the one-byte route and one
# on the wide route straight after it, so that both meet the same load;
# keeps their CPU seconds and ratio under "<build number> <label>".
declare -A narrow_cpus wide_cpus ratios
pair() {
    local k=$1 label=$2 check=$3 run=$4
    shift 4
    local bin=${bins[$k]}
    bench_home=$work/home-$k/home
    side "$bin" "$label" one-byte "$run" "${@//CORPUS/$narrow/*.txt}"
    local narrow_count=$s_count narrow_cpu=$s_cpu
    [[ $check == wl ]] && mv "$work/rows.tsv" "$work/narrow.tsv"
    side "$bin" "$label" wide "$run" "${@//CORPUS/$wide/*.txt}"
    if [[ $check == wl ]]; then
        same_count "$label's types on the wide route" "$s_count" "$((narrow_count + 1))"
        same_count "the letter's frequency on the wide route" \
            "$(awk -F'\t' -v w="$letter" '$1 == w { print $2 }' "$work/rows.tsv")" "$texts"
        same_count "$label's rows but the letter's on the wide route" \
            "$(grep -v "^$letter	" "$work/rows.tsv" | sha256sum | cut -c1-16)" \
            "$(sha256sum <"$work/narrow.tsv" | cut -c1-16)"
    else
        same_count "$label's hits on the wide route" "$s_count" "$narrow_count"
    fi
    narrow_cpus["$k $label"]+=" $narrow_cpu"
    wide_cpus["$k $label"]+=" $s_cpu"
    ratios["$k $label"]+=" $(ratio "$s_cpu" "$narrow_cpu")"
}

for k in "${!bins[@]}"; do
    prepare_home "${bins[$k]}" "$work/home-$k"
    echo "build $k: ${bins[$k]}"
done
# The builds' runs take turns, each build's pair of routes together.
printf '%-12s %-9s %3s %10s %9s %9s %9s %10s\n' job route run count wall_s cpu_s cpu_ms/MB peak_kb
for ((run = 1; run <= bench_runs; ++run)); do
    for k in "${!bins[@]}"; do
        echo "build $k"
        pair "$k" "word list" wl "$run" wl CORPUS "$work/engine.lst" "$work/rows.tsv"
        pair "$k" jury conc "$run" conc CORPUS jury "$work/engine.tdr"
        rm -f "$work/engine.lst" "$work/engine.tdr" "$work/rows.tsv" "$work/narrow.tsv"
    done
done
echo "load at the end: $(cat /proc/loadavg)"
echo
echo "medians of $bench_runs runs: CPU ms/MB of each route, and of the runs' wide-to-one-byte ratios"
printf '%-7s %-12s %9s %9s %7s\n' build job one-byte wide x_cpu
for k in "${!bins[@]}"; do
    for label in "word list" jury; do
        # shellcheck disable=SC2086 # the lists are numbers parted by spaces
        n=$(median ${narrow_cpus["$k $label"]}) w=$(median ${wide_cpus["$k $label"]}) \
            x=$(median ${ratios["$k $label"]})
        printf '%-7s %-12s %9s %9s %7s  goal 1.3: %s\n' "$k" "$label" "$(per_mb "$n")" "$(per_mb "$w")" "$x" \
            "$([[ $(le "$x" 1.3) == 1 ]] && echo met || echo missed)"
    done
done
exit $bench_status
