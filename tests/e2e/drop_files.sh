#!/bin/sh
# A real drag and drop between two programs under Xvfb: a drag source holding
# two files is dragged onto the log, and one more file onto the path box; the
# log must list all three with md5sum's digests, in the dropped order. Then a
# drop of good files with a folder, a missing name and a locked file among
# them: the good ones are logged, and one box names the other three.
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

entries() {
  for f in "$@"; do printf '%s\n%s\n' "$f" "$(md5sum "$f" | cut -d' ' -f1)"; done
}
expected=$(entries "$first" "$second" "$third")
copy_log_until "$window" "$expected" || fail "the log reads
$log
instead of
$expected"
echo "PASS: dropped files logged in order with md5sum's digests"

fourth="$work/fourth.bin"
fifth="$work/fifth.bin"
locked="$work/locked.bin"
head -c 20000 /dev/urandom >"$fourth"
head -c 7 /dev/urandom >"$fifth"
head -c 9 /dev/urandom >"$locked"
mkdir "$work/folder"
# Held as another program would hold it: the lock stays while this script runs.
exec 9<"$locked"
flock --exclusive 9
drag 150 200 "$fourth" "$work/folder" "$work/missing.bin" "$locked" "$fifth"

# The box that lists what was not digested: its text selected and copied.
box=
for _ in $(seq 50); do
  box=$(xdotool search --onlyvisible --name 'MarluneMD5' | grep -v "^$window\$" | head -n 1) || true
  [ -n "$box" ] && break
  sleep 0.2
done
[ -n "$box" ] || fail "no failure box after the drop"
text=
for _ in $(seq 10); do
  sleep 0.3
  xdotool mousemove --window "$box" 120 30 click 1
  xdotool key ctrl+a ctrl+c
  sleep 0.3
  text=$(timeout 5 xclip -o -selection clipboard 2>/dev/null) || text=
  case "$text" in 拖放的*) break ;; esac
done
for want in "拖放的 5 项中有 3 项未能验证" "$work/folder\"：这是文件夹，不是文件" \
  "$work/missing.bin\"：没有这个文件" "Cannot open file \"$locked\". The file is in use by another process"; do
  case "$text" in
    *"$want"*) ;;
    *) fail "the failure box reads
$text
and does not name: $want" ;;
  esac
done
xdotool key Return
expected=$(entries "$first" "$second" "$third" "$fourth" "$fifth")
copy_log_until "$window" "$expected" || fail "after the second drop the log reads
$log
instead of
$expected"
echo "PASS: a drop with a folder, a missing name and a locked file logs the good files and names the rest"
