#!/usr/bin/env bash
# The word-list benchmark: the word-list tool's counting (reader, counting
# tree, walk into the list and its sort) against the pipeline
#   tr -cs 'A-Za-z0-9\200-\377' '\n' | tr a-z A-Z | sort | uniq -c
# over the search benchmark's corpus of about 200 MB of UTF-8 text in 2,000
# files.
#
#   bench/wordlist_corpus.sh [corpus folder]
#
# Builds a release build of its own (build-bench-wl/, or KN_BENCH_BUILD),
# generates the corpus
# with the search benchmark's generator, seed and folder unless it is there
# with the same stamp (default folder: ${TMPDIR:-/tmp}/korvane-search-corpus),
# reads every file once so that both sides run from the page cache, counts
# all files with bench_wordlist_corpus, on one thread and on threads across
# files (KN_WL_THREADS, by default one per core), and times the pipeline over
# the same files. The threaded rows (word, frequency, texts) must equal the
# one-thread rows, and the types made only of the letters A to Z must be the
# same as the pipeline's with the same frequencies; a difference fails the
# script. Then counts the first 200 files alone, for the peak memory of a run
# with fewer types.
#
# Prints MB, types, tokens, the times and their ratios, the peak resident
# memory over 200 and over all 2,000 files, and whether the targets are met:
# at least 10 times faster than the pipeline with threads and at least 5
# times on one thread, and the 2,000-file peak at most 8 MB plus 1 KB per
# added type above the 200-file peak (both on one thread).
#
# Then the user's road (bench/product_lib.sh): the word list through the
# engine library as a host calls it and through the script runner, with the
# shipped default settings and the save, each run KN_BENCH_RUNS times
# (default 3) beside the pipeline and Python's Counter over the same files;
# the medians are printed, with the verdicts: at least 10 times faster than
# Counter, and the library's peak within 40 MB plus 1 KB per type.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
corpus=${1:-${TMPDIR:-/tmp}/korvane-search-corpus}
files=2000
seed=20240917
threads=${KN_WL_THREADS:-$(nproc)}

. "$root/bench/product_lib.sh"
bin="$(release_build "$root" build-bench-wl bench_search_corpus_gen bench_wordlist_corpus engine_api korvane \
    bench_engine_api_host)/bin"

. "$root/bench/search_corpus_lib.sh"
ensure_search_corpus "$bin" "$corpus" "$files" "$seed"
mapfile -t all_files < <(find "$corpus" -maxdepth 1 -name 'text*.txt' | sort)
echo "corpus: ${#all_files[@]} files, $(du -sh "$corpus" | cut -f1); cores: $(nproc); CPU: $(lscpu | sed -n 's/^Model name: *//p' | head -1)"
cat "${all_files[@]}" >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prepare_home "$bin" "$work"

read -r _ mb types tokens tool_s tool_cpu_s peak_all < <("$bin/bench_wordlist_corpus" "$corpus" "$files" "$work/tool.tsv" 1)
read -r _ _ _ _ threaded_s threaded_cpu_s threaded_peak < <("$bin/bench_wordlist_corpus" "$corpus" "$files" "$work/threaded.tsv" "$threads")
read -r _ _ types_200 _ _ _ peak_200 < <("$bin/bench_wordlist_corpus" "$corpus" 200 "$work/tool200.tsv" 1)

start=$(date +%s.%N)
LC_ALL=C tr -cs 'A-Za-z0-9\200-\377' '\n' < <(cat "${all_files[@]}") | LC_ALL=C tr a-z A-Z | LC_ALL=C sort |
    uniq -c >"$work/pipeline.txt"
end=$(date +%s.%N)
pipe_s=$(awk -v a="$end" -v b="$start" 'BEGIN { printf "%.3f", a - b }')

# The A-Z types of both sides, as "WORD<TAB>frequency", in byte order.
LC_ALL=C awk -F '\t' '$1 ~ /^[A-Z]+$/ { print $1 "\t" $2 }' "$work/tool.tsv" | LC_ALL=C sort >"$work/tool_az.txt"
LC_ALL=C awk '$2 ~ /^[A-Z]+$/ { print $2 "\t" $1 }' "$work/pipeline.txt" | LC_ALL=C sort >"$work/pipe_az.txt"
pipe_types=$(wc -l <"$work/pipeline.txt")
pipe_tokens=$(awk '$2 != "" { n += $1 } END { print n + 0 }' "$work/pipeline.txt")
az_types=$(wc -l <"$work/tool_az.txt")
az_tokens=$(awk -F '\t' '{ n += $2 } END { print n + 0 }' "$work/tool_az.txt")

status=0
if ! cmp -s "$work/tool.tsv" "$work/threaded.tsv"; then
    echo "the threaded rows differ from the one-thread rows (one thread < > threads):" >&2
    diff "$work/tool.tsv" "$work/threaded.tsv" | head -20 >&2
    status=1
fi
if ! cmp -s "$work/tool_az.txt" "$work/pipe_az.txt"; then
    echo "the A-Z types differ (tool < > pipeline):" >&2
    diff "$work/tool_az.txt" "$work/pipe_az.txt" | head -20 >&2
    status=1
fi
ratio=$(awk -v a="$pipe_s" -v b="$tool_s" 'BEGIN { printf "%.1f", a / b }')
threaded_ratio=$(awk -v a="$pipe_s" -v b="$threaded_s" 'BEGIN { printf "%.1f", a / b }')
allowed=$(awk -v p="$peak_200" -v t="$types" -v s="$types_200" 'BEGIN { printf "%.1f", p + 8 + (t - s) / 1024 }')

printf '%-34s %s\n' "MB:" "$mb"
printf '%-34s %s (pipeline: %s)\n' "types:" "$types" "$pipe_types"
printf '%-34s %s (pipeline: %s)\n' "tokens:" "$tokens" "$pipe_tokens"
same=$([[ $status == 0 ]] && echo "the same on both sides" || echo "DIFFERENT")
printf '%-34s %s types, %s tokens, %s\n' "A-Z types compared:" "$az_types" "$az_tokens" "$same"
same_threaded=$(cmp -s "$work/tool.tsv" "$work/threaded.tsv" && echo "the same rows" || echo "DIFFERENT rows")
printf '%-34s %s s (CPU %s s)\n' "word list (one thread):" "$tool_s" "$tool_cpu_s"
printf '%-34s %s s (CPU %s s, peak %s MB), %s\n' "word list ($threads threads):" "$threaded_s" "$threaded_cpu_s" \
    "$threaded_peak" "$same_threaded"
printf '%-34s %s s\n' "tr | sort | uniq -c:" "$pipe_s"
printf '%-34s %s (target: at least 5)\n' "pipeline / word list, one thread:" "$ratio"
printf '%-34s %s (target: at least 10)\n' "pipeline / word list, threads:" "$threaded_ratio"
printf '%-34s %s MB (%s types)\n' "peak memory, 200 files:" "$peak_200" "$types_200"
printf '%-34s %s MB (target: at most %s MB)\n' "peak memory, $files files:" "$peak_all" "$allowed"

echo "the user's road: engine library and script runner, shipped defaults, saved; medians of $bench_runs runs"
row_head
wordlist_sides "$bin" "$corpus" 'text*.txt' "$work" "word list, $files files"
[[ $bench_status == 0 ]] || status=1
wordlist_targets ""

if awk -v r="$ratio" 'BEGIN { exit !(r < 5) }'; then
    echo "target missed: one thread less than 5 times faster than the pipeline" >&2
    status=1
fi
if awk -v r="$threaded_ratio" 'BEGIN { exit !(r < 10) }'; then
    echo "target missed: with threads less than 10 times faster than the pipeline" >&2
    status=1
fi
if awk -v p="$peak_all" -v a="$allowed" 'BEGIN { exit !(p > a) }'; then
    echo "target missed: the $files-file peak grows with more than the types" >&2
    status=1
fi
exit $status
