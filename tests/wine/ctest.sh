#!/bin/sh
# The Windows tests: a fresh Wine prefix in the build folder, CTest with every
# test under Wine, then the prefix's wineserver stopped, whatever the outcome.
#   ctest.sh BUILD_FOLDER [CTEST_ARGUMENTS...]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
shift
prefix="$build/wine-prefix"

trap '"$here/prefix.sh" down "$prefix"' EXIT
"$here/prefix.sh" up "$prefix"
ctest --test-dir "$build" "$@"
