#!/usr/bin/env bash
# Installs what is missing, then builds and runs every check:
#   layers     the layer check (scripts/layer_check.py): no include of a
#              higher layer's header, no link cycle, no upward link; then
#              its own test, which plants each fault in a copy of the tree;
#              and the glossary check (scripts/glossary_check.py): every
#              name docs/glossary.md gives is the code's, every syllable the
#              code's names use has its row; then its own test; the test
#              of this script's interrupts; and the test of the order in
#              which scripts/shuffled.sh starts the test programs
#   sanitized  AddressSanitizer and UndefinedBehaviorSanitizer build (warnings
#              are errors, the benchmarks compiled too); each test program
#              run whole, its tests in a random order (the seed is printed),
#              so that a test leaning on what another left behind shows
#                                                             (build/test)
#   fuzz       every fuzz target built with clang and run briefly on its
#              seed corpus                                    (build/fuzz)
#              (after the sanitized step, its build runs beside the
#              sanitized tests, at the lowest priority)
# Not in the default run, for finding which test fails on its own:
#   isolated   the sanitized build, every test alone under ctest
#   plain      -O2 with assertions, no sanitizers (build/plain), every test
#              alone under ctest
#   shuffled   the plain build, each test program whole in a random order
# No test is retried unless it carries its own ctest retry property.
#   scripts/test.sh              layers, sanitized, fuzz, in that order
#   scripts/test.sh plain fuzz   only those named
# Each step named runs even when an earlier one failed; a step fails at its
# first failing command (its build included).  At the end one line a step
# says whether it passed and how long it took, and the exit status is 1
# when any step failed.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
steps=("$@")
[ ${#steps[@]} -gt 0 ] || steps=(layers sanitized fuzz)
for s in "${steps[@]}"; do
  case "$s" in
    layers | sanitized | isolated | plain | shuffled | fuzz) ;;
    *) echo "test.sh: unknown step $s (layers, sanitized, isolated, plain, shuffled, fuzz)" >&2; exit 2 ;;
  esac
done

"$top/scripts/install-deps.sh" test || { echo "test.sh: installing what the tests need failed" >&2; exit 1; }
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
jobs=${TOVANO_JOBS:-$(nproc)}
# Every step's temporary files go into a folder of the run's own, removed
# when the run ends however it ends: a step killed mid-way (a test's copy
# of the tree, a program's scratch folder) leaves nothing behind.
run_tmp=$(mktemp -d "${TMPDIR:-/tmp}/test.sh-XXXXXX") || { echo "test.sh: no temporary folder" >&2; exit 1; }
# Open to others as /tmp is: the tests' servers drop to their own users
# (Dovecot's) and some starts run as nobody, and each must reach its files.
chmod 755 "$run_tmp"
export TMPDIR=$run_tmp
trap 'rm -rf "$run_tmp"' EXIT
# An interrupt ends the whole run, not only the step it fell in.  The step
# runs as a job of its own (a process group) that the script waits for:
# a signal to the script alone (SIGTERM from a CI runner or kill) is taken
# at once, not when the step is over, and the trap ends the step's whole
# group; Ctrl-C, which reaches only the terminal's group, goes the same way.
# The group has 5 seconds to end on SIGTERM before SIGKILL, so that nothing
# still writes into the temporary folder as it is removed.
step_pid=
ahead_pid=
# Whether a process of group $1 still runs (one that ended but that no one
# has reaped yet does not count: where pid 1 reaps slowly it lingers).
group_running() {
  local f line state pgrp
  for f in /proc/[0-9]*/stat; do
    { read -r line <"$f"; } 2>/dev/null || continue
    read -r state _ pgrp _ <<<"${line##*) }"
    [ "$pgrp" != "$1" ] || [ "$state" = Z ] || return 0
  done
  return 1
}
# Ends job $1's whole group: SIGTERM, then SIGKILL for what still runs.
end_group() {
  kill -TERM -- "-$1" 2>/dev/null
  wait "$1" 2>/dev/null
  local tries=0
  while group_running "$1" && [ "$tries" -lt 50 ]; do
    sleep 0.1
    tries=$((tries + 1))
  done
  kill -KILL -- "-$1" 2>/dev/null
}
interrupted() {
  echo "test.sh: interrupted" >&2
  [ -z "$step_pid" ] || end_group "$step_pid"
  [ -z "$ahead_pid" ] || end_group "$ahead_pid"
  exit 130
}
trap interrupted INT TERM

# The commands of one step; run in a subshell with -e, so the step ends at
# its first failing command.
step() {
  case "$1" in
    layers)
      /usr/bin/python3 "$top/scripts/layer_check.py"
      /usr/bin/python3 "$top/tests/scripts/layer_check_test.py"
      /usr/bin/python3 "$top/scripts/glossary_check.py"
      /usr/bin/python3 "$top/tests/scripts/glossary_check_test.py"
      /usr/bin/python3 "$top/tests/scripts/test_script_test.py"
      /usr/bin/python3 "$top/tests/scripts/shuffled_test.py" ;;
    sanitized)
      "$top/scripts/build.sh" test
      touch "$run_tmp/sanitized-built"
      "$top/scripts/shuffled.sh" "$top/build/test" ;;
    isolated)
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
      "$top/scripts/fuzz.sh" 5 ;;
  esac
}

# The sanitized tests leave the processor idle much of the time (they wait
# on X servers, on the program, on servers), and the fuzz build has only to
# compile: in a run with both steps, the fuzz build starts once the
# sanitized build is done, beside the tests, at the lowest priority, so
# that it takes only what they leave.  Its output is not shown: the fuzz
# step waits for it, then runs its own build, which finishes what is left
# and tells what failed.
fuzz_after=
seen_sanitized=
for s in "${steps[@]}"; do
  [ "$s" != sanitized ] || seen_sanitized=1
  [ "$s" != fuzz ] || [ -z "$seen_sanitized" ] || fuzz_after=1
done
build_fuzz_ahead() {
  local sanitized=$1
  set -m
  (
    while [ ! -e "$run_tmp/sanitized-built" ] && kill -0 "$sanitized" 2>/dev/null; do sleep 1; done
    [ -e "$run_tmp/sanitized-built" ] || exit 0
    exec nice -n 19 "$top/scripts/build.sh" fuzz
  ) </dev/null >/dev/null 2>&1 &
  ahead_pid=$!
  set +m
}

summary=()
failed=0
for s in "${steps[@]}"; do
  echo "==== test.sh: $s"
  start=$SECONDS
  if [ "$s" = fuzz ] && [ -n "$ahead_pid" ]; then
    wait "$ahead_pid"
    ahead_pid=
  fi
  set -m
  (set -e; step "$s") </dev/null &
  step_pid=$!
  set +m
  [ "$s" != sanitized ] || [ -z "$fuzz_after" ] || [ -n "$ahead_pid" ] || build_fuzz_ahead "$step_pid"
  wait "$step_pid"
  status=$?
  step_pid=
  took=$((SECONDS - start))
  if [ "$status" -eq 0 ]; then
    result=passed
  else
    result="FAILED (exit $status)"
    failed=$((failed + 1))
  fi
  summary+=("$(printf '%-10s %-18s %3dm %02ds' "$s" "$result" $((took / 60)) $((took % 60)))")
  echo "==== test.sh: $s $result"
done

echo "==== test.sh: summary"
printf '%s\n' "${summary[@]}"
if [ "$failed" -gt 0 ]; then
  echo "test.sh: $failed of ${#steps[@]} steps failed"
  exit 1
fi
echo "test.sh: all ${#steps[@]} steps passed"
