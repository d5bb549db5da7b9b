#!/usr/bin/env bash
# The text splitter's benchmark: the CPU seconds and the peak resident
# memory of the file utilities' "Splitter" page (filekit, its "Split now"
# played by the test driver, offscreen in the benchmark's own home) cutting
# one text of about 100 MB into its texts, beside awk cutting the same
# pieces in the same run. The pieces are compared byte for byte with awk's;
# a difference fails the script.
#
#   bench/text_splitter.sh
#
# The text: generated ASCII lines in CR LF, each text a title line, about
# 200 lines and the separator line "</text>" that ends it. The page keeps
# its defaults (split after the separator, the first line bracketed, 5 to
# 30,000 lines a piece); awk writes the pieces as the page does ("<" title
# ">", numbered 0001.txt on, the lines in CR LF).
#
# KN_BENCH_BIN names the folder of the programs measured (filekit and
# korvane, the controller running beside it as a user has it); by default
# build-release/bin, the build ./run.sh makes for users. KN_BENCH_BEFORE_BIN
# names a second folder whose filekit is measured in the same run (the
# figures before a change); its controller is the first folder's.
# KN_BENCH_RUNS the runs of each side (default 3, medians reported);
# KN_BENCH_MB the text's size (default 100). The targets (a peak of at most
# twice the text, CPU within 10 x awk's) are reported; a missed target does
# not fail the script.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/bench/product_lib.sh"
bin=${KN_BENCH_BIN:-$root/build-release/bin}
before_bin=${KN_BENCH_BEFORE_BIN:-}
target_mb=${KN_BENCH_MB:-100}
require_programs "$bin" filekit korvane

with_controller_cleanup
prepare_home "$bin" "$work"
mkdir -p "$work/src"
text="$work/src/big.txt"
python3 - "$text" "$target_mb" <<'EOF'
import sys
out, target = sys.argv[1], int(sys.argv[2]) << 20
with open(out, "wb") as f:
    written, n = 0, 0
    while written < target:
        n += 1
        lines = ["  Title of text %d  " % n]
        lines += ["line %d of text %d, with some words, 12.5 numbers and more words" % (i, n)
                  for i in range(1, 190 + n % 20)]
        lines.append("</text>")
        chunk = ("\r\n".join(lines) + "\r\n").encode("ascii")
        f.write(chunk)
        written += len(chunk)
EOF
size_bytes=$(stat -c %s "$text")
size_mb=$(awk -v b="$size_bytes" 'BEGIN { printf "%.1f", b / 1048576 }')

start_idle_controller

# split <bin folder> <destination>: filekit splits the text into the
# destination through its page, bench_runs times, each time into an empty
# destination (a run beside the pieces of the last would put its own in a
# folder of its own); sets m_wall, m_cpu and m_peak to the medians.
split_with() {
    local from=$1 dst=$2 runs=$bench_runs run walls=() cpus=() peaks=()
    printf '%s\n' "page Splitter" "type SplitDestEdit $dst" "type SplitSourceEdit $text" \
        "type SplitSeparatorEdit </text>" "press Split now" "select SplitResultsList finished" "close" \
        >"$work/driver.txt"
    : >"$work/dialogs.txt"
    bench_runs=1
    for ((run = 1; run <= runs; ++run)); do
        rm -rf "$dst"
        mkdir -p "$dst"
        measure_driven "($from) did not split the text" "$from/filekit"
        walls+=("$m_wall") cpus+=("$m_cpu") peaks+=("$m_peak")
    done
    bench_runs=$runs
    m_wall=$(median "${walls[@]}") m_cpu=$(median "${cpus[@]}") m_peak=$(median "${peaks[@]}")
}

# The pieces as the page cuts them, by awk.
awk_program='
BEGIN { RS = "\r\n"; ORS = "\r\n"; n = 0; lines = 0 }
{
    if (lines == 0) {
        file = sprintf("%s/%04d.txt", dir, n + 1)
        title = $0
        sub(/^[ \t]+/, "", title)
        sub(/[ \t]+$/, "", title)
        print "<" title ">" > file
    } else {
        print > file
    }
    ++lines
    if ($0 == "</text>") {
        close(file)
        ++n
        lines = 0
    }
}'

per_file() { awk -v k="$1" -v b="$size_bytes" 'BEGIN { printf "%.2f", k * 1024 / b }'; }
pieces() { find "$1" -type f | wc -l; }

echo "cores: $(nproc); load: $(cut -d' ' -f1-3 /proc/loadavg); runs per side: $bench_runs"
echo "text: $size_mb MB, $(wc -l <"$text") lines, ASCII in CR LF; build: $bin"
[[ -n $before_bin ]] && echo "before: $before_bin"
printf '%-26s %8s %8s %8s %9s %7s %7s\n' side pieces wall_s cpu_s peak_MB peak/file x_cpu
row() { # label, pieces, base cpu
    printf '%-26s %8s %8s %8s %9s %7s %7s\n' "$1" "$2" "$m_wall" "$m_cpu" "$(mb "$m_peak")" \
        "$(per_file "$m_peak")" "$(ratio "$m_cpu" "$3")"
}

mkdir -p "$work/awk/big_txt"
measure "$work/awk.out" env LC_ALL=C awk -v dir="$work/awk/big_txt" "$awk_program" "$text"
awk_cpu=$m_cpu
row "awk" "$(pieces "$work/awk")" "$awk_cpu"

status=0
same_pieces() { # label, destination
    if ! diff -r -q "$work/awk/big_txt" "$2/big_txt" >&2; then
        echo "the pieces of $1 differ from awk's" >&2
        status=1
    fi
}
if [[ -n $before_bin ]]; then
    split_with "$before_bin" "$work/before"
    row "filekit before" "$(pieces "$work/before")" "$awk_cpu"
    same_pieces "filekit before" "$work/before"
fi
split_with "$bin" "$work/after"
row "filekit" "$(pieces "$work/after")" "$awk_cpu"
same_pieces "filekit" "$work/after"
after_peak=$m_peak after_cpu=$m_cpu
# The program's own cost: the page splitting a file of one text.
head -c 20000 "$text" | sed -n '1,/^<\/text>/p' >"$work/src/small.txt"
text_saved=$text text=$work/src/small.txt
split_with "$bin" "$work/small"
text=$text_saved
row "filekit, a one-text file" "$(pieces "$work/small")" "$awk_cpu"
echo "load at the end: $(cut -d' ' -f1-3 /proc/loadavg)"

target "$(le "$(per_file "$after_peak")" 2)" "filekit's peak at most twice the text ($(per_file "$after_peak") x)"
target "$(le "$(ratio "$after_cpu" "$awk_cpu")" 10)" "filekit's CPU within 10 x awk's ($(ratio "$after_cpu" "$awk_cpu") x)"
exit $status
