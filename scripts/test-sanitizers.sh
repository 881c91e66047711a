#!/usr/bin/env bash
# Builds Tarvil in Debug with AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer into
# build-sanitizers/ and runs every test there: engine, widget and end-to-end ones. Any report of
# any process fails the run, also one whose exit status a test does not look at.
#
# Clang's sanitizers, not GCC's: clang links one runtime for all three, so every report goes to
# the report folder below; with GCC's two runtimes, UBSan's reports ignore it and go to standard
# error only, where an end-to-end test does not look.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/install-deps.sh"
cd "$here/.."
root=$(pwd)
build="$root/build-sanitizers"

# The "sanitizers" preset of CMakePresets.json; the sanitizers' flags are CMakeLists.txt's (no
# report is recovered from: the first one ends the process).
cmake --preset sanitizers >/dev/null
cmake --build --preset sanitizers --parallel

# Every sanitized process writes its report to a file of its own here (report.PID), so a report
# is seen even where a test only looks at the exit status, or at none. The folder is open to all:
# tests that drop privileges run children as nobody.
reports="$build/sanitizer-reports"
rm -rf "$reports"
mkdir -p "$reports"
chmod 1777 "$reports"
common="halt_on_error=1:print_stacktrace=1:log_path=$reports/report"
export ASAN_OPTIONS="$common:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="$common"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan-suppressions.txt:print_suppressions=0"

status=0
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 900 || status=$?

if compgen -G "$reports/report.*" >/dev/null; then
  for report in "$reports"/report.*; do
    echo "==== $report" >&2
    cat "$report" >&2
  done
  echo "test-sanitizers: the sanitizers reported errors (above)" >&2
  exit 1
fi
exit "$status"
