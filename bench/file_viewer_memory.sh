#!/usr/bin/env bash
# The file viewer's memory benchmark: the peak resident memory and the CPU
# seconds of the file viewer byteview loading a UTF-8 text of about 200 MB
# (with its byte-order mark) named on its command line, beside Python
# reading, decoding and splitting the same file into lines in the same run.
# The text is the plain-text files of a folder repeated (the first argument,
# default /tmp/perfA_corpus/plain/one; generated lines when it is missing),
# with a line of accented and CJK letters after each copy.
#
#   bench/file_viewer_memory.sh [text folder]
#
# The viewer runs offscreen in the benchmark's own home (never the user's),
# beside a running controller as a user has it; its test driver waits until
# the status bar names the loaded file (the load's last step, after the
# text pane has measured its first screenful) and closes the window. Also
# timed: the viewer loading a one-line file, the cost of the program alone.
# KN_BENCH_BIN names a folder of built programs (byteview, korvane) to time
# instead of the script's own release build; KN_BENCH_RUNS the runs (default
# 3, the medians are reported). The target, a peak of at most twice the
# file's size, is reported; a missed target does not fail the script.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/bench/product_lib.sh"
corpus=${1:-/tmp/perfA_corpus/plain/one}
target_mb=200

product_programs "$root" build-bench-viewer korvane byteview
with_controller_cleanup
prepare_home "$bin" "$work"

# The text: a byte-order mark, then the folder's texts again and again.
text="$work/big.txt"
python3 - "$corpus" "$text" "$target_mb" <<'EOF'
import glob, os, sys
folder, out, target = sys.argv[1], sys.argv[2], int(sys.argv[3]) << 20
parts = []
for name in sorted(glob.glob(os.path.join(folder, "*.txt"))):
    with open(name, "rb") as f:
        parts.append(f.read())
copy = b"".join(parts) or b"".join(b"line %d of the generated text, with some words\r\n" % i
                                    for i in range(100000))
copy += "caf\u00e9 na\u00efve \u2013 \u65e5\u672c\u8a9e\n".encode("utf-8")
with open(out, "wb") as f:
    f.write(b"\xef\xbb\xbf")
    written = 3
    while written < target:
        f.write(copy)
        written += len(copy)
EOF
printf 'one line\n' >"$work/small.txt"
size_bytes=$(stat -c %s "$text")
size_mb=$(awk -v b="$size_bytes" 'BEGIN { printf "%.1f", b / 1048576 }')
lines=$(wc -l <"$text")

# The controller runs beside the viewer until the end.
start_idle_controller

# view <file>: the viewer loads the file, then closes; sets m_wall, m_cpu
# and m_peak. Fails when the status bar never names the file.
view() {
    printf 'wait-status 10 %s 600\nclose\n' "$1" >"$work/driver.txt"
    : >"$work/dialogs.txt"
    measure_driven "did not load $1" "$bin/byteview" "$1"
}
# The peak (KB) over the text's size.
ratio() { awk -v k="$1" -v b="$size_bytes" 'BEGIN { printf "%.3f", k * 1024 / b }'; }

echo "cores: $(nproc); load: $(uptime | sed 's/.*load average: //')"
echo "text: $size_mb MB, $lines lines, UTF-8 with its mark"
printf '%-44s %8s %8s %8s %9s\n' job wall_s cpu_s peak_MB peak/file
row() { # label
    printf '%-44s %8s %8s %8s %9s\n' "$1" "$m_wall" "$m_cpu" "$(mb "$m_peak")" "$(ratio "$m_peak")"
}
view "$work/small.txt"
row "byteview, a one-line file"
view "$text"
row "byteview, the text"
viewer_peak=$m_peak
measure "$work/python.out" python3 -c '
import sys
with open(sys.argv[1], "rb") as f:
    lines = f.read().decode("utf-8-sig").splitlines()
print(len(lines))' "$text"
row "Python read + decode + splitlines"

peak_ratio=$(ratio "$viewer_peak")
target "$(le "$peak_ratio" 2)" "the viewer's peak at most twice the file's size (${peak_ratio}x)"
