#!/usr/bin/env bash
# The word list's cost against the order its words come in: distinct
# Cyrillic words (random letters of а to я, 4 to 9 of them, a fixed seed)
# met once each in sorted order, as in a dictionary, a glossary or a list of
# lemmas kept as a text, beside the same words shuffled, through the engine
# library as a host calls it (bench_engine_api_host), with the shipped
# settings and the save of the ".lst". Python's Counter over the same text
# is the peer: the library's types, tokens and every row's frequency must be
# the Counter's of the upper-cased words; a difference fails the script.
#
#   bench/word_tree_order.sh
#
# KN_BENCH_BIN names the folder of the programs measured (default
# build-release/bin, the build ./run.sh makes for users; configure it with
# cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release).
# KN_BENCH_BEFORE_BIN names a second folder measured in the same run (the
# figures before a change); each of its runs is given KN_BENCH_BEFORE_LIMIT
# seconds (default 60) and reported as not finished past them.
# KN_BENCH_RUNS the runs of each side (default 3, medians reported);
# KN_BENCH_WORDS the numbers of words (default "10000 30000 300000").
# The target, sorted words at most 1.5 x the CPU of shuffled ones, is
# reported beside each ratio; a missed target does not fail the script.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/bench/product_lib.sh"
bin=${KN_BENCH_BIN:-$root/build-release/bin}
before_bin=${KN_BENCH_BEFORE_BIN:-}
before_limit=${KN_BENCH_BEFORE_LIMIT:-60}
read -r -a sizes <<<"${KN_BENCH_WORDS:-10000 30000 300000}"
require_programs "$bin" korvane bench_engine_api_host

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prepare_home "$bin" "$work"

make_words='
import random, sys
folder, n = sys.argv[1], int(sys.argv[2])
rng = random.Random(20261225)
letters = [chr(c) for c in range(0x430, 0x450)]
words = set()
while len(words) < n:
    words.add("".join(rng.choice(letters) for _ in range(rng.randint(4, 9))))
ordered = sorted(words)
shuffled = list(ordered)
rng.shuffle(shuffled)
for name, order in (("sorted", ordered), ("shuffled", shuffled)):
    with open("%s/%s_%d.txt" % (folder, name, n), "w", encoding="utf-8") as f:
        f.write("\n".join(order) + "\n")
'
counter_rows='
import collections, sys
text, rows = sys.argv[1:3]
with open(text, encoding="utf-8") as f:
    counter = collections.Counter(w.upper() for w in f.read().split())
engine = collections.Counter()
with open(rows, encoding="utf-8") as f:
    for line in f:
        w, n = line.rstrip("\n").split("\t")
        engine[w] = int(n)
differing = sum(1 for w in set(engine) | set(counter) if engine[w] != counter[w])
print(len(counter), sum(counter.values()), len(engine), sum(engine.values()), differing)
'

echo "cores: $(nproc); CPU: $(lscpu | sed -n 's/^Model name: *//p' | head -1); runs per side: $bench_runs"
echo "build: $bin${before_bin:+; before: $before_bin}; peer: python3 Counter (UTF-8, str.upper)"
echo "load at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-9s %-9s %-18s %9s %9s %9s %10s\n' words order side types wall_s cpu_s peak_kb

# side <bin folder> <text> <label> <order> <words> [limit seconds]: the
# library's word list of the text; sets s_cpu (empty when a limit ran out).
side() {
    local from=$1 text=$2 label=$3 order=$4 n=$5 limit=${6:-0} folder=$work/one
    rm -rf "$folder" && mkdir -p "$folder" && cp "$text" "$folder/words.txt"
    local run=(measure "$work/out.txt" "$from/bench_engine_api_host" wl "$folder/*.txt" "$work/engine.lst"
        "$work/rows.tsv")
    [[ $limit != 0 ]] && run=(measure "$work/out.txt" timeout "$limit" "$from/bench_engine_api_host" wl
        "$folder/*.txt" "$work/engine.lst" "$work/rows.tsv")
    if ! "${run[@]}"; then
        if [[ $limit != 0 ]]; then
            printf '%-9s %-9s %-18s %9s\n' "$n" "$order" "$label" "not finished in $limit s"
            s_cpu=
            return
        fi
        echo "the library's word list of $text failed" >&2
        exit 1
    fi
    local peer_types peer_tokens types tokens differing
    read -r peer_types peer_tokens types tokens differing < <(python3 -c "$counter_rows" "$text" "$work/rows.tsv")
    same_count "the word list's types over $(basename "$text")" "$types" "$peer_types"
    same_count "the word list's tokens over $(basename "$text")" "$tokens" "$peer_tokens"
    same_count "the word list's rows differing from the Counter's over $(basename "$text")" "$differing" 0
    printf '%-9s %-9s %-18s %9s %9s %9s %10s\n' "$n" "$order" "$label" "$types" "$m_wall" "$m_cpu" "$m_peak"
    s_cpu=$m_cpu
}

declare -A after_cpu before_cpu
for n in "${sizes[@]}"; do
    python3 -c "$make_words" "$work" "$n"
    for order in shuffled sorted; do
        text=$work/${order}_$n.txt
        measure "$work/counter.out" python3 -c \
            'import collections,sys; print(len(collections.Counter(open(sys.argv[1],encoding="utf-8").read().upper().split())))' \
            "$text"
        printf '%-9s %-9s %-18s %9s %9s %9s %10s\n' "$n" "$order" "python Counter" "$(cat "$work/counter.out")" \
            "$m_wall" "$m_cpu" "$m_peak"
        if [[ -n $before_bin ]]; then
            side "$before_bin" "$text" "library before" "$order" "$n" "$before_limit"
            before_cpu[$n,$order]=$s_cpu
        fi
        side "$bin" "$text" "library" "$order" "$n"
        after_cpu[$n,$order]=$s_cpu
    done
done
echo "load at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
for n in "${sizes[@]}"; do
    if [[ -n $before_bin ]]; then
        if [[ -n ${before_cpu[$n,sorted]} && -n ${before_cpu[$n,shuffled]} ]]; then
            echo "before: $n words sorted cost $(ratio "${before_cpu[$n,sorted]}" "${before_cpu[$n,shuffled]}") x their CPU shuffled (goal at most 1.5 x)"
        else
            echo "before: $n words did not finish within $before_limit s in one order"
        fi
    fi
    r=$(ratio "${after_cpu[$n,sorted]}" "${after_cpu[$n,shuffled]}")
    target "$(le "$r" 1.5)" "$n words sorted cost $r x their CPU shuffled (goal at most 1.5 x)"
done
exit $bench_status
