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
# The locale asked for (zh_CN.UTF-8: a Chinese Windows, code page 936), made
# for the run.
if [ -n "${DESKTOP_LOCALE:-}" ]; then
  mkdir -p "$work/locale"
  localedef -i "${DESKTOP_LOCALE%%.*}" -f "${DESKTOP_LOCALE#*.}" "$work/locale/$DESKTOP_LOCALE" \
    2>/dev/null || fail "no $DESKTOP_LOCALE locale could be made (the package locales has its sources)"
  export LOCPATH="$work/locale" LC_ALL="$DESKTOP_LOCALE"
fi
start_desktop
status=0
"$wine" "$@" </dev/null || status=$?
exit "$status"
