#!/usr/bin/env bash
# Runs every GoogleTest program of a build whole, in one process, with its
# tests in a random order, so that a test which leans on what an earlier one
# left behind shows.  Each program's seed is printed; rerun one order with
#   <program> --gtest_shuffle --gtest_random_seed=<seed>
# from the folder and with the environment ctest gives it.
#   scripts/shuffled.sh <build folder>
set -euo pipefail
build=${1:?usage: shuffled.sh <build folder>}
# Most programs spend more than half their time waiting (on the X server,
# on the program they run, on a server's timeout), so twice as many run at
# once as there are cores.
jobs=$((2 * ${TOVANO_JOBS:-$(nproc)}))
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

# One line per program: its path, working folder and environment, as ctest
# would run it (every test of a program shares them).  The programs that
# take more than a few seconds come first, longest first (as measured four
# at a time on 2 cores of a fresh machine: transfer_test 8 minutes,
# store_test 4.5, program_test 4, e2e_every_window_test 3), so that the last
# to finish is a short one.  A program missing here that drives the whole
# program (e2e_*) starts right after them, any other after all of these.
ctest --test-dir "$build" --show-only=json-v1 | /usr/bin/python3 -c '
import json, os, sys
long = ["transfer_test", "store_test", "program_test", "e2e_every_window_test", "quit_signals_test",
        "folder_windows_test", "settings_dialogs_test", "tool_windows_test", "send_memory_test",
        "compose_windows_test", "e2e_fields_test", "read_windows_test", "shell_test", "alert_memory_test",
        "e2e_test", "views_test", "e2e_english_test", "compose_signature_send_test", "store_jobs_test",
        "receive_memory_test", "mailbox_windows_test", "e2e_japanese_signs_test", "foundation_test",
        "platform_text_engine_test", "remote_windows_test"]
seen = set()
lines = []
for t in json.load(sys.stdin)["tests"]:
    cmd = t.get("command") or []
    if not cmd or cmd[0] in seen:
        continue
    seen.add(cmd[0])
    props = {p["name"]: p["value"] for p in t.get("properties", [])}
    env = props.get("ENVIRONMENT", [])
    name = os.path.basename(cmd[0])
    if name in long:
        rank = long.index(name)
    else:
        rank = len(long) + (0 if name.startswith("e2e_") else 1)
    lines.append((rank, "\t".join([cmd[0], props.get("WORKING_DIRECTORY", ".")] + env)))
for _, line in sorted(lines, key=lambda x: x[0]):
    print(line)
' >"$logs/programs"

run_one() {
  local line=$1 logs=$2
  IFS=$'\t' read -r -a f <<<"$line"
  local program=${f[0]} dir=${f[1]}
  local env=("${f[@]:2}")
  local name seed
  name=$(basename "$program")
  seed=$((RANDOM % 99999 + 1))
  # A whole program takes up to 4 minutes on 8 quiet cores, and four times
  # that on 2 busy ones; past half an hour it is taken to hang.
  local status=0
  (cd "$dir" && env "${env[@]}" timeout 1800 "$program" --gtest_shuffle --gtest_random_seed="$seed" \
     --gtest_brief=1) >"$logs/$name.log" 2>&1 || status=$?
  if [ "$status" -eq 0 ]; then
    echo "shuffled: $name seed $seed passed"
  else
    [ "$status" -ne 124 ] || echo "shuffled: $name did not end within 30 minutes" >>"$logs/$name.log"
    echo "shuffled: $name seed $seed FAILED"
    touch "$logs/$name.failed"
  fi
}
export -f run_one

tr '\n' '\0' <"$logs/programs" | xargs -0 -P "$jobs" -I{} bash -c 'run_one "$1" "$2"' _ {} "$logs"

total=$(wc -l <"$logs/programs")
failed=0
for f in "$logs"/*.failed; do
  [ -e "$f" ] || continue
  failed=$((failed + 1))
  name=$(basename "$f" .failed)
  echo "---- $name"
  tail -n 60 "$logs/$name.log"
done
echo "shuffled: $((total - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
