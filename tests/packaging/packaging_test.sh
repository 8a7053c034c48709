#!/usr/bin/env bash
# The packages as their users get them:
#   staging   cmake --install into a staging prefix: the file list, the
#             library's SONAME and links; the C example built against it with
#             the CMake package and with pkg-config; all examples run on the
#             virtual terminal with the staged library.
#   debian    the Debian packages: contents and dependencies, lintian, installed
#             with apt-get, the examples built and run from the installed files,
#             then purged.
#   kit       the Windows kit's zip and its list of files (Windows build tree).
#   packaging_test.sh <build dir> staging|debian
#   packaging_test.sh <windows build dir> kit
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "$1" && pwd)
what=$2
work=$(mktemp -d)
cleanups=()
cleanup() {
  local i
  for ((i = ${#cleanups[@]} - 1; i >= 0; i--)); do eval "${cleanups[i]}" || true; done
  rm -rf "$work"
}
trap cleanup EXIT
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

version=$(sed -n 's/^#define KESTRUNE_VERSION "\(.*\)"$/\1/p' "$root/include/kestrune/kestrune.h")
major=${version%%.*}
fail() {
  echo "packaging: $*" >&2
  exit 1
}
ninja -C "$build" -t targets all >"$work/targets" 2>/dev/null || true
has_target() { grep -q "^$1:" "$work/targets"; }
same_list() {  # label expected actual
  if ! diff -u "$2" "$3"; then fail "$1 differs from the expected list (- expected, + found)"; fi
}

# The tools a tree installs: the simulators, and the technician's tool and the
# launcher once they exist.
tool_files() {  # prefix [prefix of the manual pages]
  local target program
  for target in kestrune-scalesim kestrune-printersim kestrune-receipt kestrune-cli kestrune-sim; do
    has_target "$target" || continue
    program=${target/%-cli/}
    echo "$1$program"
    [ -z "${2:-}" ] || echo "$2$program.1.gz"
    # The technician's tool's bash completion (tools/cli), beside the manual pages.
    [ "$target" != kestrune-cli ] || [ -z "${2:-}" ] || echo "share/bash-completion/completions/kestrune"
  done
}

example_files() {  # prefix
  (cd "$root" && git ls-files examples) | sed -e "s|^examples/|$1|"
}

# Runs the three examples on the virtual terminal. The environment says where
# the library is; sources and simulators come from the arguments.
run_examples() {  # examples scalesim printersim
  local examples=$1 scalesim=$2 printersim=$3
  local checkout=("$here/run_checkout.sh" "$scalesim" "$printersim" --)
  "${checkout[@]}" "$work/cmake-consumer/checkout"
  "${checkout[@]}" "$work/pkg-config-consumer/checkout"
  PYTHONDONTWRITEBYTECODE=1 PYTHONPATH=$examples/python "${checkout[@]}" python3 "$examples/python/checkout.py"
  mkdir -p "$work/csharp"
  mcs -nologo -out:"$work/csharp/checkout.exe" "$examples/csharp/Kestrune.cs" "$examples/csharp/Checkout.cs"
  cp "$examples/csharp/checkout.exe.config" "$work/csharp/"
  # Both sets of declarations: on Linux the _stdcall twins reach the same functions.
  KESTRUNE_CALLING=stdcall "${checkout[@]}" mono "$work/csharp/checkout.exe"
  KESTRUNE_CALLING=cdecl "${checkout[@]}" mono "$work/csharp/checkout.exe"
}

build_consumers() {  # examples [cmake args...]
  local examples=$1
  shift
  rm -rf "$work/cmake-consumer" "$work/pkg-config-consumer"
  cmake -S "$examples/c" -B "$work/cmake-consumer" -G Ninja -DCMAKE_FIND_PACKAGE_NO_PACKAGE_REGISTRY=ON \
    "$@" >/dev/null
  cmake --build "$work/cmake-consumer" >/dev/null
  cp -r "$examples/c" "$work/pkg-config-consumer"
  make -s -C "$work/pkg-config-consumer" checkout
}

staging() {
  local stage=$work/stage libdir build_type
  build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt" | tr 'A-Z' 'a-z')
  [ -n "$build_type" ] || build_type=noconfig
  cmake --install "$build" --prefix "$stage" >/dev/null
  libdir=$(cd "$stage" && ls -d lib/*/libkestrune.so 2>/dev/null || ls -d lib/libkestrune.so)
  libdir=$(dirname "$libdir")
  {
    tool_files bin/ share/man/man1/
    echo include/kestrune/kestrune.h
    for f in kestrune-config-version.cmake kestrune-config.cmake "kestrune-targets-$build_type.cmake" \
      kestrune-targets.cmake; do echo "$libdir/cmake/kestrune/$f"; done
    echo "$libdir/libkestrune.so"
    echo "$libdir/libkestrune.so.$major"
    echo "$libdir/libkestrune.so.$version"
    echo "$libdir/pkgconfig/kestrune.pc"
    for package in kestrune-tools libkestrune-dev "libkestrune$major"; do
      echo "share/doc/$package/changelog.gz"
      echo "share/doc/$package/copyright"
    done
    example_files share/doc/libkestrune-dev/examples/
    for f in CHANGELOG.md README.md examples/DalvexKestrune.xml; do echo "share/doc/libkestrune$major/$f"; done
  } | LC_ALL=C sort >"$work/expected"
  (cd "$stage" && find . -mindepth 1 \( -type f -o -type l \) | sed 's|^\./||' | LC_ALL=C sort) >"$work/found"
  same_list "the staged tree" "$work/expected" "$work/found"

  local lib=$stage/$libdir
  [ "$(readlink "$lib/libkestrune.so")" = "libkestrune.so.$major" ] || fail "libkestrune.so does not link to libkestrune.so.$major"
  [ "$(readlink "$lib/libkestrune.so.$major")" = "libkestrune.so.$version" ] ||
    fail "libkestrune.so.$major does not link to libkestrune.so.$version"
  readelf -d "$lib/libkestrune.so.$version" | grep -q "Library soname: \[libkestrune.so.$major\]" ||
    fail "the SONAME of libkestrune.so.$version is not libkestrune.so.$major"
  cmp -s "$root/include/kestrune/kestrune.h" "$stage/include/kestrune/kestrune.h" || fail "the staged header differs"
  echo "staged: $(wc -l <"$work/found") files; libkestrune.so.$version with SONAME libkestrune.so.$major"

  # pkg-config sees only the staging prefix; its prefix is moved there.
  export PKG_CONFIG_LIBDIR=$lib/pkgconfig
  export PKG_CONFIG="pkg-config --define-variable=prefix=$stage"
  [ "$($PKG_CONFIG --modversion kestrune)" = "$version" ] || fail "kestrune.pc does not give version $version"
  local libs
  libs=$($PKG_CONFIG --libs kestrune)
  [ "${libs% }" = "-L$lib -lkestrune" ] || fail "kestrune.pc gives the link options $libs"
  build_consumers "$root/examples" -DCMAKE_PREFIX_PATH="$stage"
  unset PKG_CONFIG_LIBDIR PKG_CONFIG
  # The CMake package's imported target gives the build its run path.
  ldd "$work/cmake-consumer/checkout" | grep -q "libkestrune.so.$major => $lib/" ||
    fail "the CMake consumer is not linked with the staged library"

  # The terminal: the staged library in a folder of its own with its configuration.
  local terminal=$work/terminal
  mkdir -p "$terminal"
  cp "$lib/libkestrune.so.$version" "$terminal/libkestrune.so.$major"
  "$here/configure_terminal.sh" "$stage/share/doc/libkestrune$major/examples/DalvexKestrune.xml" \
    "$terminal/DalvexKestrune.xml"
  LD_LIBRARY_PATH=$terminal KESTRUNE_LIBRARY=$terminal/libkestrune.so.$major \
    run_examples "$root/examples" "$stage/bin/kestrune-scalesim" "$stage/bin/kestrune-printersim"
}

debian() {
  rm -f "$build"/*.deb
  (cd "$build" && cpack -G DEB >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
  local runtime=(  "$build"/libkestrune"${major}"_"${version}"_*.deb)
  local dev=("$build"/libkestrune-dev_"${version}"_*.deb)
  local tools=("$build"/kestrune-tools_"${version}"_*.deb)
  [ -f "${runtime[0]}" ] && [ -f "${dev[0]}" ] && [ -f "${tools[0]}" ] ||
    fail "cpack did not make the three packages: $(ls "$build"/*.deb 2>/dev/null | tr '\n' ' ')"
  echo "packages: $(cd "$build" && ls ./*.deb | tr '\n' ' ')"
  local depends
  depends=$(dpkg-deb -f "${runtime[0]}" Depends)
  grep -q 'libc6 (>=' <<<"$depends" || fail "libkestrune$major: no computed dependency on libc6 ($depends)"
  for package in "${dev[0]}" "${tools[0]}"; do
    depends=$(dpkg-deb -f "$package" Depends)
    grep -qF "libkestrune$major (= $version)" <<<"$depends" ||
      fail "$(basename "$package") does not depend on libkestrune$major (= $version): $depends"
  done
  grep -q "usr/lib/.*/libkestrune.so.$major -> libkestrune.so.$version" <<<"$(dpkg-deb -c "${runtime[0]}")" ||
    fail "libkestrune$major lacks the libkestrune.so.$major link"
  grep -q "usr/lib/.*/libkestrune.so -> libkestrune.so.$major" <<<"$(dpkg-deb -c "${dev[0]}")" ||
    fail "libkestrune-dev lacks the libkestrune.so link"

  if command -v lintian >/dev/null; then
    echo "lintian:"
    lintian --fail-on error --display-info "${runtime[0]}" "${dev[0]}" "${tools[0]}" | sed 's/^/  /' ||
      fail "lintian found errors"
  else
    echo "lintian is not installed: not run"
  fi

  for package in "libkestrune$major" libkestrune-dev kestrune-tools; do
    ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      fail "$package is installed already: the test needs a system without it"
  done
  cleanups+=("\"\${sudo_cmd[@]}\" apt-get purge -y -qq libkestrune$major libkestrune-dev kestrune-tools >/dev/null 2>&1")
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq -o DPkg::Lock::Timeout=300 \
    "${runtime[0]}" "${dev[0]}" "${tools[0]}" >/dev/null

  # The installed library reads its configuration beside itself, in the
  # system's library folder: root puts it there from the example.
  local libdir
  libdir=$(dirname "$(dpkg -L "libkestrune$major" | grep "/libkestrune.so.$major$")")
  [ ! -e "$libdir/DalvexKestrune.xml" ] || fail "$libdir/DalvexKestrune.xml exists already"
  cleanups+=("\"\${sudo_cmd[@]}\" rm -f '$libdir/DalvexKestrune.xml'")
  "$here/configure_terminal.sh" "/usr/share/doc/libkestrune$major/examples/DalvexKestrune.xml" "$work/config.xml"
  "${sudo_cmd[@]}" cp "$work/config.xml" "$libdir/DalvexKestrune.xml"

  local examples=/usr/share/doc/libkestrune-dev/examples
  build_consumers "$examples"
  run_examples "$examples" /usr/bin/kestrune-scalesim /usr/bin/kestrune-printersim
  echo "installed from the packages and run from the installed files"
}

kit() {
  rm -f "$build"/kestrune-*-win32.zip
  (cd "$build" && cpack -G ZIP >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
  local zip=$build/kestrune-$version-win32.zip top=kestrune-$version-win32/
  [ -f "$zip" ] || fail "cpack did not make $zip"
  {
    for f in kestrune.dll kestrune.lib kestrune.def include/kestrune/kestrune.h README.md CHANGELOG.md \
      examples/DalvexKestrune.xml; do echo "$top$f"; done
    has_target kestrune-cli && echo "${top}kestrune.exe"
    example_files "${top}examples/"
  } | LC_ALL=C sort >"$work/expected"
  unzip -Z1 "$zip" | grep -v '/$' | LC_ALL=C sort >"$work/found"
  same_list "the Windows kit" "$work/expected" "$work/found"
  for f in kestrune.dll kestrune.lib; do
    unzip -p "$zip" "$top$f" | cmp -s - "$build/$f" || fail "the kit's $f is not the built one"
  done
  echo "$(basename "$zip"): $(wc -l <"$work/found") files"
  sed 's/^/  /' "$work/found"

  # The C example built from the kit alone and run under Wine beside the kit's DLL.
  (cd "$work" && unzip -q "$zip")
  local kit=$work/$top
  i686-w64-mingw32-gcc -std=c99 -Wall -Wextra -Werror -I"$kit/include" -o "$kit/checkout.exe" \
    "$kit/examples/c/checkout.c" "$kit/kestrune.lib"
  "$here/configure_terminal.sh" "$kit/examples/DalvexKestrune.xml" "$kit/DalvexKestrune.xml"
  # The Wine prefix's COM links are shared with the Windows tests: their locks,
  # which neither the programs nor a Wine server started for them inherit.
  local dosdevices=${WINEPREFIX:?the kit runs under Wine: no WINEPREFIX}/dosdevices
  exec 7>"$dosdevices/../.kestrune-com5.lock" 8>"$dosdevices/../.kestrune-com6.lock"
  flock -w 600 7 && flock -w 600 8 || fail "COM5 and COM6 of the Wine prefix stay busy"
  cleanups+=("rm -f '$dosdevices/com5' '$dosdevices/com6'")
  # A Wine server of its own, whose messages at exit go nowhere.
  wineserver -w
  wineserver -p1 >/dev/null 2>&1 7>&- 8>&-
  "$here/run_checkout.sh" "$(host_simulator kestrune-scalesim)" "$(host_simulator kestrune-printersim)" -- \
    "$here/wine_com_links.sh" wine "$kit/checkout.exe" 7>&- 8>&-
  wineserver -w
}

# The host build of a simulator in a cross build tree.
host_simulator() {  # program
  local program
  program=$(find "$build"/host-tools* -maxdepth 1 -name "$1" -type f -perm -u+x | head -n1)
  [ -n "$program" ] || fail "no host build of $1 in $build"
  echo "$program"
}

case $what in
  staging | debian | kit) "$what" ;;
  *) echo "usage: $0 <build dir> staging|debian|kit" >&2; exit 2 ;;
esac
