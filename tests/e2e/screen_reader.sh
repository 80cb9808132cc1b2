#!/bin/sh
# What a screen reader hears, through AT-SPI as Orca hears it: a session bus
# of the test's own with the accessibility bus and its registry, the real
# program talking AT-SPI, and screen_reader.py listening. The window must be a
# frame named by its caption; a verdict on the check page must be announced,
# a mismatch with the digit where the digests part, and so must the verdict
# of two files dropped on the page, which has an arrangement of its own. Exit
# code 77 where the buses or the registry cannot start.
# Usage: screen_reader.sh PROGRAM DRAG_SOURCE
set -eu

here=$(dirname "$0")
. "$here/../support/window_session.sh"

program=$1
drag_source=$2
launcher=/usr/libexec/at-spi-bus-launcher

skip() {
  echo "SKIP: $*"
  exit 77
}

# The Python with pyatspi: Debian's, should another come first on PATH.
reader_python=
for candidate in python3 /usr/bin/python3; do
  if "$candidate" -c 'import pyatspi' 2>/dev/null; then
    reader_python=$candidate
    break
  fi
done
[ -n "$reader_python" ] || fail "no python3 with pyatspi (the package python3-pyatspi)"
[ -x "$launcher" ] || skip "no $launcher (the package at-spi2-core)"
command -v dbus-daemon >/dev/null || skip "no dbus-daemon"
command -v gdbus >/dev/null || fail "no gdbus (the package libglib2.0-bin)"

bus_pid=
launcher_pid=
reader_pid=
start_session
# The buses go after the program, which end_session ends; the accessibility
# bus the launcher started goes with it.
end_reader_session() {
  end_session
  for pid in $reader_pid $launcher_pid; do
    for child in $(ps -o pid= --ppid "$pid" 2>/dev/null); do
      kill "$child" 2>/dev/null || true
    done
    kill "$pid" 2>/dev/null || true
  done
  [ -z "$bus_pid" ] || kill "$bus_pid" 2>/dev/null || true
}
trap end_reader_session EXIT
start_display

# The session bus, on a socket in the session's folder.
dbus-daemon --session --nofork --nopidfile --address="unix:path=$work/session_bus" \
  --print-address=3 3>"$work/bus_address" >"$work/bus.log" 2>&1 &
bus_pid=$!
for _ in $(seq 50); do
  [ -s "$work/bus_address" ] && break
  kill -0 "$bus_pid" 2>/dev/null || break
  sleep 0.1
done
[ -s "$work/bus_address" ] || skip "the session bus did not start: $(cat "$work/bus.log")"
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus_address")
export DBUS_SESSION_BUS_ADDRESS

# The accessibility bus, which the launcher names on the session bus and on
# the display's root window; the registry is started on it when first asked.
"$launcher" --launch-immediately </dev/null >"$work/launcher.log" 2>&1 &
launcher_pid=$!
a11y_bus=
for _ in $(seq 100); do
  a11y_bus=$(gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
    --method org.a11y.Bus.GetAddress 2>/dev/null | sed -n "s/^('\(.*\)',)\$/\1/p") || a11y_bus=
  [ -n "$a11y_bus" ] && break
  kill -0 "$launcher_pid" 2>/dev/null || break
  sleep 0.1
done
[ -n "$a11y_bus" ] || skip "the accessibility bus did not start: $(cat "$work/launcher.log")"
gdbus call --address "$a11y_bus" --dest org.a11y.atspi.Registry \
  --object-path /org/a11y/atspi/registry --method org.a11y.atspi.Registry.GetRegisteredEvents \
  >"$work/registry.log" 2>&1 ||
  skip "the registry did not start: $(cat "$work/registry.log")"

file="$work/some file.bin"
head -c 100000 /dev/urandom >"$file"
copy="$work/copy.bin"
cp "$file" "$copy"
line=$(md5sum "$file")
digest=${line%% *}
# The same digest but for its tenth digit.
position=10
tenth=$(printf '%s' "$digest" | cut -c "$position")
other=$(printf '%s' "0123456789abcdef" | tr -d "$tenth" | cut -c 1)
wrong=$(printf '%s' "$digest" | cut -c "1-$((position - 1))")$other$(printf '%s' "$digest" |
  cut -c "$((position + 1))-")

QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_window "$program"
caption=$(xdotool getwindowname "$window")
[ -n "$caption" ] || fail "the window has no caption"

# The check page is the last: one step back from the first. The reader
# listens once it shows: the page's controls show with it, the empty verdict
# too, which is no news.
xdotool key ctrl+Prior
sleep 0.5
"$reader_python" "$here/screen_reader.py" "$program_pid" "$caption" "$work/listening" \
  "$position" "$file" "$copy" >"$work/reader.log" 2>&1 &
reader_pid=$!
for _ in $(seq 300); do
  [ -e "$work/listening" ] && break
  kill -0 "$reader_pid" 2>/dev/null || break
  sleep 0.1
done
if [ ! -e "$work/listening" ]; then
  wait "$reader_pid" 2>/dev/null || true
  reader_pid=
  fail "$(cat "$work/reader.log")"
fi

# verify DIGEST: on the check page, DIGEST typed into 应为, the file's path
# into 文件 (the next field), Enter.
verify() {
  xdotool mousemove --window "$window" 200 50 click 1
  sleep 0.2
  xdotool key ctrl+a BackSpace
  xdotool type --delay 5 "$1"
  xdotool key Tab ctrl+a BackSpace
  xdotool type --delay 5 "$file"
  sleep 0.2
  xdotool key Return
  sleep 1
}

verify "$wrong"
verify "$digest"
# The file and its copy dropped on the page's table.
drag 200 200 "$file" "$copy"

status=0
wait "$reader_pid" || status=$?
reader_pid=
[ "$status" = 0 ] || fail "$(cat "$work/reader.log")"
cat "$work/reader.log"
stop_program
echo "PASS: a frame named $caption; the mismatch announced with digit $position, then the match, then the pair's"
