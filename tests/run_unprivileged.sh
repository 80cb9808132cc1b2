#!/bin/sh
# Runs a test program as an unprivileged user, so that file permissions hold
# for it: root reads every file. As any other user it runs as it is.
# The program is copied to a folder of its own first, since the build folder
# may lie where the unprivileged user cannot reach it.
set -eu
program=$1
shift
if [ "$(id -u)" != 0 ]; then
  exec "$program" "$@"
fi
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cp "$program" "$folder/"
chmod 755 "$folder" "$folder/$(basename "$program")"
cd "$folder"
setpriv --reuid=65534 --regid=65534 --clear-groups \
  env HOME="$folder" TMPDIR=/tmp "$folder/$(basename "$program")" "$@"
