#!/usr/bin/env bash
# Runs the libFuzzer harnesses of fuzz/.
#
#   scripts/fuzz.sh <harness>|all [seconds per harness] [jobs]
#
# Installs clang and the libFuzzer run-time on demand, builds the libraries
# and harnesses with clang, libFuzzer, AddressSanitizer and UBSan in
# build-fuzz/, writes the seed corpus with the suite's own writers, and runs
# each harness for the given time (default 60 s) with at most `jobs` jobs
# (default 1). Inputs that crash, time out or allocate too much are kept and
# minimised in build-fuzz/fuzz/findings/<harness>/; the campaign's corpus
# grows in build-fuzz/fuzz/corpus/<harness>/. Per harness it prints the
# executions, libFuzzer's cov: figure and the faults kept.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

# The harnesses are those fuzz/CMakeLists.txt builds.
# Only the command's own words are cut: a harness may hold "set" (settings).
read -r -a harnesses <<<"$(sed -n '/set(KN_FUZZ_HARNESSES/,/)/p' "$root/fuzz/CMakeLists.txt" | sed 's/set(KN_FUZZ_HARNESSES//; s/)//' | tr -s ' \n' ' ')"
which_one=${1:-}
seconds=${2:-60}
jobs=${3:-1}
if [[ -z "$which_one" ]]; then
  echo "usage: scripts/fuzz.sh <harness>|all [seconds] [jobs]; harnesses: ${harnesses[*]}" >&2
  exit 2
fi
if [[ "$which_one" == all ]]; then
  chosen=("${harnesses[@]}")
else
  chosen=("$which_one")
  if [[ ! " ${harnesses[*]} " == *" $which_one "* ]]; then
    echo "no harness named $which_one; harnesses: ${harnesses[*]}" >&2
    exit 2
  fi
fi

bash scripts/install-deps.sh --fuzz

export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=true
build=build-fuzz
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -gline-tables-only"
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags -D_GLIBCXX_ASSERTIONS" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DKN_FUZZ=ON >/dev/null
targets=(fuzz_seeds)
for h in "${chosen[@]}"; do targets+=("fuzz_$h"); done
cmake --build "$build" --target "${targets[@]}" -- -j"${KN_FUZZ_BUILD_JOBS:-$(nproc)}"

bin="$root/$build/bin"
work="$root/$build/fuzz"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
rm -rf "$work/seeds"
"$bin/fuzz_seeds" "$work/seeds" >/dev/null

summary=()
for h in "${chosen[@]}"; do
  corpus="$work/corpus/$h"
  findings="$work/findings/$h"
  log="$work/logs/$h.log"
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  echo "== fuzz_$h for ${seconds}s (jobs $jobs)"
  # Each job runs in its own instance; -fork keeps the campaign going past
  # a fault so that every kind of fault found is kept.
  # libFuzzer stops at a folder that does not exist.
  folders=("$corpus" "$work/seeds/$h")
  [[ -d "$root/fuzz/regressions/$h" ]] && folders+=("$root/fuzz/regressions/$h")
  (cd "$findings" && KORVANE_INSTANCE="fz$h$$" "$bin/fuzz_$h" "${folders[@]}" -timeout=2 -rss_limit_mb=2048 -malloc_limit_mb=1024 \
    -max_total_time="$seconds" -fork="$jobs" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
    -artifact_prefix="$findings/" -print_final_stats=1 >"$log" 2>&1) || true
  execs=$(grep -Eo 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -Eo '[0-9]+$' | tail -1 || true)
  if [[ -z "$execs" ]]; then
    execs=$(grep -Eo '#[0-9]+' "$log" | tail -1 | tr -d '#' || true)
  fi
  cov=$(grep -Eo 'cov: [0-9]+' "$log" | tail -1 | grep -Eo '[0-9]+' || true)
  faults=$(find "$findings" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'timeout-*' -o -name 'oom-*' -o -name 'leak-*' \) | wc -l)
  # Keep each fault minimised beside it.
  for f in "$findings"/crash-* "$findings"/timeout-* "$findings"/oom-*; do
    [[ -f "$f" && ! -f "$f.min" ]] || continue
    (cd "$findings" && "$bin/fuzz_$h" -minimize_crash=1 -runs=2000 -timeout=2 -rss_limit_mb=2048 \
      -malloc_limit_mb=1024 -exact_artifact_path="$f.min" "$f" >/dev/null 2>&1) || true
  done
  line="fuzz_$h: executions ${execs:-?}, cov ${cov:-?}, faults kept $faults"
  echo "$line"
  summary+=("$line")
done
echo "== summary"
printf '%s\n' "${summary[@]}"
