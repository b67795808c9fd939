#!/usr/bin/env bash
# Configures and builds the tree.
#   scripts/build.sh release   the program alone, optimised             (build/release)
#   scripts/build.sh test      sanitized, warnings as errors, with tests (build/test)
#   scripts/build.sh plain     -O2 with assertions, no sanitizers, tests
#                              and benchmarks                          (build/plain)
#   scripts/build.sh fuzz      the libFuzzer targets, clang, sanitized   (build/fuzz)
# ccache is used when it is installed (the test set-up installs it); paths
# are hashed relative to the tree, so another clone of it hits the cache too.
set -euo pipefail
mode=${1:-release}
top=$(cd "$(dirname "$0")/.." && pwd)
targets=()
case "$mode" in
  release) dir="$top/build/release"
           flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVANO_TESTS=OFF -DTOVANO_BENCH=OFF) ;;
  test)    dir="$top/build/test"
           flags=(-DCMAKE_BUILD_TYPE=Debug -DTOVANO_SANITIZE=ON -DTOVANO_WERROR=ON -DTOVANO_BENCH=OFF) ;;
  plain)   dir="$top/build/plain"
           # Release's -O2 without its NDEBUG: assertions stay on.  Warnings are
           # not errors here: g++ 12 warns falsely at -O2 inside the standard
           # library.  The benchmarks are built (never run) here, optimised.
           flags=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-O2 -DCMAKE_C_FLAGS_RELEASE=-O2
                  -DTOVANO_BENCH=ON) ;;
  fuzz)    dir="$top/build/fuzz"
           flags=(-DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14
                  -DTOVANO_SANITIZE=ON -DTOVANO_FUZZ=ON -DTOVANO_TESTS=OFF -DTOVANO_BENCH=OFF)
           targets=(--target tovano_fuzz_all) ;;
  *) echo "build.sh: unknown mode $mode" >&2; exit 2 ;;
esac
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$top"
  flags+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$top" -B "$dir" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$dir" -j "${TOVANO_JOBS:-$(nproc)}" "${targets[@]}"
