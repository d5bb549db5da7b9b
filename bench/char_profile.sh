#!/usr/bin/env bash
# The character profiler's benchmark: the CPU seconds and the peak resident
# memory of charscope ("Analyse" played by the test driver, offscreen in the
# benchmark's own home) counting the characters of one UTF-8 text of about
# 100 MB with its byte-order mark, beside a Python Counter of the same
# text's characters in the same run. The total the window shows ("%s
# characters") must equal the Counter's of the characters after the mark
# (the profiler, as a reader of the text, does not count the byte-order
# mark: the Counter reads the text as "utf-8-sig"); a difference fails the
# script.
#
#   bench/char_profile.sh
#
# The text: generated lines in CR LF, with accented letters, a dash and
# Japanese letters among the ASCII ones.
#
# KN_BENCH_BIN names the folder of the programs measured (charscope and
# korvane, the controller running beside it as a user has it); by default
# build-release/bin, the build ./run.sh makes for users. KN_BENCH_BEFORE_BIN
# names a second folder whose charscope is measured in the same run (the
# figures before a change); its controller is the first folder's.
# KN_BENCH_RUNS the runs of each side (default 3, medians reported);
# KN_BENCH_MB the text's size (default 100). The targets (a peak of at most
# twice the text, CPU no more than the Counter's) are reported; a missed
# target does not fail the script.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/bench/product_lib.sh"
bin=${KN_BENCH_BIN:-$root/build-release/bin}
before_bin=${KN_BENCH_BEFORE_BIN:-}
target_mb=${KN_BENCH_MB:-100}
require_programs "$bin" charscope korvane

with_controller_cleanup
prepare_home "$bin" "$work"
text="$work/big.txt"
python3 - "$text" "$target_mb" <<'EOF'
import sys
out, target = sys.argv[1], int(sys.argv[2]) << 20
with open(out, "wb") as f:
    f.write(b"\xef\xbb\xbf")
    written, n = 3, 0
    while written < target:
        n += 1
        line = ("line %d: caf\u00e9 na\u00efve \u2013 don't stop, 3.14 and 1,000 words \u65e5\u672c\u8a9e\r\n"
                % n).encode("utf-8")
        f.write(line)
        written += len(line)
EOF
size_bytes=$(stat -c %s "$text")
size_mb=$(awk -v b="$size_bytes" 'BEGIN { printf "%.1f", b / 1048576 }')

start_idle_controller

counter_program='
import sys
from collections import Counter
with open(sys.argv[1], encoding="utf-8-sig", newline="") as f:
    counts = Counter(f.read())
print(sum(counts.values()))
'

# profile <bin folder> <total>: charscope counts the text's characters and
# waits until its total label shows the total given; sets m_wall, m_cpu and
# m_peak. Fails when the label never shows it.
profile_with() {
    local from=$1 total=$2
    printf '%s\n' "type ElFolderNameEdit1 $text" "press Analyse" \
        "wait-label LabelTotalCharacters $total characters 20" "close" >"$work/driver.txt"
    printf 'OK\nOK\nOK\n' >"$work/dialogs.txt"
    measure_driven "($from) did not count $total characters" "$from/charscope"
}

per_file() { awk -v k="$1" -v b="$size_bytes" 'BEGIN { printf "%.2f", k * 1024 / b }'; }
thousands() { LC_ALL=C printf '%s' "$1" | rev | sed 's/[0-9]\{3\}/&,/g; s/,$//' | rev; }

echo "cores: $(nproc); load: $(cut -d' ' -f1-3 /proc/loadavg); runs per side: $bench_runs (medians)"
echo "peer: python3 collections.Counter, UTF-8 (utf-8-sig), the locale playing no part"
echo "text: $size_mb MB, $(wc -l <"$text") lines, UTF-8 with its mark; build: $bin"
[[ -n $before_bin ]] && echo "before: $before_bin"
printf '%-26s %12s %8s %8s %9s %9s %7s\n' side characters wall_s cpu_s peak_MB peak/file x_cpu
row() { # label, total, base cpu
    printf '%-26s %12s %8s %8s %9s %9s %7s\n' "$1" "$2" "$m_wall" "$m_cpu" "$(mb "$m_peak")" \
        "$(per_file "$m_peak")" "$(ratio "$m_cpu" "$3")"
}

measure "$work/counter.out" python3 -c "$counter_program" "$text"
counter_cpu=$m_cpu
total=$(thousands "$(cat "$work/counter.out")")
row "python Counter" "$total" "$counter_cpu"
if [[ -n $before_bin ]]; then
    profile_with "$before_bin" "$total"
    row "charscope before" "$total" "$counter_cpu"
fi
profile_with "$bin" "$total"
row "charscope" "$total" "$counter_cpu"
after_peak=$m_peak after_cpu=$m_cpu
echo "load at the end: $(cut -d' ' -f1-3 /proc/loadavg)"

target "$(le "$(per_file "$after_peak")" 2)" "charscope's peak at most twice the text ($(per_file "$after_peak") x)"
target "$(le "$after_cpu" "$counter_cpu")" \
    "charscope's CPU no more than the Counter's ($(ratio "$after_cpu" "$counter_cpu") x)"
