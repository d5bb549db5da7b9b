#!/bin/sh
# Runs a test's command in folders of its own: HOME, the XDG folders and
# TMPDIR point into a fresh private folder before the program starts, and
# KORVANE_INSTANCE names an instance of its own, so that nothing it does,
# not even what the libraries do as they load before its main (the engine
# library opens the shared settings record then), reads or writes the
# user's folders or meets the user's running suite. The folder and the
# instance's shared memory go when the command ends, and also when the
# launcher is ended by a signal or killed at a time-out; its status is the
# command's.
#
#   kn_test_env.sh <program> [arguments...]
root=$(mktemp -d "${TMPDIR:-/tmp}/kn-ctest-XXXXXX") || exit 2
home=$root/home
for folder in "$home/.config" "$home/.local/share" "$home/.local/state" "$home/.cache" "$root/run" "$root/tmp"; do
  mkdir -p "$folder" || exit 2
done
chmod -R 700 "$root"
HOME=$home
XDG_CONFIG_HOME=$home/.config
XDG_DATA_HOME=$home/.local/share
XDG_STATE_HOME=$home/.local/state
XDG_CACHE_HOME=$home/.cache
XDG_RUNTIME_DIR=$root/run
TMPDIR=$root/tmp
export HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_STATE_HOME XDG_CACHE_HOME XDG_RUNTIME_DIR TMPDIR
# The documents folder follows HOME ($HOME/Documents), as on a new account.
unset XDG_DOCUMENTS_DIR
KORVANE_INSTANCE=ct$$
export KORVANE_INSTANCE
shm=/dev/shm/kn$(id -u)-$KORVANE_INSTANCE-
clean_up() {
  rm -rf "$root"
  rm -f "$shm"*
}
# Ended by a signal (ctest's Ctrl-C, a kill), the launcher cleans up first.
trap 'clean_up; exit 129' HUP
trap 'clean_up; exit 130' INT
trap 'clean_up; exit 143' TERM
# ctest ends a test that runs out of its time with SIGKILL, which no trap
# sees. A watcher in a session of its own (outside the process group ctest
# kills) waits on a lock that only this launcher holds, and cleans up once
# the launcher is gone, however it ended. Its output goes nowhere, so that
# ctest does not wait for it.
lock=$root/launcher.lock
exec 9>"$lock"
if command -v flock >/dev/null && command -v setsid >/dev/null && flock -n 9; then
  # shellcheck disable=SC2016 # the watcher's own arguments, expanded by it
  setsid -f sh -c 'flock "$1" true 2>/dev/null; rm -rf "$2"; rm -f "$3"*' kn_test_env_watch "$lock" "$root" "$shm" \
    </dev/null >/dev/null 2>&1 9>&-
fi
"$@" 9>&-
status=$?
trap - HUP INT TERM
clean_up
exit $status
