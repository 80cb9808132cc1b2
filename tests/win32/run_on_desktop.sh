#!/bin/sh
# Runs a Windows program under Wine on a desktop of its own (wine_desktop.sh)
# and gives its exit code.
#   run_on_desktop.sh BUILD_FOLDER PROGRAM.exe [ARGUMENTS...]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
shift
. "$here/wine_desktop.sh"

work=$(mktemp -d "$build/desktop.XXXXXX")
cleanup() {
  stop_desktop
  rm -rf "$work"
}
trap cleanup EXIT
program=$1
shift
set --  "$program" "$@"
start_desktop "$work"
status=0
/usr/lib/wine/wine64 "$@" </dev/null || status=$?
exit "$status"
