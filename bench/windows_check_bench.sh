#!/bin/sh
# The Windows window's list check under Wine against md5sum -c and md5deep's
# matching mode (one thread per core), as build/bench/md5_bench_check_list
# times the Linux page: 1,000 files of 4 KiB and 1,000 of 256 KiB under
# $TMPDIR, listed by md5sum, all in the page cache, checked round by round in
# an order that turns by the check page of the Windows window
# (build-win/bench/win32/md5_wine_check_list.exe, bench/win32/check_list_bench.cpp),
# by that page with one worker, and by md5sum -c and md5deep -m run in the
# list's folder. The page's check is timed inside Wine, from the call to its
# end, in a window of a process of its own each time that has checked the
# list once before; md5sum's and md5deep's are their whole runs. Every name
# must check 一致 on every side, or the run fails. After each round's check by
# the page, the same process times on one thread what Wine's file calls cost
# of it: every name looked up by name, every file opened (its look-up), read
# and closed as a worker does, the identity and the spelling a worker asks of
# each open file, and that spelling asked by name, which opens it again.
# Run by make bench-check-windows, or by hand after make windows:
#   bench/windows_check_bench.sh [ROUNDS]     (default 9; WINDOWS_BUILD, TMPDIR)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
# The Windows window tests' desktop: an X server, a window manager and a fresh
# Wine prefix; their helper wants its own folder as `here`.
here="$root/tests/win32"
. "$here/wine_desktop.sh"
rounds=${1:-9}
# The names in each list (start_desktop takes `files` for a folder of its own).
names=1000
windows_build=$(cd "${WINDOWS_BUILD:-$root/build-win}" && pwd)
[ -f "$windows_build/md5_test.exe" ] || fail "no $windows_build/md5_test.exe: make windows"
cmake --build "$windows_build" --target md5_wine_check_list >/dev/null
program="$windows_build/bench/win32/md5_wine_check_list.exe"
deep=yes
command -v md5deep >/dev/null || {
  echo "no md5deep here (apt-get install hashdeep): its rows are left out" >&2
  deep=
}

start_session "${TMPDIR:-/tmp}/windows_check_bench.XXXXXX"

# timed OUT COMMAND...: the command's whole run in seconds, appended to OUT;
# its output in OUT.out.
cat >"$work/timed.py" <<'EOF'
import subprocess, sys, time
out, command = sys.argv[1], sys.argv[2:]
start = time.monotonic()
done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
seconds = time.monotonic() - start
if done.returncode != 0:
    sys.exit(f"{command[0]} failed: {done.stderr.decode(errors='replace')}")
open(out + ".out", "wb").write(done.stdout)
with open(out, "a") as series:
    print(f"{seconds:.6f}", file=series)
EOF
timed() {
  python3 "$work/timed.py" "$@"
}

echo "writing 1,000 files of 4 KiB and 1,000 of 256 KiB to $work" >&2
for size in 4 256; do
  mkdir "$work/${size}KiB"
  python3 - "$work/${size}KiB" "$size" "$names" <<'EOF'
import os, random, sys
folder, size, files = sys.argv[1], int(sys.argv[2]) * 1024, int(sys.argv[3])
bytes_of = random.Random(size)
for i in range(files):
    with open(os.path.join(folder, f"file{i:04d}.bin"), "wb") as out:
        out.write(bytes_of.randbytes(size))
EOF
  (cd "$work/${size}KiB" && md5sum file*.bin >list.md5)
done

echo "making a Wine prefix" >&2
start_desktop

# page_check MODE...: the Windows program's timed runs (page, single, probe,
# read, identity, spelling, byname) on the list `name` names, each appended to
# the set's series.
page_check() {
  # A Windows program's stdout ends its lines in CR LF.
  "$wine" "$program" "$name" "$names" "$@" </dev/null 2>>"$work/program.log" |
    tr -d '\r' >"$work/program.out"
  grep "^workers " "$work/program.out" >"$work/${size}_workers" ||
    fail "the page's check failed: $(cat "$work/program.log")"
  for mode in "$@"; do
    grep "^$mode " "$work/program.out" | cut -d' ' -f2 >>"$work/${size}_$mode" ||
      fail "no $mode run: $(cat "$work/program.log")"
  done
}

for size in 4 256; do
  folder="$work/${size}KiB"
  name=$(printf 'Z:%s\\list.md5' "$folder" | tr / '\\')
  # Once each first, so every file is in the page cache for all.
  (cd "$folder" && md5sum --quiet -c list.md5)
  echo "1,000 x $size KiB: $rounds rounds" >&2
  for round in $(seq 0 $((rounds - 1))); do
    for turn in 0 1 2 3; do
      case $(((round + turn) % 4)) in
      0) page_check page probe read identity spelling byname ;;
      1)
        (cd "$folder" && timed "$work/${size}_md5sum" md5sum --quiet -c list.md5)
        ;;
      2)
        [ -n "$deep" ] || continue
        (cd "$folder" && timed "$work/${size}_md5deep" md5deep -m list.md5 -r .)
        matched=$(grep -c . "$work/${size}_md5deep.out") || true
        [ "$matched" = "$names" ] || fail "md5deep matched $matched files of $names"
        ;;
      3) page_check single ;;
      esac
    done
  done
done

python3 - "$work" "$rounds" "$deep" <<'EOF'
import os, statistics, sys
work, rounds, deep = sys.argv[1], sys.argv[2], sys.argv[3]
def series(name):
    return [float(x) for x in open(os.path.join(work, name)).read().split()]
def row(label, values, unit):
    print(f"{label:<60}{min(values):>10.3f}{statistics.median(values):>10.3f}"
          f"{max(values):>10.3f}  {unit}")
print(f"{rounds} rounds, the Windows page under Wine, md5sum -c and md5deep in turn,"
      " every file in the page cache")
print(f"{'figure':<60}{'min':>10}{'median':>10}{'max':>10}  unit")
for size in ["4", "256"]:
    label = f" (1,000 x {size} KiB)"
    page = series(f"{size}_page")
    md5sum = series(f"{size}_md5sum")
    row("Windows page under Wine: check the list" + label, page, "s")
    row("Windows page, one worker" + label, series(f"{size}_single"), "s")
    row("Wine, one thread: look every name up by name" + label, series(f"{size}_probe"), "s")
    row("Wine, one thread: open (the look-up), read, close" + label, series(f"{size}_read"), "s")
    row("Wine, one thread: the identity of each open file" + label, series(f"{size}_identity"),
        "s")
    row("Wine, one thread: the spelling of each open file" + label, series(f"{size}_spelling"),
        "s")
    row("Wine, one thread: the spelling by name (opens again)" + label, series(f"{size}_byname"),
        "s")
    row("md5sum -c, whole run" + label, md5sum, "s")
    row("md5sum's time / page's" + label, [m / p for m, p in zip(md5sum, page)], "x")
    if deep:
        md5deep = series(f"{size}_md5deep")
        row("md5deep -m, whole run" + label, md5deep, "s")
        row("md5deep's time / page's" + label, [m / p for m, p in zip(md5deep, page)], "x")
workers = open(os.path.join(work, "256_workers")).read().split()[1]
print(f"(the page's workers under Wine: {workers})")
EOF
