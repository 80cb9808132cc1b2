# Shared by the tests that drive the real program: an X server of their own.
# Source it; it defines fail and start_x_server.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Starts Xvfb on a free display (it picks the number and writes it to fd 3),
# exports DISPLAY, and records the server's pid in x_server_pid.
# Usage: start_x_server WORK_FOLDER
start_x_server() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$1/display" 2>"$1/xvfb.log" &
  x_server_pid=$!
  for _ in $(seq 100); do
    [ -s "$1/display" ] && break
    sleep 0.1
  done
  [ -s "$1/display" ] || fail "Xvfb did not start: $(cat "$1/xvfb.log")"
  DISPLAY=":$(cat "$1/display")"
  export DISPLAY
  # The real platform, not the offscreen one the Qt tests use.
  unset QT_QPA_PLATFORM
}

# Copies the log of WINDOW out (click into it, select all, copy) until it reads
# EXPECTED, for up to ten seconds: a loaded machine may take a while to digest
# or to answer the keys. The last text read is left in `log`.
# Usage: copy_log_until WINDOW EXPECTED
copy_log_until() {
  log=
  for _ in $(seq 20); do
    xdotool mousemove --window "$1" 100 150 click 1
    xdotool key ctrl+a ctrl+c
    sleep 0.3
    log=$(timeout 5 xclip -o -selection clipboard 2>/dev/null) || log=
    [ "$log" = "$2" ] && return 0
    sleep 0.2
  done
  return 1
}
