#!/usr/bin/env bash
# Builds the fuzz targets (libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer, clang)
# into build-fuzz/ and runs each for SECONDS (default 60; 0 runs the corpus only), starting from
# its checked-in corpus in tests/fuzz/corpus/TARGET/. A crash, a report or a broken property
# fails the run; the input that caused it is kept in build-fuzz/findings/. New inputs the fuzzer
# finds go to build-fuzz/corpus/TARGET/, never into the checked-in corpus.
#
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
seconds=${1:-60}
case "$seconds" in
  '' | *[!0-9]*) echo "usage: scripts/fuzz.sh [SECONDS]" >&2; exit 2 ;;
esac
here="$(cd "$(dirname "$0")" && pwd)"
"$here/install-deps.sh"
cd "$here/.."
root=$(pwd)
build="$root/build-fuzz"

# The "fuzz" preset of CMakePresets.json; the sanitizers' flags are CMakeLists.txt's.
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --parallel --target fuzz_row_formatter fuzz_window_settings fuzz_exec_quoting \
  fuzz_listing_search

export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
mkdir -p "$build/findings"

failed=()
for target in row_formatter window_settings exec_quoting listing_search; do
  options=(-timeout=10 -rss_limit_mb=2048 -print_final_stats=1
           -artifact_prefix="$build/findings/$target-")
  if [ "$seconds" -eq 0 ]; then
    options+=(-runs=0)  # only the corpus, once (libFuzzer reads a time of 0 as no limit)
  else
    options+=(-max_total_time="$seconds")
  fi
  case "$target" in
    row_formatter | listing_search) options+=(-max_len=20000) ;;  # several 4096-byte blocks
    window_settings) options+=(-dict="$root/tests/fuzz/window_settings.dict") ;;
  esac
  work="$build/corpus/$target"
  mkdir -p "$work"
  echo "== fuzz_$target, ${seconds} s"
  if ! "$build/fuzz_$target" "${options[@]}" "$work" "$root/tests/fuzz/corpus/$target" \
      >"$build/fuzz_$target.log" 2>&1; then
    tail -n 60 "$build/fuzz_$target.log" >&2
    failed+=("$target")
    continue
  fi
  grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' "$build/fuzz_$target.log" || true
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: failed: ${failed[*]} (inputs in $build/findings/)" >&2
  exit 1
fi
echo "fuzz: no finding"
