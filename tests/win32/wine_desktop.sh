# Sourced by the window's tests: a desktop of their own for Windows programs,
# an X server with a window manager and a fresh Wine prefix. Made while the X
# server is up, since Wine's desktop process, started with the prefix, keeps
# the display it found for every window after it; without one no window can
# be made at all.
# Defines start_desktop WORK_FOLDER and stop_desktop; the caller sets `here`
# to this folder.
. "$here/../e2e/x_server.sh"

desktop_pids=
start_desktop() {
  desktop_work=$1
  start_x_server "$desktop_work"
  desktop_pids="$x_server_pid"
  # A window manager, as on a desktop: it gives windows the focus.
  openbox --sm-disable </dev/null >"$desktop_work/openbox.log" 2>&1 &
  desktop_pids="$desktop_pids $!"
  "$here/../wine/prefix.sh" up "$desktop_work/prefix"
  # wine_env.sh takes the prefix as the first argument, which a sourced file
  # sees only through the positional parameters.
  set -- "$desktop_work/prefix"
  . "$here/../wine/wine_env.sh"
}

stop_desktop() {
  [ -n "${desktop_work:-}" ] && "$here/../wine/prefix.sh" down "$desktop_work/prefix" 2>/dev/null
  for pid in $desktop_pids; do kill "$pid" 2>/dev/null || true; done
  desktop_pids=
}
