#!/usr/bin/env bash
# Installs what the viewer needs and is missing, builds the viewer and tarvil-dump (without the
# tests and benchmarks, which scripts/test.sh builds), and starts the viewer, optionally on FILE.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/install-deps.sh" --viewer
"$here/build.sh" -DTARVIL_WITH_TESTS=OFF -DTARVIL_WITH_BENCH=OFF
if [ -x "$here/../build/tarvil" ]; then
  exec "$here/../build/tarvil" "$@"
fi
echo "Built build/tarvil-dump; usage: build/tarvil-dump FILE [-o OUT]"
