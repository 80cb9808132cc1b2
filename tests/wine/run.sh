#!/bin/sh
# Runs a Windows program under Wine in the given prefix: CMake's emulator for
# the cross-built tests, so CTest and gtest_discover_tests start each test
# program through here.
#   run.sh PREFIX PROGRAM.exe [ARGUMENTS...]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine_env.sh" "$1"
shift
if [ ! -d "$WINEPREFIX/drive_c" ]; then
  echo "no Wine prefix at $WINEPREFIX: run tests/wine/ctest.sh (make test-windows)" >&2
  exit 1
fi
exec /usr/lib/wine/wine64 "$@"
