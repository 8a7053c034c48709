#!/usr/bin/env bash
# Builds the Debian packages as a Debian package build does: Debian's compiler
# and linker flags (dpkg-buildflags) with all hardening on, CMake's build type
# None so that those flags alone count, installed under /usr; then CPack makes
# libkestrune0, libkestrune-dev, kestrune-tools and python3-kestrune in the
# build directory, and the Python module's wheel beside them.
#   build_packages.sh [--arch ARCH] [--werror] [--tests] [build dir]   (default out/packages)
# --arch arm64 or armhf: for that Debian architecture, with Debian's cross
# compiler and the target's multiarch libraries (scripts/setup.sh installs
# them); without it, for this machine's own. --werror: every warning fails the
# build, the benchmarks built too (scripts/test.sh's packaging trees).
# --tests: the library's own tests built beside the packages, with the same
# flags (scripts/test.sh runs them under qemu-user in the arm64 and armhf trees).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
arch="" werror="" tests=""
while [ $# -gt 0 ]; do
  case $1 in
    --arch) [ $# -ge 2 ] || { echo "usage: $0 [--arch arm64|armhf] [--werror] [--tests] [build dir]" >&2; exit 2; }
      arch=$2; shift 2 ;;
    --werror) werror=1; shift ;;
    --tests) tests=1; shift ;;
    *) break ;;
  esac
done
build=${1:-$root/out/packages}
jobs=${KESTRUNE_JOBS:-$(nproc)}
export DEB_BUILD_MAINT_OPTIONS=hardening=+all

# The target's architecture for dpkg-buildflags, dpkg-shlibdeps (its objdump
# and libraries) and the packages' label; its toolchain file for CMake.
cross_target() {  # arch
  local toolchain=$root/cmake/debian-$1.cmake
  [ -f "$toolchain" ] || { echo "build_packages.sh: no architecture $1 (arm64 or armhf)" >&2; exit 2; }
  eval "$(dpkg-architecture -a "$1" -s 2>/dev/null)"
  cross_args=(-DCMAKE_TOOLCHAIN_FILE="$toolchain")
}

# What Debian's dpkg-buildflags of this release leaves out of the hardening
# that Debian's and Fedora's newer releases build with: the stronger
# fortification, the C++ library's checks, stack-clash protection and the
# control-flow protection of the target (CET on x86, BTI and PAC on arm64).
extra_hardening() {
  local flags="-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=3 -D_GLIBCXX_ASSERTIONS -fstack-clash-protection"
  case $(dpkg-architecture -qDEB_HOST_ARCH_CPU) in
    amd64 | i386) flags+=" -fcf-protection" ;;
    arm64) flags+=" -mbranch-protection=standard" ;;
  esac
  [ -z "$werror" ] || flags+=" -Werror"
  echo "$flags"
}

# What to build: everything, or with the tests only the packages' own targets
# and the library's test folders (not the tools' tests, the examples' and the
# rest: scripts/test.sh runs those natively; docs/testing.md says why).
library_test_folders=(support platform frame config serial scale printer bitmap)
test_args=(-DKESTRUNE_TESTS=OFF)
targets=()
test_build() {
  # The test programs without debug information and at -O1, as in the
  # sanitizer trees: half their compile time; the library keeps the package's.
  test_args=(-DKESTRUNE_TESTS=ON -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON "-DKESTRUNE_TEST_COMPILE_OPTIONS=-O1;-g0"
    -DKESTRUNE_TEST_INSTANCE_PREFIX="${KESTRUNE_TEST_INSTANCE_PREFIX:-}${arch:-native}_")
  targets=(src/all tools/all packaging/all)
  [ -z "$werror" ] || targets+=(bench/all bitmap_bench jpeg_path_bench)
  local folder
  for folder in "${library_test_folders[@]}"; do targets+=("tests/$folder/all"); done
}

cross_args=()
[ -z "$arch" ] || cross_target "$arch"
bench=OFF
[ -z "$werror" ] || bench=ON
[ -z "$tests" ] || test_build
flags() { dpkg-buildflags --get "$1"; }
hardening=$(extra_hardening)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
  "${cross_args[@]}" "${test_args[@]}" -DKESTRUNE_BENCH="$bench" \
  -DCMAKE_C_FLAGS="$(flags CFLAGS) $(flags CPPFLAGS) $hardening" \
  -DCMAKE_CXX_FLAGS="$(flags CXXFLAGS) $(flags CPPFLAGS) $hardening" \
  -DCMAKE_SHARED_LINKER_FLAGS="$(flags LDFLAGS)" \
  -DCMAKE_MODULE_LINKER_FLAGS="$(flags LDFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" >/dev/null
cmake --build "$build" -j "$jobs" ${targets[@]:+--target "${targets[@]}"}
rm -f "$build"/*.deb "$build"/*.whl
(cd "$build" && cpack -G DEB >cpack.log 2>&1) || { cat "$build/cpack.log" >&2; exit 1; }
# The Python module as a wheel, for a virtual environment: built offline with
# Debian's Python, setuptools and wheel (not another python3 that PATH may name
# first), from a copy (setuptools writes its build folders into the one it
# builds).
build_wheel() {
  local source=$build/python-wheel
  rm -rf "$source"
  cp -r "$root/examples/python" "$source"
  rm -rf "$source/build" "$source"/*.egg-info
  find "$source" -name __pycache__ -prune -exec rm -rf {} +
  /usr/bin/python3 -m pip wheel --disable-pip-version-check --no-build-isolation --no-index --no-deps \
    --wheel-dir "$build" "$source" >"$build/wheel.log" 2>&1 || { cat "$build/wheel.log" >&2; exit 1; }
}
build_wheel
ls "$build"/*.deb "$build"/*.whl
