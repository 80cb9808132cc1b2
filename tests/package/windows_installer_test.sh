#!/bin/sh
# The Windows packages: builds them (target windows_package), checks the zip,
# then installs silently under Wine into a fresh prefix with an X server of its
# own and checks what a user would find: the files, the Start-menu shortcut and
# the entry in the list of programs. The program is started as its shortcut
# says, and a typed path must come back in its log with md5sum's digest. While
# it runs, a silent install and a silent uninstall must both fail and change
# nothing; Escape must then end it with code 0. With the read-me held by
# another process a silent uninstall must fail too, and leave the uninstaller
# and its entry; once the read-me is free, one must end with code 0 and leave
# nothing behind: no folder, no shortcut, no entry.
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
title=$(sed -n 's/.*ApplicationTitle = "\(.*\)";/\1/p' "$here/../../core/texts.h")
[ -n "$title" ] || fail "no application title in core/texts.h"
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
  echo "${parts# }"
}
all_parts="md5_test.exe 说明.txt uninstall.exe shortcut entry"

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

# The program the shortcut starts: the local path in the link's LinkInfo.
target=$(python3 - "$shortcut" <<'EOF'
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
) || fail "the shortcut cannot be read"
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
echo "PASS: the zip, a silent install, a file verified through the installed program, no install or uninstall while it runs, a failed uninstall that keeps the uninstaller, a silent uninstall that leaves nothing"
