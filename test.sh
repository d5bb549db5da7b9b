#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
# KN_SANITIZE=ON ./test.sh builds with AddressSanitizer and UBSan in build-sanitize/.
# KN_BUILD_TYPE=Release ./test.sh builds and tests a release in build-release-tests/.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cd "$root"

bash scripts/install-deps.sh

# The cache is shared between clones in other folders (CI builds a fresh one).
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=true
# The precompiled headers are cached too (they are made in the build folder
# just before the units that use them).
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime

# A release is tested as ./run.sh builds it, without the library's checks.
build_type=${KN_BUILD_TYPE:-Debug}
case "$build_type" in
  Debug) build_dir=build; cxx_flags="-D_GLIBCXX_ASSERTIONS" ;;
  Release) build_dir=build-release-tests; cxx_flags="" ;;
  *) echo "KN_BUILD_TYPE must be Debug or Release, not '$build_type'" >&2; exit 2 ;;
esac
sanitize=OFF
if [[ "${KN_SANITIZE:-OFF}" == "ON" ]]; then
  if [[ "$build_type" == "Release" ]]; then build_dir=build-sanitize-release; else build_dir=build-sanitize; fi
  sanitize=ON
  # Leaks in libraries that are not ours, still held at exit (see the file).
  export LSAN_OPTIONS="suppressions=$root/cmake/lsan-suppressions.txt:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
fi

cmake -S . -B "$build_dir" -G Ninja \
  -DCMAKE_BUILD_TYPE="$build_type" \
  -DCMAKE_CXX_FLAGS="$cxx_flags" \
  -DKN_SANITIZE="$sanitize"
cmake --build "$build_dir"
cd "$build_dir"
ctest --output-on-failure -j"$(nproc)"
