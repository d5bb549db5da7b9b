#!/usr/bin/env bash
# The zudedevance benchmark: the whole road of a zudedevance (reader, search,
# line assembly, list) through the zudedevance holder against grep, over the
# search benchmark's corpus of about 200 MB of UTF-8 text in 2,000 files.
#
#   bench/conc_corpus.sh [corpus folder]
#
# Builds a release build of its own (build-bench-conc/, or KN_BENCH_BUILD), generates the corpus
# with the search benchmark's generator, seed and folder unless it is there
# with the same stamp (default folder: ${TMPDIR:-/tmp}/korvane-search-corpus),
# and takes three words: frequent (the tenth commonest, counted over the first
# 200 files), medium (near rank 1,000) and rare (a few hundred hits), the last
# two from the corpus's search_words.txt. Reads every file once so that both
# sides run from the page cache, then for each word:
#   - bench_conc_corpus makes the zudedevance over all files with every hit
#     kept and fast minimal processing on, saves it as a ".tdr" in a scratch
#     folder and reads it back (it fails when the lines differ), once with
#     --threads 1 and once on several threads (one per core, or
#     KN_CONC_THREADS); the script fails when the two runs' lines differ;
#   - LC_ALL=C.UTF-8 grep -o -i -w WORD | wc -l counts the same hits.
# Prints for each run both counts, both times (wall and CPU) with their
# ratios to grep's, the peak resident memory, the bytes per kept line (peak
# less the resident memory at the start of the run, over the lines), the
# ".tdr" size with its save and read times, the threads used and the texts
# taken as a worker thread searched them. The rare word also runs over the
# first 200 files alone. Fails when a count differs or a run fails; a missed
# target is reported and does not fail the script, as the machine's load
# moves the times.
#
# Then the user's road for each word (bench/product_lib.sh): the engine
# library as a host calls it and the script runner, with the shipped default
# settings (the product's own threads) and the save, each run
# KN_BENCH_RUNS times (default 3) beside grep -rowi, ripgrep where installed
# and Python's re; the medians are printed and the counts must equal grep's.
# Their targets: the medium and rare words no slower than grep, the
# frequent word at most 3 times grep, through both roads.
#
# Targets: on one thread, CPU time at most 4 times grep's for every word; on
# several threads, wall time at most grep's (grep runs on one) for the medium
# and rare word and 2 times for the frequent one; on one thread, the rare
# word's peak over all files within 10% of its peak over 200 and under 3,072
# bytes per kept line for the frequent word.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh" --bench >&2
corpus=${1:-${TMPDIR:-/tmp}/korvane-search-corpus}
files=2000
seed=20240917

. "$root/bench/product_lib.sh"
bin="$(release_build "$root" build-bench-conc bench_search_corpus_gen bench_conc_corpus engine_api korvane \
    bench_engine_api_host)/bin"

. "$root/bench/search_corpus_lib.sh"
ensure_search_corpus "$bin" "$corpus" "$files" "$seed"
mapfile -t all_files < <(find "$corpus" -maxdepth 1 -name 'text*.txt' | sort)
echo "corpus: ${#all_files[@]} files, $(du -sh "$corpus" | cut -f1); cores: $(nproc); CPU: $(lscpu | sed -n 's/^Model name: *//p' | head -1)"
echo "load: $(uptime)"
cat "${all_files[@]}" >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prepare_home "$bin" "$work"

# The tenth commonest word of the first 200 files, counted as grep -w sees
# words in this corpus (runs of letters, digits and non-ASCII bytes).
frequent=$(cat "${all_files[@]:0:200}" | LC_ALL=C tr -cs 'A-Za-z0-9\200-\377' '\n' | LC_ALL=C tr A-Z a-z |
    LC_ALL=C sort | uniq -c | sort -k1,1nr -k2,2 | awk 'NF == 2 && ++n == 10 { print $2 }')
medium=$(sed -n 2p "$corpus/search_words.txt")
rare=$(sed -n 3p "$corpus/search_words.txt")

threads=${KN_CONC_THREADS:-0}
status=0
# Runs the zudedevance on one thread and on several and grep for a word over
# the first n files and prints a row for each run; sets peak_kb, line_bytes
# and cpu_ratio of the one-thread run and wall_ratio of the threaded one.
compare() { # label, word, number of files
    local label=$1 word=$2 n=$3 grep_times grep_hits grep_s grep_cpu
    TIMEFORMAT='%R %U %S'
    grep_times=$({ time LC_ALL=C.UTF-8 grep -o -i -w -- "$word" "${all_files[@]:0:$n}" | wc -l >"$work/grep_hits"; } 2>&1)
    grep_hits=$(cat "$work/grep_hits")
    read -r grep_s grep_cpu <<<"$(awk '{ printf "%.3f %.3f", $1, $2 + $3 }' <<<"$grep_times")"
    local digests=() mode
    for mode in 1 "$threads"; do
        local out lines seconds cpu start_kb peak save_s read_s tdr_bytes digest used taken
        if ! out=$("$bin/bench_conc_corpus" "$corpus" "$word" "$n" "$work" --threads "$mode"); then
            echo "the zudedevance of $word over $n files (--threads $mode) failed" >&2
            status=1
        fi
        read -r _ lines _ seconds _ cpu _ start_kb _ peak _ save_s _ read_s _ tdr_bytes _ _ _ digest _ used _ taken <<<"$out"
        digests+=("$digest")
        local cpu_x wall_x bytes
        cpu_x=$(awk -v a="$cpu" -v b="$grep_cpu" 'BEGIN { printf "%.2f", a / b }')
        wall_x=$(awk -v a="$seconds" -v b="$grep_s" 'BEGIN { printf "%.2f", a / b }')
        bytes=$(awk -v p="$peak" -v s="$start_kb" -v l="$lines" 'BEGIN { printf "%.0f", (l > 0) ? (p - s) * 1024 / l : 0 }')
        printf '%-9s %-18s %5s %3s %8s %8s %8.3f %8.3f %8.3f %8.3f %6s %6s %9s %7s %10s %7s %7s %5s\n' "$label" "$word" \
            "$n" "$used" "$lines" "$grep_hits" "$seconds" "$cpu" "$grep_s" "$grep_cpu" "$wall_x" "$cpu_x" "$peak" \
            "$bytes" "$tdr_bytes" "$save_s" "$read_s" "$taken"
        if [[ "$lines" != "$grep_hits" ]]; then
            echo "counts differ for $word over $n files: zudedevance $lines, grep $grep_hits" >&2
            status=1
        fi
        if [[ $mode == 1 ]]; then
            peak_kb=$peak line_bytes=$bytes cpu_ratio=$cpu_x
        else
            wall_ratio=$wall_x
        fi
    done
    if [[ "${digests[0]}" != "${digests[1]}" ]]; then
        echo "the threaded lines of $word over $n files differ from the one-thread lines" >&2
        status=1
    fi
}

printf '%-9s %-18s %5s %3s %8s %8s %8s %8s %8s %8s %6s %6s %9s %7s %10s %7s %7s %5s\n' word "" files thr lines grep \
    conc_s conc_cpu grep_s grep_cpu wall_x cpu_x peak_kb B/line tdr_bytes save_s read_s taken
compare frequent "$frequent" "$files"
frequent_ratio=$cpu_ratio frequent_line_bytes=$line_bytes frequent_wall=$wall_ratio
compare medium "$medium" "$files"
medium_ratio=$cpu_ratio medium_wall=$wall_ratio
compare rare "$rare" "$files"
rare_ratio=$cpu_ratio rare_peak=$peak_kb rare_wall=$wall_ratio
compare rare "$rare" 200
rare_peak_200=$peak_kb
echo "load: $(uptime)"

target "$(le "$frequent_ratio" 4)" "frequent word, one thread, CPU at most 4 x grep ($frequent_ratio)"
target "$(le "$medium_ratio" 4)" "medium word, one thread, CPU at most 4 x grep ($medium_ratio)"
target "$(le "$rare_ratio" 4)" "rare word, one thread, CPU at most 4 x grep ($rare_ratio)"
target "$(le "$frequent_wall" 2)" "frequent word, threads, wall at most 2 x grep ($frequent_wall)"
target "$(le "$medium_wall" 1)" "medium word, threads, wall at most grep's ($medium_wall)"
target "$(le "$rare_wall" 1)" "rare word, threads, wall at most grep's ($rare_wall)"

echo "the user's road: engine library and script runner, shipped defaults, saved; medians of $bench_runs runs"
row_head
declare -A product script base
for kind in frequent medium rare; do
    conc_sides "$bin" "$corpus" 'text*.txt' "${!kind}" "$work" "$kind ${!kind}"
    product[$kind]=$eng_wall script[$kind]=$scr_wall base[$kind]=$grep_wall
done
[[ $bench_status == 0 ]] || status=1
echo "load: $(uptime)"
for kind in frequent medium rare; do
    limit=$([[ $kind == frequent ]] && echo 3 || echo 1)
    allowed=$(awk -v b="${base[$kind]}" -v l="$limit" 'BEGIN { print b * l }')
    target "$(le "${product[$kind]}" "$allowed")" \
        "$kind word, engine library at most $limit x grep ($(ratio "${product[$kind]}" "${base[$kind]}"))"
    target "$(le "${script[$kind]}" "$allowed")" \
        "$kind word, script runner at most $limit x grep ($(ratio "${script[$kind]}" "${base[$kind]}"))"
done
growth=$(awk -v a="$rare_peak" -v b="$rare_peak_200" 'BEGIN { printf "%.1f", (a - b) * 100 / b }')
target "$(awk -v g="$growth" 'BEGIN { print (g <= 10) ? 1 : 0 }')" \
    "rare word's peak over $files files within 10% of its peak over 200 ($rare_peak KB vs $rare_peak_200 KB, $growth%)"
target "$(awk -v b="$frequent_line_bytes" 'BEGIN { print (b < 3072) ? 1 : 0 }')" \
    "frequent word under 3,072 bytes per kept line ($frequent_line_bytes)"
exit $status
