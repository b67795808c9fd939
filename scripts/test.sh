#!/usr/bin/env bash
# Installs what is missing, then builds and runs every check:
#   layers     the layer check (scripts/layer_check.py): no include of a
#              higher layer's header, no link cycle, no upward link; then
#              its own test, which plants each fault in a copy of the tree
#   sanitized  AddressSanitizer and UndefinedBehaviorSanitizer build (warnings
#              are errors), every test under ctest          (build/test)
#   plain      -O2 with assertions, no sanitizers, every test (build/plain)
#   shuffled   each test program of the plain build run whole, its tests in
#              a random order (the seed is printed)
#   fuzz       every fuzz target built with clang and run briefly on its
#              seed corpus                                    (build/fuzz)
# No test is retried unless it carries its own ctest retry property.
#   scripts/test.sh              all five, in that order
#   scripts/test.sh plain fuzz   only those named
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
steps=("$@")
[ ${#steps[@]} -gt 0 ] || steps=(layers sanitized plain shuffled fuzz)
for s in "${steps[@]}"; do
  case "$s" in
    layers | sanitized | plain | shuffled | fuzz) ;;
    *) echo "test.sh: unknown step $s (layers, sanitized, plain, shuffled, fuzz)" >&2; exit 2 ;;
  esac
done

"$top/scripts/install-deps.sh" test
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
jobs=${TOVANO_JOBS:-$(nproc)}

for s in "${steps[@]}"; do
  echo "==== test.sh: $s"
  case "$s" in
    layers)
      python3 "$top/scripts/layer_check.py"
      python3 "$top/tests/scripts/layer_check_test.py" ;;
    sanitized)
      "$top/scripts/build.sh" test
      ctest --test-dir "$top/build/test" --output-on-failure -j "$jobs" --timeout 300 ;;
    plain)
      "$top/scripts/build.sh" plain
      ctest --test-dir "$top/build/plain" --output-on-failure -j "$jobs" --timeout 300 ;;
    shuffled)
      "$top/scripts/build.sh" plain
      "$top/scripts/shuffled.sh" "$top/build/plain" ;;
    fuzz)
      "$top/scripts/build.sh" fuzz
      "$top/scripts/fuzz.sh" 15 ;;
  esac
done
