#!/usr/bin/env python3
"""The three documents against the program they describe.

The README, the manual page (resources/md5_test.1) and the Windows read-me
(packaging/readme_zh.txt.in, installed as 说明.txt) are written by hand; what
of them names the program's own texts is held to those texts here, so a page,
button or result renamed in the program fails until the documents follow.

usage: docs_test.py texts|filters SOURCE_DIR

texts    The pages (the tabs of window/md5_test_main.ui) are the manual page's
         list of pages, in order, and the README and the read-me name each;
         the check page's buttons and the table's results are named in all
         three; every text the read-me quotes ("...") is one the program or
         its installer shows, or one of Windows itself listed below; the
         manual page renders without a warning.
filters  Every file dialog filter the README or the read-me quotes
         ("Caption (*.x)") is one the code gives a dialog, its string
         literal continued over lines read whole. Skipped (exit code
         77) while the code has no filter for checksum lists, which the
         documents describe.
"""
import pathlib
import re
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

# Texts the read-me quotes that Windows shows, not the program: Explorer's
# menu entry, the Start menu, Settings and Control Panel, the system's reason
# for a file in use, and the buttons of the installer's Retry/Cancel box.
WINDOWS_TEXTS = {
    "复制为路径",
    "开始",
    "设置 > 应用",
    "控制面板 > 程序和功能",
    "另一个程序正在使用此文件",
    "重试",
    "取消",
    "打开方式",
    "发送到",
}

# Where the program's and the installer's texts are written.
TEXT_SOURCES = ["core", "platform", "window", "win32", "packaging/installer.nsi"]
CODE_SUFFIXES = {".h", ".cpp", ".ui", ".rc", ".nsi", ".in"}

failures = []


def fail(message):
    failures.append(message)


def read(path):
    return path.read_text(encoding="utf-8-sig")


def pages_and_buttons(root):
    """The tab titles in order, and the check page's button texts by name."""
    form = ElementTree.parse(root / "window/md5_test_main.ui")
    tabs = form.find(".//widget[@class='QTabWidget']")
    titles = [page.findtext("attribute[@name='title']/string") for page in tabs.findall("widget")]
    buttons = {}
    for name in ("CListSelect", "CStop", "CSave"):
        buttons[name] = form.findtext(f".//widget[@name='{name}']/property[@name='text']/string")
    return titles, buttons


def result_words(root):
    texts = read(root / "core/texts.h")
    words = []
    for name in ("MatchWord", "MismatchWord", "MissingWord", "UnreadableWord", "MalformedWord"):
        found = re.search(rf'\b{name} = "([^"]*)"', texts)
        if found is None:
            fail(f"core/texts.h has no {name}")
        else:
            words.append(found.group(1))
    return words


def code_text(root):
    """Every source file the program's texts may stand in, as one text."""
    texts = []
    for entry in TEXT_SOURCES:
        path = root / entry
        files = [path] if path.is_file() else sorted(path.rglob("*"))
        texts += [read(f) for f in files if f.is_file() and f.suffix in CODE_SUFFIXES]
    return "\n".join(texts)


def manual_pages(manual):
    """The tags of the .TP paragraphs in the manual page's Pages section."""
    section = re.search(r"^\.SS Pages\n(.*?)^\.S[SH] ", manual, re.M | re.S)
    if section is None:
        fail("resources/md5_test.1 has no '.SS Pages' section")
        return []
    lines = section.group(1).splitlines()
    return [
        re.sub(r"^\.B\s+", "", lines[i + 1]).strip('"')
        for i, line in enumerate(lines[:-1])
        if line == ".TP"
    ]


def is_filter(text):
    return re.search(r" \([^()]*\*[^()]*\)$", text) is not None


def check_texts(root):
    readme = read(root / "README.md")
    manual = read(root / "resources/md5_test.1")
    windows = read(root / "packaging/readme_zh.txt.in")
    documents = {
        "README.md": readme,
        "resources/md5_test.1": manual,
        "packaging/readme_zh.txt.in": windows,
    }
    titles, buttons = pages_and_buttons(root)

    listed = manual_pages(manual)
    if listed != titles:
        fail(f"the manual page lists the pages {listed}, the window has {titles}")
    for title in titles:
        if title not in readme:
            fail(f"README.md does not name the page {title}")
        if f'"{title}"' not in windows:
            fail(f'the read-me does not name the page "{title}"')

    for text in list(buttons.values()) + result_words(root):
        for name, document in documents.items():
            if text not in document:
                fail(f"{name} does not name {text}")

    code = code_text(root)
    for quoted in re.findall(r'"([^"\n]+)"', windows):
        # A path in quotes is a command line's, not a text.
        if is_filter(quoted) or quoted in WINDOWS_TEXTS or "\\" in quoted:
            continue
        # A result shown with its mark ("✔ 一致") is put together from two texts.
        if not all(piece in code for piece in quoted.split(" ")):
            fail(f'the read-me quotes "{quoted}", which the program does not show')

    render = subprocess.run(
        ["groff", "-k", "-Tutf8", "-man", "-ww", "-z", str(root / "resources/md5_test.1")],
        capture_output=True,
        text=True,
    )
    if render.returncode != 0 or render.stderr:
        fail(f"groff -man -ww warns on the manual page:\n{render.stderr}")


def check_filters(root):
    code = "\n".join(
        read(f)
        for folder in ("core", "window", "win32")
        for f in sorted((root / folder).rglob("*"))
        if f.is_file() and f.suffix in CODE_SUFFIXES
    )
    # A filter too long for one line of code is a string literal continued on
    # the next: read the pieces as the compiler joins them.
    code = re.sub(r'"\s*\n\s*"', "", code)
    if "*.md5sum;" not in code:
        print("no dialog of the code has a filter for checksum lists (*.md5sum;) yet")
        return 77
    for name in ("README.md", "packaging/readme_zh.txt.in"):
        for quoted in re.findall(r'"([^"\n]+)"', read(root / name)):
            if is_filter(quoted) and quoted not in code:
                fail(f'{name} quotes the filter "{quoted}", which no dialog has')
    return 0


def main():
    mode, root = sys.argv[1], pathlib.Path(sys.argv[2])
    code = check_texts(root) if mode == "texts" else check_filters(root)
    for message in failures:
        print(f"FAIL: {message}", file=sys.stderr)
    if failures:
        return 1
    return code or 0


if __name__ == "__main__":
    sys.exit(main())
