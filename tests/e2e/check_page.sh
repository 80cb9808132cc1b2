#!/bin/sh
# The check page in a real X server: a line of md5sum's on the clipboard fills
# the expected field as the page is shown (its name fills the path), verify
# with Enter, then open a small list with one mismatch and one missing name
# through the page's open dialog; Escape in its table leaves the window open.
# The verdicts are read from the log, copied out on the file page.
# Usage: check_page.sh PROGRAM [SCREENSHOT.png]
set -eu

. "$(dirname "$0")/../support/window_session.sh"

program=$1
screenshot=${2:-}
start_session
start_display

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

start_window "$program"

# md5sum's line copied, as from a download page; the check page, the last
# one step back from the first, takes it into the expected field as it is
# shown, and its name into the path box. Enter verifies.
printf '%s' "$line" | xclip -selection clipboard
xdotool key ctrl+Prior
sleep 0.5
xdotool key Return
sleep 0.5

# The open dialog of the page's list button, the list's path typed into it.
xdotool mousemove --window "$window" 75 192 click 1
type_into_dialog "open dialog for the list" "$list"
# The list is checked once the dialog has gone: wait for that, not a guess.
wait_box_gone
sleep 0.5
# No window manager gives the focus back once the dialog has gone.
focus_window

if [ -n "$screenshot" ]; then
  take_screenshot "$screenshot"
fi

# Escape on a row of the table leaves the row, not the window: Save, then
# the table, follow the list's button.
xdotool key Tab Tab Down Escape
sleep 0.5
still_running || fail "Escape in the table ended the program"

# Back to the file page, where the log shows, and copy it out.
xdotool key ctrl+Next
sleep 0.3
expected=$(printf '%s\n%s\n%s\n%s' "$file" "$digest" "✔ 一致" \
  "$list：一致 2，不一致 1，缺失 1，无法读取 0，格式错误 0")
expect_copied --at "$window" 100 150 "$expected" "the log"

xdotool key Tab
escape_ends_program
echo "PASS: the clipboard's digest verified 一致, list checked with one mismatch and one missing name"
