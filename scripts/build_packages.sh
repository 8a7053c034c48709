#!/usr/bin/env bash
# Builds the Debian packages as a Debian package build does: Debian's compiler
# and linker flags (dpkg-buildflags) with all hardening on, CMake's build type
# None so that those flags alone count, installed under /usr; then CPack makes
# libkestrune0, libkestrune-dev, kestrune-tools and python3-kestrune in the
# build directory, and the Python module's wheel beside them.
#   build_packages.sh [build dir]      (default out/packages)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/out/packages}
jobs=${KESTRUNE_JOBS:-$(nproc)}
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
flags() { dpkg-buildflags --get "$1"; }
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
  -DKESTRUNE_TESTS=OFF -DKESTRUNE_BENCH=OFF \
  -DCMAKE_C_FLAGS="$(flags CFLAGS) $(flags CPPFLAGS)" \
  -DCMAKE_CXX_FLAGS="$(flags CXXFLAGS) $(flags CPPFLAGS)" \
  -DCMAKE_SHARED_LINKER_FLAGS="$(flags LDFLAGS)" \
  -DCMAKE_MODULE_LINKER_FLAGS="$(flags LDFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" >/dev/null
cmake --build "$build" -j "$jobs"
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
