#!/bin/sh
# Fails when a source of the core other than core/texts.h holds a string
# literal with a character beyond ASCII: a text the user sees, written outside
# the one file that holds them all. Comments may quote texts. The form
# (core/form.h) holds its controls' captions beside their places, as a form
# description does.
# usage: texts_in_texts_h.sh CORE_SOURCE_DIR
set -eu
cd "$1"
# Each line is read from its start through whole literals, so that a quote
# closing one is never taken for a quote opening one; a // outside them ends
# the code. Bytes, not characters: any byte from 0x80 on in a literal.
code="[^\"'/]|/(?!/)"
string='"(?:[^"\\]|\\.)*"'
character="'(?:[^'\\\\]|\\\\.)*'"
beyond_ascii='"(?:[^"\\]|\\.)*[\x80-\xff]'
found=$(LC_ALL=C grep -nP "^(?:$code|$string|$character)*$beyond_ascii" -- *.cpp *.h |
  grep -v -e '^texts\.h:' -e '^form\.h:' || true)
if [ -n "$found" ]; then
  echo "texts written outside core/texts.h:" >&2
  echo "$found" >&2
  exit 1
fi
