#!/bin/sh
# The product's sources as .clang-format lays them out: a change that the
# formatter would rewrite fails here, naming each place, so that every diff
# shows only what it changes. Tests, benchmarks and generated files are left
# out. Usage: source_format_test.sh SOURCE_FOLDER
set -eu
cd "$1"
command -v clang-format >/dev/null || {
  echo "clang-format is missing (make deps installs it)" >&2
  exit 1
}
files=$(find md5_test.cpp digest platform core window win32 -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
# shellcheck disable=SC2086  # one name a word: the sources' names hold no blanks
clang-format --dry-run --Werror $files
echo "$(echo "$files" | wc -l) sources laid out as .clang-format says"
