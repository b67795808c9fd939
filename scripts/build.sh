#!/usr/bin/env bash
# Configures and builds the tree.
#   scripts/build.sh release   the program alone, optimised             (build/release)
#   scripts/build.sh test      sanitized, warnings as errors, with tests
#                              and benchmarks (built, never run)        (build/test)
#   scripts/build.sh plain     -O2 with assertions, no sanitizers, tests
#                              and benchmarks                          (build/plain)
#   scripts/build.sh fuzz      the libFuzzer targets, clang, sanitized   (build/fuzz)
#   scripts/build.sh <mode> <target>...   only the targets named, e.g.
#                              scripts/build.sh plain tovano (the program)
# Compiles go through ccache (both set-ups install it); paths are hashed
# relative to the tree, so another clone of it hits the cache too.  A build
# folder keeps the launcher it was configured with: a launcher that changed
# would make CMake compile the whole folder again.
set -euo pipefail
mode=${1:-release}
shift || true
top=$(cd "$(dirname "$0")/.." && pwd)
targets=()
case "$mode" in
  release) dir="$top/build/release"
           flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVANO_TESTS=OFF -DTOVANO_BENCH=OFF) ;;
  test)    dir="$top/build/test"
           flags=(-DCMAKE_BUILD_TYPE=Debug -DTOVANO_SANITIZE=ON -DTOVANO_WERROR=ON -DTOVANO_BENCH=ON) ;;
  plain)   dir="$top/build/plain"
           # Release's -O2 without its NDEBUG: assertions stay on.  Warnings are
           # not errors here: g++ 12 warns falsely at -O2 inside the standard
           # library.  The benchmarks are built (never run) here, optimised.
           flags=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-O2 -DCMAKE_C_FLAGS_RELEASE=-O2
                  -DTOVANO_BENCH=ON) ;;
  fuzz)    dir="$top/build/fuzz"
           flags=(-DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14
                  -DTOVANO_SANITIZE=ON -DTOVANO_WERROR=ON -DTOVANO_FUZZ=ON -DTOVANO_TESTS=OFF -DTOVANO_BENCH=OFF)
           targets=(--target tovano_fuzz_all) ;;
  *) echo "build.sh: unknown mode $mode" >&2; exit 2 ;;
esac
launcher=
if [ -f "$dir/CMakeCache.txt" ]; then
  launcher=$(sed -n 's/^CMAKE_CXX_COMPILER_LAUNCHER:[A-Z]*=//p' "$dir/CMakeCache.txt")
  # A launcher that is gone (ccache removed) cannot be kept.
  [ -z "$launcher" ] || command -v "$launcher" >/dev/null || launcher=
elif command -v ccache >/dev/null; then
  launcher=ccache
fi
if [ "$launcher" = ccache ]; then
  export CCACHE_BASEDIR="$top"
  # The tests' precompiled header (cmake/tovano.cmake) is cached only with
  # these two; what the configuration already allows is kept.
  sloppy=${CCACHE_SLOPPINESS:-$(ccache -k sloppiness 2>/dev/null || true)}
  export CCACHE_SLOPPINESS="${sloppy:+$sloppy,}pch_defines,time_macros"
fi
flags+=(-DCMAKE_CXX_COMPILER_LAUNCHER="$launcher" -DCMAKE_C_COMPILER_LAUNCHER="$launcher")
cmake -S "$top" -B "$dir" -G Ninja "${flags[@]}" >/dev/null
[ $# -eq 0 ] || targets=(--target "$@")
cmake --build "$dir" -j "${TOVANO_JOBS:-$(nproc)}" "${targets[@]}"
