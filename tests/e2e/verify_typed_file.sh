#!/bin/sh
# The real program in a real X server: type a path, press Enter, copy the log
# out and compare it with md5sum; then Escape must end the program with code 0.
# Usage: verify_typed_file.sh PROGRAM [ARGUMENT...]
set -eu

. "$(dirname "$0")/../support/window_session.sh"

start_session
start_display

file="$work/some file.bin"
head -c 100000 /dev/urandom >"$file"
expected_digest=$(md5sum "$file" | cut -d' ' -f1)

start_window "$@"
xdotool type --delay 2 "$file"
xdotool key Return
sleep 0.5

# Into the log, select everything, copy.
expect_copied --at "$window" 100 150 "$(printf '%s\n%s' "$file" "$expected_digest")" "the log"

# Escape belongs to the log while it has the focus: move on to a button first.
xdotool key Escape
sleep 0.3
still_running || fail "Escape in the log ended the program"
xdotool key Tab
escape_ends_program
echo "PASS: typed path verified, log copied out, exit code 0"
