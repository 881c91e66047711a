#!/usr/bin/env bash
# The static checks: the whole project built with GCC's strict warnings as errors into
# build-lint/, then clang-tidy with the repository's .clang-tidy on every source of the project
# (src/, tests/, bench/), any finding an error. Third-party and generated code are not checked.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/install-deps.sh"
cd "$here/.."
root=$(pwd)
build="$root/build-lint"

echo "== GCC, strict warnings as errors"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=g++ \
  -DTARVIL_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build "$build" --parallel

echo "== clang-tidy"
# The project's own sources as the build compiled them; the Windows sources are not built here.
mapfile -t sources < <(python3 - "$build/compile_commands.json" "$root" <<'PY'
import json, os, sys
commands, root = sys.argv[1], sys.argv[2]
for entry in json.load(open(commands)):
    path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
    relative = os.path.relpath(path, root)
    if relative.split(os.sep)[0] in ("src", "tests", "bench"):
        print(path)
PY
)
[ ${#sources[@]} -gt 0 ] || { echo "lint: no sources found in $build/compile_commands.json" >&2; exit 1; }
# -Wno-error: the compiler's own warnings are GCC's to judge (above); clang-tidy reports its checks.
log="$build/clang-tidy.log"
status=0
printf '%s\n' "${sources[@]}" | sort -u |
  xargs -P "$(nproc)" -n 1 clang-tidy -p "$build" --quiet --warnings-as-errors='*' \
    --extra-arg=-Wno-error >"$log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter' "$log" >&2 || true
  echo "lint: clang-tidy found problems (above)" >&2
  exit 1
fi
echo "lint: ${#sources[@]} sources clean"
