#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
# KN_SANITIZE=ON ./test.sh builds with AddressSanitizer and UBSan in build-sanitize/.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cd "$root"

bash scripts/install-deps.sh

# The cache is shared between clones in other folders (CI builds a fresh one).
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=true

build_dir=build
sanitize=OFF
if [[ "${KN_SANITIZE:-OFF}" == "ON" ]]; then
  build_dir=build-sanitize
  sanitize=ON
  # Leaks in libraries that are not ours, still held at exit (see the file).
  export LSAN_OPTIONS="suppressions=$root/cmake/lsan-suppressions.txt:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
fi

cmake -S . -B "$build_dir" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS="-D_GLIBCXX_ASSERTIONS" \
  -DKN_SANITIZE="$sanitize"
cmake --build "$build_dir"
cd "$build_dir"
ctest --output-on-failure -j"$(nproc)"
