#!/bin/sh
# The real program in a real X server: type a path, press Enter, copy the log
# out and compare it with md5sum; then Escape must end the program with code 0.
# Usage: verify_typed_file.sh PROGRAM [ARGUMENT...]
set -eu

. "$(dirname "$0")/x_server.sh"

work=$(mktemp -d)
x_server_pid=
program_pid=
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -n "$x_server_pid" ] && kill "$x_server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
start_x_server "$work"

file="$work/some file.bin"
head -c 100000 /dev/urandom >"$file"
expected_digest=$(md5sum "$file" | cut -d' ' -f1)

"$@" >"$work/program.log" 2>&1 &
program_pid=$!

window=$(timeout 20 xdotool search --sync --onlyvisible --name 'MarluneMD5' | head -n 1) ||
  fail "the window did not appear: $(cat "$work/program.log")"
xdotool windowfocus --sync "$window"
# Keys typed before the window answers would be lost: wait until it has the
# focus and has had a moment to settle.
for _ in $(seq 50); do
  [ "$(xdotool getwindowfocus)" = "$window" ] && break
  sleep 0.1
done
sleep 0.5

xdotool type --delay 2 "$file"
xdotool key Return
sleep 0.5

# Into the log, select everything, copy.
expected=$(printf '%s\n%s' "$file" "$expected_digest")
copy_log_until "$window" "$expected" || fail "the log reads
$log
instead of
$expected"

# Escape belongs to the log while it has the focus: move on to a button first.
xdotool key Escape
sleep 0.3
kill -0 "$program_pid" 2>/dev/null || fail "Escape in the log ended the program"
xdotool key Tab Escape
status=0
for _ in $(seq 50); do
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$program_pid" 2>/dev/null && fail "Escape did not end the program"
wait "$program_pid" || status=$?
program_pid=
[ "$status" = 0 ] || fail "the program ended with code $status"
echo "PASS: typed path verified, log copied out, exit code 0"
