#!/usr/bin/env bash
# The routes that matching words in every script goes through, measured
# beside the same routes of an earlier build: the search's case forms (the
# word list's upper case under the language), one normal form for every
# encoding, and the dictionary words of the scripts written without spaces.
# CPU seconds (user + system), wall time and peak memory, medians of
# KN_BENCH_RUNS runs (default 3), through the engine library as a host
# program calls it (bench_engine_api_host), over:
#   - Brown x20 (the one-byte route of English texts): the word list and the
#     zudedevances of "jury" and "the"; both builds must give the same rows
#     (the rows' digest) and hits;
#   - a corpus of texts in many scripts (the test corpus's texts in
#     platform/testing/many_scripts, each copied to about 1 MB, half of them
#     UTF-16 LE, a quarter of those decomposed): the word list and the
#     zudedevances of a Greek word written with final sigma in the texts
#     ("θάλασσας") and of a Chinese one ("学校"). Here the builds may count
#     otherwise, where the change meant them to (the words of Chinese,
#     Japanese and Thai, decomposed copies): the counts are printed.
#
#   bench/every_script_route.sh <bin folder before> <bin folder after> [Brown corpus folder]
#
# Each bin folder holds bench_engine_api_host, korvane and the libraries
# beside them, both built alike (the same build type and flags). The Brown
# corpus folder (default ${TMPDIR:-/tmp}/korvane-brown) is fetched and
# copied as bench/brown_corpus.sh does; the corpus in many scripts is made
# in ${TMPDIR:-/tmp}/korvane-every-script.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [[ $# -lt 2 ]]; then
    echo "usage: $0 <bin folder before> <bin folder after> [Brown corpus folder]" >&2
    exit 2
fi
before=$(cd "$1" && pwd) after=$(cd "$2" && pwd)
brown=${3:-${TMPDIR:-/tmp}/korvane-brown}
scripts_corpus=${TMPDIR:-/tmp}/korvane-every-script
. "$root/bench/product_lib.sh"
. "$root/bench/brown_fetch.sh"
require_programs "$before" korvane bench_engine_api_host
require_programs "$after" korvane bench_engine_api_host

brown_fetch_texts "$brown" >&2
brown_plain_texts "$brown" 20

make_scripts_corpus='
import os, sys, unicodedata
source, folder = sys.argv[1], sys.argv[2]
os.makedirs(folder, exist_ok=True)
names = sorted(n for n in os.listdir(source) if n.endswith(".txt"))
for k, name in enumerate(names):
    text = open(os.path.join(source, name), encoding="utf-8").read()
    whole = (text + "\n") * (1000000 // len(text.encode("utf-8")) + 1)
    if k % 4 == 3:
        whole = unicodedata.normalize("NFD", whole)
    data = b"\xff\xfe" + whole.encode("utf-16-le") if k % 2 == 1 else whole.encode("utf-8")
    open(os.path.join(folder, name), "wb").write(data)
'
if [[ ! -f "$scripts_corpus/corpus_stamp.txt" ]]; then
    rm -rf "$scripts_corpus"
    python3 -c "$make_scripts_corpus" "$root/platform/testing/many_scripts" "$scripts_corpus"
    echo "made from platform/testing/many_scripts" >"$scripts_corpus/corpus_stamp.txt"
fi

echo "Brown x20: $(find "$brown/plain/x20" -name '*.txt' | wc -l) texts, $(du -sh --apparent-size "$brown/plain/x20" | cut -f1);" \
    "many scripts: $(find "$scripts_corpus" -name '*.txt' | wc -l) texts, $(du -sh --apparent-size "$scripts_corpus" | cut -f1)"
echo "cores: $(nproc); CPU: $(lscpu | sed -n 's/^Model name: *//p' | head -1); runs per side: $bench_runs"
echo "before: $before"
echo "after:  $after"
echo "load at the start: $(cat /proc/loadavg)"
cat "$brown"/plain/x20/*/*.txt "$scripts_corpus"/*.txt >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# side <label> <before|after> <bin> <arguments of bench_engine_api_host...>:
# one row; sets s_count and s_cpu, and keeps the rows of a word list in
# $work/<before|after>.tsv.
side() {
    local label=$1 name=$2 bin=$3
    shift 3
    prepare_home "$bin" "$work/$name"
    measure "$work/out.txt" "$bin/bench_engine_api_host" "$@" || {
        echo "$name: $label failed" >&2
        exit 1
    }
    s_count=$(field "$(cat "$work/out.txt")" count) s_cpu=$m_cpu
    row "$label" "$name" "$s_count" "$m_wall" "$m_cpu" "$m_peak" "${base_cpu:-$m_cpu}"
}

# job <label> <same: 1 when both builds must agree> <arguments...> (a word
# list's rows file is given as ROWS).
job() {
    local label=$1 same=$2
    shift 2
    local args_before=("${@//ROWS/$work/before.tsv}") args_after=("${@//ROWS/$work/after.tsv}")
    base_cpu=
    side "$label" before "$before" "${args_before[@]}"
    local count_before=$s_count
    base_cpu=$s_cpu
    side "$label" after "$after" "${args_after[@]}"
    if [[ $same == 1 ]]; then
        same_count "$label after the change" "$s_count" "$count_before"
        if [[ -f "$work/before.tsv" ]]; then
            same_count "$label's rows after the change" "$(sha256sum <"$work/after.tsv" | cut -c1-16)" \
                "$(sha256sum <"$work/before.tsv" | cut -c1-16)"
        fi
    fi
    rm -f "$work/before.tsv" "$work/after.tsv"
}

row_head
job "Brown x20 word list" 1 wl "$brown/plain/x20/*.txt" "$work/engine.lst" ROWS
job "Brown x20 jury" 1 conc "$brown/plain/x20/*.txt" jury "$work/engine.tdr"
job "Brown x20 the" 1 conc "$brown/plain/x20/*.txt" the "$work/engine.tdr"
job "scripts word list" 0 wl "$scripts_corpus/*.txt" "$work/engine.lst" ROWS
job "scripts θάλασσας" 0 conc "$scripts_corpus/*.txt" θάλασσας "$work/engine.tdr"
job "scripts 学校" 0 conc "$scripts_corpus/*.txt" 学校 "$work/engine.tdr"
echo "load at the end: $(cat /proc/loadavg)"
exit $bench_status
