#!/bin/sh
# Runs a fuzzer for SECONDS. The seeds in SEEDS are only read: what the run
# adds goes to a temporary folder, removed at the end, so the source tree is
# never written. A crash, a sanitizer report, a leak or a broken property ends
# the fuzzer with a non-zero code; the input that caused it is kept in
# ARTIFACTS, and `FUZZER ARTIFACTS/crash-...` replays it. Further arguments go
# to libFuzzer as they are (the Makefile gives each fuzzer its input lengths).
# The seeds are a merged corpus of longer runs, so that a short run starts with
# every edge of its target reached. To make them anew (after a change to the
# input format, say), fuzz into an empty RUN_FOLDER for a few minutes with the
# fuzzer's flags from the Makefile, then merge into an empty NEW_SEEDS what
# adds coverage:
#   FUZZER FLAGS -max_total_time=300 RUN_FOLDER
#   FUZZER FLAGS -merge=1 NEW_SEEDS RUN_FOLDER
# usage: run_fuzz.sh FUZZER SECONDS ARTIFACTS SEEDS [LIBFUZZER_FLAG...]
set -eu
fuzzer=$1
seconds=$2
artifacts=$3
seeds=$(cd "$4" && pwd)
shift 4

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$artifacts"

"$fuzzer" -max_total_time="$seconds" -timeout=30 -print_final_stats=1 "$@" \
  -artifact_prefix="$artifacts/" "$work" "$seeds"
