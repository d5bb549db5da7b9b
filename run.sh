#!/usr/bin/env bash
# Installs what is missing, builds a release and starts the controller with
# the arguments given (a batch script among them runs unattended).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cd "$root"

bash scripts/install-deps.sh
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=true

cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build-release

bin=build-release/bin
if [[ -x "$bin/korvane" ]]; then
  exec "$bin/korvane" "$@"
fi

echo "The controller is not built yet. Programs and libraries built in $bin:"
find "$bin" -maxdepth 1 -type f \( -perm -u+x -o -name '*.so' \) \
  ! -name '*_tests' ! -name 'kn_partner_*' ! -name 'libkn_test_*' -printf '  %f\n' | sort
