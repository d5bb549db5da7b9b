#!/usr/bin/env bash
# The start-up benchmark: how long the controller korvane and the
# zudedevancer tindral take from being started until their first window is
# shown, in a release build from a warm cache.
#
#   bench/window_start.sh
#
# Builds a release build of its own (build-bench-window/, or KN_BENCH_BUILD;
# KN_BENCH_JOBS sets the build's parallel jobs) and runs the programs
# offscreen in the benchmark's own home (never the user's), set up as a
# user's first run leaves it. "Shown" is the moment the test driver
# (KORVANE_TEST_DRIVER) takes the first step of its script, which it does
# only once the program's main window is shown and its message loop runs;
# that step closes the window. tindral is started as the controller starts
# it, beside a running controller. Each program starts once
# untimed (so the cache is warm), then KN_BENCH_RUNS times (default 3); the
# medians are printed with the verdict "within 1 s". A missed target is
# reported and does not fail the script; a program that never shows its
# window does.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/bench/product_lib.sh"

build=$(release_build "$root" build-bench-window korvane tindral)
bin="$build/bin"
with_controller_cleanup
prepare_home "$bin" "$work"
printf 'close\n' >"$work/close.txt"

# Starts the command, waits until the transcript shows the driver's first
# step (the window shown) and then until the program ends; prints the
# seconds to each. Fails when the window is not shown within the time given.
python_timer='
import os, subprocess, sys, time
transcript, limit = sys.argv[1], float(sys.argv[2])
try:
    os.remove(transcript)
except FileNotFoundError:
    pass
start = time.monotonic()
child = subprocess.Popen(sys.argv[3:], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL)
def shown():
    try:
        with open(transcript, "rb") as f:
            return b"step 1:" in f.read()
    except FileNotFoundError:
        return False
seconds = None
while time.monotonic() - start < limit:
    if shown():
        seconds = time.monotonic() - start
        break
    if child.poll() is not None and not shown():
        break
    time.sleep(0.001)
try:
    child.wait(timeout=limit)
except subprocess.TimeoutExpired:
    child.kill()
    child.wait()
ended = time.monotonic() - start
if seconds is None:
    sys.exit("the window was not shown within %.0f s" % limit)
print("%.3f %.3f" % (seconds, ended))
'

# time_start <label> <program> [arguments...]: one untimed start, then
# bench_runs timed ones; prints the median seconds to the window and to the
# end, and sets shown_median.
time_start() {
    local label=$1 shown=() ended=() run line
    shift
    for ((run = 0; run <= bench_runs; ++run)); do
        if ! line=$(in_home env KORVANE_DIALOG_TRANSCRIPT="$work/transcript.txt" \
            KORVANE_DIALOG_SCRIPT="$work/no_answers.txt" KORVANE_TEST_DRIVER="$work/close.txt" \
            python3 -c "$python_timer" "$work/transcript.txt" 60 "$@"); then
            echo "$label: the first window was not shown" >&2
            exit 1
        fi
        ((run == 0)) && continue
        shown+=("${line% *}")
        ended+=("${line#* }")
    done
    shown_median=$(median "${shown[@]}")
    printf '%-40s %9s %9s   (runs: %s)\n' "$label" "$shown_median" "$(median "${ended[@]}")" "${shown[*]}"
}
: >"$work/no_answers.txt"

echo "cores: $(nproc); load: $(uptime | sed 's/.*load average: //')"
printf '%-40s %9s %9s\n' program shown_s ended_s
time_start "korvane" "$bin/korvane"
korvane_shown=$shown_median

# The controller runs beside tindral until the end.
start_idle_controller
time_start "tindral, beside the controller" "$bin/tindral"
beside_shown=$shown_median

within() { le "$1" 1; }
target "$(within "$korvane_shown")" "korvane shows its first window within 1 s ($korvane_shown s)"
target "$(within "$beside_shown")" "tindral beside the controller shows its first window within 1 s ($beside_shown s)"
