#!/usr/bin/env python3
"""Every test of a build says its kind by a label.

The kinds (tests/CMakeLists.txt says what each holds) let a run pick what it
needs: `make check` runs unit, core and window. A test added without a label
would silently drop out of such runs; this fails instead, naming it.

usage: labels_test.py CTEST BUILD_FOLDER KIND... [--every LABEL]

Lists the build's tests as CTest does (ctest -N --show-only=json-v1) and fails
on each test that has no label among the KINDs, or a label that is neither a
KIND nor the --every LABEL, or (with --every) lacks that LABEL. On success it
prints how many tests each label has.
"""
import collections
import json
import subprocess
import sys


def main(arguments):
    every = None
    if len(arguments) >= 2 and arguments[-2] == "--every":
        every = arguments[-1]
        arguments = arguments[:-2]
    if len(arguments) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    ctest, build, kinds = arguments[0], arguments[1], set(arguments[2:])
    known = kinds | ({every} if every else set())

    listing = subprocess.run(
        [ctest, "--test-dir", build, "-N", "--show-only=json-v1"],
        capture_output=True,
        text=True,
    )
    if listing.returncode != 0:
        print(f"ctest -N failed:\n{listing.stderr}", file=sys.stderr)
        return 1
    tests = json.loads(listing.stdout)["tests"]

    failures = []
    counts = collections.Counter()
    for test in tests:
        labels = []
        for item in test.get("properties", []):
            if item["name"] == "LABELS":
                labels = item["value"]
        counts.update(labels)
        name = test["name"]
        if not kinds & set(labels):
            failures.append(f"{name}: no kind among its labels {labels}")
        unknown = sorted(set(labels) - known)
        if unknown:
            failures.append(f"{name}: labels not listed in tests/CMakeLists.txt: {unknown}")
        if every and every not in labels:
            failures.append(f"{name}: not labelled {every}")

    if not tests:
        failures.append("ctest lists no test at all")
    for failure in failures:
        print(failure)
    if failures:
        print(f"{len(failures)} wrong; each test needs one of the kinds "
              f"{', '.join(sorted(kinds))} (tests/CMakeLists.txt)")
        return 1
    print(f"{len(tests)} tests, each with a kind:")
    for label, count in sorted(counts.items()):
        print(f"  {label:8} {count}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
