# Sourced by the benchmarks that run over the generated search corpus.

# ensure_search_corpus <generator folder> <corpus folder> <files> <seed>
# Generates the corpus unless its stamp shows the same files and seed are
# already there.
ensure_search_corpus() {
    local bin=$1 corpus=$2 files=$3 seed=$4
    local stamp="$corpus/corpus_stamp.txt"
    if [[ -f "$stamp" && "$(cat "$stamp")" == "files=$files seed=$seed" ]]; then
        return 0
    fi
    echo "generating $files files in $corpus"
    rm -rf "$corpus"
    mkdir -p "$corpus"
    "$bin/bench_search_corpus_gen" "$corpus" "$files" "$seed"
    echo "files=$files seed=$seed" >"$stamp"
}
