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
