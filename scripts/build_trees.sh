#!/usr/bin/env bash
# Configures and builds the trees that scripts/test.sh tests, as it configures
# them, one after the other:
#   build_trees.sh [--status DIR] TREE...
#     linux      out/linux: the library, the tools, the tests, the benchmarks
#     asan       out/linux-asan: AddressSanitizer and UndefinedBehaviorSanitizer
#                (built with Clang)
#     tsan       out/linux-tsan: ThreadSanitizer
#     fuzz       out/fuzz: the fuzz targets (scripts/fuzz.sh -b)
#     windows    out/windows: the 32-bit DLL and its tests, with the Wine prefix;
#                the tests under Wine use the simulators of out/linux when it is
#                built (build linux first), else the tree builds its own
#     windows64  out/windows64: the x64 DLL, its kit and the tests that differ by
#                bitness (ctest -L bitness; KESTRUNE_WINDOWS64_ALL=1 builds
#                all its tests), with the 64-bit Wine prefix; after windows,
#                whose DLL shares a terminal with it in one of them
#     packaging  out/packaging: the Debian packages (scripts/build_packages.sh),
#                every warning an error
#     arm64      out/packaging-arm64: the arm64 packages with the library's own
#                tests, cross-compiled (build_packages.sh --arch arm64 --tests)
#     armhf      out/packaging-armhf: the same for armhf
# With --status, each tree's output goes to DIR/build-TREE.log and, when it is
# done, its exit status to DIR/build-TREE.status (test.sh waits for these);
# the first tree that fails ends the script.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/env.sh"

status_dir=""
if [ "${1:-}" = --status ]; then
  status_dir=$2
  shift 2
fi
[ $# -gt 0 ] || { echo "usage: $0 [--status DIR] linux|asan|tsan|fuzz|windows|windows64|packaging|arm64|armhf..." >&2; exit 2; }

# A tree first configured with another compiler starts again: CMake would
# drop its cache and with it the options given.
compiler_of_tree() {  # dir compiler
  local cache=$1/CMakeCache.txt
  if [ -f "$cache" ] && ! grep -q "^CMAKE_CXX_COMPILER:[A-Z]*=\(.*/\)\?$2\$" "$cache"; then
    rm -rf "$cache" "$1/CMakeFiles"
  fi
}

# The x64 tree: its programs run under Wine in the 64-bit prefix, the build's
# own too (the default configuration is written by one).
build_windows64() {
  wine64_prefix
  local extra=(-DKESTRUNE_BENCH=OFF) targets=(--target kestrune_bitness_tests)
  [ ! -f "$out/linux/build.ninja" ] || extra+=(-DKESTRUNE_HOST_BUILD="$out/linux")
  [ ! -f "$out/windows/build.ninja" ] || extra+=(-DKESTRUNE_WIN32_BUILD="$out/windows")
  # The kit (cpack) without the whole tree when only the bitness tests are built.
  [ "${KESTRUNE_WINDOWS64_ALL:-}" != 1 ] || targets=()
  [ "${#targets[@]}" -eq 0 ] || extra+=(-DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON)
  configure_windows64 "$out/windows64" "${extra[@]}"
  WINEPREFIX=$wine64_prefix_dir cmake --build "$out/windows64" -j "$jobs" "${targets[@]}"
}

# A package tree of another architecture that also holds the library's tests.
cross_tree() {  # arch
  KESTRUNE_JOBS=$jobs "$here/build_packages.sh" --arch "$1" --werror --tests "$out/packaging-$1"
}

build_tree() {  # tree
  case $1 in
    linux)
      # The test programs without debug information and at -O1: a failure
      # says what it saw without a debugger, and they build in two thirds of
      # the time; the library and the tools keep the tree's -O2 -g.
      configure_linux "$out/linux" "-DKESTRUNE_TEST_COMPILE_OPTIONS=-O1;-g0"
      cmake --build "$out/linux" -j "$jobs"
      ;;
    asan)
      # Clang, as for the fuzzers: GCC's undefined-behaviour checks make the
      # instrumented code two to six times slower to compile, and this tree was
      # the longest build of the run. (ThreadSanitizer stays with GCC: the
      # runtime's shared library, which the library under test needs, crashes
      # at start in Clang 14, and GCC's TSan costs little more to compile.)
      # Being Clang, it also checks the lock annotations (-Wthread-safety,
      # every finding an error; docs/design.md).
      compiler_of_tree "$out/linux-asan" clang++
      configure_linux "$out/linux-asan" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DKESTRUNE_SANITIZE="address,undefined" -DKESTRUNE_BENCH=OFF -DKESTRUNE_THREAD_SAFETY_CHECK=ON \
        -DKESTRUNE_TEST_COMPILE_OPTIONS=-g1
      cmake --build "$out/linux-asan" -j "$jobs"
      ;;
    tsan)
      # The sanitizers' reports name the test code's lines with line tables
      # alone (-g1), which cost less to build than full debug information.
      configure_linux "$out/linux-tsan" -DKESTRUNE_SANITIZE=thread -DKESTRUNE_BENCH=OFF \
        -DKESTRUNE_TEST_COMPILE_OPTIONS=-g1
      cmake --build "$out/linux-tsan" -j "$jobs"
      ;;
    fuzz) "$here/fuzz.sh" -b ;;
    windows)
      wine_prefix
      local host=()
      [ ! -f "$out/linux/build.ninja" ] || host=(-DKESTRUNE_HOST_BUILD="$out/linux")
      configure_windows "$out/windows" "${host[@]}"
      cmake --build "$out/windows" -j "$jobs"
      ;;
    windows64) build_windows64 ;;
    packaging) KESTRUNE_JOBS=$jobs "$here/build_packages.sh" --werror "$out/packaging" ;;
    arm64 | armhf) cross_tree "$1" ;;
    *) echo "build_trees.sh: no tree $1" >&2; return 2 ;;
  esac
}

for tree in "$@"; do
  if [ -z "$status_dir" ]; then
    echo "== Building $tree"
    build_tree "$tree"
    continue
  fi
  status=0
  # In the background so that a failing step ends the tree (errexit holds
  # there, not on the left of ||).
  build_tree "$tree" >"$status_dir/build-$tree.log" 2>&1 </dev/null &
  wait $! || status=$?
  echo "$status" >"$status_dir/build-$tree.status.new"
  mv "$status_dir/build-$tree.status.new" "$status_dir/build-$tree.status"
  [ "$status" -eq 0 ] || exit "$status"
done
