#!/usr/bin/env bash
# Makes po/tarvil.pot from the messages of every layer below the user interface and of
# tarvil-dump (the literals passed to Translate and MessageId; not the Windows sources, whose
# build ships no catalogue), and merges it into each
# language's .po; a new or changed message comes out marked fuzzy or untranslated, which
# tests/catalogues/check_catalogues.py then reports until it is translated.
# With --pot-only FILE: only writes the template to FILE (the catalogue test's use).
set -euo pipefail
cd "$(dirname "$0")/.."
pot=po/tarvil.pot
[ "${1:-}" = --pot-only ] && pot=$2
mapfile -t sources < <(git ls-files 'src/*.cpp' 'src/*.h' 'src/*.inc' | grep -v -e '^src/ui/' -e '^src/platform/win32/' | sort)
xgettext --language=C++ --from-code=UTF-8 --keyword= --keyword=Translate --keyword=MessageId \
  --package-name=Tarvil --msgid-bugs-address=https://tarvil.example --no-location \
  --sort-output --output="$pot" "${sources[@]}"
# The template's header carries no date, so it changes only when a message does.
sed -i '/^"POT-Creation-Date:/d' "$pot"
[ "${1:-}" = --pot-only ] && exit 0
for po in po/*.po; do
  msgmerge --quiet --update --backup=none --no-location --sort-output "$po" "$pot"
done
