#!/usr/bin/env bash
# Draws the README's pictures again: builds the test programs whose window
# tests keep pictures of their windows, runs those tests offscreen in the
# release build of ./test.sh (build/) and copies the pictures the README
# shows into docs/pictures/.
#   scripts/readme_pictures.sh            # then commit docs/pictures/
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
build=build

# Each picture of the README: the test program, the tests that draw it, the
# picture they keep (under the build folder) and its name in docs/pictures/.
pictures=(
  "tindral_tests|TindralWindowTest.WithAZudedevanceTheWindowLooksFinishedAndCountsItsLines|tindral/shots/tindral-zudedevance.png|tindral-zudedevance.png"
  "korvane_tests|TextSize/SettingsPagesLayoutTest.EveryPageOfTheControllerShowsEachCaptionWholeAndNoControlOverAnother/Percent100|korvane/shots/settings-pages-100/korvane-main-settings.png|korvane-main-settings.png"
)

export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS="-D_GLIBCXX_ASSERTIONS" \
  -DKN_ASSERTIONS=ON -DKN_WARNINGS_AS_ERRORS=ON -DKN_SANITIZE=OFF >/dev/null

programs=()
for entry in "${pictures[@]}"; do
  IFS='|' read -r program _ _ _ <<<"$entry"
  programs+=("$program")
done
# The windows show the suite's pictures, which the build draws beside them.
cmake --build "$build" --target main_picture_files $(printf '%s\n' "${programs[@]}" | sort -u)

mkdir -p docs/pictures
for entry in "${pictures[@]}"; do
  IFS='|' read -r program test kept name <<<"$entry"
  # A picture of an earlier run must not pass for a new one.
  rm -f "$build/$kept"
  # As ctest runs it: offscreen, in folders of its own, from the programs' folder.
  (cd "$build/bin" && QT_QPA_PLATFORM=offscreen "$root/cmake/kn_test_env.sh" "./$program" --gtest_filter="$test")
  if [[ ! -s "$build/$kept" ]]; then
    echo "readme_pictures: $test kept no $kept" >&2
    exit 1
  fi
  cp "$build/$kept" "docs/pictures/$name"
  echo "docs/pictures/$name"
done
