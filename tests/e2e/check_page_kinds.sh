#!/bin/sh
# The check page with the digests publishers give besides MD5, in a real X
# server: sha256sum's line of a file on the clipboard fills the expected field
# and verifies the file with Enter; a SHA256SUMS with a damaged and a missing
# file, a BSD tag list of SHA256, SHA1, SHA512 and MD5 lines, and sha1sum's and
# sha512sum's lists are opened through the page's list dialog; the run is
# saved as a SHA-256 list, which sha256sum -c passes. The counts are compared
# with those of coreutils' own checks, read from the log on the file page.
# Usage: check_page_kinds.sh PROGRAM [SCREENSHOT.png]
set -eu

. "$(dirname "$0")/../support/window_session.sh"

program=$1
screenshot=${2:-}
start_session
start_display

file="$work/download.iso"
head -c 200000 /dev/urandom >"$file"
line=$(sha256sum "$file")
digest=${line%% *}

mkdir "$work/s"
(
  cd "$work/s"
  for name in a.iso b.iso c.iso d.iso m1 m2 m3 m4 s1 t1; do
    head -c 5000 /dev/urandom >"$name"
  done
  sha256sum a.iso b.iso c.iso d.iso >SHA256SUMS
  head -c 10 /dev/urandom >>c.iso
  rm d.iso
  { sha256sum --tag m1; sha1sum --tag m2; sha512sum --tag m3; md5sum --tag m4; } >MIXED-CHECKSUM
  sha1sum s1 >SHA1SUMS
  sha512sum -b t1 >t1.sha512
)

# The counts coreutils give a list, as the page writes them.
counts() {
  ok=$(cd "$work/s" && $1 -c "$2" 2>/dev/null | grep -c ': OK$' || true)
  failed=$(cd "$work/s" && $1 -c "$2" 2>/dev/null | grep -c ': FAILED$' || true)
  missing=$(cd "$work/s" && $1 -c "$2" 2>/dev/null | grep -c ': FAILED open or read$' || true)
  printf '%s：一致 %s，不一致 %s，缺失 %s，无法读取 0，格式错误 0' "$work/s/$2" "$ok" "$failed" "$missing"
}

start_window "$program"

printf '%s' "$line" | xclip -selection clipboard
xdotool key ctrl+Prior
sleep 0.5
xdotool key Return
sleep 0.5

# The list button stands where it is under a verdict and above a list's
# table. The dialog opens where the last list was, so from the second list on
# the name alone is typed, as a user would: a long path typed into a dialog
# whose completer already knows the folder loses keys to its list on a busy
# machine.
open_list() {
  xdotool mousemove --window "$window" 75 192 click 1
  type_into_dialog "open dialog for $1" "$2"
  wait_box_gone
  sleep 0.5
  focus_window
}
open_list SHA256SUMS "$work/s/SHA256SUMS"
open_list MIXED-CHECKSUM MIXED-CHECKSUM
open_list SHA1SUMS SHA1SUMS
open_list t1.sha512 t1.sha512
if [ -n "$screenshot" ]; then
  take_screenshot "$screenshot"
fi

# Saved as SHA-256 by its name: the files last read by SHA-256 and passed.
xdotool mousemove --window "$window" 340 192 click 1
type_into_dialog "save dialog" "$work/s/saved.sha256"
wait_box_gone
sleep 0.5
focus_window
[ -f "$work/s/saved.sha256" ] || fail "no list was saved"
(cd "$work/s" && sha256sum -c --strict saved.sha256) >"$work/saved.out" 2>&1 ||
  fail "sha256sum -c refused the saved list: $(cat "$work/saved.out")"
[ "$(grep -c ': OK$' "$work/saved.out")" = 4 ] || fail "saved: $(cat "$work/saved.out")"

xdotool key ctrl+Next
sleep 0.3
expected=$(printf '%s\n%s\n%s\n%s\n%s\n%s\n%s\n%s' "$file" "$digest (SHA-256)" "✔ 一致 (SHA-256)" \
  "$(counts sha256sum SHA256SUMS)" \
  "$work/s/MIXED-CHECKSUM：一致 4，不一致 0，缺失 0，无法读取 0，格式错误 0" \
  "$(counts sha1sum SHA1SUMS)" "$(counts sha512sum t1.sha512)" \
  "已保存 4 项 SHA-256 摘要到 $work/s/saved.sha256，略去 1 项（最近一次校验为不一致或无法读取），另有 5 项的摘要不是 SHA-256，未写入")
expect_copied --at "$window" 100 150 "$expected" "the log"

xdotool key Tab
escape_ends_program
echo "PASS: SHA-256 verified from the clipboard; SHA256SUMS, a mixed tag list, sha1sum's and sha512sum's lists gave coreutils' counts; the saved SHA-256 list passed sha256sum -c"
