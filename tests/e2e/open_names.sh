#!/bin/sh
# Names given at start-up, as the desktop gives them: two files, one with a
# Chinese name, the other named -n and given relative to the program's folder,
# come back in the log in order with md5sum's names and digests; a single
# checksum list opens the check page, whose table shows its rows, and the log
# gets the list's summary.
# Usage: open_names.sh PROGRAM
set -eu

. "$(dirname "$0")/../support/window_session.sh"

program=$1
# It is started from another folder.
case $program in /*) ;; *) program=$PWD/$program ;; esac
start_session
start_display

mkdir "$work/files"
chinese="$work/files/校验 文件.bin"
head -c 70001 /dev/urandom >"$chinese"
head -c 999 /dev/urandom >"$work/files/-n"

# md5sum's own lines, turned into the log's two lines an entry: the name as
# md5sum prints it, then the digest. None of the names needs md5sum's escapes.
entries() {
  md5sum -- "$@" | sed 's/^\([0-9a-f]\{32\}\) [ *]\(.*\)$/\2\
\1/'
}

# The relative name from the program's own folder: a name, not an option.
cd "$work/files"
start_window "$program" "$chinese" -n
expected=$(entries "$chinese" -n)
expect_copied --at "$window" 100 150 "$expected" "the log"
stop_program
echo "PASS: two names given at start-up logged in order with md5sum's digests"

mkdir "$work/list"
(
  cd "$work/list"
  head -c 3000 /dev/urandom >good.bin
  head -c 500 /dev/urandom >changed.bin
  md5sum good.bin changed.bin >SUMS.MD5
  printf 'ffffffffffffffffffffffffffffffff  gone.bin\n' >>SUMS.MD5
  printf 'x' >>changed.bin
)
list="$work/list/SUMS.MD5"

start_window "$program" "$list"
# The table is on the check page only: its rows, copied out, tell that the
# page shows and that the list was checked.
changed_row() {
  case "$copied" in *"不一致	changed.bin	"*) return 0 ;; esac
  return 1
}
copy_until --at "$window" 200 250 changed_row || fail "the check page's table reads
$copied
and has no 不一致 row for changed.bin"
for row in "一致	good.bin	" "缺失	gone.bin	没有这个文件"; do
  case "$copied" in
    *"$row"*) ;;
    *) fail "the check page's table reads
$copied
and has no row: $row" ;;
  esac
done
# Back to the file page, where the log shows.
xdotool key ctrl+Next
sleep 0.3
expect_copied --at "$window" 100 150 "$list：一致 1，不一致 1，缺失 1，无法读取 0，格式错误 0" "the log"
xdotool key Tab
escape_ends_program
echo "PASS: a single list given at start-up checked on the check page"
