#!/usr/bin/env bash
# Builds the Debian package from a build folder with CPack, checks the files it
# holds and what it depends on, runs lintian on it (no error or warning may be
# left), checks its copyright file and changelog, validates its desktop entry
# and metainfo, unpacks it into a temporary folder, checks there that the MIME
# types of checksum lists it installs, one for each kind of digest and one for
# the lists that mix kinds, name the lists and make the program their
# default, and starts the program from there, as its desktop entry's
# Exec line says (with no files, as the menu starts it), on an X server of
# its own: a path typed into the window must come back in the log with the
# digest md5sum gives, and Escape must close the window with exit code 0.
# Nothing is installed on the system.
#
# usage: deb_test.sh BUILD_DIR [CPACK] [VERSION]
#
# Where the log is clicked, in percent of the window's width and height, can be
# moved with MD5_LOG_AT="x,y" (default 50,75) should the layout change.
set -u

build=${1:?usage: deb_test.sh BUILD_DIR [CPACK] [VERSION]}
cpack=${2:-cpack}
version=${3:-}
log_at=${MD5_LOG_AT:-50,75}

. "$(dirname "$0")/../support/window_session.sh"

app_id=net.marlune.md5test
package=marlune-md5

fail() {
  printf 'FAIL: %b\n' "$*" >&2
  exit 1
}
step() { echo "-- $*"; }
need() { command -v "$1" >/dev/null || fail "'$1' is not installed (Debian package $2)"; }

need "$cpack" cmake
need dpkg-deb dpkg
need dpkg-parsechangelog dpkg-dev
need lintian lintian
need Xvfb xvfb
need xdotool xdotool
need xclip xclip
need md5sum coreutils
[ -f "$build/CPackConfig.cmake" ] || fail "$build/CPackConfig.cmake is missing: is Packaging.cmake included?"

start_session

# --- the package ------------------------------------------------------------

step "building the package"
"$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$work/pkg" >"$work/cpack.log" 2>&1 ||
  fail "cpack failed:\n$(cat "$work/cpack.log")"
debs=("$work"/pkg/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb, found: ${debs[*]}"
deb=${debs[0]}

step "checking the files in $(basename "$deb")"
listing=$(dpkg-deb -c "$deb") || fail "dpkg-deb -c cannot read $deb"
files=$(awk '$1 !~ /^d/ {print $6}' <<<"$listing" | sort)
expected=$(sort <<EOF
./usr/bin/md5_test
./usr/share/applications/$app_id.desktop
./usr/share/doc/$package/changelog.gz
./usr/share/doc/$package/copyright
./usr/share/icons/hicolor/48x48/apps/$app_id.png
./usr/share/icons/hicolor/scalable/apps/$app_id.svg
./usr/share/man/man1/md5_test.1.gz
./usr/share/metainfo/$app_id.metainfo.xml
./usr/share/mime/packages/$app_id.xml
EOF
)
[ "$files" = "$expected" ] ||
  fail "the package holds other files than expected (< expected, > packaged):\n$(diff <(echo "$expected") <(echo "$files"))"
mode=$(awk '$6 == "./usr/bin/md5_test" {print $1}' <<<"$listing")
[ "$mode" = "-rwxr-xr-x" ] || fail "/usr/bin/md5_test has mode $mode, not -rwxr-xr-x"

step "checking the control fields"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = "$package" ] || fail "Package is '$(field Package)', not $package"
[ -z "$version" ] || [ "$(field Version)" = "$version" ] ||
  fail "Version is '$(field Version)', not the project's $version"
[ "$(field Section)" = utils ] || fail "Section is '$(field Section)', not utils"
depends=$(field Depends)
# One dependency (or group of alternatives) a line, without version bounds.
groups=$(tr ',' '\n' <<<"$depends" | sed -E 's/\([^)]*\)//g; s/[[:space:]]+/ /g; s/^ //; s/ $//')
for want in libqt6widgets6 libqt6gui6 libqt6core6 qt6-qpa-plugins "fonts-wqy-microhei | fonts-noto-cjk"; do
  grep -qxF "$want" <<<"$groups" || fail "Depends lacks '$want': $depends"
done
# libcrypto, the SHA family's engines: libssl3, libssl3t64 since Debian 13.
grep -qxE 'libssl3(t64)?' <<<"$groups" || fail "Depends lacks libssl3: $depends"

step "running lintian"
# Errors and warnings fail (lintian's exit code 2), among them a changelog or
# manual page not compressed with gzip -9n; the informational tags on the
# program come from its compiler flags. An override, should one be needed,
# goes in the package with its reason next to it.
out=$(lintian --fail-on error,warning "$deb" 2>&1)
rc=$?
[ $rc -eq 0 ] || fail "lintian (exit code $rc):\n$out"

step "unpacking into $work/root"
root=$work/root
dpkg -x "$deb" "$root" || fail "dpkg -x failed"
doc=$root/usr/share/doc/$package

step "checking the copyright file and the changelog"
# Lintian reads a package's copyright file but checks its machine-readable
# form only in a source package: here every Files paragraph must name its
# copyright and a license, and every license named must have its text, in the
# paragraph or in a License paragraph of its own.
out=$(awk '
  BEGIN { RS = ""; FS = "\n" }
  NR == 1 {
    if ($1 != "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/")
      print "the first line is not the DEP-5 Format line: " $1
    next
  }
  {
    files = copyright = license = ""; text = 0
    for (i = 1; i <= NF; i++) {
      if ($i ~ /^License:/) {
        license = $i
        sub(/^License:[ \t]*/, "", license)
        text = i < NF && $(i + 1) ~ /^[ \t]/  # the text is the continuation lines
      }
      else if ($i ~ /^Files:/) files = $i
      else if ($i ~ /^Copyright:/) copyright = $i
    }
    if (files != "") {
      if (copyright == "" || license == "") print "\"" files "\" lacks its Copyright or License"
      else if (!text) used[license] = files
    } else if (license == "") print "paragraph " NR " is neither a Files nor a License paragraph"
    else if (text) given[license] = 1
    else print "the License paragraph of " license " has no text"
  }
  END { for (l in used) if (!(l in given)) print "\"" used[l] "\": no text for license " l }
' "$doc/copyright")
[ -z "$out" ] || fail "usr/share/doc/$package/copyright:\n$out"
# The changelog is written by hand, the version comes from the project: a
# release without its changelog entry is caught here.
latest=$(gzip -dc "$doc/changelog.gz" | dpkg-parsechangelog -l - -S Version 2>&1) ||
  fail "the changelog cannot be parsed: $latest"
[ "$latest" = "$(field Version)" ] ||
  fail "the changelog's latest entry is $latest, the package is $(field Version)"

desktop=$root/usr/share/applications/$app_id.desktop
metainfo=$root/usr/share/metainfo/$app_id.metainfo.xml
mime=$root/usr/share/mime/packages/$app_id.xml

step "validating the desktop entry and the metainfo"
if command -v desktop-file-validate >/dev/null; then
  out=$(desktop-file-validate "$desktop" 2>&1)
  [ $? -eq 0 ] && [ -z "$out" ] || fail "desktop-file-validate:\n$out"
else
  echo "desktop-file-validate is not installed (desktop-file-utils): desktop entry not validated"
fi
if command -v appstreamcli >/dev/null; then
  out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate:\n$out"
else
  echo "appstreamcli is not installed (appstream): metainfo not validated"
fi

# The key of the [Desktop Entry] group, not a localised one.
desktop_key() {
  awk -v key="$1" '
    /^\[/ { in_entry = ($0 == "[Desktop Entry]"); next }
    in_entry && index($0, key "=") == 1 { print substr($0, length(key) + 2); exit }
  ' "$desktop"
}
icon=$(desktop_key Icon)
[ -f "$root/usr/share/icons/hicolor/48x48/apps/$icon.png" ] &&
  [ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] ||
  fail "the desktop entry's Icon=$icon names no icon that the package installs"
grep -qF "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
  fail "the metainfo does not launch $app_id.desktop"
grep -q '<svg' "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ||
  fail "the scalable icon is not an SVG image"
# PNG signature, then the header's width 48, height 48, 8 bits, RGBA.
header=$(od -An -tx1 -N26 "$root/usr/share/icons/hicolor/48x48/apps/$icon.png" | tr -d ' \n')
[ "$header" = 89504e470d0a1a0a0000000d4948445200000030000000300806 ] ||
  fail "the 48x48 icon is not a 48 x 48 RGBA PNG (header $header)"

# --- the MIME types of checksum lists -----------------------------------------

step "checking the MIME types of checksum lists"
mime_types=$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$mime" | sort)
[ -n "$mime_types" ] && [ "$(uniq <<<"$mime_types")" = "$mime_types" ] ||
  fail "usr/share/mime/packages/$app_id.xml defines the types '$mime_types'"
declared=$(desktop_key MimeType)
[ "${declared%;}" != "$declared" ] && [ "$(tr ';' '\n' <<<"${declared%;}" | sort)" = "$mime_types" ] ||
  fail "the desktop entry's MimeType is '$declared', not the package's types, each ended by ';':\n$mime_types"
for mime_type in $mime_types; do
  grep -qF "<mediatype>$mime_type</mediatype>" "$metainfo" ||
    fail "the metainfo does not provide the media type $mime_type"
done
# What the triggers of shared-mime-info and desktop-file-utils do on install,
# done in the unpacked tree; gio then looks things up there before the
# system's own types and programs, as a file manager would once the package
# is installed.
if command -v update-mime-database >/dev/null && command -v update-desktop-database >/dev/null &&
  command -v gio >/dev/null; then
  on_root() {
    env PATH="$root/usr/bin:$PATH" XDG_DATA_DIRS="$root/usr/share:/usr/share" \
      XDG_DATA_HOME="$work/home/.local/share" XDG_CONFIG_HOME="$work/home/.config" \
      XDG_CONFIG_DIRS="$work/home/.config-dirs" HOME="$work/home" "$@"
  }
  content_type() {
    on_root gio info -a standard::content-type "$1" | sed -n 's/.*content-type: //p'
  }
  # Anything it says (an element it does not know, a glob it doubts) fails.
  out=$(on_root update-mime-database "$root/usr/share/mime" 2>&1) && [ -z "$out" ] ||
    fail "update-mime-database:\n$out"
  update-desktop-database "$root/usr/share/applications" ||
    fail "update-desktop-database failed"
  mkdir -p "$work/home" "$work/names"
  # Each name the check page takes for a list, in other cases too, is one of
  # its kind, or of the lists that mix kinds.
  while read -r mime_type names; do
    for name in $names; do
      printf 'd41d8cd98f00b204e9800998ecf8427e  empty\n' >"$work/names/$name"
      got=$(content_type "$work/names/$name")
      [ "$got" = "$mime_type" ] || fail "$name is taken for '$got', not $mime_type"
    done
  done <<'EOF'
text/x-md5sum sums.md5 SUMS.MD5 a.md5sum a.md5sums MD5SUMS md5sums MD5SUM md5sum.txt MD5SUMS.TXT
text/x-sha1sum image.sha1 a.sha1sum a.sha1sums SHA1SUMS SHA1SUM sha1sum.txt sha1sums.txt
text/x-sha256sum image.sha256 IMAGE.SHA256 a.sha256sum a.sha256sums SHA256SUMS sha256sums SHA256SUM sha256sum.txt SHA256SUMS.TXT
text/x-sha384sum image.sha384 a.sha384sum a.sha384sums SHA384SUMS SHA384SUM sha384sum.txt sha384sums.txt
text/x-sha512sum image.sha512 a.sha512sum a.sha512sums SHA512SUMS SHA512SUM sha512sum.txt sha512sums.txt
text/x-checksum CHECKSUM CHECKSUMS checksums.txt Checksums.TXT Fedora-Workstation-Live-x86_64-39-1.5-CHECKSUM Fedora-39-CHECKSUMS fedora-checksum
EOF
  for mime_type in $mime_types; do
    got=$(on_root gio mime "$mime_type" | sed -n '1s/.*: //p')
    [ "$got" = "$app_id.desktop" ] ||
      fail "the default for $mime_type is not $app_id.desktop:\n$(on_root gio mime "$mime_type")"
  done
  # A file of no type known, and a publisher's signature beside its list,
  # are no lists, and do not open here.
  head -c 100 /dev/zero >"$work/names/data.bin"
  head -c 100 /dev/zero >"$work/names/SHA256SUMS.gpg"
  printf -- '-----BEGIN PGP SIGNATURE-----\n' >"$work/names/image.sha256.asc"
  for name in data.bin SHA256SUMS.gpg image.sha256.asc; do
    got=$(content_type "$work/names/$name")
    ! grep -qxF -- "$got" <<<"$mime_types" || fail "$name is taken for a checksum list ($got)"
    ! on_root gio mime "$got" | grep -qF "$app_id.desktop" ||
      fail "the program is registered for $got, the type of $name:\n$(on_root gio mime "$got")"
  done
else
  echo "update-mime-database (shared-mime-info), update-desktop-database (desktop-file-utils) or gio (libglib2.0-bin) is not installed: the types' lookups not checked"
fi

# --- the program, started as the desktop entry says -------------------------

exec_line=$(desktop_key Exec)
[ -n "$exec_line" ] || fail "the desktop entry has no Exec"
# The program takes any number of files, as local paths: %F, and nothing else.
read -r -a words <<<"$exec_line"
[ ${#words[@]} -eq 2 ] && [ "${words[1]}" = %F ] ||
  fail "Exec=$exec_line does not hand the program its files as %F, alone"
case ${words[0]} in
  /*) program=$root${words[0]} ;;
  *) program=$root/usr/bin/${words[0]} ;;  # the PATH the package puts it on
esac
[ -x "$program" ] || fail "Exec=$exec_line does not name the packaged program ($program)"

step "starting an X server"
start_display

# Settings, caches and runtime files of the program stay in the temp folder.
mkdir -p "$work/home" "$work/runtime" && chmod 700 "$work/runtime"
sample=$work/sample.bin
head -c 70001 /dev/urandom >"$sample"  # several 16 KiB chunks and a short one
want=$(md5sum "$sample" | cut -d' ' -f1)

# From the menu, with no files: %F stands for nothing.
step "starting ${words[0]} from the unpacked package"
# No window manager here: start_window gives the window the keyboard itself.
start_window env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 HOME="$work/home" \
  XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache" \
  XDG_DATA_HOME="$work/home/.local/share" XDG_RUNTIME_DIR="$work/runtime" \
  "$program"
app_fail() { fail "$*\nthe program's output:\n$(cat "$work/program.log")"; }

# grep with the options $1 finds $2 in what was copied.
copied_has() { grep -q "$1" -- "$2" <<<"$copied"; }

step "typing the path of a $(stat -c %s "$sample") byte file"
xdotool type --delay 20 -- "$sample"
# The box starts with the focus; what it holds now must be the typed path.
copy_until --for 5 copied_has -xF "$sample" ||
  app_fail "the edit box does not hold the typed path (clipboard: '$copied'): did it have the focus?"
xdotool key Return

step "reading the log"
eval "$(xdotool getwindowgeometry --shell "$window")"
x=$((WIDTH * ${log_at%,*} / 100))
y=$((HEIGHT * ${log_at#*,} / 100))
if ! copy_until --at "$window" "$x" "$y" --for 20 copied_has -E '[0-9a-fA-F]{32}'; then
  [ "$copied" = "$sample" ] &&
    app_fail "clicking at ($x,$y) of the ${WIDTH}x$HEIGHT window hit the edit box, not the log: set MD5_LOG_AT"
  app_fail "no digest in the log within 20 s, after clicking it at ($x,$y) of the ${WIDTH}x$HEIGHT window; the clipboard held:\n$copied"
fi
grep -qF -- "$sample" <<<"$copied" || app_fail "the log does not show the path $sample:\n$copied"
digests=$(grep -oE '\b[0-9a-fA-F]{32}\b' <<<"$copied")
[ "$digests" = "$want" ] || app_fail "the log shows the digest(s) '$digests', md5sum gives $want:\n$copied"

step "closing with Escape"
# Escape belongs to the log while it has the focus: Tab moves on to a button.
xdotool key Tab
escape_ends_program

echo "package $package: files, Depends, lintian, copyright, changelog, desktop entry, metainfo, MIME types and a typed file's digest as expected"
