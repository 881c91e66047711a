#!/usr/bin/env bash
# Installs what is missing, builds Tarvil with its tests and benchmarks, and runs every test.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/install-deps.sh"
"$here/build.sh"
cd "$here/.."
ctest --test-dir build --output-on-failure --parallel "$(nproc)" --timeout 600
