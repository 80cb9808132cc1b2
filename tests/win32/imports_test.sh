#!/bin/sh
# The Windows program must start on any Windows 10 or 11 as one file: it may
# import only DLLs that every such system has, and none of the compiler's own
# (libstdc++, libgcc, winpthread), which are linked in statically.
#   imports_test.sh OBJDUMP PROGRAM.exe
set -eu
objdump=$1
program=$2
headers=$("$objdump" -p "$program")
imports=$(printf '%s\n' "$headers" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
[ -n "$imports" ] || { echo "FAIL: no imports read from $program"; exit 1; }
status=0
for dll in $imports; do
  case $dll in
    kernel32.dll | user32.dll | gdi32.dll | comctl32.dll | comdlg32.dll | shell32.dll | \
      advapi32.dll | ole32.dll | msvcrt.dll | bcrypt.dll | imm32.dll) echo "ok: $dll" ;;
    *) echo "FAIL: $program imports $dll, which not every Windows has"; status=1 ;;
  esac
done
printf '%s\n' "$headers" | grep -q 'Subsystem.*(Windows GUI)' ||
  { echo "FAIL: $program is not a Windows GUI program"; status=1; }
exit $status
