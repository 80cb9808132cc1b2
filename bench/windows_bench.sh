#!/bin/sh
# Verify on a 1 GiB file in the page cache through the Windows window under
# Wine, against the Linux window and md5sum in the same run, and the Windows
# Verify taken apart under Wine (bench/win32/wine_probe.cpp): 16 KiB ReadFile
# calls alone, with the engine on the reading thread, with the window's
# digester and its worker, and as the window runs them, with a look at the
# message queue every 10 ms and the progress bar, and as it ran them before,
# with the empty message loop before each chunk; that loop alone and a move
# of the bar alone; a 16 KiB read() loop (dd) for Linux's reads. Windows' own
# certutil -hashfile and PowerShell's Get-FileHash are tried on the same
# file; Wine's are stubs that print no digest, and the run says so. Then the same
# file in SHA-256 through CNG: the probe's reads with the digest on the same
# thread and as the check page's Verify runs them, against openssl dgst
# -sha256 and sha256sum on Linux.
# A window's Verify is timed from the first open of the file to its last
# close, seen through inotify, so neither the keys nor the log's update count.
# Run by make bench-windows, or by hand after make build and make windows:
#   bench/windows_bench.sh [ROUNDS]     (default 5; BUILD, WINDOWS_BUILD, TMPDIR)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
# The Windows window tests' desktop: an X server, a window manager and a fresh
# Wine prefix; their helper wants its own folder as `here`.
here="$root/tests/win32"
. "$here/wine_desktop.sh"
rounds=${1:-5}
build=$(cd "${BUILD:-$root/build}" && pwd)
windows_build=$(cd "${WINDOWS_BUILD:-$root/build-win}" && pwd)
[ -x "$build/md5_test" ] || fail "no $build/md5_test: make build"
[ -f "$windows_build/md5_test.exe" ] || fail "no $windows_build/md5_test.exe: make windows"
cmake --build "$windows_build" --target md5_wine_probe >/dev/null
probe="$windows_build/bench/win32/md5_wine_probe.exe"

start_session "${TMPDIR:-/tmp}/windows_bench.XXXXXX"
export XDG_DATA_HOME="$work/xdg-data" XDG_CONFIG_HOME="$work/xdg-config"

size=1073741824
chunks=$((size / 16384))
file="$work/bench.bin"
echo "writing a 1 GiB file to $work and reading it into the page cache" >&2
head -c "$size" /dev/urandom >"$file"
cat "$file" >/dev/null
expected=$(md5sum "$file" | cut -d' ' -f1)
name=$(printf 'Z:%s' "$file" | tr / '\\')

# Seconds from the first open of FILE to its last close, once a pause of
# 0.3 s shows that no further open follows. Writes READY once it watches.
cat >"$work/open_timer.py" <<'EOF'
import ctypes, os, select, struct, sys, time
path, ready = sys.argv[1:]
IN_CLOSE_WRITE, IN_CLOSE_NOWRITE, IN_OPEN = 0x8, 0x10, 0x20
libc = ctypes.CDLL(None, use_errno=True)
watch = libc.inotify_init()
libc.inotify_add_watch(watch, path.encode(), IN_OPEN | IN_CLOSE_WRITE | IN_CLOSE_NOWRITE)
open(ready, "w").close()
depth, first, last = 0, None, None
while True:
    timeout = 0.3 if depth == 0 and first is not None else 120
    if not select.select([watch], [], [], timeout)[0]:
        break
    data = os.read(watch, 4096)
    now = time.monotonic()
    offset = 0
    while offset < len(data):
        _, mask, _, length = struct.unpack_from("iIII", data, offset)
        offset += 16 + length
        if mask & IN_OPEN:
            first = now if first is None else first
            depth += 1
        elif depth > 0:
            depth -= 1
            last = now
if last is None:
    sys.exit("the file was never opened and closed")
print(f"{last - first:.6f}")
EOF

echo "making a Wine prefix" >&2
start_desktop

# verify_rounds OUT: presses Enter in the path box ROUNDS times, one time per line.
verify_rounds() {
  for _ in $(seq "$rounds"); do
    rm -f "$work/ready"
    python3 "$work/open_timer.py" "$file" "$work/ready" >>"$1" &
    timer=$!
    while [ ! -e "$work/ready" ]; do sleep 0.05; done
    xdotool key Return
    wait "$timer" || fail "no Verify seen"
  done
}

# The log holds md5sum's digest once for every round.
every_round_logged() {
  count=$(printf '%s\n' "$copied" | grep -cx "$expected") || true
  [ "$count" = "$rounds" ]
}

echo "Windows window under Wine: $rounds rounds" >&2
start_window "$wine" "$windows_build/md5_test.exe"
xdotool type --delay 5 "$name"
verify_rounds "$work/windows_window"
xdotool key Tab Tab Tab
copy_until every_round_logged || fail "the Windows window's log reads
$copied"
stop_program

echo "Linux window: $rounds rounds" >&2
start_window "$build/md5_test"
xdotool type --delay 5 "$file"
verify_rounds "$work/linux_window"
copy_until --at "$window" 100 150 every_round_logged || fail "the Linux window's log reads
$copied"
stop_program

echo "md5sum, dd and the probes under Wine: $rounds rounds each" >&2
for _ in $(seq "$rounds"); do
  start=$(date +%s%N)
  [ "$(md5sum "$file" | cut -d' ' -f1)" = "$expected" ] || fail "md5sum's digest changed"
  awk -v ns=$(($(date +%s%N) - start)) 'BEGIN { printf "%.6f\n", ns / 1e9 }' >>"$work/md5sum"
  dd if="$file" of=/dev/null bs=16k 2>&1 | sed -n 's/.* copied, \([0-9.]*\) s.*/\1/p' >>"$work/dd"
  for mode in read digest pipelined verify everychunk; do
    # A Windows program's stdout ends its lines in CR LF.
    "$wine" "$probe" "$mode" "$name" </dev/null 2>>"$work/probe.log" | tr -d '\r' >"$work/probe.out"
    read -r seconds _ _ digest <"$work/probe.out" ||
      fail "the probe's $mode run printed nothing: $(tail -n 3 "$work/probe.log")"
    [ "$mode" = read ] || [ "$digest" = "$expected" ] || fail "the probe's $mode digest is $digest"
    echo "$seconds" >>"$work/probe_$mode"
  done
  for mode in peek wait progress; do
    "$wine" "$probe" "$mode" "$chunks" </dev/null 2>>"$work/probe.log" | tr -d '\r' |
      cut -d' ' -f1 >>"$work/probe_$mode"
  done
done

# Windows' own tools, timed where they give the file's digest.
peer_tools=""
for tool in certutil powershell; do
  for _ in $(seq "$rounds"); do
    start=$(date +%s%N)
    if [ "$tool" = certutil ]; then
      out=$("$wine" certutil -hashfile "$name" MD5 </dev/null 2>/dev/null | tr -d '\r ') || true
    else
      out=$(timeout 120 "$wine" powershell -NoProfile -Command \
        "(Get-FileHash -Algorithm MD5 '$name').Hash" </dev/null 2>/dev/null | tr -d '\r ') || true
    fi
    elapsed=$(($(date +%s%N) - start))
    if ! printf '%s\n' "$out" | tr 'A-F' 'a-f' | grep -qx "$expected"; then
      peer_tools="$peer_tools $tool"
      break
    fi
    awk -v ns=$elapsed 'BEGIN { printf "%.6f\n", ns / 1e9 }' >>"$work/$tool"
  done
done

# The check page's SHA-256 Verify as the probe imitates it, through CNG, and
# the probe's reads with CNG's digest on the same thread, against openssl's
# and sha256sum's whole runs on Linux. Each output begins with the digest,
# which must be openssl's; the seconds go to OUT.
expected_sha256=$(openssl dgst -sha256 -r "$file" | cut -d' ' -f1)
timed_digest() {
  out=$1
  shift
  start=$(date +%s%N)
  digest=$("$@" | cut -d' ' -f1)
  awk -v ns=$(($(date +%s%N) - start)) 'BEGIN { printf "%.6f\n", ns / 1e9 }' >>"$work/$out"
  [ "$digest" = "$expected_sha256" ] || fail "$out: the SHA-256 is $digest"
}
echo "SHA-256: openssl, sha256sum and the probes through CNG: $rounds rounds each" >&2
for _ in $(seq "$rounds"); do
  timed_digest openssl_sha256 openssl dgst -sha256 -r "$file"
  timed_digest sha256sum sha256sum "$file"
  for mode in digest verify; do
    "$wine" "$probe" "$mode" "$name" sha256 </dev/null 2>>"$work/probe.log" | tr -d '\r' \
      >"$work/probe.out"
    read -r seconds _ _ digest <"$work/probe.out" ||
      fail "the probe's $mode SHA-256 run printed nothing: $(tail -n 3 "$work/probe.log")"
    [ "$digest" = "$expected_sha256" ] || fail "the probe's $mode SHA-256 is $digest"
    echo "$seconds" >>"$work/probe_${mode}_sha256"
  done
done

python3 - "$work" "$size" "$rounds" "$peer_tools" <<'EOF'
import os, statistics, sys
work, size, rounds, no_digest = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4].split()
chunks = size // 16384
# The window moves its bar at each whole percent of a file.
moves = 100
def series(name):
    return [float(x) for x in open(os.path.join(work, name)).read().split()]
def row(label, values, unit):
    print(f"{label:<56}{min(values):>10.3f}{statistics.median(values):>10.3f}{max(values):>10.3f}  {unit}")
times = {n: series(n) for n in ["windows_window", "linux_window", "md5sum", "dd",
                                "probe_read", "probe_digest", "probe_pipelined", "probe_verify",
                                "probe_everychunk",
                                "probe_peek", "probe_wait", "probe_progress",
                                "openssl_sha256", "sha256sum", "probe_digest_sha256",
                                "probe_verify_sha256"]}
med = {n: statistics.median(v) for n, v in times.items()}
print(f"{rounds} rounds over a 1024 MiB file in the page cache, {chunks} chunks of 16 KiB")
print(f"{'figure':<56}{'min':>10}{'median':>10}{'max':>10}  unit")
for label, name in [("Windows window under Wine: Verify", "windows_window"),
                    ("Linux window (Qt): Verify", "linux_window"),
                    ("md5sum FILE, whole run", "md5sum"),
                    ("Wine: 16 KiB ReadFile loop", "probe_read"),
                    ("Wine: ReadFile loop + engine on the same thread", "probe_digest"),
                    ("Wine: ReadFile loop + the window's digester", "probe_pipelined"),
                    ("Wine: as Verify (+ a look every 10 ms, progress bar)", "probe_verify"),
                    ("Wine: as Verify was (+ message loop every chunk)", "probe_everychunk"),
                    ("Linux: 16 KiB read() loop (dd)", "dd")]:
    row(label + ", time", times[name], "s")
for tool, label in [("certutil", "Wine: certutil -hashfile FILE MD5, whole run"),
                    ("powershell", "Wine: PowerShell Get-FileHash -Algorithm MD5")]:
    if tool in no_digest:
        print(f"{label:<56}  gives no digest under this Wine (a stub)")
    else:
        row(label + ", time", series(tool), "s")
for label, name in [("Windows window under Wine: Verify", "windows_window"),
                    ("Linux window (Qt): Verify", "linux_window"),
                    ("md5sum", "md5sum")]:
    row(label + ", throughput", [size / 1e6 / t for t in times[name]], "MB/s")
row("Windows window / Linux window (time)",
    [w / l for w, l in zip(times["windows_window"], times["linux_window"])], "x")
row("Wine: empty message loop, per call",
    [t / chunks * 1e6 for t in times["probe_peek"]], "us")
row("Wine: a round trip to its server (a wait), per call",
    [t / chunks * 1e6 for t in times["probe_wait"]], "us")
row("Wine: progress bar moved and painted, per move",
    [t / chunks * 1e6 for t in times["probe_progress"]], "us")
row("Wine: ReadFile, per 16 KiB read", [t / chunks * 1e6 for t in times["probe_read"]], "us")
row("Linux: read(), per 16 KiB read", [t / chunks * 1e6 for t in times["dd"]], "us")
row("Wine's ReadFile / Linux's read() (time)",
    [w / l for w, l in zip(times["probe_read"], times["dd"])], "x")
for label, name in [("SHA-256, Wine: as Verify, CNG on the worker", "probe_verify_sha256"),
                    ("SHA-256, Wine: ReadFile loop + CNG, one thread", "probe_digest_sha256"),
                    ("SHA-256, Linux: openssl dgst -sha256, whole run", "openssl_sha256"),
                    ("SHA-256, Linux: sha256sum FILE, whole run", "sha256sum")]:
    row(label + ", time", times[name], "s")
row("SHA-256: Wine's Verify (probe) / openssl's (time)",
    [w / o for w, o in zip(times["probe_verify_sha256"], times["openssl_sha256"])], "x")
print()
# The window's thread reads, looks at its queue now and then and moves the
# bar, while its worker digests the chunk before; the window cannot be
# faster than the reads and the digest with the worker (the probe's
# pipelined run), and what it takes beyond them is its own: the looks, about
# one every 10 ms, each as dear as the probe's empty loop, and the bar's 100
# moves with their paint, which are its share at most.
bar = med["probe_progress"] / chunks * moves
looks = med["windows_window"] / 0.010
look = med["probe_peek"] / chunks * looks
print("Where the Windows window's median goes, per 16 KiB chunk:")
parts = [("the reads and the digest on the worker (pipelined)", med["probe_pipelined"]),
         ("the window beyond them", med["windows_window"] - med["probe_pipelined"]),
         (f"  of which at most: its looks at the queue (about {looks:.0f})", look),
         (f"  of which at most: the progress bar ({moves} moves)", bar)]
for label, seconds in parts:
    print(f"  {label:<60}{seconds / chunks * 1e6:>8.2f} us  {seconds:>7.3f} s"
          f"  {100 * seconds / med['windows_window']:>5.1f} %")
print(f"  (the reads alone: {med['probe_read']:.3f} s; the digest on one thread beside them:"
      f" {(med['probe_digest'] - med['probe_read']) / chunks * 1e6:.2f} us a chunk)")
print(f"  (before, with the empty message loop before every chunk: {med['probe_peek']:.3f} s"
      f" of loops alone, the probe's Verify that way {med['probe_everychunk']:.3f} s)")
EOF
