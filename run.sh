#!/usr/bin/env bash
# Installs what is missing, builds a release of the suite's programs (not
# the tests) and starts the controller with the arguments given (a batch
# script among them runs unattended).
set -euo pipefail
# The arguments are the caller's: names in them (a script and the names
# inside it) are taken from the folder run.sh was started in.
caller=$PWD
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cd "$root"

# Installing and building report on standard error, so that standard output
# holds only what the controller writes (a script's report lines).
bash scripts/install-deps.sh >&2
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=true
# The precompiled headers are cached too (they are made in the build folder
# just before the units that use them).
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime

first=
[[ -x build-release/bin/korvane ]] || first=yes
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release >&2
# One processor core is left free unless CMAKE_BUILD_PARALLEL_LEVEL says
# how many jobs to run (scripts/build_plan.sh).
cores=$(nproc 2>/dev/null || echo 1)
steps=$(ninja -C build-release -t commands suite 2>/dev/null | wc -l)
read -r jobs minutes < <(bash scripts/build_plan.sh "$cores" "$steps")
if [[ -n "$first" ]]; then
  echo "run.sh: building the suite's programs in build-release/ (the tests are not built):" >&2
  echo "run.sh: $steps steps, $jobs parallel jobs on $cores cores, about $minutes minutes with no compiler" \
       "cache (scaled from about 4 minutes measured with four jobs on a four-core machine); later runs" \
       "rebuild only what changed." >&2
else
  echo "run.sh: bringing the suite's programs in build-release/ up to date with $jobs parallel jobs." >&2
fi
cmake --build build-release --target suite --parallel "$jobs" >&2

bin=build-release/bin
if [[ -x "$bin/korvane" ]]; then
  echo "run.sh: starting the controller $bin/korvane." >&2
  cd "$caller"
  exec "$root/$bin/korvane" "$@"
fi

echo "The controller is not built yet. Programs and libraries built in $bin:"
find "$bin" -maxdepth 1 -type f \( -perm -u+x -o -name '*.so' \) \
  ! -name '*_tests' ! -name 'kn_partner_*' ! -name 'libkn_test_*' -printf '  %f\n' | sort
