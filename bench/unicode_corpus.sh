#!/usr/bin/env bash
# The Unicode route's benchmark: a corpus of UTF-8 text in a script that no
# one-byte code page of the default settings holds (Cyrillic, with the
# shipped English settings), so that every text is read through UTF-16.
# What a user gets, as CPU seconds (user + system) beside the peers in the
# same run, wall time and peak memory beside them:
#   - the word list through the engine library as a host program calls it
#     (bench_engine_api_host) and through the script runner, beside
#     Python's collections.Counter over the same texts; types, tokens and
#     every row's frequency must be the Counter's;
#   - the zudedevance of a frequent word through the same two roads, beside
#     grep -c (the lines holding it) and grep -o (its hits); the products'
#     lines must be grep -o's whole-word hits.
#
#   bench/unicode_corpus.sh [corpus folder]
#
# The corpus (default ${TMPDIR:-/tmp}/korvane-unicode-corpus) is made by
# this script, unless its stamp shows it is there: 100 texts of about 1 MB
# of Cyrillic words drawn from a fixed vocabulary with a Zipf-like spread
# (a fixed seed), in sentences and lines, no digits, hyphens or
# apostrophes, so that the shipped word rule is a run of letters. Builds a
# release build of its own (build-bench-unicode/, or KN_BENCH_BUILD), or
# takes the programs of a bin folder built before (KN_BENCH_BIN). Every side
# runs KN_BENCH_RUNS times (default 3); the medians are printed, a row per
# side with its CPU ratio to the first peer's. Fails when a count differs.
# The peers: Python's Counter (UTF-8, the locale playing no part) and grep
# in the C.UTF-8 locale (the C locale does not know Cyrillic letters). The
# target, the library's word list at least 3 x less CPU than the Counter's,
# is printed beside its ratio (the corpus is generated, not of real texts);
# a missed target does not fail the script.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
corpus=${1:-${TMPDIR:-/tmp}/korvane-unicode-corpus}
. "$root/bench/product_lib.sh"

if [[ -n "${KN_BENCH_BIN:-}" ]]; then
    bin=$KN_BENCH_BIN build=$KN_BENCH_BIN
else
    build=$(release_build "$root" build-bench-unicode engine_api korvane bench_engine_api_host)
    bin="$build/bin"
fi
require_programs "$bin" korvane bench_engine_api_host

# 100 texts of about 1 MB: words of two to four Cyrillic syllables, the
# vocabulary's first words the most frequent.
make_corpus='
import itertools, os, random, sys
folder = sys.argv[1]
rng = random.Random(20261217)
onsets = "б в г д ж з к л м н п р с т ф х ц ч ш щ".split()
vowels = "а е и о у ы э ю я ё".split()
vocabulary, seen = [], set()
while len(vocabulary) < 30000:
    word = "".join(rng.choice(onsets) + rng.choice(vowels) for _ in range(rng.randint(1, 4)))
    if word not in seen:
        seen.add(word)
        vocabulary.append(word)
cumulative = list(itertools.accumulate(1.0 / (rank + 1) for rank in range(len(vocabulary))))
os.makedirs(folder, exist_ok=True)
for n in range(100):
    words, size = [], 0
    while size < 1000000:
        sentence = rng.choices(vocabulary, cum_weights=cumulative, k=rng.randint(5, 18))
        sentence[0] = sentence[0].capitalize()
        line = " ".join(sentence) + rng.choice([". ", ", ", ".\n"])
        words.append(line)
        size += len(line.encode("utf-8"))
    with open(os.path.join(folder, "text%03d.txt" % n), "w", encoding="utf-8") as f:
        f.write("".join(words))
# The tenth most frequent word: frequent (about one token in a hundred)
# while its lines stay within a few hundred MB.
print(vocabulary[9])
'
stamp="$corpus/corpus_stamp.txt"
if [[ ! -f "$stamp" ]]; then
    rm -rf "$corpus"
    mkdir -p "$corpus"
    frequent=$(python3 -c "$make_corpus" "$corpus")
    echo "frequent=$frequent" >"$stamp"
fi
frequent=$(sed -n 's/^frequent=//p' "$stamp")
echo "corpus (UTF-8 Cyrillic): $(find "$corpus" -name 'text*.txt' | wc -l) texts, $(du -sh --apparent-size "$corpus" | cut -f1);" \
    "frequent word: $frequent"
echo "cores: $(nproc); CPU: $(lscpu | sed -n 's/^Model name: *//p' | head -1); runs per side: $bench_runs; build: $build"
echo "load at the start: $(cat /proc/loadavg)"
cat "$corpus"/*.txt >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prepare_home "$bin" "$work"

# The Counter of the same texts by the shipped word rule (runs of letters,
# upper-cased), and the engine library's rows beside it.
python_counter_unicode='
import collections, glob, os, re, sys
folder = sys.argv[1]
word = re.compile(r"[^\W\d_]+")
counts = collections.Counter()
for name in sorted(glob.glob(os.path.join(folder, "*.txt"))):
    with open(name, encoding="utf-8") as f:
        counts.update(w.upper() for w in word.findall(f.read()))
if len(sys.argv) > 2:
    engine = collections.Counter()
    with open(sys.argv[2], encoding="utf-8") as f:
        for line in f:
            w, n = line.rstrip("\n").split("\t")
            engine[w] = int(n)
    differing = [w for w in set(engine) | set(counts) if engine[w] != counts[w]]
    print(len(counts), sum(counts.values()), len(differing))
else:
    print(len(counts), sum(counts.values()))
'

row_head
label="word list, 100 MB"
measure "$work/out.txt" python3 -c "$python_counter_unicode" "$corpus"
read -r counter_types counter_tokens <"$work/out.txt"
counter_cpu=$m_cpu
row "$label" "python Counter" "$counter_types" "$m_wall" "$m_cpu" "$m_peak" "$counter_cpu"
measure "$work/out.txt" "$bin/bench_engine_api_host" wl "$corpus/*.txt" "$work/engine.lst" "$work/rows.tsv" || {
    echo "the engine library's word list failed" >&2
    exit 1
}
wl_types=$(field "$(cat "$work/out.txt")" count) wl_cpu=$m_cpu wl_wall=$m_wall wl_peak=$m_peak
row "$label" "engine library" "$wl_types" "$m_wall" "$m_cpu" "$m_peak" "$counter_cpu"
write_script "$work/wl.script" "Voxtal corpus=\"$corpus/*.txt\" output=\"$work/script.lst\""
measure "$work/out.txt" "$bin/korvane" --script "$work/wl.script" || {
    echo "the script runner's word list failed" >&2
    exit 1
}
wls_entries=$(script_count "$work/out.txt" "entries found")
row "$label" "script runner" "$wls_entries" "$m_wall" "$m_cpu" "$m_peak" "$counter_cpu"
read -r _ _ differing < <(python3 -c "$python_counter_unicode" "$corpus" "$work/rows.tsv")
wl_tokens=$(awk -F'\t' '{ n += $2 } END { print n }' "$work/rows.tsv")
same_count "the word list's types" "$wl_types" "$counter_types"
same_count "the word list's tokens" "$wl_tokens" "$counter_tokens"
same_count "the word list's rows differing from the Counter's" "$differing" 0
same_count "the script runner's word list entries" "$wls_entries" "$wl_types"

label="frequent word, 100 MB"
measure "$work/out.txt" sh -c 'LC_ALL=C.UTF-8 grep -ciw -- "$0" "$1"/*.txt | awk -F: "{ n += \$NF } END { print n }"' \
    "$frequent" "$corpus"
grep_c_cpu=$m_cpu
row "$label" "grep -ciw, C.UTF-8" "$(cat "$work/out.txt")" "$m_wall" "$m_cpu" "$m_peak" "$grep_c_cpu"
measure "$work/out.txt" sh -c 'LC_ALL=C.UTF-8 grep -oiw -- "$0" "$1"/*.txt | wc -l' "$frequent" "$corpus"
grep_hits=$(tr -d ' ' <"$work/out.txt")
row "$label" "grep -oiw, C.UTF-8" "$grep_hits" "$m_wall" "$m_cpu" "$m_peak" "$grep_c_cpu"
measure "$work/out.txt" "$bin/bench_engine_api_host" conc "$corpus/*.txt" "$frequent" "$work/engine.tdr" || {
    echo "the engine library's zudedevance failed" >&2
    exit 1
}
conc_count=$(field "$(cat "$work/out.txt")" count)
row "$label" "engine library" "$conc_count" "$m_wall" "$m_cpu" "$m_peak" "$grep_c_cpu"
write_script "$work/conc.script" "Tindral corpus=\"$corpus/*.txt\" node=\"$frequent\" output=\"$work/script.tdr\""
# The script file in UTF-16, so that its search word reaches the script
# runner whatever code page it reads an 8-bit script in.
python3 -c 'import sys; t = open(sys.argv[1], encoding="utf-8").read(); open(sys.argv[1], "wb").write(b"\xff\xfe" + t.encode("utf-16-le"))' \
    "$work/conc.script"
measure "$work/out.txt" "$bin/korvane" --script "$work/conc.script" || {
    echo "the script runner's zudedevance failed" >&2
    exit 1
}
conc_script=$(script_count "$work/out.txt" "found")
row "$label" "script runner" "$conc_script" "$m_wall" "$m_cpu" "$m_peak" "$grep_c_cpu"
same_count "the engine library's zudedevance of $frequent" "$conc_count" "$grep_hits"
same_count "the script runner's zudedevance of $frequent" "$conc_script" "$grep_hits"
echo "load at the end: $(cat /proc/loadavg)"
echo
echo "word list: library $wl_types types, $wl_tokens tokens; Counter $counter_types types, $counter_tokens tokens;" \
    "$differing rows differing"
target "$(le "$(awk -v a="$wl_cpu" 'BEGIN { print 3 * a }')" "$counter_cpu")" \
    "word list over the generated corpus, engine library at least 3 x less CPU than Counter ($(ratio "$counter_cpu" "$wl_cpu") x)"
exit $bench_status
