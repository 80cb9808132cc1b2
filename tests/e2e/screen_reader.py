"""What a screen reader is told by the window, read through AT-SPI as Orca reads it.

usage: screen_reader.py PID CAPTION READY POSITION FIRST SECOND

Finds the application of process PID on the accessibility bus and fails
unless its window is a frame named CAPTION. Then it listens for notifications
that show, touches the file READY, and expects three verdicts, which the
caller brings about in this order: a mismatch whose digests part at POSITION
(counted from 1), then a match, then the match of the files FIRST and SECOND
compared with each other. Orca speaks a notification as it shows,
wherever the focus is, by its name; each announcement is the name at the
time of the event. Exit code 0 when all were heard as expected.
"""
import sys

import pyatspi
from gi.repository import GLib

# Seconds each step may take on a loaded machine.
FIND_SECONDS = 20
HEAR_SECONDS = 30


def fail(message):
    print(message, file=sys.stderr)
    sys.exit(1)


def application(pid):
    for app in pyatspi.Registry.getDesktop(0):
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except GLib.Error:
            continue  # an application that went away meanwhile
    return None


def wait_for(find, seconds):
    """The first value of find() that is not None, trying for up to `seconds`."""
    found = []
    loop = GLib.MainLoop()

    def attempt():
        value = find()
        if value is not None:
            found.append(value)
            loop.quit()
            return False
        return True

    if attempt():
        GLib.timeout_add(200, attempt)
        GLib.timeout_add_seconds(seconds, loop.quit)
        loop.run()
    return found[0] if found else None


def check_window(pid, caption):
    def shown():
        app = application(pid)
        return app if app is not None and app.childCount else None

    app = wait_for(shown, FIND_SECONDS)
    if app is None:
        fail("the program (pid %d) did not appear on the accessibility bus" % pid)
    windows = [app[i] for i in range(app.childCount)]
    told = ", ".join("%s %r" % (w.getRoleName(), w.name) for w in windows)
    if not any(w.getRole() == pyatspi.ROLE_FRAME and w.name == caption for w in windows):
        fail("no frame named %r among the program's windows: %s" % (caption, told))
    return app


def expectations(position, first, second):
    """Checks of the announcements in the order they come: each gives the
    fault it finds, or None."""
    clause = "自第 %d 位起不同" % position
    pair_opening = "一致：%s 与 %s。" % (first, second)

    def mismatch(text):
        if not text.startswith("不一致："):
            return "the mismatch was announced without its word first"
        if clause not in text:
            return "the mismatch was announced without “%s”" % clause
        return None

    def match(text):
        if not text.startswith("一致："):
            return "the match was announced without its word first"
        if "位起不同" in text:
            return "the match was announced with a differing digit"
        return None

    def pair(text):
        if not text.startswith(pair_opening):
            return "the pair's match was not announced as “%s”" % pair_opening
        if "位起不同" in text:
            return "the pair's match was announced with a differing digit"
        return None

    return [mismatch, match, pair]


def main():
    pid, caption, ready, position = int(sys.argv[1]), sys.argv[2], sys.argv[3], int(sys.argv[4])
    app = check_window(pid, caption)
    checks = expectations(position, sys.argv[5], sys.argv[6])
    heard = []
    faults = []

    def on_showing(event):
        try:
            if not event.detail1 or event.source.getRole() != pyatspi.ROLE_NOTIFICATION \
                    or event.source.getApplication() != app:
                return
            text = event.source.name
        except GLib.Error:
            return
        heard.append(text)
        fault = checks[len(heard) - 1](text)
        if fault:
            faults.append("%s: %r" % (fault, text))
        if fault or len(heard) == len(checks):
            pyatspi.Registry.stop()

    pyatspi.Registry.registerEventListener(on_showing, "object:state-changed:showing")
    # Orca listens for changed names too; only then does libatspi hear of
    # them, and drop the name it keeps of an object once it has read it.
    pyatspi.Registry.registerEventListener(lambda event: None,
                                           "object:property-change:accessible-name")
    open(ready, "w").close()
    GLib.timeout_add_seconds(HEAR_SECONDS, pyatspi.Registry.stop)
    pyatspi.Registry.start()
    if faults:
        fail(faults[0])
    if len(heard) < len(checks):
        fail("%d of %d verdicts were announced in %d seconds; heard: %r"
             % (len(heard), len(checks), HEAR_SECONDS, heard))
    for text in heard:
        print("announced: " + text)


if __name__ == "__main__":
    main()
