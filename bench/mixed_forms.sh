#!/usr/bin/env bash
# A folder of mixed forms: Brown x20's 10,000 one-byte texts with one
# UTF-16 text of Cyrillic words among them (in copy10/, the middle of the
# run), beside the English folder alone, through the engine library as a
# host calls it (bench_engine_api_host), word list with the shipped
# settings and the save of the ".lst", as wall and CPU seconds. The mixed
# folder's rows must be the English folder's and the Cyrillic text's words
# (as Python's Counter counts them, upper-cased); a difference fails the
# script. The target, the mixed folder at most 1.3 x the English folder's
# wall time, is reported beside the ratio; a missed target does not fail
# the script, as the machine's load moves the times.
#
#   bench/mixed_forms.sh [corpus folder]
#
# The corpus folder (default ${TMPDIR:-/tmp}/korvane-brown) is made by
# bench/brown_fetch.sh. KN_BENCH_BIN names the programs' folder (default
# build-release/bin, the build ./run.sh makes for users);
# KN_BENCH_BEFORE_BIN a second folder measured in the same run (the figures
# before a change); KN_BENCH_RUNS the runs of each side (default 3, medians
# reported).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
corpus=${1:-${TMPDIR:-/tmp}/korvane-brown}
. "$root/bench/product_lib.sh"
. "$root/bench/brown_fetch.sh"
bin=${KN_BENCH_BIN:-$root/build-release/bin}
before_bin=${KN_BENCH_BEFORE_BIN:-}
require_programs "$bin" korvane bench_engine_api_host
brown_texts_or_exit "$corpus" 20

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prepare_home "$bin" "$work"
# The mixed folder: hard links to the English texts (the file list follows
# no symbolic links), and the Cyrillic one.
mixed=$work/mixed
cp -rl "$corpus/plain/x20" "$mixed" 2>/dev/null || cp -r "$corpus/plain/x20" "$mixed"
python3 - "$mixed/copy10/zz_cyrillic.txt" <<'PY'
import random, sys
rng = random.Random(119)
words = ["".join(rng.choice([chr(c) for c in range(0x430, 0x450)]) for _ in range(rng.randint(3, 8))) for _ in range(300)]
text = " ".join(rng.choice(words) for _ in range(20000))
with open(sys.argv[1], "wb") as f:
    f.write(b"\xff\xfe" + text.encode("utf-16-le"))
PY
english=$corpus/plain/x20
cat "$english"/*/*.txt >/dev/null

echo "cores: $(nproc); CPU: $(lscpu | sed -n 's/^Model name: *//p' | head -1); runs per side: $bench_runs (medians)"
echo "build: $bin${before_bin:+; before: $before_bin}; peer: the English folder alone (Brown x20, 10,000 texts)"
echo "load at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-28s %-16s %8s %9s %9s %10s %8s\n' folder side types wall_s cpu_s peak_kb x_wall

# side <bin folder> <folder> <label> <side>: sets s_wall and leaves the rows in $work/<label>.tsv
side() {
    local from=$1 folder=$2 label=$3 who=$4
    if ! measure "$work/out.txt" "$from/bench_engine_api_host" wl "$folder/*.txt" "$work/out.lst" "$work/$label.tsv"; then
        echo "the library's word list of $folder failed" >&2
        exit 1
    fi
    s_wall=$m_wall
    printf '%-28s %-16s %8s %9s %9s %10s %8s\n' "$label" "$who" "$(field "$(cat "$work/out.txt")" count)" \
        "$m_wall" "$m_cpu" "$m_peak" "$([[ -n ${english_wall:-} ]] && ratio "$m_wall" "$english_wall" || echo 1.00)"
}

english_wall=
side "$bin" "$english" english library
english_wall=$s_wall
side "$bin" "$mixed" mixed library
mixed_wall=$s_wall
if [[ -n $before_bin ]]; then
    side "$before_bin" "$mixed" mixed_before "library before"
    before_wall=$s_wall
fi
echo "load at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
differing=$(python3 - "$work/english.tsv" "$work/mixed.tsv" "$mixed/copy10/zz_cyrillic.txt" <<'PY'
import collections, sys
def rows(path):
    c = collections.Counter()
    with open(path, encoding="utf-8") as f:
        for line in f:
            w, n = line.rstrip("\n").split("\t")
            c[w] = int(n)
    return c
english, mixed = rows(sys.argv[1]), rows(sys.argv[2])
with open(sys.argv[3], encoding="utf-16") as f:
    cyrillic = collections.Counter(w.upper() for w in f.read().split())
expected = english + cyrillic
print(sum(1 for w in set(expected) | set(mixed) if expected[w] != mixed[w]))
PY
)
same_count "the mixed folder's rows differing from the English folder's and the Cyrillic text's" "$differing" 0
echo
[[ -n $before_bin ]] && echo "before: the mixed folder took $(ratio "$before_wall" "$english_wall") x the English folder's wall time (goal at most 1.3 x)"
r=$(ratio "$mixed_wall" "$english_wall")
target "$(le "$r" 1.3)" "the mixed folder takes $r x the English folder's wall time (goal at most 1.3 x)"
exit $bench_status
