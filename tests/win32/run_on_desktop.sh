#!/bin/sh
# Runs a Windows program under Wine on a desktop of its own (wine_desktop.sh)
# and gives its exit code.
#   run_on_desktop.sh BUILD_FOLDER PROGRAM.exe [ARGUMENTS...]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
shift
. "$here/wine_desktop.sh"

start_session "$build/desktop.XXXXXX"
# A taskbar's room, so that the window's tests tell the screen from the work
# area.
taskbar_height=40
start_desktop
status=0
"$wine" "$@" </dev/null || status=$?
exit "$status"
