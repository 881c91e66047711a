#!/usr/bin/env bash
# Configures and builds Tarvil into build/ (binaries: build/tarvil, build/tarvil-dump).
set -euo pipefail
cd "$(dirname "$0")/.."
# The "release" preset of CMakePresets.json; BUILD_TYPE and further arguments override it.
cmake --preset release -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" "$@" >/dev/null
cmake --build --preset release --parallel
