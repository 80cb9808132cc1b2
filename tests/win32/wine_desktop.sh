# Sourced by the scripts that drive Windows programs: the window session's
# machinery (tests/support/window_session.sh) with a desktop of their own, an
# X server with a window manager and a fresh Wine prefix. The prefix is made
# while the X server is up, since Wine's desktop process, started with the
# prefix, keeps the display it found for every window after it; without one
# no window can be made at all.
# Defines start_desktop (after start_session), the Wine loader in `wine`,
# windows_name and hold_file; the caller sets `here` to this folder.
. "$here/../support/window_session.sh"

# The 64-bit loader, without the hint about the missing 32-bit one.
wine=/usr/lib/wine/wine64
holder_pid=

start_desktop() {
  # A window manager, as on a desktop: it gives windows the focus.
  start_display openbox --sm-disable
  # Where asked for, the foot of the screen is kept out of the work area, as
  # Windows keeps its taskbar's room; Wine reads the work area when its
  # desktop starts, with the prefix.
  if [ -n "${taskbar_height:-}" ]; then
    set -- $(xdotool getdisplaygeometry)
    area="0, 0, $1, $(($2 - taskbar_height))"
    # openbox writes its own as it ends its start-up, which may come after
    # it has taken the screen: written again until it stays.
    for _ in $(seq 50); do
      if xprop -root _NET_WORKAREA | grep -q '='; then
        xprop -root -format _NET_WORKAREA 32c -set _NET_WORKAREA "$(echo "$area" | tr -d ' ')"
        sleep 0.2
        [ "$(xprop -root _NET_WORKAREA | sed -n 's/.*= //p')" = "$area" ] && break
      fi
      sleep 0.1
    done
    [ "$(xprop -root _NET_WORKAREA | sed -n 's/.*= //p')" = "$area" ] ||
      fail "the work area could not be set"
  fi
  "$here/../wine/prefix.sh" up "$work/prefix"
  display_teardown=stop_wine
  # wine_env.sh takes the prefix as the first argument, which a sourced file
  # sees only through the positional parameters.
  set -- "$work/prefix"
  . "$here/../wine/wine_env.sh"
  # The test's files sit in a folder on Wine's drive C:, under names that
  # begin with capitals: a backslash before a small n, r, t, u or x would read
  # as the start of an escape, and the log would show every backslash doubled.
  files="$WINEPREFIX/drive_c/Md5Test"
  mkdir -p "$files"
}

# Whatever still runs of the prefix ends with its server.
stop_wine() {
  [ -z "$holder_pid" ] || kill "$holder_pid" 2>/dev/null || true
  "$here/../wine/prefix.sh" down "$work/prefix" 2>/dev/null
}

# The Windows name of a file in the test's folder.
windows_name() {
  printf 'C:\\Md5Test\\%s' "$1"
}

# hold_file LOCK_FILE_EXE WINDOWS_NAME: the file held with no sharing by a
# process of its own, as another program would hold it, until release_file
# (or for a minute at the most). The name reaches Wine through the locale,
# which must have Chinese.
hold_file() {
  LC_ALL=C.UTF-8 "$wine" "$1" "$2" 60 </dev/null >"$work/hold.log" 2>&1 &
  holder_pid=$!
  for _ in $(seq 200); do
    grep -q held "$work/hold.log" 2>/dev/null && return 0
    sleep 0.1
  done
  fail "$2 could not be held: $(cat "$work/hold.log")"
}

release_file() {
  [ -n "$holder_pid" ] || return 0
  kill "$holder_pid" 2>/dev/null || true
  wait "$holder_pid" 2>/dev/null || true
  holder_pid=
}
