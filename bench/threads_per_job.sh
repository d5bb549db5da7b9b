#!/usr/bin/env bash
# The threads a job takes and what they cost: the word list of Brown x20
# and the zudedevance of "jury" over it (with the shipped settings, the
# default analyses and the save) through the engine library as a host calls
# it (bench_engine_api_host), on one thread (KORVANE_THREADS=1, the peer),
# left to choose, and left to choose under `taskset -c 0-1` (a job allowed
# two processors), as CPU seconds (user + system) and wall seconds. Every
# run's count must be the one-thread run's, and a word list's rows (word and
# frequency, as the host writes them) the same; a difference fails the
# script. (The saved files are compared by the tests BrownCorpusSavedTest.*:
# they hold the run's own names and history, which differ from run to run
# here.) The target, a threaded run's CPU at
# most 1.3 x one thread's for the same job, is reported beside each ratio; a
# missed target does not fail the script, as the machine's load moves the
# times.
#
#   bench/threads_per_job.sh [corpus folder]
#
# The corpus folder (default ${TMPDIR:-/tmp}/korvane-brown) is made by
# bench/brown_fetch.sh. KN_BENCH_BIN names the programs' folder (default
# build-release/bin, the build ./run.sh makes for users); KN_BENCH_RUNS the
# runs of each side (default 3, medians reported). KN_BENCH_BEFORE_BIN names
# a second folder whose runs left to choose are measured in the same run
# (the figures before a change), beside the same one-thread peer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
corpus=${1:-${TMPDIR:-/tmp}/korvane-brown}
. "$root/bench/product_lib.sh"
. "$root/bench/brown_fetch.sh"
bin=${KN_BENCH_BIN:-$root/build-release/bin}
before_bin=${KN_BENCH_BEFORE_BIN:-}
require_programs "$bin" korvane bench_engine_api_host
brown_texts_or_exit "$corpus" 20
x20=$corpus/plain/x20
cat "$x20"/*/*.txt >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prepare_home "$bin" "$work"

echo "cores: $(nproc); CPU: $(lscpu | sed -n 's/^Model name: *//p' | head -1); runs per side: $bench_runs (medians)"
echo "build: $bin; corpus: Brown x20, $(find "$x20" -name '*.txt' | wc -l) files; peer: the same job on one thread"
echo "load at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-16s %-26s %8s %9s %9s %10s %7s\n' job side count wall_s cpu_s peak_kb x_cpu

# side <job> <label> <rows file (none: "")> <env and command prefix...> -- <host arguments...>
side() {
    local job=$1 label=$2 rows=$3
    shift 3
    local prefix=()
    while [[ $1 != -- ]]; do
        prefix+=("$1")
        shift
    done
    shift
    if ! measure "$work/out.txt" "${prefix[@]}" "${host:-$bin/bench_engine_api_host}" "$@"; then
        echo "$job, $label: the engine library failed" >&2
        exit 1
    fi
    s_count=$(field "$(cat "$work/out.txt")" count)
    s_cpu=$m_cpu
    printf '%-16s %-26s %8s %9s %9s %10s %7s\n' "$job" "$label" "$s_count" "$m_wall" "$m_cpu" "$m_peak" \
        "$([[ -n ${one_cpu:-} ]] && ratio "$m_cpu" "$one_cpu" || echo 1.00)"
    if [[ -n $rows && -n ${one_rows:-} ]] && ! cmp -s "$one_rows" "$rows"; then
        echo "$job, $label: the word list's rows differ from the one-thread run's" >&2
        bench_status=1
    fi
}

declare -A ratios
for job in "word list" "jury"; do
    # run <name>: the host's arguments for the job, saving as <name>.
    if [[ $job == "word list" ]]; then
        run() { printf '%s\n' wl "$x20/*.txt" "$work/$1.lst" "$work/$1.tsv"; }
        rows() { echo "$work/$1.tsv"; }
    else
        run() { printf '%s\n' conc "$x20/*.txt" jury "$work/$1.tdr"; }
        rows() { echo ""; }
    fi
    one_cpu= one_rows=
    mapfile -t args < <(run one)
    side "$job" "one thread (peer)" "$(rows one)" env KORVANE_THREADS=1 -- "${args[@]}"
    one_cpu=$s_cpu one_count=$s_count one_rows=$(rows one)
    mapfile -t args < <(run all)
    side "$job" "left to choose ($(nproc) cpus)" "$(rows all)" env -u KORVANE_THREADS -- "${args[@]}"
    same_count "$job left to choose" "$s_count" "$one_count"
    ratios[$job,all]=$(ratio "$s_cpu" "$one_cpu")
    mapfile -t args < <(run two)
    side "$job" "left to choose, 2 cpus" "$(rows two)" env -u KORVANE_THREADS taskset -c 0-1 -- "${args[@]}"
    same_count "$job under taskset -c 0-1" "$s_count" "$one_count"
    ratios[$job,two]=$(ratio "$s_cpu" "$one_cpu")
    if [[ -n $before_bin ]]; then
        for k in all two; do
            mapfile -t args < <(run "before_$k")
            taskset=()
            [[ $k == two ]] && taskset=(taskset -c 0-1)
            host=$before_bin/bench_engine_api_host side "$job" "before, $([[ $k == two ]] && echo 2 cpus || echo left to choose)" \
                "$(rows "before_$k")" env -u KORVANE_THREADS "${taskset[@]}" -- "${args[@]}"
            same_count "$job before" "$s_count" "$one_count"
            ratios[$job,before_$k]=$(ratio "$s_cpu" "$one_cpu")
        done
    fi
    mapfile -t args < <(run four)
    side "$job" "KORVANE_THREADS=4" "$(rows four)" env KORVANE_THREADS=4 -- "${args[@]}"
    same_count "$job on four threads" "$s_count" "$one_count"
    ratios[$job,four]=$(ratio "$s_cpu" "$one_cpu")
done
echo "load at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
for job in "word list" "jury"; do
    for k in before_all before_two; do
        [[ -n ${ratios[$job,$k]:-} ]] || continue
        echo "before: $job over Brown x20 $([[ $k == before_two ]] && echo "left to choose on 2 cpus" || echo "left to choose"): ${ratios[$job,$k]} x the CPU of one thread (goal at most 1.3 x)"
    done
    for k in all two four; do
        case $k in
        all) what="left to choose" ;;
        two) what="left to choose on 2 cpus" ;;
        four) what="on 4 threads" ;;
        esac
        target "$(le "${ratios[$job,$k]}" 1.3)" \
            "$job over Brown x20 $what: ${ratios[$job,$k]} x the CPU of one thread (goal at most 1.3 x)"
    done
done
exit $bench_status
