#!/bin/sh
# Runs the engine's fuzzer for SECONDS. The seeds in corpus/ beside this script
# are only read: what the run adds goes to a temporary folder, removed at the
# end, so the source tree is never written. A crash, a sanitizer report, a
# leak or a digest difference ends the fuzzer with a non-zero code; the input
# that caused it is kept in ARTIFACTS, and `FUZZER ARTIFACTS/crash-...` replays
# it.
# The seeds are a merged corpus of longer runs, so that a short run starts with
# every edge of the engine reached. To make them anew (after a change to the
# input format, say), fuzz into an empty RUN_FOLDER for a few minutes, then
# merge into an empty NEW_SEEDS what adds coverage:
#   FUZZER -len_control=0 -max_len=33000 -max_total_time=300 RUN_FOLDER
#   FUZZER -merge=1 -max_len=33000 NEW_SEEDS RUN_FOLDER
# usage: run_fuzz.sh FUZZER SECONDS ARTIFACTS
set -eu
fuzzer=$1
seconds=$2
artifacts=$3

seeds=$(cd "$(dirname "$0")" && pwd)/corpus
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$artifacts"

# Inputs up to twice the longest piece, so a message can span the window's
# read chunk in more than one call, and at that length from the start: left to
# grow by itself, the length limit stays below 3 KB for most of a minute.
"$fuzzer" -max_total_time="$seconds" -max_len=33000 -len_control=0 -timeout=30 \
  -print_final_stats=1 \
  -artifact_prefix="$artifacts/" "$work" "$seeds"
