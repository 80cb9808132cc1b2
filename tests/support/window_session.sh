# The machinery of the scripts that drive a real window as a user would, with
# xdotool and xclip, on an X server of their own: the Qt window's end-to-end
# tests, the Debian package's test, and through tests/win32/wine_desktop.sh
# the Windows window's tests under Wine, the installer's and the Windows
# benchmark. Source it; it uses only POSIX sh, so bash scripts may source it
# too.
#
# A session: start_session makes the folder `work` and removes it, with all
# the session started, when the script exits; start_display brings up the X
# server (and a window manager, where one is named); start_window starts the
# program (start_launched_window has a launcher start it), whose pid is
# `program_pid` and main window `window`. What is copied
# out is left in `copied`, the program's other window in `box`.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

work=
program_pid=
window=
box=
copied=
source_pid=
display_pid=
window_manager_pid=
# A command end_session runs after the programs are ended and before the
# display stops: the Wine side stops its prefix's server there, since Wine's
# processes must end before the X server they draw on.
display_teardown=

# start_session [TEMPLATE]: the session's folder, made by mktemp -d (from
# TEMPLATE where one is given) and left in `work`.
start_session() {
  work=$(mktemp -d "$@") || fail "no temporary folder could be made"
  trap end_session EXIT
}

# Run at exit. It must not fail itself, or the script's exit code would be
# its own rather than the test's.
end_session() {
  for pid in $program_pid $source_pid; do
    kill "$pid" 2>/dev/null || true
  done
  if [ -n "$display_teardown" ]; then
    $display_teardown || true
  fi
  stop_display
  if [ -n "$work" ]; then
    rm -rf "$work"
  fi
}

# start_display [WINDOW_MANAGER [ARGUMENT...]]: Xvfb on a free display (it
# picks the number and writes it to fd 3), exported as DISPLAY, its pid in
# display_pid; then the window manager, where one is named, once it manages
# the screen. Without one, windows get the focus only from the scripts.
# Its files go to `work`.
start_display() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp \
    3>"$work/display" >"$work/xvfb.log" 2>&1 &
  display_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$display_pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  DISPLAY=":$(head -n 1 "$work/display")"
  export DISPLAY
  # The real platform, not the offscreen one the Qt tests use.
  unset QT_QPA_PLATFORM
  [ $# = 0 ] && return 0
  "$@" </dev/null >"$work/window_manager.log" 2>&1 &
  window_manager_pid=$!
  # A window manager of today's desktops names its check window on the root
  # once it has taken the screen; windows shown before that may not be managed.
  for _ in $(seq 100); do
    window_manager_ready && return 0
    kill -0 "$window_manager_pid" 2>/dev/null || break
    sleep 0.1
  done
  window_manager_ready || fail "$1 did not start: $(cat "$work/window_manager.log")"
}

window_manager_ready() {
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# The window manager, then the server; waited for, so that Xvfb has removed
# its lock and socket when the script ends.
stop_display() {
  for pid in $window_manager_pid $display_pid; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  window_manager_pid=
  display_pid=
}

# start_window COMMAND...: starts the program, directly or through Wine's
# loader, its output in $work/program.log, and waits for its window to show
# and take the focus.
start_window() {
  "$@" </dev/null >"$work/program.log" 2>&1 &
  program_pid=$!
  window=
  for _ in $(seq 200); do
    window=$(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null | head -n 1) || true
    [ -n "$window" ] && break
    still_running || break
    sleep 0.1
  done
  [ -n "$window" ] || fail "the window did not appear: $(cat "$work/program.log")"
  still_running ||
    fail "the program ended right after showing its window: $(cat "$work/program.log")"
  focus_window
}

# start_launched_window COMMAND...: as start_window, for a launcher that starts
# the program and ends, as `gio launch` does: the program is then no child of
# the script, and is found by its window, the first to show on this script's
# display, which names its pid (_NET_WM_PID). The program's output goes where
# the launcher's went, $work/program.log. Being no child, it is ended with
# stop_program: the shell cannot wait for its exit code.
start_launched_window() {
  "$@" </dev/null >"$work/program.log" 2>&1 || fail "$1 failed: $(cat "$work/program.log")"
  window=
  for _ in $(seq 200); do
    window=$(xdotool search --onlyvisible --name . 2>/dev/null | head -n 1) || true
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || fail "no window appeared after $1: $(cat "$work/program.log")"
  program_pid=$(xdotool getwindowpid "$window" 2>/dev/null) ||
    fail "the window $window names no pid"
  still_running ||
    fail "the program ended right after showing its window: $(cat "$work/program.log")"
  focus_window
}

# focus_window [WINDOW]: gives the window (the main one unless told) the
# keyboard, through the window manager where one runs, and waits until it
# has it. Keys typed before the window answers would be lost, so it has a
# moment to settle too.
focus_window() {
  focus=${1:-$window}
  if [ -n "$window_manager_pid" ]; then
    timeout 5 xdotool windowactivate --sync "$focus" 2>/dev/null || true
  else
    timeout 5 xdotool windowfocus --sync "$focus" 2>/dev/null || true
  fi
  for _ in $(seq 50); do
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$focus" ] && break
    sleep 0.1
  done
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$focus" ] ||
    fail "the window did not take the keyboard focus"
  sleep 0.5
}

still_running() {
  kill -0 "$program_pid" 2>/dev/null
}

# Waits up to ten seconds for the program to end.
wait_program_end() {
  for _ in $(seq 100); do
    still_running || return 0
    sleep 0.1
  done
  return 1
}

# Escape, pressed where no control keeps it for itself, must end the program
# with code 0.
escape_ends_program() {
  xdotool key Escape
  wait_program_end || fail "Escape did not end the program"
  status=0
  wait "$program_pid" || status=$?
  program_pid=
  [ "$status" = 0 ] || fail "the program ended with code $status: $(cat "$work/program.log")"
}

# Ends the program without asking it, where how it ends is not what is tested.
stop_program() {
  kill "$program_pid" 2>/dev/null || true
  wait "$program_pid" 2>/dev/null || true
  program_pid=
}

# copy_until [--at WINDOW X Y] [--for SECONDS] CHECK [ARGUMENT...]: copies
# what has the focus (Ctrl+A, Ctrl+C; with --at, after a click at (X, Y) of
# WINDOW, which gives it the focus) until CHECK [ARGUMENT...] accepts it, for
# up to SECONDS (ten unless told): a loaded machine may take a while to digest
# or to answer the keys. The last text read is left in `copied`. Fails at
# once should the program end meanwhile.
copy_until() {
  copy_window=
  copy_tries=20
  while :; do
    case $1 in
    --at)
      copy_window=$2 copy_x=$3 copy_y=$4
      shift 4
      ;;
    --for)
      # A try takes half a second at the least.
      copy_tries=$(($2 * 2))
      shift 2
      ;;
    *) break ;;
    esac
  done
  copied=
  for _ in $(seq "$copy_tries"); do
    if [ -n "$copy_window" ]; then
      xdotool mousemove --window "$copy_window" "$copy_x" "$copy_y" click 1
      sleep 0.1
    fi
    xdotool key ctrl+a ctrl+c
    sleep 0.3
    copied=$(timeout 5 xclip -o -selection clipboard 2>/dev/null) || copied=
    "$@" && return 0
    [ -z "$program_pid" ] || still_running ||
      fail "the program ended while it was being driven: $(cat "$work/program.log")"
    sleep 0.2
  done
  return 1
}

copied_is() {
  [ "$copied" = "$1" ]
}

# The copied text has this many lines.
copied_lines() {
  [ "$(printf '%s\n' "$copied" | wc -l)" = "$1" ]
}

# expect_copied [--at WINDOW X Y] [--for SECONDS] EXPECTED WHAT: copies
# until the text is EXPECTED; fails with what WHAT read instead.
expect_copied() {
  expect_options=
  while :; do
    case $1 in
    --at)
      expect_options="$expect_options $1 $2 $3 $4"
      shift 4
      ;;
    --for)
      expect_options="$expect_options $1 $2"
      shift 2
      ;;
    *) break ;;
    esac
  done
  # Unquoted: the window's id and the numbers hold no blanks.
  copy_until $expect_options copied_is "$1" || fail "$2 reads
$copied
instead of
$1"
}

# A window of the program other than the main one, a message box or a file
# dialog, shown with the focus within ten seconds: its id in `box`. The
# focus tells which, should there be more than one, and keys go to it.
wait_for_box() {
  box=
  for _ in $(seq 100); do
    focused=$(xdotool getwindowfocus 2>/dev/null) || focused=
    if [ -n "$focused" ] && [ "$focused" != "$window" ] &&
      xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null | grep -qx "$focused"; then
      box=$focused
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# type_into_dialog WHAT NAME: a file dialog of the program (WHAT, should it
# not show) given NAME and Enter, typed again should the dialog still show
# then. On a loaded machine the completer's list can pop up in the middle of
# the typing and lose some of the keys; Enter on the folder part of the name
# then opens that folder and empties the field, and the dialog stays.
type_into_dialog() {
  wait_for_box || fail "no $1"
  # The dialog has the focus a moment before its name field takes keys.
  sleep 0.5
  for _ in 1 2 3; do
    xdotool type --delay 5 "$2"
    sleep 0.3
    xdotool key Return
    dialog_gone 5 && return 0
    # Whatever is left of the name is replaced by the next typing.
    xdotool key ctrl+a
  done
}

# dialog_gone SECONDS: whether the box goes within that time.
dialog_gone() {
  for _ in $(seq $(($1 * 10))); do
    xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null | grep -qx "$box" || return 0
    sleep 0.1
  done
  return 1
}

# Waits up to ten seconds for the box to go; what the program does next
# tells whether it did.
wait_box_gone() {
  dialog_gone 10 || true
}

# drag X Y FILE...: the drag source ($drag_source, the Linux build's
# tests/e2e/drag_source, standing in for a file manager) holding the files is
# dragged onto (X, Y) of the main window's client area and dropped there.
drag() {
  drag_x=$1
  drag_y=$2
  shift 2
  "$drag_source" "$@" </dev/null >"$work/source.log" 2>&1 &
  source_pid=$!
  source=$(timeout 20 xdotool search --sync --onlyvisible --pid "$source_pid" | head -n 1) ||
    fail "the drag source did not appear: $(cat "$work/source.log")"
  # Where the client area is on the screen, with or without a frame round it.
  set -- $(xwininfo -id "$window" | awk '
    /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF } END { print x, y }')
  xdotool mousemove --window "$source" 60 60 mousedown 1
  # The drag starts on the press; then the pointer travels in steps, as a
  # hand would, so the target sees it enter and move before the release.
  sleep 0.5
  for step in 40 20 0; do
    xdotool mousemove $(($1 + drag_x - step)) $(($2 + drag_y - step))
    sleep 0.3
  done
  xdotool mouseup 1
  sleep 0.5
  kill "$source_pid" 2>/dev/null || true
  wait "$source_pid" 2>/dev/null || true
  source_pid=
}

# take_screenshot OUT: the main window into the image file OUT, with the
# window manager's frame round it where it has one.
take_screenshot() {
  set -- "$1" $(xwininfo -id "$window" | awk '
    /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /Width:/ { w = $NF } /Height:/ { h = $NF } END { print x, y, w, h }')
  # Left, right, top, bottom; none without a window manager.
  frame=$(xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ,)
  set -- "$@" ${frame:-0 0 0 0}
  import -window root -crop "$(($4 + $6 + $7))x$(($5 + $8 + $9))+$(($2 - $6))+$(($3 - $8))" \
    +repage "$1"
}
