#!/usr/bin/env bash
# The duplicate-contents benchmark: the corpus checker's search over a folder
# tree (bench_dup_contents, as the page's "Search" runs it) beside peers that
# group the same files by size and by a digest of their bytes: `jdupes -r`
# (the peer the ratio is taken to) and `fdupes -r` when installed, and a
# Python script always. Prints the median CPU and wall seconds of each over
# KN_BENCH_RUNS runs (default 3) with the load, and fails when the number of
# duplicates (files beyond the first of each set) differs: over a tree of
# exact copies, as Brown x20 is, every pair the search reports is one.
#
# The search's figure holds its near-duplicate pass as well (the probes and
# the word comparisons), which the peers do not have: that pass's CPU is
# timed on its own inside the search and printed beside it, and the target,
# at most 1.5 x jdupes's CPU on exact copies, is taken over the rest (the
# median search's CPU less the median pass's), the whole search's ratio
# beside it. A missed target does not fail the script, as the machine's load
# moves the times.
#
#   bench/dup_contents.sh <folder> [build folder]
#
# The build folder defaults to build-release/, the build ./run.sh makes for
# users (configured, with or without the suite built). jdupes and fdupes
# come from Debian's packages (scripts/install-deps.sh --bench) when
# missing; a peer that cannot be installed is left out, and said so.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if ! command -v jdupes >/dev/null || ! command -v fdupes >/dev/null; then
    bash "$root/scripts/install-deps.sh" --bench >&2 || echo "could not install jdupes and fdupes" >&2
fi
folder=${1:?usage: bench/dup_contents.sh <folder> [build folder]}
build=${2:-$root/build-release}
runs=${KN_BENCH_RUNS:-3}
cmake --build "$build" --target bench_dup_contents >/dev/null
echo "cores: $(nproc); load: $(cut -d' ' -f1-3 /proc/loadavg); build: $build; runs per side: $runs (medians)"
times=$(mktemp)
out=$(mktemp)
outs=$(mktemp)
trap 'rm -f "$times" "$out" "$outs"' EXIT
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
# timed <command...>: runs it $runs times; sets t_cpu and t_wall to the
# medians, leaves the last run's output in $out and every run's in $outs.
timed() {
    local cpus=() walls=() run user sys wall
    : >"$outs"
    for ((run = 1; run <= runs; ++run)); do
        /usr/bin/time -f "%U %S %e" -o "$times" "$@" >"$out"
        cat "$out" >>"$outs"
        read -r user sys wall <"$times"
        cpus+=("$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.2f", u + s }')")
        walls+=("$wall")
    done
    t_cpu=$(median "${cpus[@]}") t_wall=$(median "${walls[@]}")
}
report() { printf '%-22s CPU %6.2f s  wall %6.2f s  duplicates %s\n' "$1" "$t_cpu" "$t_wall" "$2"; }
timed "$build/bin/bench_dup_contents" "$folder"
korvane=$(sed -n 's/.* pairs \([0-9]*\) .*/\1/p' "$out")
korvane_cpu=$t_cpu
report "Korvane" "$korvane"
near_cpu=$(median $(sed -n 's/.* near \([0-9.]*\) .*/\1/p' "$outs"))
exact_cpu=$(awk -v a="$korvane_cpu" -v b="$near_cpu" 'BEGIN { printf "%.2f", a - b }')
printf '%-22s CPU %6.2f s  (the near-duplicate pass, timed inside the search)\n' "  near duplicates" "$near_cpu"
printf '%-22s CPU %6.2f s  (the rest: reading, exact copies, listing)\n' "  exact copies" "$exact_cpu"
status=0
check() { [ "$2" = "$korvane" ] || { echo "$1 found $2 duplicates, Korvane $korvane" >&2; status=1; }; }
jdupes_cpu=
for peer in jdupes fdupes; do
    if command -v "$peer" >/dev/null; then
        # Each set is printed as its files, one a line, and a blank line; -q
        # keeps the progress off the terminal.
        timed "$peer" -r -q "$folder"
        found=$(awk 'NF { n++ } !NF && n { d += n - 1; n = 0 } END { if (n) d += n - 1; print d + 0 }' "$out")
        report "$peer -r -q" "$found"
        check "$peer" "$found"
        [[ $peer == jdupes ]] && jdupes_cpu=$t_cpu
    else
        echo "$peer is not installed: its row is left out" >&2
    fi
done
python_peer='
import hashlib, os, sys
by_size = {}
for d, _, names in os.walk(sys.argv[1]):
    for n in names:
        p = os.path.join(d, n)
        by_size.setdefault(os.path.getsize(p), []).append(p)
duplicates = 0
for size, paths in by_size.items():
    if size == 0 or len(paths) < 2:
        continue
    by_digest = {}
    for p in paths:
        with open(p, "rb") as f:
            by_digest.setdefault(hashlib.blake2b(f.read()).digest(), []).append(p)
    duplicates += sum(len(same) - 1 for same in by_digest.values())
print(duplicates)
'
timed python3 -c "$python_peer" "$folder"
found=$(cat "$out")
report "Python size+digest" "$found"
check "Python" "$found"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
if [[ -n $jdupes_cpu ]]; then
    r=$(awk -v a="$exact_cpu" -v b="$jdupes_cpu" 'BEGIN { printf "%.2f", (b > 0) ? a / b : 0 }')
    whole=$(awk -v a="$korvane_cpu" -v b="$jdupes_cpu" 'BEGIN { printf "%.2f", (b > 0) ? a / b : 0 }')
    met=$(awk -v r="$r" 'BEGIN { print (r <= 1.5) ? "met:   " : "missed:" }')
    echo "target $met Korvane's search without its near-duplicate pass takes $r x jdupes's CPU (goal at most 1.5 x on exact copies; the whole search $whole x)"
fi
exit $status
