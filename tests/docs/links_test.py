#!/usr/bin/env python3
"""The README's and docs/'s links and images lead somewhere.

Every relative link and image in README.md and docs/*.md, read as GitHub reads
them, must name a file or folder that is there, taken from the document's own
folder; one with a #heading must name a heading of that Markdown file, by the
anchor GitHub makes of it. Links to other sites are not followed. Code spans
and code blocks hold no links.

usage: links_test.py SOURCE_DIR
"""
import pathlib
import re
import sys

LINK = re.compile(r"!?\[(?:[^\[\]]|\[[^\[\]]*\])*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")
IMAGE_TAG = re.compile(r"<img\s[^>]*src=\"([^\"]+)\"", re.I)
HEADING = re.compile(r"^(#{1,6})\s+(.*?)\s*#*\s*$")


def outside_code_blocks(text):
    """The document's lines, those of its code blocks left empty."""
    lines = []
    fenced = False
    for line in text.splitlines():
        if re.match(r"^\s*(```|~~~)", line):
            fenced = not fenced
            lines.append("")
            continue
        lines.append("" if fenced else line)
    return lines


def prose(text):
    """The document without its code blocks and code spans."""
    return [re.sub(r"`[^`]*`", "", line) for line in outside_code_blocks(text)]


def anchors(path):
    """The anchors GitHub gives the headings of a Markdown file: the text of a
    code span stays in them, its backticks do not."""
    made = set()
    seen = {}
    for line in outside_code_blocks(path.read_text(encoding="utf-8")):
        heading = HEADING.match(line)
        if heading is None:
            continue
        slug = re.sub(r"[^\w\- ]", "", heading.group(2).lower()).replace(" ", "-")
        count = seen.get(slug, 0)
        seen[slug] = count + 1
        made.add(slug if count == 0 else f"{slug}-{count}")
    return made


def main(root):
    documents = [root / "README.md"] + sorted((root / "docs").glob("*.md"))
    failures = []
    checked = 0
    for document in documents:
        name = document.relative_to(root)
        for number, line in enumerate(prose(document.read_text(encoding="utf-8")), 1):
            for target in LINK.findall(line) + IMAGE_TAG.findall(line):
                if re.match(r"^[a-z][a-z0-9+.-]*:", target, re.I):
                    continue
                checked += 1
                path, _, anchor = target.partition("#")
                where = (document.parent / path).resolve() if path else document
                if not where.exists():
                    failures.append(f"{name}:{number}: {target} names nothing")
                elif anchor and where.suffix == ".md" and anchor not in anchors(where):
                    failures.append(f"{name}:{number}: {target}: no such heading")
    for failure in failures:
        print(failure)
    if failures:
        return 1
    print(f"{checked} links and images in {len(documents)} documents, each leading somewhere")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(main(pathlib.Path(sys.argv[1]).resolve()))
