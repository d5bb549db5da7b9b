# Sourced by the benchmarks that time what users get: the engine library as
# a host program calls it (bench_engine_api_host) and the script runner
# ("korvane --script"), both with the shipped default settings and the save
# of the tool's own file, beside their peers in the same run.
#
# KN_BENCH_BUILD names a release build folder to use instead of the
# script's own; KN_BENCH_RUNS the runs of each side (default 3, the median
# is reported); KN_BENCH_JOBS the build's parallel jobs.

bench_runs=${KN_BENCH_RUNS:-3}

# release_build <root> <own build folder name> <targets...>
# Configures and builds the targets in a release build; prints its folder.
release_build() {
    local root=$1 own=$2
    shift 2
    local build=${KN_BENCH_BUILD:-$root/$own}
    export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$build" --target "$@" -- ${KN_BENCH_JOBS:+-j"$KN_BENCH_JOBS"} >/dev/null
    echo "$build"
}

# product_programs <root> <own build folder name> <targets...>
# Sets bin and build to the programs measured: the folder KN_BENCH_BIN
# names, else a release build of the targets (release_build).
product_programs() {
    if [[ -n "${KN_BENCH_BIN:-}" ]]; then
        bin=$KN_BENCH_BIN build=$KN_BENCH_BIN
    else
        build=$(release_build "$@")
        bin="$build/bin"
    fi
}

# require_programs <bin folder> <programs...>: stops the benchmark when a
# program to be measured is not built there.
require_programs() {
    local bin=$1 program
    shift
    for program in "$@"; do
        if [[ ! -x "$bin/$program" ]]; then
            echo "no $bin/$program: build the programs first (./run.sh builds build-release/)" >&2
            exit 1
        fi
    done
}

# The middle value of the numbers given (the lower middle of an even count).
median() {
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

# in_home <command...>: runs the command in the benchmark's own home and
# instance (bench_home), never the user's.
in_home() {
    HOME="$bench_home" XDG_CONFIG_HOME="$bench_home/.config" XDG_DATA_HOME="$bench_home/.local/share" \
        XDG_CACHE_HOME="$bench_home/.cache" XDG_RUNTIME_DIR="$bench_home/run" TMPDIR="$bench_home/tmp" \
        KORVANE_INSTANCE="bench$$" QT_QPA_PLATFORM=offscreen "$@"
}

# prepare_home <bin folder> <work folder>
# Makes the benchmark's home in the work folder and sets it up as a user's
# first run does: the script runner with a script of a comment alone writes
# the shipped settings file, which the engine library then reads as a
# host's would (without it the library runs on an empty settings record).
prepare_home() {
    bench_home=$2/home
    mkdir -p "$bench_home/tmp" "$bench_home/run"
    chmod 700 "$bench_home/run"
    printf '# the settings of a first run\n' >"$2/first.script"
    in_home "$1/korvane" --script "$2/first.script" >/dev/null
}

# with_controller_cleanup
# Makes $work a fresh folder and sets an exit trap that stops the controller
# a window benchmark started ($controller_pid, when set), removes what a
# killed controller leaves of the benchmark's own instance and the folder.
with_controller_cleanup() {
    work=$(mktemp -d)
    controller_pid=
    trap controller_cleanup EXIT
}
controller_cleanup() {
    if [[ -n "$controller_pid" ]]; then
        kill "$controller_pid" 2>/dev/null || true
        wait "$controller_pid" 2>/dev/null || true
    fi
    rm -f /dev/shm/*-"bench$$"-*
    rm -rf "$work"
}

# start_idle_controller
# Starts the controller ($bin/korvane) in the background for a window
# benchmark, its driver waiting for a text its status bar never shows, and
# returns once its first step tells that it is up; sets $controller_pid,
# which the exit trap of with_controller_cleanup stops.
start_idle_controller() {
    printf 'wait-status 0 never-shown-by-the-benchmark 3600\n' >"$work/idle.txt"
    in_home exec env KORVANE_DIALOG_TRANSCRIPT="$work/controller.txt" KORVANE_TEST_DRIVER="$work/idle.txt" \
        "$bin/korvane" >/dev/null 2>&1 &
    controller_pid=$!
    local wait
    for ((wait = 0; wait < 600; ++wait)); do
        grep -qs "step 1:" "$work/controller.txt" && break
        sleep 0.05
    done
}

# measure <stdout file> <command...>
# Runs the command bench_runs times in the benchmark's home and sets m_wall,
# m_cpu (seconds) and m_peak (peak resident KB of the largest process) to the
# medians of the runs. The last run's standard output is kept in the file.
# A run that fails makes the function fail.
# fresh_outputs names the files (space-separated) the measured command
# writes. Each run starts without them and their ".bak", with the disk's
# earlier writes flushed: otherwise a run pays for deleting the run before's
# output and for writing back what earlier runs left in memory, by how much
# depending on which side ran before it.
fresh_outputs=
fresh_start() {
    [[ -n $fresh_outputs ]] || return 0
    local file
    for file in $fresh_outputs; do
        rm -f "$file" "$file.bak" "${file%.*}.bak"
    done
    sync
}

measure() {
    local out=$1
    shift
    local walls=() cpus=() peaks=() run times
    times=$(mktemp)
    for ((run = 1; run <= bench_runs; ++run)); do
        fresh_start
        if ! in_home /usr/bin/time -f '%e %U %S %M' -o "$times" "$@" >"$out"; then
            rm -f "$times"
            return 1
        fi
        local wall user sys peak
        read -r wall user sys peak <"$times"
        walls+=("$wall")
        cpus+=("$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.2f", u + s }')")
        peaks+=("$peak")
    done
    rm -f "$times"
    m_wall=$(median "${walls[@]}")
    m_cpu=$(median "${cpus[@]}")
    m_peak=$(median "${peaks[@]}")
}

# measure_driven <what failed> <program> [arguments...]: measures a window
# program of the suite (offscreen, in the benchmark's home) playing the test
# driver's script $work/driver.txt with the dialog answers of
# $work/dialogs.txt; sets m_wall, m_cpu and m_peak. When the program fails
# or its script does not run to its end, the benchmark stops with
# "<program> <what failed>", the program's transcript and its notes.
measure_driven() {
    local failed=$1 program=$2 name
    shift 2
    name=$(basename "$program")
    rm -f "$work/$name.txt"
    # The offscreen platform's notes go to a file, shown only on failure.
    if ! measure "$work/$name.out" env KORVANE_DIALOG_SCRIPT="$work/dialogs.txt" \
        KORVANE_DIALOG_TRANSCRIPT="$work/$name.txt" KORVANE_TEST_DRIVER="$work/driver.txt" \
        "$program" "$@" 2>"$work/$name.err" || ! grep -q "driver: end of script" "$work/$name.txt"; then
        echo "$name $failed:" >&2
        cat "$work/$name.txt" "$work/$name.err" >&2
        exit 1
    fi
}

# A peak in KB as MB.
mb() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }

# The value after the name in a line of "name value" pairs.
field() { # line, name
    awk -v n="$2" '{ for (i = 1; i < NF; i += 2) if ($i == n) print $(i + 1) }' <<<"$1"
}

# The number in the script runner's report line that ends with the text
# given ("entries: 1,234 found" or "1,234 entries found").
script_count() { # report file, closing text
    grep -- "$2" "$1" | tail -1 | tr -cd '0-9'
}

# A script of one job, written to the file given.
write_script() { # file, line
    printf '%s\n' "$2" >"$1"
}

# The Python peers: the files of a folder and its sub-folders whose names
# fit a glob pattern, read whole. python_hits counts the whole-word hits of
# a word, ignoring case, with re (as grep -w -i sees words); python_counter
# counts the tokens (runs of letters, digits and non-ASCII bytes,
# upper-cased) with Counter and prints the types and tokens.
python_hits='
import fnmatch, os, re, sys
word, folder, glob = sys.argv[1:4]
pattern = re.compile(r"(?<!\w)" + re.escape(word) + r"(?!\w)", re.I)
hits = 0
for top, _, names in os.walk(folder):
    for name in sorted(fnmatch.filter(names, glob)):
        with open(os.path.join(top, name), encoding="utf-8", errors="replace") as f:
            hits += len(pattern.findall(f.read()))
print(hits)
'
# The hits of a phrase as the search finds them, ignoring case, words whole
# as above. The search's space between two words takes in one character
# that is not a word character but punctuation, or a run of white space
# (spaces, line ends and other control characters) that may hold
# automatically found sentence ends: a sentence end is marked on its "!",
# "?" or "." (not before a digit) when the first letter after it is not a
# lower-case one, and the marked character counts as white space there.
# So "think of .<line end>The area" holds "of the", while grep, which wants
# exactly one space, does not count it. A hyphen or an apostrophe between
# two words joins them into one.
python_phrase_hits='
import fnmatch, os, re, sys
phrase, folder, glob = sys.argv[1:4]
words = phrase.split()
pattern = re.compile(r"(?<![\w-])" + r"(\W+?)".join(re.escape(w) for w in words) + r"(?![\w-])", re.I)
def white(c):
    return c.isspace() or ord(c) < 32 or ord(c) == 127
def sentence_end(text, i):
    c = text[i]
    if c not in ".!?" or (c == "." and i + 1 < len(text) and text[i + 1].isdigit()):
        return False
    # Only the first candidate after the last letter is marked.
    k = i - 1
    while k >= 0 and not text[k].isalpha():
        if text[k] in "!?" or (text[k] == "." and not text[k + 1].isdigit()):
            return False
        k -= 1
    j = i + 1
    while j < len(text) and not text[j].isalpha():
        j += 1
    return j == len(text) or not text[j].islower()
def separates(text, start, sep):
    if len(sep) == 1 and not white(sep) and sep not in "-\x27\u2019":
        return True
    return all(white(c) or sentence_end(text, start + k) for k, c in enumerate(sep))
hits = 0
for top, _, names in os.walk(folder):
    for name in sorted(fnmatch.filter(names, glob)):
        with open(os.path.join(top, name), encoding="utf-8", errors="replace") as f:
            text = f.read()
        for m in pattern.finditer(text):
            if all(separates(text, m.start(g + 1), m.group(g + 1)) for g in range(len(words) - 1)):
                hits += 1
print(hits)
'
python_counter='
import fnmatch, os, re, sys
from collections import Counter
folder, glob = sys.argv[1:3]
token = re.compile(rb"[A-Za-z0-9\x80-\xff]+")
counts = Counter()
for top, _, names in os.walk(folder):
    for name in sorted(fnmatch.filter(names, glob)):
        with open(os.path.join(top, name), "rb") as f:
            counts.update(w.upper() for w in token.findall(f.read()))
print(len(counts), sum(counts.values()))
'

# One verdict line.
target() { # met (1 or 0), text
    if [[ $1 == 1 ]]; then echo "target met:    $2"; else echo "target missed: $2"; fi
}
le() { awk -v a="$1" -v b="$2" 'BEGIN { print (a <= b) ? 1 : 0 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0) ? a / b : 0 }'; }

bench_status=0
# A row of the table: side, count, median wall and CPU seconds (user and
# system), peak KB, the CPU's ratio to the first peer's (grep's or the
# pipeline's): CPU seconds hold on a busy machine, where wall time follows
# the load.
row() { # label, side, count, wall, cpu, peak, base cpu (none: no ratio)
    printf '%-22s %-16s %10s %9s %9s %10s %7s\n' "$1" "$2" "$3" "$4" "$5" "$6" "$([[ -n $7 ]] && ratio "$5" "$7" || echo -)"
}
row_head() {
    printf '%-22s %-16s %10s %9s %9s %10s %7s\n' job side count wall_s cpu_s peak_kb x_cpu
}
# A product count that differs from the peer's fails the benchmark.
same_count() { # what, product count, peer count
    if [[ "$2" != "$3" ]]; then
        echo "counts differ: $1 gives $2, the peer $3" >&2
        bench_status=1
    fi
}

# expected_hits <word> <corpus folder> <glob>: the count a zudedevance of
# the word must give. grep -w takes "jury" in "jury-rigged", while the
# shipped settings keep a hyphenated word whole. A phrase is counted by the
# search's own rule (python_phrase_hits), which grep's one space between
# the words does not follow.
expected_hits() {
    local word=$1 folder=$2 glob=$3
    if [[ $word == *" "* ]]; then
        python3 -c "$python_phrase_hits" "$word" "$folder" "$glob"
    else
        LC_ALL=C.UTF-8 grep -rPoi --include="$glob" -- "(?<![\p{L}\p{N}_-])$word(?![\p{L}\p{N}_-])" "$folder" |
            wc -l
    fi
}

# conc_sides <bin folder> <corpus folder> <glob> <word> <work folder> <label>
# The zudedevance of the word over the glob's files of the folder and its
# sub-folders through the engine library and the script runner, beside
# grep -rowi | wc -l in the C locale (the CPU ratios' base) and in C.UTF-8,
# ripgrep (when installed) and Python's re, one row each.
# The products' counts must equal the whole-word hits where a hyphen, as
# in the shipped settings, joins words. Sets grep_wall, grep_cpu (the C
# locale's), grep_utf8_cpu, rg_wall, rg_cpu,
# py_wall, eng_wall, eng_cpu, eng_peak, eng_count, eng_start (the library's
# start and file list), eng_start_cpu (their CPU seconds), eng_bytes (the
# saved ".tdr"), scr_wall, scr_cpu and scr_peak.
conc_sides() {
    local bin=$1 folder=$2 glob=$3 word=$4 work=$5 label=$6 out=$5/out.txt hits
    # grep in the C locale (bytes, the fastest grep there is) is the peer the
    # ratios are taken to; in a UTF-8 locale beside it.
    measure "$out" sh -c 'LC_ALL=C grep -rowi --include="$2" -- "$0" "$1" | wc -l' "$word" "$folder" "$glob"
    grep_wall=$m_wall grep_cpu=$m_cpu
    row "$label" "grep -rowi, C" "$(tr -d ' ' <"$out")" "$m_wall" "$m_cpu" "$m_peak" "$grep_cpu"
    measure "$out" sh -c 'LC_ALL=C.UTF-8 grep -rowi --include="$2" -- "$0" "$1" | wc -l' "$word" "$folder" "$glob"
    grep_utf8_cpu=$m_cpu
    row "$label" "grep, C.UTF-8" "$(tr -d ' ' <"$out")" "$m_wall" "$m_cpu" "$m_peak" "$grep_cpu"
    hits=$(expected_hits "$word" "$folder" "$glob")
    rg_wall= rg_cpu=
    if command -v rg >/dev/null; then
        # ripgrep reads UTF-8 whatever the locale.
        measure "$out" sh -c 'rg --no-config -owi -g "$2" -- "$0" "$1" | wc -l' "$word" "$folder" "$glob"
        rg_wall=$m_wall rg_cpu=$m_cpu
        row "$label" "ripgrep, UTF-8" "$(tr -d ' ' <"$out")" "$m_wall" "$m_cpu" "$m_peak" "$grep_cpu"
    elif [[ -z ${rg_missing_said:-} ]]; then
        echo "ripgrep is not installed: its rows are left out" >&2
        rg_missing_said=1
    fi
    measure "$out" python3 -c "$python_hits" "$word" "$folder" "$glob"
    py_wall=$m_wall
    row "$label" "python re" "$(cat "$out")" "$m_wall" "$m_cpu" "$m_peak" "$grep_cpu"

    fresh_outputs="$work/engine.tdr $work/script.tdr"
    measure "$out" "$bin/bench_engine_api_host" conc "$folder/$glob" "$word" "$work/engine.tdr" || {
        echo "the engine library's zudedevance of $word failed" >&2
        bench_status=1
    }
    local line count
    line=$(cat "$out")
    count=$(field "$line" count)
    eng_wall=$m_wall eng_cpu=$m_cpu eng_peak=$m_peak eng_count=$count eng_bytes=$(field "$line" saved_bytes)
    eng_start=$(awk -v a="$(field "$line" start_s)" -v b="$(field "$line" files_s)" 'BEGIN { printf "%.3f", a + b }')
    eng_start_cpu=$(field "$line" start_cpu_s)
    row "$label" "engine library" "$count" "$m_wall" "$m_cpu" "$m_peak" "$grep_cpu"
    same_count "the engine library's zudedevance of $word" "$count" "$hits"

    write_script "$work/conc.script" "Tindral corpus=\"$folder/$glob\" node=\"$word\" output=\"$work/script.tdr\" include_subfolders=\"true\""
    measure "$out" "$bin/korvane" --script "$work/conc.script" || {
        echo "the script runner's zudedevance of $word failed" >&2
        bench_status=1
    }
    count=$(script_count "$out" "found")
    scr_wall=$m_wall scr_cpu=$m_cpu scr_peak=$m_peak
    row "$label" "script runner" "$count" "$m_wall" "$m_cpu" "$m_peak" "$grep_cpu"
    same_count "the script runner's zudedevance of $word" "$count" "$hits"
    fresh_start
    fresh_outputs=
}

# wordlist_sides <bin folder> <corpus folder> <glob> <work folder> <label>
# The word list of the glob's files through the engine library and the
# script runner, beside tr | sort | uniq -c and Python's Counter. Sets
# pipe_wall, pipe_cpu, counter_wall, counter_cpu, wl_wall, wl_cpu, wl_peak,
# wl_types, wls_wall, wls_cpu, wls_peak and wls_entries (the script
# runner's number of entries).
wordlist_sides() {
    local bin=$1 folder=$2 glob=$3 work=$4 label=$5 out=$4/out.txt
    measure "$out" sh -c 'find "$0" -name "$1" -type f -print0 | LC_ALL=C sort -z | xargs -0 cat |
        LC_ALL=C tr -cs "A-Za-z0-9\200-\377" "\n" | LC_ALL=C tr a-z A-Z | LC_ALL=C sort | uniq -c | wc -l' \
        "$folder" "$glob"
    pipe_wall=$m_wall pipe_cpu=$m_cpu
    row "$label" "tr|sort|uniq -c" "$(tr -d ' ' <"$out")" "$m_wall" "$m_cpu" "$m_peak" "$pipe_cpu"
    measure "$out" python3 -c "$python_counter" "$folder" "$glob"
    counter_wall=$m_wall counter_cpu=$m_cpu
    row "$label" "python Counter" "$(cut -d' ' -f1 "$out")" "$m_wall" "$m_cpu" "$m_peak" "$pipe_cpu"

    measure "$out" "$bin/bench_engine_api_host" wl "$folder/$glob" "$work/engine.lst" || {
        echo "the engine library's word list failed" >&2
        bench_status=1
    }
    local line
    line=$(cat "$out")
    wl_types=$(field "$line" count) wl_wall=$m_wall wl_cpu=$m_cpu wl_peak=$m_peak
    row "$label" "engine library" "$wl_types" "$m_wall" "$m_cpu" "$m_peak" "$pipe_cpu"
    write_script "$work/wl.script" "Voxtal corpus=\"$folder/$glob\" output=\"$work/script.lst\" include_subfolders=\"true\""
    measure "$out" "$bin/korvane" --script "$work/wl.script" || {
        echo "the script runner's word list failed" >&2
        bench_status=1
    }
    wls_wall=$m_wall wls_cpu=$m_cpu wls_peak=$m_peak wls_entries=$(script_count "$out" "entries found")
    row "$label" "script runner" "$wls_entries" "$m_wall" "$m_cpu" "$m_peak" "$pipe_cpu"
    rm -f "$work/engine.lst" "$work/script.lst"
}

# The word-list targets over what wordlist_sides measured: 10 x faster than
# Counter through the library and the script runner, and the library's peak
# within 40 MB plus 1 KB per type. The texts start with the prefix given.
wordlist_targets() { # prefix
    local prefix=$1 allowed
    target "$(le "$(awk -v a="$wl_wall" 'BEGIN { print 10 * a }')" "$counter_wall")" \
        "${prefix}engine library at least 10 x faster than Counter ($(ratio "$counter_wall" "$wl_wall") x)"
    target "$(le "$(awk -v a="$wls_wall" 'BEGIN { print 10 * a }')" "$counter_wall")" \
        "${prefix}script runner at least 10 x faster than Counter ($(ratio "$counter_wall" "$wls_wall") x)"
    allowed=$(awk -v t="$wl_types" 'BEGIN { printf "%.0f", 40 * 1024 + t }')
    target "$(le "$wl_peak" "$allowed")" \
        "${prefix}engine library's peak ($wl_peak KB) within 40 MB + 1 KB per type ($allowed KB)"
}
