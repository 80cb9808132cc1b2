#!/bin/sh
# The Windows packages: builds them (target windows_package), checks the zip,
# then installs silently under Wine into a fresh prefix with an X server of its
# own and checks what a user would find: the files, the Start-menu shortcut and
# the entry in the list of programs. The program is started as its shortcut
# says, and a typed path must come back in its log with md5sum's digest. While
# it runs, a silent install and a silent uninstall must both fail and change
# nothing; Escape must then end it with code 0. Explorer's ways into the
# program: the verb for every file, a type for each kind of checksum list
# (.md5, .sha1, .sha256, .sha384, .sha512) and each ending's default, the
# Send To shortcut; a list started as the shell starts it
# (`wine start`, which opens it by .md5's association) is checked on the check
# page, and copies started together with a file each give one window whose log
# has them all, the others ending with code 0. With the read-me held by
# another process a silent uninstall must fail too, and leave the uninstaller
# and its entry; once the read-me is free, one must end with code 0 and leave
# nothing behind: no folder, no shortcut, no entry, no verb, type or list
# ending. Installed again where each list ending already opens with another
# program, the install and the uninstall leave those associations as they
# were. Last, the wizards as a user goes through them: the installer's last
# page starts the program through Explorer, as the user rather than as the
# administrator the installer runs as, and an uninstall whose last page stays
# open long after its work was done still leaves no uninstall.exe and no
# folder once that page is closed.
#   windows_installer_test.sh BUILD_FOLDER VERSION LOCK_FILE_EXE
set -eu
# The window tests' folder, which their desktop helper wants as `here`.
here=$(cd "$(dirname "$0")/../win32" && pwd)
build=$(cd "$1" && pwd)
version=$2
lock_file=$3
. "$here/wine_desktop.sh"

need() { command -v "$1" >/dev/null || fail "'$1' is not installed (Debian package $2)"; }
need makensis nsis
need openbox openbox
need xdotool xdotool
need xclip xclip

base="marlune-md5-$version-win64"
title=$(sed -n 's/^#define MD5_APPLICATION_TITLE "\(.*\)"$/\1/p' \
  "$build/core/generated/core/application_title.h")
[ -n "$title" ] || fail "no application title in the build's core/application_title.h"
cmake --build "$build" --target windows_package >"$build/windows_package.log" 2>&1 ||
  fail "the packages did not build: $(cat "$build/windows_package.log")"
readme="$build/packaging/readme/说明.txt"

# The zip: the program and the read-me at its root, under names marked as
# UTF-8, and the read-me as Notepad wants it.
python3 - "$build/$base.zip" "$build/md5_test.exe" "$readme" <<'EOF' || fail "the zip is not as it should be"
import sys, zipfile
archive, program, readme = sys.argv[1:]
entries = {i.filename: i for i in zipfile.ZipFile(archive).infolist()}
assert sorted(entries) == ["md5_test.exe", "说明.txt"], sorted(entries)
assert entries["说明.txt"].flag_bits & 0x800, "the read-me's name is not marked as UTF-8"
with zipfile.ZipFile(archive) as z:
    assert z.read("md5_test.exe") == open(program, "rb").read(), "md5_test.exe differs"
    text = z.read("说明.txt")
assert text == open(readme, "rb").read(), "说明.txt differs from the built read-me"
assert text.startswith(b"\xef\xbb\xbf"), "no byte-order mark"
assert text.count(b"\n") == text.count(b"\r\n") > 0, "not every line ends in CR LF"
text.decode("utf-8")
EOF

# The installer's and the uninstaller's pages name the program at their foot,
# not the tool that built them. The text is in the script's header, which
# follows the first header (signature 0xDEADBEEF, "NullsoftInst") compressed
# as the start of the one LZMA stream of a solid installer.
python3 - "$title" "$build/$base-setup.exe" "$build/packaging/uninstall.exe" <<'EOF' ||
import lzma, struct, sys
title = sys.argv[1]
for path in sys.argv[2:]:
    data = open(path, "rb").read()
    at = data.find(b"\xef\xbe\xad\xdeNullsoftInst") - 4
    assert at >= 0, f"{path}: no NSIS header"
    header_size = struct.unpack_from("<I", data, at + 20)[0]
    props = data[at + 28]
    filters = [{"id": lzma.FILTER_LZMA1, "lc": props % 9, "lp": props // 9 % 5, "pb": props // 45,
                "dict_size": struct.unpack_from("<I", data, at + 29)[0]}]
    header = lzma.LZMADecompressor(lzma.FORMAT_RAW, filters=filters).decompress(
        data[at + 33:], max_length=header_size + 4)[4:]
    assert len(header) == header_size, f"{path}: the header does not unpack"
    assert "Nullsoft Install System".encode("utf-16-le") not in header, f"{path}: NSIS's branding"
    assert title.encode("utf-16-le") in header, f"{path}: no {title}"
EOF
  fail "the installer's or the uninstaller's pages do not name the program at their foot"

start_session "$build/installer_test.XXXXXX"
# Wine's menu builder turns each Start-menu shortcut into a desktop entry and
# icons of the Linux desktop: here, not in the user's own.
export XDG_DATA_HOME="$work/xdg-data" XDG_CONFIG_HOME="$work/xdg-config"
start_desktop

folder="$WINEPREFIX/drive_c/Program Files/MarluneMD5"
shortcut="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/$title.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\MarluneMD5'
windows_folder='C:\Program Files\MarluneMD5'

# The entry's values as NAME=VALUE lines. reg query prints in the console's
# code page, which has no Chinese here; an export is UTF-16.
entry_values() {
  "$wine" reg export "$key" 'C:\entry.reg' /y >/dev/null 2>&1 || return 1
  iconv -f UTF-16 -t UTF-8 "$WINEPREFIX/drive_c/entry.reg" | tr -d '\r' |
    sed -n 's/^"\([^"]*\)"=\(.*\)$/\1=\2/p'
}

# A key with its subkeys, as reg export writes them, without the header and
# the blank lines.
key_text() {
  "$wine" reg export "$1" 'C:\key.reg' /y >/dev/null 2>&1 || return 1
  iconv -f UTF-16 -t UTF-8 "$WINEPREFIX/drive_c/key.reg" | tr -d '\r' | sed '1d;/^$/d'
}

# key_is KEY WHAT: the key must read as the text on the input.
key_is() {
  expected_key=$(cat)
  actual_key=$(key_text "$1") || fail "no key $1 ($2)"
  [ "$actual_key" = "$expected_key" ] || fail "$2 reads
$actual_key
instead of
$expected_key"
}

classes='HKLM\Software\Classes'
verb_key="$classes\\*\\shell\\MarluneMD5.Verify"
# The checksum lists' endings; each has a type of ours, named by its kind.
list_endings="md5 sha1 sha256 sha384 sha512"
list_kind() {
  case $1 in
    md5) echo MD5 ;;
    sha*) echo "SHA-${1#sha}" ;;
  esac
}
list_type() {
  case $1 in
    md5) echo MarluneMD5.ChecksumList ;;
    sha*) echo "MarluneMD5.Sha${1#sha}List" ;;
  esac
}
send_to="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Microsoft/Windows/SendTo/$title.lnk"

# Runs the installer or the uninstaller with /S, its exit code in `status`.
# A silent run has nobody to answer a box, so one that waits fails the test.
run_silent() {
  status=0
  timeout 30 "$wine" "$1" /S </dev/null >"$work/silent.log" 2>&1 || status=$?
  [ "$status" != 124 ] || fail "$1 /S did not end: $(cat "$work/silent.log")"
}

# Which parts of the installation are there.
installed_parts() {
  parts=
  for name in md5_test.exe 说明.txt uninstall.exe; do
    [ -e "$folder/$name" ] && parts="$parts $name"
  done
  [ -e "$shortcut" ] && parts="$parts shortcut"
  "$wine" reg query "$key" >/dev/null 2>&1 && parts="$parts entry"
  "$wine" reg query "$verb_key" >/dev/null 2>&1 && parts="$parts verb"
  for ending in $list_endings; do
    "$wine" reg query "$classes\\$(list_type "$ending")" >/dev/null 2>&1 && parts="$parts type-$ending"
  done
  [ -e "$send_to" ] && parts="$parts send-to"
  echo "${parts# }"
}
all_parts="md5_test.exe 说明.txt uninstall.exe shortcut entry verb $(printf 'type-%s ' $list_endings)send-to"

run_silent "$build/$base-setup.exe"
[ "$status" = 0 ] || fail "the silent install failed ($status): $(cat "$work/silent.log")"

cmp -s "$folder/md5_test.exe" "$build/md5_test.exe" || fail "md5_test.exe is not installed as built"
cmp -s "$folder/说明.txt" "$readme" || fail "说明.txt is not installed as built"
[ -f "$folder/uninstall.exe" ] || fail "no uninstaller in $folder"
[ "$(ls "$folder" | wc -l)" = 3 ] || fail "the install folder holds $(ls "$folder")"
[ -f "$shortcut" ] || fail "no Start-menu shortcut $shortcut"

entry_values >"$work/entry" || fail "no entry $key in the list of programs"
size=$(($(stat -c %s "$folder/md5_test.exe") / 1024))
python3 - "$work/entry" "$title" "$version" "$size" <<'EOF' || fail "the entry reads
$(cat "$work/entry")"
import sys
path, title, version, size = sys.argv[1:]
values = dict(line.rstrip("\n").split("=", 1) for line in open(path, encoding="utf-8"))
folder = r"C:\\Program Files\\MarluneMD5"
expected = {
    "DisplayName": f'"{title}"',
    "DisplayVersion": f'"{version}"',
    "Publisher": '"Marlune"',
    "InstallLocation": f'"{folder}"',
    "DisplayIcon": f'"{folder}\\\\md5_test.exe,0"',
    "UninstallString": f'"\\"{folder}\\\\uninstall.exe\\""',
    "QuietUninstallString": f'"\\"{folder}\\\\uninstall.exe\\" /S"',
    "NoModify": "dword:00000001",
    "NoRepair": "dword:00000001",
}
for name, value in expected.items():
    assert values.get(name) == value, f"{name} is {values.get(name)}, not {value}"
# In KiB: at least the program's size, and not ten times it.
estimated = int(values["EstimatedSize"].removeprefix("dword:"), 16)
assert int(size) <= estimated < 10 * int(size), f"EstimatedSize {estimated} KiB"
EOF

# The program a shortcut starts: the local path in the link's LinkInfo.
link_target() {
  python3 - "$1" <<'EOF'
import struct, sys
link = open(sys.argv[1], "rb").read()
flags = struct.unpack_from("<I", link, 0x14)[0]
offset = 0x4C
if flags & 1:  # a list of item IDs before the LinkInfo
    offset += 2 + struct.unpack_from("<H", link, offset)[0]
assert flags & 2, "the shortcut has no LinkInfo"
path = offset + struct.unpack_from("<I", link, offset + 16)[0]
print(link[path:link.index(b"\0", path)].decode("ascii"))
EOF
}
target=$(link_target "$shortcut") || fail "the shortcut cannot be read"
[ "$target" = "$windows_folder\\md5_test.exe" ] || fail "the shortcut starts $target"

# Started where the shortcut points, as the Start menu would start it.
file="$files/Some file.bin"
head -c 3000000 /dev/urandom >"$file"
name=$(windows_name "Some file.bin")
start_window "$wine" "$target"
xdotool type --delay 5 "$name"
xdotool key Return
# FSelect, FDigest, then the log.
xdotool key Tab Tab Tab
expect_copied "$(printf '%s\n%s' "$name" "$(md5sum "$file" | cut -d' ' -f1)")" "the log"

# Neither may go on while the program runs; silent, they cannot ask for it to
# be closed. The read-me, changed here, shows that the install wrote nothing.
printf 'kept' >"$folder/说明.txt"
run_silent "$build/$base-setup.exe"
[ "$status" != 0 ] || fail "the silent install over the running program ended with code 0"
[ "$(cat "$folder/说明.txt")" = kept ] || fail "the refused install wrote 说明.txt"
run_silent "$folder/uninstall.exe"
[ "$status" != 0 ] || fail "the silent uninstall of the running program ended with code 0"
[ "$(installed_parts)" = "$all_parts" ] || fail "the refused uninstall left only $(installed_parts)"

# Escape belongs to the log while it has the focus: Clear takes it first.
xdotool key Tab
escape_ends_program

# Explorer's ways in, for every user. No list ending had a default before:
# ours now.
key_is "$verb_key" "the context menu's verb" <<'EOF'
[HKEY_LOCAL_MACHINE\Software\Classes\*\shell\MarluneMD5.Verify]
@="用 MarluneMD5 验证"
"Icon"="C:\\Program Files\\MarluneMD5\\md5_test.exe,0"
"MultiSelectModel"="Player"
[HKEY_LOCAL_MACHINE\Software\Classes\*\shell\MarluneMD5.Verify\command]
@="\"C:\\Program Files\\MarluneMD5\\md5_test.exe\" \"%1\""
EOF
for ending in $list_endings; do
  type=$(list_type "$ending")
  kind=$(list_kind "$ending")
  key_is "$classes\\$type" "the type of $kind checksum lists" <<EOF
[HKEY_LOCAL_MACHINE\\Software\\Classes\\$type]
@="$kind 校验文件"
"FriendlyTypeName"="$kind 校验文件"
[HKEY_LOCAL_MACHINE\\Software\\Classes\\$type\\DefaultIcon]
@="C:\\\\Program Files\\\\MarluneMD5\\\\md5_test.exe,0"
[HKEY_LOCAL_MACHINE\\Software\\Classes\\$type\\shell]
[HKEY_LOCAL_MACHINE\\Software\\Classes\\$type\\shell\\open]
[HKEY_LOCAL_MACHINE\\Software\\Classes\\$type\\shell\\open\\command]
@="\\"C:\\\\Program Files\\\\MarluneMD5\\\\md5_test.exe\\" \\"%1\\""
EOF
  key_is "$classes\\.$ending" ".$ending, which had no association before" <<EOF
[HKEY_LOCAL_MACHINE\\Software\\Classes\\.$ending]
@="$type"
[HKEY_LOCAL_MACHINE\\Software\\Classes\\.$ending\\OpenWithProgids]
"$type"=hex(0):
EOF
done
[ -f "$send_to" ] || fail "no Send To shortcut $send_to"
send_to_target=$(link_target "$send_to") || fail "the Send To shortcut cannot be read"
[ "$send_to_target" = "$target" ] || fail "the Send To shortcut starts $send_to_target"

# The window of a program that COMMAND... starts, found by its caption: its
# pid is not COMMAND's. COMMAND's stands for it, so COMMAND must end with the
# program's code.
start_by_shell() {
  "$@" </dev/null >"$work/program.log" 2>&1 &
  program_pid=$!
  window=$(timeout 30 xdotool search --sync --onlyvisible --name "^$title\\(" | head -n 1) ||
    fail "no window after $*: $(cat "$work/program.log")"
  focus_window
}

# A list opened as Explorer opens it, by .md5's association; start /wait ends
# with the program's code. The check page checks it, and the list's line is
# in the log, which the other pages show.
printf 'abc' >"$files/Abc.bin"
printf '%s  Abc.bin\n%s  Gone.bin\n' "$(printf abc | md5sum | cut -d' ' -f1)" \
  "$(printf gone | md5sum | cut -d' ' -f1)" >"$files/Sums.md5"
start_by_shell "$wine" start /wait "$(windows_name Sums.md5)"
xdotool key ctrl+Next Tab Tab Tab
expect_copied "$(windows_name Sums.md5)：一致 1，不一致 0，缺失 1，无法读取 0，格式错误 0" \
  "the log after the list opened by its association"
xdotool key ctrl+Prior
escape_ends_program

# As Explorer runs the verb for a selection: a copy for each file, started
# together. One window takes them all as one drop, whichever copy it is; the
# others hand their names over and end with code 0.
expected=
for name in One.bin "Two file.bin" 三.bin; do
  head -c 200000 /dev/urandom >"$files/$name"
  expected="$expected$(windows_name "$name")
$(md5sum "$files/$name" | cut -d' ' -f1)
"
done
copies=
for name in One.bin "Two file.bin" 三.bin; do
  LC_ALL=C.UTF-8 "$wine" "$target" "$(windows_name "$name")" </dev/null >>"$work/copies.log" 2>&1 &
  copies="$copies $!"
done
for _ in $(seq 300); do
  running=
  for pid in $copies; do
    kill -0 "$pid" 2>/dev/null && running="$running $pid"
  done
  [ "$(echo $running | wc -w)" -le 1 ] && break
  sleep 0.1
done
[ "$(echo $running | wc -w)" = 1 ] ||
  fail "$(echo $running | wc -w) of the copies run, not one: $(cat "$work/copies.log")"
program_pid=${running# }
for pid in $copies; do
  [ "$pid" = "$program_pid" ] && continue
  status=0
  wait "$pid" || status=$?
  [ "$status" = 0 ] || fail "a copy that handed its names over ended with code $status"
done
window=$(timeout 30 xdotool search --sync --onlyvisible --name "^$title\\(" | head -n 1) ||
  fail "no window for the copies: $(cat "$work/copies.log")"
[ "$(xdotool search --onlyvisible --name "^$title\\(" | wc -l)" = 1 ] ||
  fail "the copies showed more than one window"
focus_window
# Each file once, in whatever order the copies came.
entries() { printf '%s\n' "$1" | sed '/^$/d' | paste - - | sort; }
same_entries() { [ "$(entries "$copied")" = "$(entries "$expected")" ]; }
xdotool key Tab Tab Tab
copy_until same_entries || fail "the log after the copies reads
$copied
instead of, in any order,
$expected"
xdotool key Tab
escape_ends_program

# A file that cannot be deleted fails the uninstall, which keeps what starts
# it again: the uninstaller and its entry in the list of programs.
hold_file "$lock_file" "$windows_folder\\说明.txt"
run_silent "$folder/uninstall.exe"
[ "$status" != 0 ] || fail "the silent uninstall with the read-me held ended with code 0"
[ "$(installed_parts)" = "说明.txt uninstall.exe entry" ] ||
  fail "the uninstall with the read-me held left $(installed_parts)"
release_file

# Code 0 says all is gone by then, but for the uninstaller's own file and its
# folder: a copy of it deletes them once it has exited.
run_silent "$folder/uninstall.exe"
[ "$status" = 0 ] || fail "the silent uninstall failed ($status): $(cat "$work/silent.log")"
left=$(installed_parts)
[ -z "$left" ] || [ "$left" = uninstall.exe ] || fail "the uninstall ended with code 0 but left $left"
for _ in $(seq 100); do
  [ -e "$folder" ] || break
  sleep 0.1
done
[ -e "$folder" ] && fail "the uninstall left the install folder, holding $(ls -A "$folder" | tr '\n' ' ')"
for ending in $list_endings; do
  "$wine" reg query "$classes\\.$ending" >/dev/null 2>&1 && fail "the uninstall left .$ending:
$(key_text "$classes\\.$ending")"
done

# Where each list ending opens with another program, whose type is under
# Open with too, the install adds ours beside it and the uninstall takes only
# ours away. (reg add writes a REG_NONE value with an empty string; export
# lists the values by name.)
for ending in $list_endings; do
  { "$wine" reg add "$classes\\.$ending" /ve /d Editor.List /f &&
    "$wine" reg add "$classes\\.$ending\\OpenWithProgids" /v Editor.List /t REG_NONE /f; } \
    >/dev/null 2>&1 || fail "no association of .$ending could be made"
done
run_silent "$build/$base-setup.exe"
[ "$status" = 0 ] || fail "the install over an association failed ($status): $(cat "$work/silent.log")"
for ending in $list_endings; do
  key_is "$classes\\.$ending" ".$ending opening with another program, after the install" <<EOF
[HKEY_LOCAL_MACHINE\\Software\\Classes\\.$ending]
@="Editor.List"
[HKEY_LOCAL_MACHINE\\Software\\Classes\\.$ending\\OpenWithProgids]
"Editor.List"=hex(0):00,00
"$(list_type "$ending")"=hex(0):
EOF
done
run_silent "$folder/uninstall.exe"
[ "$status" = 0 ] || fail "the second uninstall failed ($status): $(cat "$work/silent.log")"
for ending in $list_endings; do
  key_is "$classes\\.$ending" ".$ending opening with another program, after the uninstall" <<EOF
[HKEY_LOCAL_MACHINE\\Software\\Classes\\.$ending]
@="Editor.List"
[HKEY_LOCAL_MACHINE\\Software\\Classes\\.$ending\\OpenWithProgids]
"Editor.List"=hex(0):00,00
EOF
done
left=$(installed_parts)
[ -z "$left" ] || [ "$left" = uninstall.exe ] || fail "the second uninstall left $left"
# The installer's wizard: its folder page, then, once the files are in, the
# finish page, whose 运行 is ticked; 完成 (Alt+F, which no earlier page has)
# tried until the installer runs something. Wine's trace of the processes
# made shows each command line: the installer's must be Explorer's with the
# program, and Explorer's the program's.
WINEDEBUG=+process "$wine" "$build/$base-setup.exe" </dev/null >"$work/setup.log" 2>&1 &
setup_pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name "^$title 安装" | head -n 1) ||
  fail "no window of the installer: $(grep -v ':trace:' "$work/setup.log")"
focus_window
xdotool key Return
for _ in $(seq 300); do
  [ "$(installed_parts)" = "$all_parts" ] && break
  sleep 0.1
done
[ "$(installed_parts)" = "$all_parts" ] || fail "the installer's wizard installed only $(installed_parts)"
programs_started() { sed -n 's/^.*:trace:process:CreateProcessInternalW app .* cmdline //p' "$work/setup.log"; }
for _ in $(seq 15); do
  programs_started | grep -q md5_test.exe && break
  focus_window
  xdotool key alt+f
  sleep 1
done
for _ in $(seq 100); do
  kill -0 "$setup_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$setup_pid" 2>/dev/null && fail "the installer's finish page did not close"
wait "$setup_pid" || fail "the installer's wizard ended with code $?"
first_run=$(programs_started | grep md5_test.exe | head -n 1)
expected_run='L"\"C:\\windows\\explorer.exe\" \"C:\\Program Files\\MarluneMD5\\md5_test.exe\""'
[ "$first_run" = "$expected_run" ] || fail "the finish page ran ${first_run:-nothing} rather than the program through Explorer"
window=$(timeout 30 xdotool search --sync --onlyvisible --name "^$title\\(" | head -n 1) ||
  fail "no window of the program after the finish page"
program_pid=$(xdotool getwindowpid "$window") || fail "the program's window names no pid"
focus_window
xdotool key Escape
wait_program_end || fail "Escape did not end the program the finish page started"
program_pid=

# The uninstaller's wizard: 卸载 on its first page; its last page is then
# left open for longer than a copy that waited by the clock would have waited
# for the uninstaller to end. By then everything but the uninstaller is gone,
# the entry too; once the page is closed the uninstaller and the folder must
# go as well.
"$wine" "$folder/uninstall.exe" </dev/null >"$work/uninstall.log" 2>&1 &
uninstall_pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name "^$title 卸载" | head -n 1) ||
  fail "no window of the uninstaller: $(cat "$work/uninstall.log")"
focus_window
xdotool key Return
for _ in $(seq 300); do
  [ "$(installed_parts)" = uninstall.exe ] && break
  sleep 0.1
done
[ "$(installed_parts)" = uninstall.exe ] || fail "the uninstaller's wizard left $(installed_parts)"
sleep 15
kill -0 "$uninstall_pid" 2>/dev/null || fail "the uninstaller ended before its last page was closed"
[ -e "$folder/uninstall.exe" ] || fail "uninstall.exe went while the uninstaller still ran"
focus_window
xdotool key Return
status=0
wait "$uninstall_pid" || status=$?
[ "$status" = 0 ] || fail "the uninstaller's wizard ended with code $status: $(cat "$work/uninstall.log")"
for _ in $(seq 100); do
  [ -e "$folder" ] || break
  sleep 0.1
done
[ -e "$folder" ] && fail "with its last page left open a while, the uninstall left the install folder, holding $(ls -A "$folder" | tr '\n' ' ')"
echo "PASS: the zip, a silent install, a file verified through the installed program, no install or uninstall while it runs, Explorer's verb, the list types of every kind and Send To, a list opened by its association, copies started together in one window, a failed uninstall that keeps the uninstaller, a silent uninstall that leaves nothing, another program's association of each list ending kept, the finish page starting the program through Explorer, an uninstall whose last page stayed open leaving nothing behind"
