#!/usr/bin/env bash
# Runs every fuzz target of build/fuzz for a short while on its seed corpus
# (fuzz/corpus/<target>) and fails when one crashes, leaks, hangs or runs out
# of memory.  New inputs go to a scratch folder; the corpus in the tree is
# only read.  What a failing target found is kept in build/fuzz/artifacts.
#   scripts/fuzz.sh [seconds per target, default 15]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-15}
bin="$top/build/fuzz/fuzz"
artifacts="$top/build/fuzz/artifacts"
jobs=${TOVANO_JOBS:-$(nproc)}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$artifacts"
if [ -z "${ASAN_SYMBOLIZER_PATH:-}" ] && [ -x /usr/lib/llvm-14/bin/llvm-symbolizer ]; then
  export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer
fi

targets=()
for src in "$top"/fuzz/*_fuzz.cpp; do
  targets+=("$(basename "$src" .cpp)")
done

run_one() {
  local name=$1 top=$2 bin=$3 artifacts=$4 scratch=$5 seconds=$6
  local seeds=()
  [ -d "$top/fuzz/corpus/$name" ] && seeds=("$top/fuzz/corpus/$name")
  mkdir -p "$scratch/$name"
  if [ ! -x "$bin/$name" ]; then
    echo "fuzz: $name was not built"
    touch "$scratch/$name.failed"
    return
  fi
  # -timeout: one input that runs this long counts as a hang.
  if (cd "$scratch/$name" && "$bin/$name" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$artifacts/$name-" "$scratch/$name" "${seeds[@]}") \
        >"$scratch/$name.log" 2>&1; then
    echo "fuzz: $name $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$scratch/$name.log" |
      grep -o '[0-9]*$') runs, no crash"
  else
    echo "fuzz: $name FAILED"
    touch "$scratch/$name.failed"
  fi
}
export -f run_one

printf '%s\0' "${targets[@]}" |
  xargs -0 -P "$jobs" -I{} bash -c 'run_one "$@"' _ {} "$top" "$bin" "$artifacts" "$scratch" "$seconds"

failed=0
for name in "${targets[@]}"; do
  [ -e "$scratch/$name.failed" ] || continue
  failed=$((failed + 1))
  echo "---- $name"
  tail -n 60 "$scratch/$name.log"
done
echo "fuzz: $((${#targets[@]} - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
