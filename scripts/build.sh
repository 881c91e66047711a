#!/usr/bin/env bash
# Configures and builds Tarvil into build/ (binaries: build/tarvil, build/tarvil-dump), with its
# tests and benchmarks unless the arguments (CMake options, which come last) say otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" \
  -DTARVIL_WITH_TESTS=ON -DTARVIL_WITH_BENCH=ON "$@" >/dev/null
cmake --build build --parallel
