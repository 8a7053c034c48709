#!/usr/bin/env bash
# The packages as their users get them:
#   staging   cmake --install --prefix alone, into a staging prefix: the file
#             list, the library's SONAME and links, the configuration in
#             PREFIX/etc behind its link; the tree is moved, then the C example
#             is built against it with the CMake package and with pkg-config
#             (PKG_CONFIG_PATH only) and all examples run on the virtual
#             terminal with the library in its place.
#   debian    the Debian packages of scripts/build_packages.sh: contents,
#             dependencies, symbols, lintian without error or warning;
#             installed with apt-get over a configuration put beside the
#             library by hand, the examples built and run from the installed
#             files, a missing and a broken configuration file, an upgrade
#             that keeps the edited configuration, then removed and purged
#             until nothing is left.
#   kit       the Windows kit and its debug zip (Windows build tree): the
#             lists of files, the stripped binaries and their debug links, the
#             version resources read back under Wine, the C example built with
#             the kit's CMake package, on the command line and as Visual C++
#             links, and run under Wine.
#   fresh-root the Debian packages in a fresh Debian root (debootstrap): the
#             documents and manual pages installed, then as an ordinary user
#             the technician's tool twice on the installed virtual terminal,
#             the README's first checkout built with pkg-config and run,
#             Python from python3-kestrune and from the wheel.
#   packaging_test.sh <build dir> staging|debian|fresh-root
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

# The documents and the Python module that the packages install besides.
document_files() {  # prefix major
  local f
  (cd "$root" && ls docs/*.md) | sed "s|^|$1share/doc/libkestrune$2/|"
  echo "$1share/man/man5/DalvexKestrune.xml.5.gz"
  for f in scalesim printersim; do has_target "kestrune-$f" && echo "$1share/doc/kestrune-tools/$f.md"; done
  for f in changelog.gz copyright README.md; do echo "$1share/doc/python3-kestrune/$f"; done
  for f in __init__.py _loading.py checked.py; do echo "$1lib/python3/dist-packages/kestrune/$f"; done
  for f in INSTALLER METADATA top_level.txt; do echo "$1lib/python3/dist-packages/kestrune-$version.dist-info/$f"; done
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

# Only these entries in a folder: the library and the configuration folder
# hold nothing that a run of the library made.
only_entries() {  # folder entry...
  local folder=$1
  shift
  diff -u <([ $# -eq 0 ] || printf '%s\n' "$@" | LC_ALL=C sort) <(ls -A "$folder" | LC_ALL=C sort) ||
    fail "$folder holds other entries than expected (- expected, + found)"
}

# The folder a pkg-config option names, as a plain path.
pkg_config_dir() {  # option (-L, -I) output
  local dir
  dir=$(tr ' ' '\n' <<<"$2" | sed -n "s|^$1||p" | head -n1)
  [ -n "$dir" ] && (cd "$dir" && pwd -P)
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
    echo etc/kestrune/DalvexKestrune.xml
    echo include/kestrune/kestrune.h
    echo include/kestrune/kestrune_results.h
    for f in kestrune-config-version.cmake kestrune-config.cmake "kestrune-targets-$build_type.cmake" \
      kestrune-targets.cmake; do echo "$libdir/cmake/kestrune/$f"; done
    echo "$libdir/DalvexKestrune.xml"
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
    document_files "" "$major"
  } | LC_ALL=C sort >"$work/expected"
  (cd "$stage" && find . -mindepth 1 \( -type f -o -type l \) | sed 's|^\./||' | LC_ALL=C sort) >"$work/found"
  same_list "the staged tree" "$work/expected" "$work/found"

  local lib=$stage/$libdir up
  [ "$(readlink "$lib/libkestrune.so")" = "libkestrune.so.$major" ] || fail "libkestrune.so does not link to libkestrune.so.$major"
  [ "$(readlink "$lib/libkestrune.so.$major")" = "libkestrune.so.$version" ] ||
    fail "libkestrune.so.$major does not link to libkestrune.so.$version"
  grep -q "Library soname: \[libkestrune.so.$major\]" <<<"$(readelf -d "$lib/libkestrune.so.$version")" ||
    fail "the SONAME of libkestrune.so.$version is not libkestrune.so.$major"
  for f in kestrune.h kestrune_results.h; do
    cmp -s "$root/include/kestrune/$f" "$stage/include/kestrune/$f" || fail "the staged $f differs"
  done
  # The configuration: the default document in PREFIX/etc, read through a
  # relative link beside the library.
  up=$(sed 's|[^/]*|..|g' <<<"$libdir")
  [ "$(readlink "$lib/DalvexKestrune.xml")" = "$up/etc/kestrune/DalvexKestrune.xml" ] ||
    fail "$libdir/DalvexKestrune.xml does not link to $up/etc/kestrune/DalvexKestrune.xml"
  cmp -s "$stage/etc/kestrune/DalvexKestrune.xml" "$stage/share/doc/libkestrune$major/examples/DalvexKestrune.xml" ||
    fail "etc/kestrune/DalvexKestrune.xml is not the default document"
  echo "staged: $(wc -l <"$work/found") files; libkestrune.so.$version with SONAME libkestrune.so.$major"

  # An edited configuration survives a second install over the tree.
  printf '<Kestrune><Model>KA1</Model></Kestrune>\r\n' >"$stage/etc/kestrune/DalvexKestrune.xml"
  cmake --install "$build" --prefix "$stage" >/dev/null
  grep -q KA1 "$stage/etc/kestrune/DalvexKestrune.xml" || fail "a second install replaced the edited configuration"

  # The tree moves; everything below finds its files from their own places.
  mv "$stage" "$work/moved"
  stage=$work/moved
  lib=$stage/$libdir
  # pkg-config sees the tree through PKG_CONFIG_PATH alone, as a user points it there.
  export PKG_CONFIG_PATH=$lib/pkgconfig
  [ "$(pkg-config --modversion kestrune)" = "$version" ] || fail "kestrune.pc does not give version $version"
  local libs cflags
  libs=$(pkg-config --libs kestrune)
  cflags=$(pkg-config --cflags kestrune)
  [ "$(pkg_config_dir -L "$libs")" = "$(cd "$lib" && pwd -P)" ] && grep -qw -- -lkestrune <<<"$libs" ||
    fail "kestrune.pc of the moved tree gives the link options $libs"
  [ "$(pkg_config_dir -I "$cflags")" = "$(cd "$stage/include" && pwd -P)" ] ||
    fail "kestrune.pc of the moved tree gives the compile options $cflags"
  build_consumers "$root/examples" -DCMAKE_PREFIX_PATH="$stage"
  unset PKG_CONFIG_PATH
  # The CMake package's imported target gives the build its run path.
  grep -q "libkestrune.so.$major => $lib/" <<<"$(ldd "$work/cmake-consumer/checkout")" ||
    fail "the CMake consumer is not linked with the moved library"
  echo "moved: built against it with pkg-config ($libs) and with the CMake package"

  # The terminal: the library where it was installed, its configuration in
  # etc/kestrune, which it reads through the link.
  "$here/configure_terminal.sh" "$stage/share/doc/libkestrune$major/examples/DalvexKestrune.xml" \
    "$stage/etc/kestrune/DalvexKestrune.xml"
  LD_LIBRARY_PATH=$lib KESTRUNE_LIBRARY=$lib/libkestrune.so.$major \
    run_examples "$root/examples" "$stage/bin/kestrune-scalesim" "$stage/bin/kestrune-printersim"
  only_entries "$stage/etc/kestrune" DalvexKestrune.xml
  only_entries "$lib" DalvexKestrune.xml cmake libkestrune.so "libkestrune.so.$major" "libkestrune.so.$version" pkgconfig
}

# The library loaded once, as the checkouts load it: its configuration is read
# (and, were it missing beside a library of its own, written) at load.
load_library() {
  "${sudo_cmd[@]}" python3 -c "import ctypes; ctypes.CDLL('libkestrune.so.$major')"
}

# The package again, as a later version: the same files, the version and the
# exact dependencies on each other raised.
repack() {  # package.deb new-version output.deb
  local dir
  dir=$work/repack/$(basename "$1" .deb)
  mkdir -p "$work/repack"
  dpkg-deb -R "$1" "$dir"
  sed -i -e "s/^Version: .*/Version: $2/" -e "s/(= $version)/(= $2)/g" "$dir/DEBIAN/control"
  dpkg-deb --root-owner-group -b "$dir" "$3" >/dev/null
}

# Runs a package tool with its output in a log, shown when it fails.
quietly() {  # command...
  "$@" </dev/null >"$work/tool.log" 2>&1 || { cat "$work/tool.log" >&2; fail "failed: $*"; }
}

package_status() {  # package: its dpkg status, or "absent"
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null || echo absent
}

debian() {
  local runtime=("$build"/libkestrune"${major}"_"${version}"_*.deb)
  local dev=("$build"/libkestrune-dev_"${version}"_*.deb)
  local tools=("$build"/kestrune-tools_"${version}"_*.deb)
  [ -f "${runtime[0]}" ] && [ -f "${dev[0]}" ] && [ -f "${tools[0]}" ] ||
    fail "no packages in $build (scripts/build_packages.sh makes them): $(ls "$build"/*.deb 2>/dev/null | tr '\n' ' ')"
  local python=("$build"/python3-kestrune_"${version}"_all.deb)
  [ -f "${python[0]}" ] || fail "no python3-kestrune_${version}_all.deb in $build"
  local packages=("${runtime[0]}" "${dev[0]}" "${tools[0]}" "${python[0]}")
  local names=("libkestrune$major" libkestrune-dev kestrune-tools python3-kestrune)
  echo "packages: $(cd "$build" && ls ./*.deb | tr '\n' ' ')"
  local depends
  depends=$(dpkg-deb -f "${runtime[0]}" Depends)
  grep -q 'libc6 (>=' <<<"$depends" || fail "libkestrune$major: no computed dependency on libc6 ($depends)"
  for package in "${dev[0]}" "${tools[0]}" "${python[0]}"; do
    depends=$(dpkg-deb -f "$package" Depends)
    grep -qF "libkestrune$major (= $version)" <<<"$depends" ||
      fail "$(basename "$package") does not depend on libkestrune$major (= $version): $depends"
  done
  local contents
  contents=$(dpkg-deb -c "${runtime[0]}")
  grep -q "usr/lib/.*/libkestrune.so.$major -> libkestrune.so.$version" <<<"$contents" ||
    fail "libkestrune$major lacks the libkestrune.so.$major link"
  grep -q "usr/lib/.*/DalvexKestrune.xml -> /etc/kestrune/DalvexKestrune.xml$" <<<"$contents" ||
    fail "libkestrune$major lacks the link from the library's folder to /etc/kestrune/DalvexKestrune.xml"
  grep -q "usr/lib/.*/libkestrune.so -> libkestrune.so.$major" <<<"$(dpkg-deb -c "${dev[0]}")" ||
    fail "libkestrune-dev lacks the libkestrune.so link"
  [ "$(dpkg-deb -I "${runtime[0]}" conffiles)" = /etc/kestrune/DalvexKestrune.xml ] ||
    fail "libkestrune$major does not mark /etc/kestrune/DalvexKestrune.xml as its configuration file"
  # The symbols file names exactly what the library exports.
  dpkg-deb -x "${runtime[0]}" "$work/runtime"
  dpkg-deb -I "${runtime[0]}" symbols | sed -n 's/^ \([^@ ]*\)@Base .*/\1/p' | LC_ALL=C sort >"$work/symbols"
  nm -D --defined-only "$work"/runtime/usr/lib/*/"libkestrune.so.$version" | awk '{print $3}' | LC_ALL=C sort \
    >"$work/exported"
  same_list "the symbols file of libkestrune$major" "$work/exported" "$work/symbols"
  echo "symbols: $(wc -l <"$work/symbols") names, as exported"

  if command -v lintian >/dev/null; then
    echo "lintian:"
    local status=0
    lintian --fail-on error,warning --display-info "${packages[@]}" >"$work/lintian.log" 2>&1 || status=$?
    grep -v '^running with root' "$work/lintian.log" | sed 's/^/  /' || true
    [ "$status" -eq 0 ] || fail "lintian found errors or warnings"
  else
    fail "lintian is not installed (scripts/setup.sh installs it)"
  fi

  local libdir=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)
  for package in "${names[@]}"; do
    [ "$(package_status "$package")" = absent ] ||
      fail "$package is known to dpkg already ($(package_status "$package")): the test needs a system without it"
  done
  [ ! -e /etc/kestrune ] && [ ! -e "$libdir/DalvexKestrune.xml" ] && [ ! -L "$libdir/DalvexKestrune.xml" ] ||
    fail "/etc/kestrune or $libdir/DalvexKestrune.xml exists already: the test needs a system without them"
  cleanups+=("\"\${sudo_cmd[@]}\" rm -rf /etc/kestrune")
  cleanups+=("\"\${sudo_cmd[@]}\" dpkg --purge ${names[*]} >/dev/null 2>&1")
  cleanups+=("[ -L '$libdir/DalvexKestrune.xml' ] || \"\${sudo_cmd[@]}\" rm -f '$libdir/DalvexKestrune.xml'")

  # A terminal set up before the package had a configuration file: root put the
  # configuration beside the library. The package takes it over into /etc.
  "$here/configure_terminal.sh" "$work/runtime/usr/share/doc/libkestrune$major/examples/DalvexKestrune.xml" \
    "$work/config.xml"
  "${sudo_cmd[@]}" cp "$work/config.xml" "$libdir/DalvexKestrune.xml"
  quietly "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
    -o DPkg::Lock::Timeout=300 "${packages[@]}"
  [ "$(readlink "$libdir/DalvexKestrune.xml")" = /etc/kestrune/DalvexKestrune.xml ] ||
    fail "$libdir/DalvexKestrune.xml is not the package's link to /etc/kestrune/DalvexKestrune.xml"
  cmp -s "$work/config.xml" /etc/kestrune/DalvexKestrune.xml ||
    fail "the configuration put beside the library is not /etc/kestrune/DalvexKestrune.xml"
  only_entries /etc/kestrune DalvexKestrune.xml
  echo "installed: the configuration put beside the library moved to /etc/kestrune"

  local examples=/usr/share/doc/libkestrune-dev/examples
  build_consumers "$examples"
  run_examples "$examples" /usr/bin/kestrune-scalesim /usr/bin/kestrune-printersim
  echo "the examples built and run from the installed files"

  # A missing, then a broken configuration file: the library writes nothing,
  # neither through the link into /etc nor beside itself under /usr.
  local own=("$libdir"/DalvexKestrune*)
  "${sudo_cmd[@]}" mv /etc/kestrune/DalvexKestrune.xml "$work/kept.xml"
  load_library
  only_entries /etc/kestrune
  "${sudo_cmd[@]}" sh -c 'printf "<Kestrune><Model>KA1</Model>" >/etc/kestrune/DalvexKestrune.xml'
  load_library
  [ "$(cat /etc/kestrune/DalvexKestrune.xml)" = "<Kestrune><Model>KA1</Model>" ] ||
    fail "the library changed a broken /etc/kestrune/DalvexKestrune.xml"
  only_entries /etc/kestrune DalvexKestrune.xml
  [ "$(echo "$libdir"/DalvexKestrune*)" = "${own[*]}" ] && [ -L "$libdir/DalvexKestrune.xml" ] ||
    fail "the library wrote into $libdir: $(echo "$libdir"/DalvexKestrune*)"
  "${sudo_cmd[@]}" mv "$work/kept.xml" /etc/kestrune/DalvexKestrune.xml
  echo "a missing and a broken configuration: nothing written in /etc/kestrune or $libdir"

  # An upgrade keeps the edited configuration without asking (no input to ask).
  local upgraded=$version+1 later=()
  for package in "${packages[@]}"; do
    later+=("$work/$(basename "$package" .deb)-later.deb")
    repack "$package" "$upgraded" "${later[-1]}"
  done
  quietly "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive dpkg -i "${later[@]}"
  [ "$(dpkg-query -W -f='${Version}' "libkestrune$major")" = "$upgraded" ] || fail "the upgrade to $upgraded failed"
  cmp -s "$work/config.xml" /etc/kestrune/DalvexKestrune.xml || fail "the upgrade replaced the edited configuration"
  only_entries /etc/kestrune DalvexKestrune.xml
  echo "upgraded to $upgraded: the edited configuration kept"

  # Removed: only the configuration file stays, as Debian keeps configuration
  # until the purge; purged: nothing at all.
  for package in "${names[@]}"; do dpkg -L "$package"; done | LC_ALL=C sort -u >"$work/installed"
  shared_records_before_purge
  quietly "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq \
    -o DPkg::Lock::Timeout=300 "${names[@]}"
  [ "$(package_status "libkestrune$major")" = "deinstall ok config-files" ] ||
    fail "libkestrune$major after removal: $(package_status "libkestrune$major")"
  for package in libkestrune-dev kestrune-tools python3-kestrune; do
    [ "$(package_status "$package")" = absent ] || fail "$package after removal: $(package_status "$package")"
  done
  left_over >"$work/left"
  [ "$(tr '\n' ' ' <"$work/left")" = "/etc/kestrune /etc/kestrune/DalvexKestrune.xml " ] ||
    fail "after removal, left besides the configuration file: $(tr '\n' ' ' <"$work/left")"
  cmp -s "$work/config.xml" /etc/kestrune/DalvexKestrune.xml || fail "the removal changed the configuration"
  quietly "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq \
    -o DPkg::Lock::Timeout=300 "libkestrune$major"
  for package in "${names[@]}"; do
    [ "$(package_status "$package")" = absent ] || fail "$package after the purge: $(package_status "$package")"
  done
  left_over >"$work/left"
  [ ! -s "$work/left" ] && [ ! -e /etc/kestrune ] ||
    fail "after the purge, left: $(tr '\n' ' ' <"$work/left") $(ls -d /etc/kestrune 2>/dev/null)"
  echo "removed: only /etc/kestrune/DalvexKestrune.xml kept; purged: nothing left"
  shared_records_after_purge
}

# The records the library's processes share: one that no process has open
# any more, and one that a process still running holds. The purge removes the
# first only.
shared_records_before_purge() {
  local instance=${KESTRUNE_TEST_INSTANCE_PREFIX:-}purge uid
  uid=$("${sudo_cmd[@]}" id -u)
  idle_record=/dev/shm/kestrune-SharedDa-$instance-idle-uid$uid
  held_record=/dev/shm/kestrune-SharedDa-$instance-held-uid$uid
  "${sudo_cmd[@]}" env KESTRUNE_INSTANCE="$instance-idle" python3 -c \
    "import ctypes; ctypes.CDLL('libkestrune.so.$major')"
  "${sudo_cmd[@]}" env KESTRUNE_INSTANCE="$instance-held" python3 -c \
    "import ctypes, time; ctypes.CDLL('libkestrune.so.$major'); time.sleep(300)" &
  held_process=$!
  cleanups+=("kill $held_process; \"\${sudo_cmd[@]}\" rm -f '$held_record' '$idle_record'")
  for _ in $(seq 100); do
    [ -e "$held_record" ] && break
    sleep 0.1
  done
  [ -f "$idle_record" ] && [ -f "$held_record" ] || fail "the library made no shared record in /dev/shm"
}
shared_records_after_purge() {
  [ ! -e "$idle_record" ] || fail "the purge left $idle_record, which no process had open"
  [ -f "$held_record" ] || fail "the purge removed $held_record, which a running process holds"
  echo "the purge removed the shared record no process had open, and kept the one held"
}

# What is still there of the installed files: every file and link, and every
# folder of our own (one whose name has "kestrune" in it).
left_over() {
  local path
  while read -r path; do
    if [ -L "$path" ] || { [ -e "$path" ] && [ ! -d "$path" ]; }; then
      echo "$path"
    elif [ -d "$path" ] && [[ $path == *kestrune* ]]; then
      echo "$path"
    fi
  done <"$work/installed"
}

# The debug link of a stripped binary: the debug file's name and its CRC.
check_debug_link() {  # stripped debug-file
  local name
  name=$(basename "$2")
  ! grep -q ' \.debug_' <<<"$("$triple-objdump" -h "$1")" || fail "$(basename "$1") still holds debug sections"
  grep -q ' \.debug_info ' <<<"$("$triple-objdump" -h "$2")" || fail "$name holds no debug information"
  "$triple-objcopy" --dump-section .gnu_debuglink="$work/debuglink" "$1" "$work/discard" ||
    fail "$(basename "$1") has no debug link"
  python3 - "$work/debuglink" "$2" <<'PY' || fail "the debug link of $(basename "$1") does not name $name with its CRC"
import os, struct, sys, zlib
link = open(sys.argv[1], "rb").read()
name = link[: link.index(b"\0")].decode()
(crc,) = struct.unpack("<I", link[-4:])
sys.exit(name != os.path.basename(sys.argv[2]) or crc != zlib.crc32(open(sys.argv[2], "rb").read()))
PY
}

# The machine of a Windows build tree, from its toolchain file: i686 (the
# win32 kit) or x86_64 (win64).
windows_machine() {
  local toolchain
  toolchain=$(sed -n 's/^CMAKE_TOOLCHAIN_FILE:[A-Z]*=//p' "$build/CMakeCache.txt")
  case $(basename "$toolchain") in
    mingw-i686.cmake) machine=i686 system=win32 ;;
    mingw-x86_64.cmake) machine=x86_64 system=win64 ;;
    *) fail "$build is no Windows build tree (toolchain file: ${toolchain:-none})" ;;
  esac
  triple=$machine-w64-mingw32
}

kit() {
  local machine system triple
  windows_machine
  rm -f "$build"/kestrune-*-"$system"*.zip
  (cd "$build" && cpack -G ZIP >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
  local zip=$build/kestrune-$version-$system.zip debug_zip=$build/kestrune-$version-$system-debug.zip
  local top=kestrune-$version-$system/ binaries=(kestrune.dll)
  has_target kestrune-cli && binaries+=(kestrune.exe)
  [ -f "$zip" ] && [ -f "$debug_zip" ] || fail "cpack did not make $zip and $debug_zip"
  {
    for f in "${binaries[@]}" kestrune.lib kestrune.def include/kestrune/kestrune.h \
      include/kestrune/kestrune_results.h README.md CHANGELOG.md \
      LICENSE.txt COPYRIGHT.txt cmake/kestrune-config.cmake cmake/kestrune-config-version.cmake \
      examples/DalvexKestrune.xml; do echo "$top$f"; done
    example_files "${top}examples/"
  } | LC_ALL=C sort >"$work/expected"
  unzip -Z1 "$zip" | grep -v '/$' | LC_ALL=C sort >"$work/found"
  same_list "the Windows kit" "$work/expected" "$work/found"
  printf "$top%s.debug\n" "${binaries[@]}" | LC_ALL=C sort >"$work/expected"
  unzip -Z1 "$debug_zip" | grep -v '/$' | LC_ALL=C sort >"$work/found-debug"
  same_list "the kit's debug zip" "$work/expected" "$work/found-debug"
  unzip -p "$zip" "${top}kestrune.lib" | cmp -s - "$build/kestrune.lib" || fail "the kit's kestrune.lib is not the built one"
  # The module definition of the DLL's machine: decorated twins for x86 only.
  unzip -p "$zip" "${top}kestrune.def" >"$work/kestrune.def"
  if [ "$machine" = i686 ]; then
    cmp -s "$work/kestrune.def" "$root/src/frame/kestrune.def" || fail "the win32 kit's kestrune.def is not src/frame/kestrune.def"
  else
    sed 's/_stdcall@[0-9]* /_stdcall /' "$root/src/frame/kestrune.def" | cmp -s - "$work/kestrune.def" ||
      fail "the win64 kit's kestrune.def is not src/frame/kestrune.def without the twins' decoration"
  fi
  unzip -p "$zip" "${top}README.md" | cmp -s - "$root/packaging/windows/README.md" ||
    fail "the kit's README is not the Windows one (packaging/windows/README.md)"
  unzip -p "$zip" "${top}LICENSE.txt" | cmp -s - "$root/LICENSE" || fail "the kit's LICENSE.txt is not LICENSE"
  # The licences of what the DLL holds: the same copyright file as the Debian packages'.
  unzip -p "$zip" "${top}COPYRIGHT.txt" >"$work/COPYRIGHT.txt"
  cmp -s "$work/COPYRIGHT.txt" "$build/packaging/copyright" && grep -q '^Files: pugixml/' "$work/COPYRIGHT.txt" ||
    fail "the kit's COPYRIGHT.txt does not name pugixml's licence"
  echo "$(basename "$zip"): $(wc -l <"$work/found") files"
  sed 's/^/  /' "$work/found"
  echo "$(basename "$debug_zip"): $(tr '\n' ' ' <"$work/found-debug")"

  # Both zips unpack into one folder: the stripped binaries, each with a debug
  # link to its file from the debug zip.
  (cd "$work" && unzip -q "$zip" && unzip -q "$debug_zip")
  local kit=$work/$top f
  for f in "${binaries[@]}"; do
    check_debug_link "$kit/$f" "$kit/$f.debug"
    echo "  $f: $(stat -c %s "$kit/$f") bytes stripped, $(stat -c %s "$kit/$f.debug") bytes of debug information"
  done

  # The version resources, read back under Wine as installers read them.
  # A Wine server of its own, whose messages at exit go nowhere.
  wineserver -w
  wineserver -p1 >/dev/null 2>&1
  "$triple-gcc" -std=c99 -O2 -Wall -Wextra -Werror -o "$kit/version_info.exe" \
    "$here/version_info.c" -lversion
  (cd "$kit" && wine ./version_info.exe "${binaries[@]}") | tr -d '\r' >"$work/versions" ||
    fail "no version resource in $(tr '\n' ' ' <"$work/versions")"
  local v=$version.0 description
  for f in "${binaries[@]}"; do
    description="Kestrune technician's tool"
    [ "$f" = kestrune.exe ] || description="Kestrune scale, receipt printer and cash drawer library"
    printf '%s\n' "File: $f" "Fixed file version: $v" "Fixed product version: $v" \
      "CompanyName: Kestrune developers" "FileDescription: $description" "FileVersion: $version" \
      "OriginalFilename: $f" "ProductName: Kestrune" "ProductVersion: $version"
  done >"$work/expected-versions"
  grep -vE '^(File type|InternalName|LegalCopyright):' "$work/versions" >"$work/found-versions"
  same_list "the version resources" "$work/expected-versions" "$work/found-versions"
  echo "version resources:"
  sed 's/^/  /' "$work/versions"

  # The C example built from the kit alone: on the command line, with the
  # kit's CMake package, and as Visual C++ links it (clang for the MSVC target
  # and lld-link, /SAFESEH as for every x86 image of link.exe).
  "$triple-gcc" -std=c99 -Wall -Wextra -Werror -I"$kit/include" -o "$kit/checkout.exe" \
    "$kit/examples/c/checkout.c" "$kit/kestrune.lib"
  cmake -S "$kit/examples/c" -B "$work/kit-cmake" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-$machine.cmake" \
    -DCMAKE_PREFIX_PATH="$kit" >/dev/null
  cmake --build "$work/kit-cmake" >/dev/null
  grep -q 'DLL Name: kestrune.dll' <<<"$("$triple-objdump" -p "$work/kit-cmake/checkout.exe")" ||
    fail "the kit's CMake package did not link the example with kestrune.dll"
  kit_refuses_other_bitness "$kit"
  local safeseh=()
  [ "$machine" != i686 ] || safeseh=(-safeseh)
  clang --target="$machine-pc-windows-msvc" -O2 -Wall -Wextra -Werror -I"$kit/include" -c \
    "$here/visual_cpp_link.c" -o "$work/visual_cpp_link.obj"
  lld-link -nologo "${safeseh[@]}" -nodefaultlib -entry:KestruneEntry -subsystem:console \
    "$work/visual_cpp_link.obj" "$kit/kestrune.lib" -out:"$kit/visual_cpp_link.exe"
  (cd "$kit" && wine ./visual_cpp_link.exe) || fail "the Visual C++ style link did not reach both conventions"
  msvc_client "$kit" "${safeseh[@]}"
  echo "built from the kit: on the command line, with its CMake package and as Visual C++ links ($machine)"

  # The command-line build run under Wine beside the kit's DLL.
  "$here/configure_terminal.sh" "$kit/examples/DalvexKestrune.xml" "$kit/DalvexKestrune.xml"
  # The Wine prefix's COM links are shared with the Windows tests: their locks,
  # which neither the programs nor a Wine server started for them inherit.
  local dosdevices=${WINEPREFIX:?the kit runs under Wine: no WINEPREFIX}/dosdevices
  exec 7>"$dosdevices/../.kestrune-com5.lock" 8>"$dosdevices/../.kestrune-com6.lock"
  flock -w 600 7 && flock -w 600 8 || fail "COM5 and COM6 of the Wine prefix stay busy"
  cleanups+=("rm -f '$dosdevices/com5' '$dosdevices/com6'")
  wineserver -w
  wineserver -p1 >/dev/null 2>&1 7>&- 8>&-
  local program
  for program in checkout.exe msvc_client.exe; do
    "$here/run_checkout.sh" "$(host_simulator kestrune-scalesim)" "$(host_simulator kestrune-printersim)" -- \
      "$here/wine_com_links.sh" wine "$kit/$program" 7>&- 8>&-
  done
  wineserver -w
}

# A Visual C++ client: clang-cl (clang --driver-mode=cl) for the kit's machine with Wine's headers
# (windows.h as the Windows SDK gives it, Debian's libwine-dev), lld-link with
# the kit's kestrune.lib and an import library of the few kernel32 functions it
# calls (no C runtime). run_checkout weighs and prints with it.
msvc_client() {  # kit [-safeseh]
  local kit=$1 dlltool_machine=i386 headers=/usr/include/wine/wine
  shift
  [ "$machine" = i686 ] || dlltool_machine=i386:x86-64
  if [ "$machine" = i686 ]; then
    cp "$here/msvc_kernel32.def" "$work/kernel32.def"
  else
    sed 's/@[0-9]*$//' "$here/msvc_kernel32.def" >"$work/kernel32.def"
  fi
  llvm-dlltool -m "$dlltool_machine" -k -d "$work/kernel32.def" -l "$work/kernel32.lib"
  # A path that begins with /w would be an option of clang-cl: the source after --.
  clang --driver-mode=cl --target="$machine-pc-windows-msvc" /nologo /W4 /WX /O2 /GS- /Zl -imsvc "$headers/msvcrt" \
    -imsvc "$headers/windows" -I "$kit/include" /Fo"$work/msvc_client.obj" /c -- "$here/msvc_client.c"
  lld-link -nologo "$@" -nodefaultlib -entry:KestruneEntry -subsystem:console "$work/msvc_client.obj" \
    "$kit/kestrune.lib" "$work/kernel32.lib" -out:"$kit/msvc_client.exe"
}

# The kit's CMake package refuses a build of the other bitness.
kit_refuses_other_bitness() {  # kit
  local other=i686
  [ "$machine" != i686 ] || other=x86_64
  if cmake -S "$1/examples/c" -B "$work/kit-cmake-$other" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-$other.cmake" -DCMAKE_PREFIX_PATH="$1" >"$work/other.log" 2>&1; then
    fail "the $system kit's CMake package accepted a $other build"
  fi
  local bits=32bit
  [ "$machine" = i686 ] || bits=64bit
  grep -q "kestrune-config.cmake, version: $version ($bits)" "$work/other.log" ||
    fail "the $system kit refused a $other build, but not for its bitness: $(cat "$work/other.log")"
}

# The host build of a simulator in a cross build tree, or in the Linux tree
# that it takes its simulators from (KESTRUNE_HOST_BUILD).
host_simulator() {  # program
  local program host
  host=$(sed -n 's/^KESTRUNE_HOST_BUILD:PATH=//p' "$build/CMakeCache.txt")
  program=$(find "$build"/host-tools* ${host:+"$host/tools"/*} -maxdepth 1 -name "$1" -type f -perm -u+x \
    2>/dev/null | head -n1 || true)
  [ -n "$program" ] || fail "no host build of $1 in $build${host:+ or $host}"
  echo "$program"
}

# The mirror the host takes Debian from (its deb822 or one-line sources).
debian_mirror() {
  local uri
  uri=$(sed -n 's|^URIs: *\([^ ]*/debian\)/*$|\1|p' /etc/apt/sources.list.d/*.sources 2>/dev/null | head -n1)
  [ -n "$uri" ] || uri=$(sed -n 's|^deb \(\[[^]]*\] \)\?\([^ ]*/debian\)/* .*|\2|p' \
    /etc/apt/sources.list 2>/dev/null | head -n1)
  echo "${uri:-http://deb.debian.org/debian}"
}

# The packages in a fresh Debian root, made here with debootstrap from the
# mirror (nothing cached): installed from their files and used as an ordinary
# user (fresh_root_session.sh). /dev, /proc and /sys are the host's, /dev/shm
# a tmpfs of its own, in a mount namespace that ends with the test.
fresh_root() {
  local fresh=$work/root codename mirror
  command -v debootstrap >/dev/null || fail "debootstrap is not installed (scripts/setup.sh installs it)"
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  mirror=$(debian_mirror)
  local started=$SECONDS
  quietly "${sudo_cmd[@]}" debootstrap --variant=minbase "$codename" "$fresh" "$mirror"
  echo "fresh root: debootstrap --variant=minbase $codename from $mirror in $((SECONDS - started)) s"
  cleanups+=("\"\${sudo_cmd[@]}\" rm -rf --one-file-system '$fresh'")
  "${sudo_cmd[@]}" mkdir -p "$fresh/tmp/packages"
  "${sudo_cmd[@]}" cp "$build"/*.deb "$build"/kestrune-*-py3-none-any.whl "$here/fresh_root_session.sh" \
    "$fresh/tmp/packages/"
  "${sudo_cmd[@]}" cp /etc/resolv.conf "$fresh/etc/resolv.conf"
  "${sudo_cmd[@]}" unshare --mount --propagation private bash -c '
    set -e
    mount --rbind /dev "$1/dev"
    mount -t tmpfs -o mode=1777 shm "$1/dev/shm"
    mount -t proc proc "$1/proc"
    mount --rbind /sys "$1/sys"
    exec chroot "$1" /bin/bash /tmp/packages/fresh_root_session.sh /tmp/packages' fresh_root "$fresh"
  echo "fresh root: $((SECONDS - started)) s in all"
}

case $what in
  staging | debian | kit) "$what" ;;
  fresh-root) fresh_root ;;
  *) echo "usage: $0 <build dir> staging|debian|fresh-root|kit" >&2; exit 2 ;;
esac
