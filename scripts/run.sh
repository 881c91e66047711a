#!/usr/bin/env bash
# Installs what is missing, builds Tarvil and starts the viewer, optionally on FILE.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/install-deps.sh"
"$here/build.sh"
if [ -x "$here/../build/tarvil" ]; then
  exec "$here/../build/tarvil" "$@"
fi
echo "Built build/tarvil-dump; usage: build/tarvil-dump FILE [-o OUT]"
