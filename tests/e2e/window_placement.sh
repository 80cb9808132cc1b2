#!/bin/sh
# The window under a window manager that tells its frame only once the window
# is mapped, as openbox does: the frame, caption and all, must stand in the
# middle of the screen, not the client area.
# Usage: window_placement.sh PROGRAM
set -eu

. "$(dirname "$0")/../support/window_session.sh"

start_session
start_display openbox --sm-disable
start_window "$1"

# The window manager moves the window on mapping; the program answers once.
sleep 1
set -- $(xdotool getdisplaygeometry) $(xwininfo -id "$window" | awk '
  /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
  /Width:/ { w = $NF } /Height:/ { h = $NF } END { print x, y, w, h }')
frame=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ,)
[ -n "$frame" ] || fail "the window manager told no frame"
# Screen width and height, the client's place and size, the frame's left,
# right, top and bottom.
set -- "$@" $frame
# Twice each centre, so that an odd size leaves a pixel, not half of one.
dx=$(( ($3 - $7) * 2 + $5 + $7 + $8 - $1 ))
dy=$(( ($4 - $9) * 2 + $6 + $9 + ${10} - $2 ))
[ "${dx#-}" -le 1 ] && [ "${dy#-}" -le 1 ] ||
  fail "the frame's centre is ($dx, $dy) half-pixels off the screen's (client at $3,$4, frame $frame)"
escape_ends_program
echo "PASS: the framed window is centred on the screen; exit code 0"
