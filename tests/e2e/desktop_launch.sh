#!/bin/sh
# The desktop entry launched as a file manager launches it for Open With:
# `gio launch` of a copy of the entry whose Exec names the build's program,
# the rest of the line kept as it is, with two files. The entry's field code
# must hand both to the program as paths, and the log must list them in order
# with md5sum's digests.
# Usage: desktop_launch.sh PROGRAM DESKTOP_ENTRY
set -eu

. "$(dirname "$0")/../support/window_session.sh"

program=$1
entry=$2
if ! command -v gio >/dev/null; then
  echo "SKIP: gio is not installed (Debian package libglib2.0-bin)"
  exit 77
fi
start_session
start_display

# The program's path quoted as an Exec line quotes an argument (a backslash
# before ", `, $ and \), and then each backslash doubled, as in any string of
# a desktop entry.
quoted=$(printf '%s' "$program" | sed 's/[\\"`$]/\\&/g; s/\\/\\\\/g')
launched="$work/net.marlune.md5test.desktop"
awk -v program="\"$quoted\"" '
  /^\[/ { in_entry = ($0 == "[Desktop Entry]") }
  in_entry && /^Exec=/ { sub(/^Exec=[^ ]*/, "Exec=" program) }
  { print }
' "$entry" >"$launched"
grep -q '^Exec=".*" ' "$launched" || fail "no Exec line with arguments in $entry"

first="$work/下载 文件.iso"
second="$work/second.bin"
head -c 50000 /dev/urandom >"$first"
head -c 17 /dev/urandom >"$second"

# gio spawns the program and ends; the window tells which process it is.
start_launched_window gio launch "$launched" "$first" "$second"
expected=$(for f in "$first" "$second"; do
  printf '%s\n%s\n' "$f" "$(md5sum "$f" | cut -d' ' -f1)"
done)
expect_copied --at "$window" 100 150 "$expected" "the log"
stop_program
echo "PASS: the desktop entry, launched by gio with two files, logged both with md5sum's digests"
