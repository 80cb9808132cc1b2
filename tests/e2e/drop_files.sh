#!/bin/sh
# A real drag and drop between two programs under Xvfb: a drag source holding
# two files is dragged onto the log, and one more file onto the path box; the
# log must list all three with md5sum's digests, in the dropped order.
# Usage: drop_files.sh PROGRAM DRAG_SOURCE
set -eu

. "$(dirname "$0")/x_server.sh"

program=$1
drag_source=$2
work=$(mktemp -d)
pids=
cleanup() {
  for pid in $pids; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

start_x_server "$work"
pids="$x_server_pid"

first="$work/first file.bin"
second="$work/second.bin"
third="$work/third.bin"
head -c 40000 /dev/urandom >"$first"
head -c 123 /dev/urandom >"$second"
: >"$third"

"$program" >"$work/program.log" 2>&1 &
pids="$pids $!"
window=$(timeout 20 xdotool search --sync --onlyvisible --name 'MarluneMD5' | head -n 1) ||
  fail "the window did not appear"

# Drags what the source holds from the source onto the window at (x, y).
drag() {
  x=$1
  y=$2
  shift 2
  "$drag_source" "$@" >"$work/source.log" 2>&1 &
  source_pid=$!
  source=$(timeout 20 xdotool search --sync --onlyvisible --name 'drag source' | head -n 1) ||
    fail "the drag source did not appear"
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove --window "$source" 60 60 mousedown 1
  # The drag starts on the press; then the pointer travels in steps, as a
  # hand would, so the target sees it enter and move before the release.
  sleep 0.5
  for step in 40 20 0; do
    xdotool mousemove $((X + x - step)) $((Y + y - step))
    sleep 0.3
  done
  xdotool mouseup 1
  sleep 0.5
  kill "$source_pid" 2>/dev/null || true
  wait "$source_pid" 2>/dev/null || true
}

drag 150 200 "$first" "$second"   # onto the log
drag 100 50 "$third"              # onto the path box

expected=$(for f in "$first" "$second" "$third"; do printf '%s\n%s\n' "$f" "$(md5sum "$f" | cut -d' ' -f1)"; done)
copy_log_until "$window" "$expected" || fail "the log reads
$log
instead of
$expected"
echo "PASS: dropped files logged in order with md5sum's digests"
