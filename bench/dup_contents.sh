#!/usr/bin/env bash
# The duplicate-contents benchmark: the corpus checker's search over a folder
# tree (bench_dup_contents, as the page's "Search" runs it) beside a peer that
# groups the same files by size and by a digest of their bytes: `jdupes -r`
# and `fdupes -r` when installed, and a Python script always. Prints CPU and
# wall seconds of each with the load, and fails when the number of
# duplicates (files beyond the first of each set) differs: over a tree of
# exact copies, as Brown x20 is, every pair the search reports is one.
#
#   bench/dup_contents.sh <folder> [build folder]
#
# The build folder defaults to build-release/, the build ./run.sh makes for
# users (configured, with or without the suite built).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh" --bench >&2
folder=${1:?usage: bench/dup_contents.sh <folder> [build folder]}
build=${2:-$root/build-release}
cmake --build "$build" --target bench_dup_contents >/dev/null
echo "cores: $(nproc); load: $(cut -d' ' -f1-3 /proc/loadavg); build: $build"
times=$(mktemp)
trap 'rm -f "$times"' EXIT
timed() { /usr/bin/time -f "%U %S %e" -o "$times" "$@"; }
report() { read -r user sys wall <"$times"
    printf '%-22s CPU %6.2f s  wall %6.2f s  duplicates %s\n' "$1" "$(echo "$user + $sys" | bc)" "$wall" "$2"; }
korvane=$(timed "$build/bin/bench_dup_contents" "$folder" | sed -n 's/.* pairs \([0-9]*\) .*/\1/p')
report "Korvane" "$korvane"
status=0
check() { [ "$2" = "$korvane" ] || { echo "$1 found $2 duplicates, Korvane $korvane" >&2; status=1; }; }
for peer in jdupes fdupes; do
    if command -v "$peer" >/dev/null; then
        # Each set is printed as its files, one a line, and a blank line; -q
        # keeps the progress off the terminal.
        found=$(timed "$peer" -r -q "$folder" | awk 'NF { n++ } !NF && n { d += n - 1; n = 0 } END { if (n) d += n - 1; print d + 0 }')
        report "$peer -r -q" "$found"
        check "$peer" "$found"
    fi
done
found=$(timed python3 - "$folder" <<'PY'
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
        with open(p, 'rb') as f:
            by_digest.setdefault(hashlib.blake2b(f.read()).digest(), []).append(p)
    duplicates += sum(len(same) - 1 for same in by_digest.values())
print(duplicates)
PY
)
report "Python size+digest" "$found"
check "Python" "$found"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
exit $status
