#!/bin/sh
# A fresh Wine prefix for one test run, and its teardown.
#   prefix.sh up PREFIX     new prefix, registry set, persistent wineserver
#   prefix.sh down PREFIX   stops the wineserver
set -eu
here=$(cd "$(dirname "$0")" && pwd)
action=$1
shift
. "$here/wine_env.sh" "$1"

case "$action" in
up)
  rm -rf "$WINEPREFIX"
  mkdir -p "$(dirname "$WINEPREFIX")"
  wineboot -i </dev/null >/dev/null 2>&1
  # The Windows the program is made for, not Wine's default of Windows 7. No
  # crash dialog: a test that crashes must fail at once, not wait for a click.
  # SimSun is the font a Chinese Windows has for the window's texts.
  reg="$WINEPREFIX/settings.reg"
  cat >"$reg" <<'REG'
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\Software\Wine]
"Version"="win10"

[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"SimSun"="WenQuanYi Micro Hei"
REG
  wine regedit /S "$reg" </dev/null >/dev/null 2>&1
  # The registry is written when the server ends. Then one persistent
  # server, holding no pipe of ours: CTest waits for every process that holds
  # its output, and Wine's background processes would otherwise keep each
  # test's output open for the server's linger time, or for good. The warm-up
  # starts those processes once, before the first test.
  wineserver -k 2>/dev/null || true
  wineserver -w
  wineserver -p </dev/null >/dev/null 2>&1
  wine cmd /c exit </dev/null >/dev/null 2>&1
  ;;
down)
  wineserver -k 2>/dev/null || true
  wineserver -w
  ;;
*)
  echo "usage: $0 up|down PREFIX" >&2
  exit 2
  ;;
esac
