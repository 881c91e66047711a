#!/usr/bin/env python3
"""Fails when a text the user sees is not translated in every language's catalogue.

The viewer's windows: lupdate reads src/ui afresh, and each translations/tarvil_LANGUAGE.ts must
hold every text it finds, translated and finished, and nothing else. Every other message and
tarvil-dump's: scripts/update-messages.sh writes the template afresh, and each po/LANGUAGE.po
must hold every message of it, translated and not fuzzy, and nothing else. A translation keeps
the placeholders of its text (%1, %2, ...), and a menu's access key ("(&F)" as the CJK desktops
write it, or the "&" of a plain text); msgfmt --check accepts every .po. A literal of src/ui
written without tr() must be one of the few that are no words (NOT_WORDS).

Usage: check_catalogues.py SOURCE_DIR LUPDATE MSGFMT LANGUAGE...
"""

import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

PLACEHOLDER = re.compile(r"%(\d)")
# A literal the windows' code writes without translation.
UNTRANSLATED = re.compile(
    r'(?:QStringLiteral|QLatin1String|QLatin1StringView|QString::fromLatin1|QString::fromUtf8)'
    r'\(\s*"((?:[^"\\]|\\.)*)"')
# The literals of src/ui that are no words of the user's language, and so stay as they are.
NOT_WORDS = {
    "Tarvil",  # the product's name, and its start of every caption
    "Tarvil - ",
    "org.tarvil.Tarvil",  # the application's id
    "0F",  # the icon's drawing
    "DejaVu Sans Mono", "Noto Sans Mono CJK JP", "Noto Sans Mono CJK KR",
    "Noto Sans Mono CJK SC", "Noto Sans Mono CJK TC",  # font families
    "Noto Sans Mono CJK ",  # the start of a family, the region follows
    "text/plain",  # a MIME type
    "localhost",  # a file URL's host
    # objects' names, the program's and Qt's own
    "fontNotice", "readNotice", "characterSet", "InspectorDock1", "Place1", "Table1",
    "qt_msgbox_label",
    # the markup of the help window's table of keys, whose cells are translated
    '<table cellspacing=\\"2\\" cellpadding=\\"2\\">',
    "<tr><td><b>%1</b></td><td>%2</td></tr>", "</table>",
    "translations", "../share/tarvil/translations", "tarvil_", "qtbase_",  # catalogue files
}
ACCESS_KEY = re.compile(r"\(&(\w)\)")


def placeholders(text):
    return sorted(set(PLACEHOLDER.findall(text)))


def plain_access_key(text):
    """Whether a text marks an access key with a lone "&" (not "&&")."""
    return re.search(r"(?<!&)&(?!&)\w", text) is not None


def check_pair(where, source, translation, problems):
    if placeholders(source) != placeholders(translation):
        problems.append(f"{where}: the placeholders {placeholders(source)} became "
                        f"{placeholders(translation)}: {translation!r}")
    key = ACCESS_KEY.search(source)
    if key and f"(&{key.group(1)})" not in translation:
        problems.append(f"{where}: the access key (&{key.group(1)}) is lost: {translation!r}")
    elif not key and plain_access_key(source) and not plain_access_key(translation):
        problems.append(f"{where}: the access key is lost: {translation!r}")
    if source.endswith("\n") != translation.endswith("\n"):
        problems.append(f"{where}: the text and its translation end differently")


def read_ts(path):
    """{(context, source): (translation, kind)} of a .ts file."""
    messages = {}
    for context in ElementTree.parse(path).getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            translation = message.find("translation")
            messages[(name, message.findtext("source"))] = (
                translation.text or "", translation.get("type", ""))
    return messages


def check_untranslated(source_dir, problems):
    """A text of the windows written without tr() is in no catalogue: each literal with a letter
    must be one of NOT_WORDS."""
    folder = os.path.join(source_dir, "src", "ui")
    for name in sorted(os.listdir(folder)):
        if not name.endswith((".cpp", ".h")):
            continue
        with open(os.path.join(folder, name), encoding="utf-8") as source:
            for number, line in enumerate(source, 1):
                for literal in UNTRANSLATED.findall(line):
                    if re.search(r"[A-Za-z]", literal) and literal not in NOT_WORDS:
                        problems.append(f"src/ui/{name}:{number}: {literal!r} is shown without "
                                        "translation: write it as tr(), or add it to NOT_WORDS "
                                        "if it is no word of the user's")


def check_windows(source_dir, lupdate, languages, problems):
    with tempfile.TemporaryDirectory() as scratch:
        fresh = os.path.join(scratch, "fresh.ts")
        subprocess.run([lupdate, "-silent", "-locations", "none", "-I",
                        os.path.join(source_dir, "src"), os.path.join(source_dir, "src", "ui"),
                        "-ts", fresh], check=True)
        wanted = read_ts(fresh)
    if not wanted:
        problems.append("lupdate found no text in src/ui")
    for language in languages:
        path = os.path.join(source_dir, "translations", f"tarvil_{language}.ts")
        if not os.path.exists(path):
            problems.append(f"{path} is missing")
            continue
        have = read_ts(path)
        for key in sorted(wanted):
            where = f"{os.path.basename(path)}: {key[0]}: {key[1]!r}"
            if key not in have:
                problems.append(f"{where} is not in the catalogue")
                continue
            translation, kind = have[key]
            if kind in ("unfinished", "vanished", "obsolete") or not translation:
                problems.append(f"{where} is not translated ({kind or 'empty'})")
                continue
            check_pair(where, key[1], translation, problems)
        for key in sorted(set(have) - set(wanted)):
            problems.append(f"{os.path.basename(path)}: {key[0]}: {key[1]!r} is no longer in "
                            "the sources")


def unquote(lines):
    text = ""
    for line in lines:
        body = line.strip()[1:-1]
        # unicode_escape reads bytes as Latin-1: the UTF-8 goes through it byte for byte.
        text += body.encode("utf-8").decode("unicode_escape").encode("latin-1").decode("utf-8")
    return text


def read_po(path):
    """{msgid: (msgstr, fuzzy)} of a .po or .pot file, the header left out."""
    entries = {}
    with open(path, encoding="utf-8") as po:
        blocks = po.read().split("\n\n")
    for block in blocks:
        lines = [line for line in block.strip().split("\n") if line]
        if any(line.startswith("#~") for line in lines):
            entries[("obsolete", block)] = ("", False)
            continue
        fuzzy = any(line.startswith("#,") and "fuzzy" in line for line in lines)
        field, parts = None, {"msgid": [], "msgstr": []}
        for line in lines:
            if line.startswith("#"):
                continue
            match = re.match(r"(msgid|msgstr) (\".*\")$", line)
            if match:
                field = match.group(1)
                parts[field].append(match.group(2))
            elif line.startswith('"') and field:
                parts[field].append(line)
        msgid = unquote(parts["msgid"])
        if msgid:
            entries[msgid] = (unquote(parts["msgstr"]), fuzzy)
    return entries


def check_messages(source_dir, msgfmt, languages, problems):
    with tempfile.TemporaryDirectory() as scratch:
        template = os.path.join(scratch, "tarvil.pot")
        subprocess.run([os.path.join(source_dir, "scripts", "update-messages.sh"), "--pot-only",
                        template], check=True)
        wanted = read_po(template)
    if not wanted:
        problems.append("xgettext found no message outside src/ui")
    for language in languages:
        path = os.path.join(source_dir, "po", f"{language}.po")
        if not os.path.exists(path):
            problems.append(f"{path} is missing")
            continue
        checked = subprocess.run([msgfmt, "--check", "--output-file=/dev/null", path],
                                 capture_output=True, text=True)
        if checked.returncode != 0:
            problems.append(f"msgfmt --check refuses {path}:\n{checked.stderr}")
        have = read_po(path)
        for msgid in sorted(wanted):
            where = f"{os.path.basename(path)}: {msgid!r}"
            if msgid not in have:
                problems.append(f"{where} is not in the catalogue")
                continue
            translation, fuzzy = have[msgid]
            if fuzzy or not translation:
                problems.append(f"{where} is not translated ({'fuzzy' if fuzzy else 'empty'})")
                continue
            check_pair(where, msgid, translation, problems)
        for msgid in sorted(set(have) - set(wanted), key=str):
            problems.append(f"{os.path.basename(path)}: {msgid!r} is no longer in the sources")


def main():
    source_dir, lupdate, msgfmt, *languages = sys.argv[1:]
    problems = []
    check_untranslated(source_dir, problems)
    check_windows(source_dir, lupdate, languages, problems)
    check_messages(source_dir, msgfmt, languages, problems)
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} problems: bring the catalogues up to date (the targets "
              "tarvil_ui_lupdate and tarvil_update_messages) and translate what they mark")
        return 1
    print(f"every text is translated in {', '.join(languages)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
