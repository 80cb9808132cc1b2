#!/bin/sh
# The Windows program under Wine in an X server of its own, driven as a user
# would with xdotool and xclip. Each scenario ends with Escape, which must end
# the program with code 0.
#   window_test.sh BUILD_FOLDER LOCK_FILE_EXE SCENARIO [ARGUMENT]
# Scenarios: verify (typed path, Enter, the Tab order, the log's keys, Clear),
# locked (a file another process holds gives the failure box and no entry),
# selftest, trial (the digit-only fields and the page keys), drop DRAG_SOURCE
# (files dragged from an X program onto the log and the path box, and two onto
# the check page; the Linux build's tests/e2e/drag_source; exit code 77
# without it), check (the check page: a digest from the clipboard verified
# against md5sum's, a list with a mismatch and a missing name opened through
# the file dialog, Escape in its table), windows-paths (a folder
# named x64, a quoted path, a GBK list, the saved list), screenshot OUT.png (the file
# page after a file and the self-test), check-screenshot OUT.png (the check
# page after a list and a mismatch), log-screenshot OUT.png (the file page
# with the log of a mismatch and a list checked), spellings (one file named four ways in a
# list, every name 一致), kinds (a SHA-256 from the clipboard verified, a
# SHA256SUMS and a list of four kinds' tag lines with coreutils' counts, the
# run saved as a SHA-256 list that sha256sum -c passes, then saved again
# with the second kind chosen and a name without an ending).
# Each run has a desktop of its own (wine_desktop.sh).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
lock_file=$2
scenario=$3
argument=${4:-}
if [ "$scenario" = drop ] && [ ! -x "$argument" ]; then
  echo "SKIP: no drag source at $argument (make build makes it)"
  exit 77
fi
. "$here/wine_desktop.sh"

start_session "$build/window_test.XXXXXX"
start_desktop

start_program() {
  start_window "$wine" "$build/md5_test.exe"
}

# write_sums GOOD BAD [LINE...]: the two files and the list Sums.md5 as
# md5sum writes it, with BAD's digest that of other bytes and a name that is
# not there, then the lines given. GOOD's digest is left in `good`.
write_sums() {
  head -c 300000 /dev/urandom >"$files/$1"
  head -c 2000 /dev/urandom >"$files/$2"
  good=$(md5sum "$files/$1" | cut -d' ' -f1)
  {
    printf '%s  %s\n' "$good" "$1"
    printf '%s  %s\n' "$(printf 'other' | md5sum | cut -d' ' -f1)" "$2"
    printf '%s  Gone.bin\n' "$(printf 'gone' | md5sum | cut -d' ' -f1)"
    shift 2
    for line in "$@"; do printf '%s\n' "$line"; done
  } >"$files/Sums.md5"
}

# expect_list_line LINES N LINE WHAT: copies the log until it has LINES
# lines (WHAT names it, should it never), and its line N must be LINE, the
# list's summary.
expect_list_line() {
  copy_until copied_lines "$1" || fail "$4 reads
$copied"
  [ "$(printf '%s\n' "$copied" | sed -n "$2p")" = "$3" ] || fail "the list's line reads
$copied
instead of
$3"
}

# The window, framed, into the file named; then Escape.
screenshot_then_escape() {
  take_screenshot "$argument"
  xdotool key Escape
  wait_program_end || true
  echo "screenshot in $argument"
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
  hold_file "$lock_file" "$name"
  start_program
  xdotool type --delay 5 "$name"
  xdotool key Return
  wait_for_box || fail "no failure box for a file held by another process"
  # Wine's message box has no Ctrl+C to copy its text out; its caption is
  # the application's title.
  title=$(sed -n 's/^#define MD5_APPLICATION_TITLE "\(.*\)"$/\1/p' \
    "$build/core/generated/core/application_title.h")
  [ "$(xdotool getwindowname "$box")" = "$title" ] ||
    fail "the failure box's caption is $(xdotool getwindowname "$box")"
  sleep 0.3
  xdotool key Return
  wait_box_gone
  # Once the file is free, Verify logs one entry and no separator: the
  # failed run logged nothing.
  release_file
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
  # Ctrl+PgUp wraps round to the check page, then the trial's; its first
  # field takes the focus. The letters never reach the fields.
  xdotool key ctrl+Prior ctrl+Prior ctrl+a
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
check)
  write_sums Good.bin Bad.bin
  start_program
  # Ctrl+PgUp wraps round to the check page; the expected field takes the
  # focus and the digest copied to the clipboard, as from a download page.
  # Enter in the path box is the page's Verify.
  printf '%s\n' "$good" | xclip -selection clipboard
  xdotool key ctrl+Prior
  xdotool key Tab
  xdotool type --delay 5 "$(windows_name Good.bin)"
  xdotool key Return
  sleep 0.5
  # The log sits on the other pages: the file's entry, then the verdict.
  xdotool key ctrl+Next Tab Tab Tab
  expect_copied "$(printf '%s\n%s\n%s' "$(windows_name Good.bin)" "$good" "✔ 一致")" \
    "the log after Verify on the check page"
  # Back on the page, Tab from the expected field to the list's button (Verify
  # and the path's Browse between), and the list through the open dialog.
  xdotool key ctrl+Prior Tab Tab Tab Tab Return
  type_into_dialog "open dialog for the list" "$(windows_name Sums.md5)"
  wait_box_gone
  sleep 0.5
  # Escape on a row of the table (Save, then the table, after the list's
  # button) leaves the row, not the window.
  xdotool key Tab Tab Down Escape
  sleep 0.5
  still_running || fail "Escape in the table ended the program"
  xdotool key ctrl+Next Tab Tab Tab
  expect_list_line 4 4 "$(windows_name Sums.md5)：一致 1，不一致 1，缺失 1，无法读取 0，格式错误 0" \
    "the log after the list"
  # Escape on the check page, from its first field.
  xdotool key ctrl+Prior
  escape_ends_program
  echo "PASS: the check page verified the clipboard's digest and checked a list; exit code 0"
  ;;
windows-paths)
  # Windows users' paths: a folder named x64, whose backslash the log must
  # show single; the same path pasted in quotes as Explorer copies it and in
  # other capitals; a list in the Chinese code page (GBK) naming a file under
  # a Chinese folder, read with code page 936; and the saved list, which
  # names each file once, with plain backslashes, spelt as the file system
  # holds it, whatever capitals it was last typed in.
  mkdir -p "$work/locale" "$files/x64" "$files/中文目录"
  localedef -i zh_CN -f UTF-8 "$work/locale/zh_CN.UTF-8" 2>/dev/null ||
    fail "no zh_CN.UTF-8 locale could be made (the package locales has its sources)"
  export LOCPATH="$work/locale" LC_ALL=zh_CN.UTF-8
  head -c 70000 /dev/urandom >"$files/x64/App.exe"
  head -c 3000 /dev/urandom >"$files/中文目录/报告 2024.txt"
  app=$(windows_name 'x64\App.exe')
  other=$(printf 'c:\\md5test\\X64\\APP.EXE')
  app_digest=$(md5sum "$files/x64/App.exe" | cut -d' ' -f1)
  report_digest=$(md5sum "$files/中文目录/报告 2024.txt" | cut -d' ' -f1)
  printf '%s  中文目录\\报告 2024.txt\r\n' "$report_digest" | iconv -f UTF-8 -t GBK >"$files/Gbk.md5"
  start_program
  xdotool type --delay 5 "$app"
  xdotool key Return
  # End, Shift+Home: the box's text selected, and typed over.
  xdotool key End shift+Home
  xdotool type --delay 5 "\"$app\""
  xdotool key Return End shift+Home
  xdotool type --delay 5 "$other"
  xdotool key Return Tab Tab Tab
  expect_copied "$(printf '%s\n%s\n%s\n%s\n%s\n%s' "$app" "$app_digest" "$app" "$app_digest" \
    "$other" "$app_digest")" "the log after a path through x64, quoted and in capitals"
  # The check page: its list button is the third stop after the expected
  # field while Verify is off; Save follows once the list is checked.
  xdotool key ctrl+Prior Tab Tab Tab Return
  type_into_dialog "open dialog for the list" "$(windows_name Gbk.md5)"
  wait_box_gone
  sleep 0.5
  xdotool key Tab Return
  type_into_dialog "save dialog for the list" "$(windows_name Saved.md5)"
  for _ in $(seq 100); do
    [ -s "$files/Saved.md5" ] && break
    sleep 0.1
  done
  sleep 0.5
  xdotool key ctrl+Next Tab Tab Tab
  expect_list_line 8 7 "$(windows_name Gbk.md5)：一致 1，不一致 0，缺失 0，无法读取 0，格式错误 0" \
    "the log after the list and the save"
  saved=$(printf '%s  x64\\App.exe\n%s  中文目录\\报告 2024.txt' "$app_digest" "$report_digest")
  [ "$(cat "$files/Saved.md5")" = "$saved" ] || fail "the saved list reads
$(cat "$files/Saved.md5")
instead of
$saved"
  xdotool key Tab
  escape_ends_program
  echo "PASS: x64 shown as typed, a quoted path, a GBK list, the saved list once per file; exit code 0"
  ;;
kinds)
  # The digests publishers give besides MD5, through the system's CNG.
  head -c 300000 /dev/urandom >"$files/Download.iso"
  sha=$(sha256sum "$files/Download.iso" | cut -d' ' -f1)
  for name in A.iso B.iso C.iso D.iso M1 M2 M3 M4; do
    head -c 5000 /dev/urandom >"$files/$name"
  done
  (
    cd "$files"
    sha256sum A.iso B.iso C.iso D.iso | sed 's/$/\r/' >SHA256SUMS
    { sha256sum --tag M1; sha1sum --tag M2; sha512sum --tag M3; md5sum --tag M4; } >MIXED-CHECKSUM
  )
  head -c 10 /dev/urandom >>"$files/C.iso"
  rm "$files/D.iso"
  start_program
  printf '%s\n' "$sha" | xclip -selection clipboard
  xdotool key ctrl+Prior Tab
  xdotool type --delay 5 "$(windows_name Download.iso)"
  xdotool key Return
  sleep 0.5
  # Round to the page again, whose expected field takes the focus; the
  # list's button follows Verify, the path and Browse. It keeps the focus
  # once a list is checked, and Save follows it.
  xdotool key ctrl+Next ctrl+Prior Tab Tab Tab Tab Return
  type_into_dialog "open dialog for SHA256SUMS" "$(windows_name SHA256SUMS)"
  wait_box_gone
  sleep 0.5
  xdotool key Return
  type_into_dialog "open dialog for the mixed list" "$(windows_name MIXED-CHECKSUM)"
  wait_box_gone
  sleep 0.5
  xdotool key Tab Return
  type_into_dialog "save dialog" "$(windows_name Saved.sha256)"
  for _ in $(seq 100); do
    [ -s "$files/Saved.sha256" ] && break
    sleep 0.1
  done
  sleep 0.5
  (cd "$files" && sha256sum -c --strict Saved.sha256) >"$work/saved.out" 2>&1 ||
    fail "sha256sum -c refused the saved list: $(cat "$work/saved.out")"
  xdotool key ctrl+Next Tab Tab Tab
  expect_copied "$(printf '%s\n%s\n%s\n%s\n%s\n%s' "$(windows_name Download.iso)" "$sha (SHA-256)" \
    "✔ 一致 (SHA-256)" \
    "$(windows_name SHA256SUMS)：一致 2，不一致 1，缺失 1，无法读取 0，格式错误 0" \
    "$(windows_name MIXED-CHECKSUM)：一致 4，不一致 0，缺失 0，无法读取 0，格式错误 0" \
    "已保存 4 项 SHA-256 摘要到 $(windows_name Saved.sha256)，略去 1 项（最近一次校验为不一致或无法读取），另有 3 项的摘要不是 SHA-256，未写入")" \
    "the log after a SHA-256, two lists and the save"
  # A name typed without an ending takes the ending of the kind chosen, and
  # the list is written in that kind: the second choice is another kind's.
  xdotool key ctrl+Prior
  sleep 0.5
  xdotool key Tab Tab Tab Tab Tab Return
  wait_for_box || fail "no save dialog the second time"
  sleep 0.8
  xdotool key ctrl+a
  xdotool type --delay 5 "Other"
  xdotool key Tab Down Return
  for _ in $(seq 100); do
    other=$(ls "$files" | grep '^Other\.' || true)
    [ -n "$other" ] && [ -s "$files/$other" ] && break
    sleep 0.1
  done
  case "$other" in
  Other.md5 | Other.sha1 | Other.sha512) ;;
  *) fail "the save with the second kind chosen wrote '$other'" ;;
  esac
  (cd "$files" && "${other#Other.}sum" -c --strict "$other") >"$work/other.out" 2>&1 ||
    fail "${other#Other.}sum -c refused $other: $(cat "$work/other.out")"
  xdotool key ctrl+Next Tab Tab Tab
  xdotool key Tab
  escape_ends_program
  echo "PASS: SHA-256 verified, SHA256SUMS and a mixed list with coreutils' counts, the saved SHA-256 list passes sha256sum -c; exit code 0"
  ;;
spellings)
  # One file named four ways in one list, as lists made by hand name it:
  # every name is 一致, none taken for a file another program holds.
  mkdir -p "$files/sub"
  head -c 200000000 /dev/urandom >"$files/big.bin"
  big=$(md5sum "$files/big.bin" | cut -d' ' -f1)
  printf '%s  big.bin\r\n%s  .\\big.bin\r\n%s  BIG.BIN\r\n%s  sub\\..\\big.bin\r\n' \
    "$big" "$big" "$big" "$big" >"$files/Spellings.md5"
  start_program
  xdotool key ctrl+Prior Tab Tab Tab Return
  type_into_dialog "open dialog for the list" "$(windows_name Spellings.md5)"
  wait_box_gone
  sleep 0.5
  xdotool key ctrl+Next Tab Tab Tab
  expect_list_line 1 1 "$(windows_name Spellings.md5)：一致 4，不一致 0，缺失 0，无法读取 0，格式错误 0" \
    "the log after the list"
  # Off the log, whose Escape is its own.
  xdotool key Tab
  escape_ends_program
  echo "PASS: big.bin, .\\big.bin, BIG.BIN and sub\\..\\big.bin all 一致; exit code 0"
  ;;
drop)
  drag_source=$argument
  printf 'abc' >"$files/First.bin"
  head -c 40000 /dev/urandom >"$files/Second file.bin"
  head -c 123 /dev/urandom >"$files/Third.bin"
  start_program
  drag 150 200 "$files/First.bin" "$files/Second file.bin" # onto the log
  drag 120 45 "$files/Third.bin"                           # onto the path box
  expected=
  for name in First.bin "Second file.bin" Third.bin; do
    expected="$expected$(windows_name "$name")
$(md5sum "$files/$name" | cut -d' ' -f1)
"
  done
  focus_window
  xdotool key Tab Tab Tab
  expect_copied "$(printf '%s' "$expected")" "the log after the drops"
  # Two files onto the check page: both digested, and the pair's verdict.
  xdotool key ctrl+Prior
  drag 200 200 "$files/First.bin" "$files/Third.bin"
  focus_window
  xdotool key ctrl+Next Tab Tab Tab
  for name in First.bin Third.bin; do
    expected="$expected$(windows_name "$name")
$(md5sum "$files/$name" | cut -d' ' -f1)
"
  done
  expect_copied "$(printf '%s✘ 不一致（两个文件相比）' "$expected")" "the log after the pair's drop"
  xdotool key Tab
  escape_ends_program
  echo "PASS: dropped files logged in order with md5sum's digests, a pair compared; exit code 0"
  ;;
screenshot)
  mkdir -p "$files/x64"
  printf 'message digest' >"$files/x64/Report.txt"
  start_program
  # The self-test's entries first, then back on the file's page the file,
  # whose entry ends the log.
  xdotool key ctrl+Tab Return ctrl+shift+Tab
  sleep 0.5
  xdotool type --delay 5 "$(windows_name 'x64\Report.txt')"
  xdotool key Return
  sleep 1
  screenshot_then_escape
  ;;
log-screenshot)
  # The log's own texts: a mismatch verified and a list checked on the check
  # page, shown on the file page, where the log is.
  write_sums Report.bin Notes.bin
  start_program
  xdotool key ctrl+Prior
  xdotool type --delay 5 "$(printf 'other' | md5sum | cut -d' ' -f1)"
  xdotool key Tab
  xdotool type --delay 5 "$(windows_name Report.bin)"
  xdotool key Return
  sleep 0.5
  xdotool key Tab Tab Tab Return
  type_into_dialog "open dialog for the list" "$(windows_name Sums.md5)"
  sleep 1
  xdotool key ctrl+Next
  sleep 0.5
  screenshot_then_escape
  ;;
check-screenshot)
  write_sums Report.bin Notes.bin 'not a line of a list'
  # Report.bin's digest with its eighth digit changed.
  wrong=$(printf '%s' "$good" | awk '{
    d = substr($0, 8, 1); printf "%s%s%s", substr($0, 1, 7), d == "0" ? "1" : "0", substr($0, 9) }')
  start_program
  xdotool key ctrl+Prior
  xdotool type --delay 5 "$wrong"
  xdotool key Tab
  xdotool type --delay 5 "$(windows_name Report.bin)"
  # The list first, through the dialog; then Verify, just before the list's
  # button.
  xdotool key Tab Tab Tab Return
  type_into_dialog "open dialog for the list" "$(windows_name Sums.md5)"
  sleep 1
  xdotool key shift+Tab Return
  sleep 1
  screenshot_then_escape
  ;;
*)
  fail "no scenario $scenario"
  ;;
esac
