#!/usr/bin/env bash
# The static checks: the whole project built with GCC's strict warnings as errors into
# build-lint/, the includes held against the layering, every source as clang-format writes it,
# everything but the user interface built and tested without Qt (build-lint/no-qt/), then
# clang-tidy with the repository's .clang-tidy on every source of the project (src/, tests/,
# bench/; the fuzz targets from a clang configuration of their own, the Windows sources from
# mingw-w64's), any finding an error. Third-party and generated code are not checked.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/install-deps.sh"
cd "$here/.."
root=$(pwd)
build="$root/build-lint"

# Every build folder below is a preset of CMakePresets.json.
echo "== GCC, strict warnings as errors"
cmake --preset lint >/dev/null
cmake --build --preset lint --parallel
# The fuzz targets build with clang only; clang-tidy needs no more than their compile commands.
cmake --preset lint-fuzz >/dev/null
# So do the Windows sources, with mingw-w64's compile commands (scripts/test-windows.sh builds
# them with the strict warnings as errors).
cmake --preset lint-windows >/dev/null

echo "== layering"
# Every folder of src/ includes from itself and the folders below it alone, and only the folders
# the table names include Qt: the edges of src/layering.txt. Outside the platform layer, no
# source includes a header of its posix/ or win32/ folders.
python3 - "$root/src" <<'PY'
import os, re, sys
src = sys.argv[1]
below, qt = {}, set()
for line in open(os.path.join(src, "layering.txt"), encoding="utf-8"):
    line = line.split("#", 1)[0].strip()
    if not line:
        continue
    name, _, allowed = line.partition(":")
    name = name.strip()
    if name == "Qt":
        qt = set(allowed.split())
    else:
        below[name] = set(allowed.split())
found = sorted(d for d in os.listdir(src) if os.path.isdir(os.path.join(src, d)))
if found != sorted(below):
    sys.exit(f"lint: src/ has the folders {found}, src/layering.txt names {sorted(below)}")
include = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
bad = []
for folder, allowed in below.items():
    for parent, _, names in os.walk(os.path.join(src, folder)):
        for name in names:
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(parent, name)
            for number, line in enumerate(open(path, encoding="utf-8"), 1):
                m = include.match(line)
                if not m:
                    continue
                kind, target = m.groups()
                where = f"{os.path.relpath(path, os.path.dirname(src))}:{number}"
                if kind == '"' and "/" in target:
                    top = target.split("/")[0]
                    if top != folder and top not in allowed:
                        bad.append(f"{where}: {folder} includes {target}")
                    # A system's own sources stay behind the platform layer's public headers.
                    elif folder != "platform" and re.match(r"platform/(posix|win32)/", target):
                        bad.append(f"{where}: {folder} includes the private {target}")
                elif kind == "<" and re.match(r"Q[A-Za-z]|qt", target) and folder not in qt:
                    bad.append(f"{where}: {folder} includes Qt ({target})")
if bad:
    sys.exit("lint: includes against the layering (src/layering.txt):\n" + "\n".join(bad))
print("lint: the includes keep to the layering")
PY

echo "== formatting"
# Every C++ source of the project is as clang-format writes it with the repository's
# .clang-format; `git ls-files '*.cpp' '*.h' | xargs clang-format -i` fixes what this finds.
unformatted=()
while IFS= read -r f; do
  clang-format --style=file "$f" | cmp -s - "$f" || unformatted+=("$f")
done < <(git ls-files '*.cpp' '*.h')
if [ ${#unformatted[@]} -gt 0 ]; then
  printf 'lint: not as clang-format writes it: %s\n' "${unformatted[@]}" >&2
  exit 1
fi
echo "lint: every source is formatted"

echo "== without Qt"
# Everything but the user interface builds and passes its tests where no Qt is configured (no Qt
# header is then on the include path), the view's core among them.
cmake --preset no-qt >/dev/null
cmake --build --preset no-qt --parallel
ctest --test-dir "$build/no-qt" --parallel "$(nproc)" --timeout 600 >"$build/no-qt/ctest.log" 2>&1 || {
  cat "$build/no-qt/ctest.log" >&2
  echo "lint: the tests without Qt failed (above)" >&2
  exit 1
}
if grep -qi 'qt6' "$build/no-qt/CMakeCache.txt"; then
  echo "lint: the build without the user interface still looked for Qt" >&2
  exit 1
fi
tail -n 3 "$build/no-qt/ctest.log"

echo "== clang-tidy"
# Prints the project's own sources in the compile commands of build folder $1 under the folders
# $2 (comma-separated).
sources_of() {
  python3 - "$1/compile_commands.json" "$root" "$2" <<'PY'
import json, os, sys
commands, root, under = sys.argv[1], sys.argv[2], sys.argv[3].split(",")
found = set()
for entry in json.load(open(commands)):
    path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
    relative = os.path.relpath(path, root)
    if any(relative.startswith(folder + os.sep) for folder in under):
        found.add(path)
print("\n".join(sorted(found)))
PY
}
log="$build/clang-tidy.log"
: >"$log"
count=0
status=0
# -Wno-error: the compiler's own warnings are GCC's to judge (above); clang-tidy reports its checks.
# Further arguments go to clang-tidy.
tidy() {
  local database=$1 folders=$2 files
  shift 2
  files=$(sources_of "$database" "$folders")
  [ -n "$files" ] || { echo "lint: no sources of $folders in $database" >&2; exit 1; }
  count=$((count + $(printf '%s\n' "$files" | wc -l)))
  printf '%s\n' "$files" |
    xargs -P "$(nproc)" -n 1 clang-tidy -p "$database" --quiet --warnings-as-errors='*' \
      --extra-arg=-Wno-error "$@" >>"$log" 2>&1 || status=1
}
tidy "$build" src,bench,tests
tidy "$build/fuzz" tests/fuzz
# clang as the Windows compiler, with mingw-w64's C++ library (Debian's GCC folder is not the
# one clang looks for).
mingw=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
tidy "$build/windows" src/platform/win32,tests/win32 --extra-arg=--target=x86_64-w64-mingw32 \
  --extra-arg=-nostdinc++ --extra-arg=-isystem"$mingw/include/c++" \
  --extra-arg=-isystem"$mingw/include/c++/x86_64-w64-mingw32" \
  --extra-arg=-isystem"$mingw/include/c++/backward"
if [ "$status" -ne 0 ]; then
  grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter' "$log" >&2 || true
  echo "lint: clang-tidy found problems (above)" >&2
  exit 1
fi
echo "lint: $count sources clean"
