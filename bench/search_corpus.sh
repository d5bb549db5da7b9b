#!/usr/bin/env bash
# The corpus search benchmark: the search engine against grep over a
# generated corpus of about 200 MB of UTF-8 text in 2,000 files.
#
#   bench/search_corpus.sh [corpus folder]
#
# Builds a release build of its own (build-bench-corpus/), generates the
# corpus unless it is there with the same seed (default folder:
# ${TMPDIR:-/tmp}/korvane-search-corpus), reads every file once so both
# searches run from the page cache, then for a frequent, a medium and a rare
# word prints the engine's count and time beside two forms of grep: the
# regular-expression form (grep -o -i -w) and the fixed-string form
# (grep -F -o -h -i -w), grep's fastest for one word, with the ratio of the
# engine's time to each. Fails when a count differs. Then runs the frequent word over the first 200 files and over all
# of them and prints the peak resident memory of each run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
corpus=${1:-${TMPDIR:-/tmp}/korvane-search-corpus}
files=2000
seed=20240917

export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true
cmake -S "$root" -B "$root/build-bench-corpus" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build-bench-corpus" --target bench_search_corpus_gen bench_search_corpus >/dev/null
bin="$root/build-bench-corpus/bin"

. "$root/bench/search_corpus_lib.sh"
ensure_search_corpus "$bin" "$corpus" "$files" "$seed"
mapfile -t all_files < <(find "$corpus" -maxdepth 1 -name 'text*.txt' | sort)
echo "corpus: ${#all_files[@]} files, $(du -sh "$corpus" | cut -f1); cores: $(nproc); CPU: $(lscpu | sed -n 's/^Model name: *//p' | head -1)"
cat "${all_files[@]}" >/dev/null

seconds() { date +%s.%N; }
grep_count() { # word, number of files
    LC_ALL=C.UTF-8 grep -o -i -w -- "$1" "${all_files[@]:0:$2}" | wc -l
}
grep_fixed_count() { # word, number of files
    LC_ALL=C.UTF-8 grep -F -o -h -i -w -- "$1" "${all_files[@]:0:$2}" | wc -l
}

status=0
printf '%-18s %10s %10s %10s %9s %9s %9s %7s %7s\n' word engine grep grep_F engine_s grep_s grep_F_s ratio ratio_F
while read -r word; do
    read -r _ engine_count _ engine_s _ _ < <("$bin/bench_search_corpus" "$corpus" "$word" "$files")
    start=$(seconds)
    grep_hits=$(grep_count "$word" "$files")
    grep_s=$(awk -v a="$(seconds)" -v b="$start" 'BEGIN { print a - b }')
    start=$(seconds)
    fixed_hits=$(grep_fixed_count "$word" "$files")
    fixed_s=$(awk -v a="$(seconds)" -v b="$start" 'BEGIN { print a - b }')
    ratio=$(awk -v a="$engine_s" -v b="$grep_s" 'BEGIN { print a / b }')
    ratio_fixed=$(awk -v a="$engine_s" -v b="$fixed_s" 'BEGIN { print a / b }')
    printf '%-18s %10s %10s %10s %9.3f %9.3f %9.3f %7.2f %7.2f\n' "$word" "$engine_count" "$grep_hits" \
        "$fixed_hits" "$engine_s" "$grep_s" "$fixed_s" "$ratio" "$ratio_fixed"
    if [[ "$engine_count" != "$grep_hits" || "$engine_count" != "$fixed_hits" ]]; then
        echo "counts differ for $word" >&2
        status=1
    fi
done <"$corpus/search_words.txt"

frequent=$(head -1 "$corpus/search_words.txt")
read -r _ _ _ _ _ small_kb < <("$bin/bench_search_corpus" "$corpus" "$frequent" 200)
read -r _ _ _ _ _ large_kb < <("$bin/bench_search_corpus" "$corpus" "$frequent" "$files")
echo "peak memory, $frequent over 200 files: ${small_kb} KB; over $files files: ${large_kb} KB"
exit $status
