#!/usr/bin/env bash
# Configures and builds Tarvil into build/ (binaries: build/tarvil, build/tarvil-dump), with its
# tests and benchmarks unless the arguments (CMake options, which come last) say otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
# The "release" preset of CMakePresets.json (tests and benchmarks on); BUILD_TYPE and the
# arguments override it.
cmake --preset release -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" "$@" >/dev/null
cmake --build --preset release --parallel
