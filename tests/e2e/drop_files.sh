#!/bin/sh
# A real drag and drop between two programs under Xvfb: a drag source holding
# two files is dragged onto the log, and one more file onto the path box; the
# log must list all three with md5sum's digests, in the dropped order. Then a
# drop of good files with a folder, a missing name and a locked file among
# them: the good ones are logged, and one box names the other three. Last, two
# files with the same bytes dropped on the check page are compared.
# Usage: drop_files.sh PROGRAM DRAG_SOURCE
set -eu

. "$(dirname "$0")/../support/window_session.sh"

program=$1
drag_source=$2
start_session
start_display

first="$work/first file.bin"
second="$work/second.bin"
third="$work/third.bin"
head -c 40000 /dev/urandom >"$first"
head -c 123 /dev/urandom >"$second"
: >"$third"

start_window "$program"

drag 150 200 "$first" "$second"   # onto the log
drag 100 50 "$third"              # onto the path box

entries() {
  for f in "$@"; do printf '%s\n%s\n' "$f" "$(md5sum "$f" | cut -d' ' -f1)"; done
}
expected=$(entries "$first" "$second" "$third")
expect_copied --at "$window" 100 150 "$expected" "the log"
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
wait_for_box || fail "no failure box after the drop"
# Its text begins with how many of the names dropped were not verified.
copied_drop_count() {
  case "$copied" in 拖放的*) return 0 ;; esac
  return 1
}
copy_until --at "$box" 120 30 copied_drop_count || true
for want in "拖放的 5 项中有 3 项未能验证" "$work/folder\"：这是文件夹，不是文件" \
  "$work/missing.bin\"：没有这个文件" "Cannot open file \"$locked\". The file is in use by another process"; do
  case "$copied" in
    *"$want"*) ;;
    *) fail "the failure box reads
$copied
and does not name: $want" ;;
  esac
done
xdotool key Return
expected=$(entries "$first" "$second" "$third" "$fourth" "$fifth")
expect_copied --at "$window" 100 150 "$expected" "after the second drop the log"
echo "PASS: a drop with a folder, a missing name and a locked file logs the good files and names the rest"

# Onto the check page, two files: both digested, and the pair's verdict.
copy="$work/copy of first.bin"
cp "$first" "$copy"
xdotool key ctrl+Prior
sleep 0.3
drag 200 200 "$first" "$copy"
sleep 0.5
xdotool key ctrl+Next
sleep 0.3
expected=$(printf '%s\n%s' "$(entries "$first" "$second" "$third" "$fourth" "$fifth" "$first" "$copy")" \
  "✔ 一致（两个文件相比）")
expect_copied --at "$window" 100 150 "$expected" "after the pair dropped on the check page the log"
echo "PASS: two files dropped on the check page are compared"
