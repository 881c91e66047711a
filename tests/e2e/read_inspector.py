#!/usr/bin/python3
"""Reads the inspector's table of the running viewer through the accessibility tree (at-spi):
prints each row as "label<TAB>value[<TAB>big-endian value]", or with a label given, that row's
values alone. Exits 1 when no such table (or row) is found within the timeout."""
import sys
import time

import pyatspi


def find(node, test, depth=0):
    if node is None or depth > 40:
        return None
    try:
        if test(node):
            return node
        for i in range(node.childCount):
            found = find(node.getChildAtIndex(i), test, depth + 1)
            if found is not None:
                return found
    except Exception:  # a node that went away while it was read
        return None
    return None


def table_rows():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is None or app.name.lower() != "tarvil":
            continue
        table = find(app, lambda n: n.getRole() == pyatspi.ROLE_TABLE
                     and n.name == "Inspector values")
        if table is None:
            continue
        cells = table.queryTable()
        rows = []
        for r in range(cells.nRows):
            values = [cells.getAccessibleAt(r, c).name for c in range(cells.nColumns)]
            # A value that stands across both value columns is read once: the big-endian cell
            # under it is empty.
            if cells.getColumnExtentAt(r, 1) > 1 or values[2:] == [""]:
                values = values[:2]
            rows.append(values)
        return rows
    return None


def main():
    label = sys.argv[1] if len(sys.argv) > 1 else None
    deadline = time.time() + float(sys.argv[2] if len(sys.argv) > 2 else 10)
    while True:
        rows = table_rows()
        if rows:
            if label is None:
                for row in rows:
                    print("\t".join(row))
                return 0
            for row in rows:
                if row[0] == label:
                    print("\t".join(row[1:]))
                    return 0
        if time.time() > deadline:
            return 1
        time.sleep(0.1)


sys.exit(main())
