#!/bin/sh
# Runs a test's command in folders of its own: HOME, the XDG folders and
# TMPDIR point into a fresh private folder before the program starts, and
# KORVANE_INSTANCE names an instance of its own, so that nothing it does,
# not even what the libraries do as they load before its main (the engine
# library opens the shared settings record then), reads or writes the
# user's folders or meets the user's running suite. The folder and the
# instance's shared memory go when the command ends; its status is the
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
"$@"
status=$?
rm -rf "$root"
rm -f /dev/shm/kn"$(id -u)"-"$KORVANE_INSTANCE"-*
exit $status
