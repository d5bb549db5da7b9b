#!/usr/bin/env bash
# Installs what is missing, builds and runs every test, in one build in
# build/: a release as ./run.sh builds it, with the standard library's checks
# and the code's own assertions kept on, and every compiler warning an error
# (this is what CI runs, through .ci/run).
# KN_BUILD_TYPE=Debug ./test.sh builds and tests a debug build in build-debug/.
# KN_SANITIZE=ON ./test.sh builds with AddressSanitizer and UBSan in
# build-sanitize/ (build-sanitize-debug/ with KN_BUILD_TYPE=Debug).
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

build_type=${KN_BUILD_TYPE:-Release}
case "$build_type" in
  Release) build_dir=build ;;
  Debug) build_dir=build-debug ;;
  *) echo "KN_BUILD_TYPE must be Release or Debug, not '$build_type'" >&2; exit 2 ;;
esac
# Warnings stop the build that CI runs; a developer's debug or sanitizer
# build, which the optimiser sees differently, only reports them.
werror=OFF
[[ "$build_type" == "Release" ]] && werror=ON
sanitize=OFF
if [[ "${KN_SANITIZE:-OFF}" == "ON" ]]; then
  if [[ "$build_type" == "Release" ]]; then build_dir=build-sanitize; else build_dir=build-sanitize-debug; fi
  sanitize=ON
  werror=OFF
  # Leaks in libraries that are not ours, still held at exit (see the file).
  export LSAN_OPTIONS="suppressions=$root/cmake/lsan-suppressions.txt:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
fi

cmake -S . -B "$build_dir" -G Ninja \
  -DCMAKE_BUILD_TYPE="$build_type" \
  -DCMAKE_CXX_FLAGS="-D_GLIBCXX_ASSERTIONS" \
  -DKN_ASSERTIONS=ON \
  -DKN_WARNINGS_AS_ERRORS="$werror" \
  -DKN_SANITIZE="$sanitize"
cmake --build "$build_dir"
cd "$build_dir"
status=0
ctest --output-on-failure -j"$(nproc)" || status=$?
# A test that skips counts as passed, and a suite run as one ctest test
# passes with skips inside it: every skipped test is listed with its reason,
# so that a skip in CI is seen. The status stays ctest's.
echo
bash "$root/scripts/skipped_tests.sh" Testing/Temporary/LastTest.log || true
exit "$status"
