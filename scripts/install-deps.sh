#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the programs need;
# with --fuzz also what scripts/fuzz.sh needs, with --bench the programs the
# benchmarks in bench/ time beside the suite.
# Only what dpkg does not already report as installed is asked for, so a
# second run costs about a second.
set -euo pipefail

packages=(
  qt6-base-dev libicu-dev libzip-dev libarchive-dev libcurl4-openssl-dev
  libxlsxwriter-dev libpugixml-dev libespeak-ng-dev
  libvlc5
  vlc-plugin-base
  libgtest-dev libgmock-dev libbenchmark-dev
  openssl
  cmake ninja-build ccache g++ pkg-config lld
  fonts-dejavu-core
  python3
  # The runs on an X server of the test's own: the server, a small window
  # manager, the keyboard the test types with, and xwininfo and xprop, which
  # tell where the window manager put a window's frame.
  xvfb openbox xdotool x11-utils
  # A FUSE file system on a folder of the test's own, for the update's tests
  # on a file system that refuses a rename that never replaces.
  bindfs
)

# Fuzzing (scripts/fuzz.sh asks for it): clang with libFuzzer and the
# sanitizer run-times, only with --fuzz, so the everyday build never needs it.
# The benchmarks' peers (ripgrep beside grep, jdupes and fdupes beside the
# duplicate search): only with --bench, as no test needs them.
for option in "$@"; do
  case "$option" in
    --fuzz) packages+=(clang libclang-rt-dev) ;;
    --bench) packages+=(ripgrep jdupes fdupes) ;;
    *) echo "unknown option: $option (--fuzz, --bench)" >&2; exit 2 ;;
  esac
done

# One dpkg query for all packages; a package dpkg has never heard of is
# simply absent from its answer.
installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null |
  awk '$NF == "installed" && $(NF-1) == "ok" {print $1}' || true)
missing=()
for package in "${packages[@]}"; do
  if ! grep -qx "$package" <<<"$installed"; then
    missing+=("$package")
  fi
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
