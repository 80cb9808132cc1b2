#!/bin/sh
# Runs a Windows program under Wine as an unprivileged user, on a desktop of
# its own (run_on_desktop.sh), beside a folder that user may not list with a
# file in it, whose Windows name is given in MD5_DENIED_FILE. Unix
# permissions do not hold for root, and Wine takes a prefix only from the user
# who owns it: as root the program, the folder, the X server and the prefix
# are all the unprivileged user's. As any other user it runs as that user.
#   run_unprivileged_on_desktop.sh PROGRAM.exe [ARGUMENTS...]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
program=$1
shift
folder=$(mktemp -d)
trap 'chmod -R u+rwx "$folder" 2>/dev/null; rm -rf "$folder"' EXIT
cp "$program" "$folder/"
mkdir "$folder/Denied"
printf 'denied' >"$folder/Denied/Inside.bin"
chmod 755 "$folder" "$folder/$(basename "$program")"
# Wine's drive Z: is the root of the file system.
MD5_DENIED_FILE="Z:$(printf '%s' "$folder/Denied/Inside.bin" | tr / '\\')"
export MD5_DENIED_FILE
as_user=
if [ "$(id -u)" = 0 ]; then
  chown -R 65534:65534 "$folder"
  as_user="setpriv --reuid=65534 --regid=65534 --clear-groups env HOME=$folder TMPDIR=/tmp"
fi
chmod 000 "$folder/Denied"
$as_user "$here/run_on_desktop.sh" "$folder" "$folder/$(basename "$program")" "$@"
