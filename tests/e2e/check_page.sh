#!/bin/sh
# The check page in a real X server: paste a line of md5sum's into the expected
# field (its name fills the path), verify with Enter, then open a small list
# with one mismatch and one missing name through the page's open dialog. The
# verdicts are read from the log, copied out on the file page.
# Usage: check_page.sh PROGRAM [SCREENSHOT.png]
set -eu

. "$(dirname "$0")/x_server.sh"

program=$1
screenshot=${2:-}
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
line=$(md5sum "$file")
digest=${line%% *}

mkdir "$work/list"
(
  cd "$work/list"
  head -c 3000 /dev/urandom >good.bin
  head -c 70000 /dev/urandom >changed.bin
  printf 'readme\n' >"read me.txt"
  md5sum good.bin changed.bin "read me.txt" >checksums.md5
  printf 'ffffffffffffffffffffffffffffffff  gone.bin\n' >>checksums.md5
  head -c 10 /dev/urandom >>changed.bin
)
list="$work/list/checksums.md5"

"$program" >"$work/program.log" 2>&1 &
program_pid=$!

window=$(timeout 20 xdotool search --sync --onlyvisible --name 'MarluneMD5' | head -n 1) ||
  fail "the window did not appear: $(cat "$work/program.log")"
xdotool windowfocus --sync "$window"
for _ in $(seq 50); do
  [ "$(xdotool getwindowfocus)" = "$window" ] && break
  sleep 0.1
done
sleep 0.5

# The check page is the last: one step back from the first.
xdotool key ctrl+Prior
sleep 0.3
# Into the expected field, paste md5sum's line, Enter verifies.
printf '%s' "$line" | xclip -selection clipboard
xdotool mousemove --window "$window" 200 50 click 1
sleep 0.2
xdotool key ctrl+v
sleep 0.3
xdotool key Return
sleep 0.5

# The open dialog of the page's list button, the list's path typed into it.
xdotool mousemove --window "$window" 75 174 click 1
# The dialog has the focus once it is up.
for _ in $(seq 100); do
  [ "$(xdotool getwindowfocus)" != "$window" ] && break
  sleep 0.1
done
[ "$(xdotool getwindowfocus)" != "$window" ] || fail "the list's open dialog did not appear"
sleep 0.5
xdotool type --delay 2 "$list"
xdotool key Return
# The list is checked once the dialog has gone: wait for that, not a guess.
for _ in $(seq 100); do
  [ "$(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null | wc -l)" -le 1 ] && break
  sleep 0.1
done
sleep 0.5
# No window manager gives the focus back once the dialog has gone.
xdotool windowfocus --sync "$window"
sleep 0.3

if [ -n "$screenshot" ]; then
  import -window "$window" "$screenshot"
fi

# Back to the file page, where the log shows, and copy it out.
xdotool key ctrl+Next
sleep 0.3
expected=$(printf '%s\n%s\n%s\n%s' "$file" "$digest" "✔ 一致" \
  "$list：一致 2，不一致 1，缺失 1，无法读取 0，格式错误 0")
copy_log_until "$window" "$expected" || fail "the log reads
$log
instead of
$expected"

xdotool key Tab Escape
for _ in $(seq 50); do
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$program_pid" 2>/dev/null && fail "Escape did not end the program"
status=0
wait "$program_pid" || status=$?
program_pid=
[ "$status" = 0 ] || fail "the program ended with code $status"
echo "PASS: pasted digest verified 一致, list checked with one mismatch and one missing name"
