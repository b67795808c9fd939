#!/usr/bin/env bash
# Configures and builds the tree.
#   scripts/build.sh release   the program, optimised         (build/release)
#   scripts/build.sh test      sanitized, warnings as errors   (build/test)
set -euo pipefail
mode=${1:-release}
top=$(cd "$(dirname "$0")/.." && pwd)
case "$mode" in
  release) dir="$top/build/release"
           flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  test)    dir="$top/build/test"
           flags=(-DCMAKE_BUILD_TYPE=Debug -DTOVANO_SANITIZE=ON -DTOVANO_WERROR=ON) ;;
  *) echo "build.sh: unknown mode $mode" >&2; exit 2 ;;
esac
cmake -S "$top" -B "$dir" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$dir" -j "$(nproc)"
