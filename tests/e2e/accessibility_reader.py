"""Reads the viewer's listing through the accessibility tree, as a screen reader does.

Run with the system's Python 3 (python3-pyatspi), on the session bus where the viewer runs:

    accessibility_reader.py LISTED_PATH EXPECTED_ROWS_FILE

It finds the application "Tarvil", the text named "Listing - LISTED_PATH", reads its rows by
offset (a row and its line end by the line boundary, a character by the character boundary),
moves the caret and makes a selection with the keyboard (xdotool), and checks the caret's offset
and the selection that the tree reports, and the events that announced them. The expected rows
are the listing's rows in UTF-8, one a line, as the character column shows them. Exits 1 with
the reason on the first difference.
"""

import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

ROLE_TEXT = pyatspi.ROLE_TEXT


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def pump(seconds):
    """Lets the events of the next `seconds` arrive."""
    context = GLib.MainContext.default()
    end = time.time() + seconds
    while time.time() < end:
        while context.iteration(False):
            pass
        time.sleep(0.02)


def wait_for(what, check, timeout=20):
    end = time.time() + timeout
    while time.time() < end:
        value = check()
        if value:
            return value
        pump(0.1)
    fail("waited in vain for " + what)


def find_application(name):
    def look():
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == name:
                return app
        return None
    return wait_for("the application " + name, look)


def find_listing(app, name):
    def look():
        found = pyatspi.findDescendant(
            app, lambda node: node is not None and node.getRole() == ROLE_TEXT
            and node.name == name)
        if found is not None and found.queryText().characterCount > 0:
            return found
        return None
    return wait_for("a text named '" + name + "' with rows in it", look)


def main():
    listed, rows_file = sys.argv[1], sys.argv[2]
    with open(rows_file, encoding="utf-8") as f:
        rows = f.read().split("\n")
    if rows and rows[-1] == "":
        rows.pop()

    app = find_application("Tarvil")
    listing = find_listing(app, "Listing - " + listed)
    states = listing.getState()
    if not states.contains(pyatspi.STATE_READ_ONLY):
        fail("the listing is not read-only")
    if not states.contains(pyatspi.STATE_FOCUSED):
        fail("the listing does not have the focus")
    text = listing.queryText()

    # Each row by its offset: a row is its cells and CR LF, a double-byte character's second cell
    # an unspoken U+200B.
    spoken = [row.replace("\u200b", "") for row in rows]
    offset = 0
    for index, row in enumerate(rows):
        got, start, end = text.getTextAtOffset(offset + 3, pyatspi.TEXT_BOUNDARY_LINE_START)
        if (start, end) != (offset, offset + len(row) + 2):
            fail(f"row {index} stands at {start}..{end}, not {offset}..{offset + len(row) + 2}")
        if got.replace("\u200b", "") != spoken[index] + "\r\n":
            fail(f"row {index} reads {got!r}, not {spoken[index]!r}")
        offset = end
    if text.characterCount != offset:
        fail(f"the listing has {text.characterCount} characters, not {offset}")
    print("rows read:", len(rows))

    # A double-byte character is one character over its two cells.
    pair = rows[0].find("\u200b")
    if pair > 0:
        got, start, end = text.getTextAtOffset(pair, pyatspi.TEXT_BOUNDARY_CHAR)
        if (start, end) != (pair - 1, pair + 1) or got[0] != rows[0][pair - 1]:
            fail(f"the pair at {pair - 1} reads {got!r} at {start}..{end}")
        print("pair read:", got[0])

    # The caret and its events.
    events = []
    pyatspi.Registry.registerEventListener(events.append, "object:text-caret-moved",
                                           "object:text-selection-changed")
    if text.caretOffset != 0:
        fail(f"the caret starts at {text.caretOffset}")
    subprocess.run(["xdotool", "key", "--delay", "60", "Down", "Right", "Right", "Right"],
                   check=True)
    second = len(rows[0]) + 2
    wait_for("the caret at the 4th cell of row 1", lambda: text.caretOffset == second + 3)
    wait_for("the caret's event", lambda: any(
        e.type == "object:text-caret-moved" and e.detail1 == second + 3 for e in events))
    print("caret:", text.caretOffset)

    # A selection to the row's end, and its event.
    subprocess.run(["xdotool", "key", "shift+End"], check=True)
    wait_for("a selection", lambda: text.getNSelections() == 1)
    start, end = text.getSelection(0)
    if (start, end) != (second + 3, second + len(rows[1])):
        fail(f"the selection is {start}..{end}, not {second + 3}..{second + len(rows[1])}")
    selected = text.getText(start, end)
    if selected != rows[1][3:]:
        fail(f"the selection reads {selected!r}, not {rows[1][3:]!r}")
    wait_for("the selection's event",
             lambda: any(e.type == "object:text-selection-changed" for e in events))
    print("selection:", start, end, selected.replace("\u200b", ""))

    # A screen reader can move the caret itself.
    if not text.setCaretOffset(5):
        fail("the caret could not be set")
    wait_for("the caret set at 5", lambda: text.caretOffset == 5 and text.getNSelections() == 0)
    print("caret set:", text.caretOffset)


if __name__ == "__main__":
    main()
