#!/bin/sh
# The Windows program under Wine in an X server of its own, driven as a user
# would with xdotool and xclip. Each scenario ends with Escape, which must end
# the program with code 0.
#   window_test.sh BUILD_FOLDER LOCK_FILE_EXE SCENARIO
# Scenarios: verify (typed path, Enter, the Tab order, the log's keys, Clear),
# locked (a file another process holds gives the failure box and no entry),
# selftest, trial (the digit-only fields and the page keys), screenshot OUT.png.
# Each run has a desktop of its own (wine_desktop.sh).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
lock_file=$2
scenario=$3
out=${4:-}
. "$here/wine_desktop.sh"

work=$(mktemp -d "$build/window_test.XXXXXX")
pids=
program_pid=
cleanup() {
  for pid in $program_pid $pids; do kill "$pid" 2>/dev/null || true; done
  stop_desktop
  rm -rf "$work"
}
trap cleanup EXIT
start_desktop "$work"

# The test's files sit in a folder on Wine's drive C:, under names that begin
# with capitals: a backslash before a small n, r, t, u or x would read as the
# start of an escape, and the log would show every backslash doubled.
files="$WINEPREFIX/drive_c/Md5Test"
mkdir -p "$files"

# The Windows name of a file there.
windows_name() {
  printf 'C:\\Md5Test\\%s' "$1"
}

# Starts the program and waits for its window, which then has the focus.
start_program() {
  /usr/lib/wine/wine64 "$build/md5_test.exe" </dev/null >"$work/program.log" 2>&1 &
  program_pid=$!
  window=
  for _ in $(seq 200); do
    window=$(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null | head -n 1) || true
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || fail "the window did not appear: $(cat "$work/program.log")"
  xdotool windowactivate --sync "$window" 2>/dev/null || true
  for _ in $(seq 50); do
    [ "$(xdotool getwindowfocus)" = "$window" ] && break
    sleep 0.1
  done
  # Keys typed before the window answers would be lost.
  sleep 0.3
}

# Copies what has the focus (Ctrl+A, Ctrl+C) until CHECK [ARGUMENTS...] accepts
# it, for up to ten seconds: a loaded machine may take a while to digest or to
# answer keys. The last text read is left in `copied`.
copy_until() {
  copied=
  for _ in $(seq 20); do
    xdotool key ctrl+a ctrl+c
    sleep 0.3
    copied=$(timeout 5 xclip -o -selection clipboard 2>/dev/null) || copied=
    "$@" && return 0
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

expect_copied() {
  copy_until copied_is "$1" || fail "$2 reads
$copied
instead of
$1"
}

# A visible window of the program other than the main one: the failure box.
wait_for_box() {
  box=
  for _ in $(seq 100); do
    box=$(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null | grep -vx "$window" |
      head -n 1) || true
    [ -n "$box" ] && return 0
    sleep 0.1
  done
  return 1
}

still_running() {
  kill -0 "$program_pid" 2>/dev/null
}

# Escape from a control other than the log must end the program with code 0.
escape_ends_program() {
  xdotool key Escape
  for _ in $(seq 100); do
    still_running || break
    sleep 0.1
  done
  still_running && fail "Escape did not end the program"
  status=0
  wait "$program_pid" || status=$?
  program_pid=
  [ "$status" = 0 ] || fail "the program ended with code $status"
}

case "$scenario" in
verify)
  file="$files/Some file.bin"
  head -c 1000000 /dev/urandom >"$file"
  name=$(windows_name "Some file.bin")
  entry=$(printf '%s\n%s' "$name" "$(md5sum "$file" | cut -d' ' -f1)")
  start_program
  xdotool type --delay 5 "$name"
  xdotool key Return
  # FSelect, FDigest, then the log: the trial's and the self-test's controls
  # on the hidden pages are passed over.
  xdotool key Tab Tab Tab
  expect_copied "$entry" "the log"
  # Both keys are the log's while it has the focus: no second run, no close.
  xdotool key Return Escape
  sleep 0.5
  still_running || fail "Escape in the log ended the program"
  expect_copied "$entry" "the log after Enter and Escape in it"
  # Clear has the focus and Enter presses it; Verify again then gives one
  # entry with no separator, as on an empty log.
  xdotool key Tab Return shift+Tab shift+Tab Return Tab
  expect_copied "$entry" "the log after Clear and Verify"
  xdotool key Tab
  escape_ends_program
  echo "PASS: typed path verified, Tab order, the log's keys, Clear, exit code 0"
  ;;
locked)
  file="$files/Locked.bin"
  head -c 5000 /dev/urandom >"$file"
  name=$(windows_name Locked.bin)
  /usr/lib/wine/wine64 "$lock_file" "$name" 60 </dev/null >"$work/hold.log" 2>&1 &
  holder=$!
  pids="$pids $holder"
  for _ in $(seq 200); do
    grep -q held "$work/hold.log" 2>/dev/null && break
    sleep 0.1
  done
  grep -q held "$work/hold.log" || fail "the file could not be held: $(cat "$work/hold.log")"
  start_program
  xdotool type --delay 5 "$name"
  xdotool key Return
  wait_for_box || fail "no failure box for a file held by another process"
  # Wine's message box has no Ctrl+C to copy its text out; its caption is
  # the application's title.
  title=$(sed -n 's/.*ApplicationTitle = "\(.*\)";/\1/p' "$here/../../core/texts.h")
  [ "$(xdotool getwindowname "$box")" = "$title" ] ||
    fail "the failure box's caption is $(xdotool getwindowname "$box")"
  sleep 0.3
  xdotool key Return
  for _ in $(seq 50); do
    xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null | grep -qx "$box" || break
    sleep 0.1
  done
  # Once the file is free, Verify logs one entry and no separator: the
  # failed run logged nothing.
  kill "$holder"
  wait "$holder" 2>/dev/null || true
  sleep 0.5
  xdotool key Return Tab Tab Tab
  expect_copied "$(printf '%s\n%s' "$name" "$(md5sum "$file" | cut -d' ' -f1)")" "the log"
  xdotool key Tab
  escape_ends_program
  echo "PASS: a held file gives the failure box and no entry; exit code 0"
  ;;
selftest)
  expected=
  lines=$(mktemp "$work/suite.XXXXXX")
  for subject in "" a abc "message digest" abcdefghijklmnopqrstuvwxyz \
    ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 \
    12345678901234567890123456789012345678901234567890123456789012345678901234567890; do
    printf '%s\n%s\n' "$subject" "$(printf '%s' "$subject" | md5sum | cut -d' ' -f1)" >>"$lines"
  done
  start_program
  # Ctrl+Tab to the self-test's page, whose button takes the focus.
  xdotool key ctrl+Tab Return Tab
  # The heading, seven strings with their digests, the verdict.
  copy_until copied_lines 16 || fail "the self-test logged
$copied"
  printf '%s\n' "$copied" | sed -n '2,15p' | cmp -s - "$lines" ||
    fail "the self-test's log reads
$copied"
  printf '%s\n' "$copied" | tail -n 1 | grep -q '^全部' || fail "the verdict reads
$copied"
  # Escape is the log's: Clear has the focus when Escape closes.
  xdotool key Tab
  escape_ends_program
  echo "PASS: the self-test logged every string with md5sum's digest; exit code 0"
  ;;
trial)
  digest=$(python3 -c 'import hashlib,sys; block=bytes(i % 256 for i in range(1234)); print(hashlib.md5(block * 10).hexdigest())')
  start_program
  # Ctrl+PgUp wraps round to the trial's page; its first field takes the
  # focus. The letters never reach the fields.
  xdotool key ctrl+Prior ctrl+a
  xdotool type --delay 20 "12ab34"
  xdotool key Tab ctrl+a
  xdotool type --delay 20 "1x0"
  xdotool key Return Tab Tab
  # The heading, digest, time and speed.
  copy_until copied_lines 4 || fail "the trial logged
$copied"
  # The thousands separator is the regional setting's.
  printf '%s\n' "$copied" | sed -n 1p | grep -qx 'Digesting 10 1[^0-9]\{0,3\}234-byte blocks \.\.\.' ||
    fail "the trial's log reads
$copied"
  printf '%s\n' "$copied" | sed -n 2p | grep -qx "   Digest = $digest" || fail "the trial's digest reads
$copied"
  printf '%s\n' "$copied" | sed -n 3p | grep -q '^   Time   = [0-9]' || fail "the trial's time reads
$copied"
  xdotool key Tab
  escape_ends_program
  echo "PASS: the trial took digits only and logged the engine's digest; exit code 0"
  ;;
screenshot)
  printf 'message digest' >"$files/Report.txt"
  start_program
  xdotool type --delay 5 "$(windows_name Report.txt)"
  xdotool key Return
  sleep 0.5
  # The self-test's entries below it, then back to the file's page.
  xdotool key ctrl+Tab Return ctrl+shift+Tab
  sleep 1
  # The window with the window manager's frame round it.
  geometry=$(xwininfo -id "$window" | awk '
    /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /Width:/ { w = $NF } /Height:/ { h = $NF } END { print x, y, w, h }')
  set -- $geometry $(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  import -window root -crop "$(($3 + $5 + $6))x$(($4 + $7 + $8))+$(($1 - $5))+$(($2 - $7))" \
    +repage "$out"
  xdotool key Escape
  for _ in $(seq 100); do
    still_running || break
    sleep 0.1
  done
  echo "screenshot in $out"
  ;;
*)
  fail "no scenario $scenario"
  ;;
esac
