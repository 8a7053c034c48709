# Sourced by the scripts: build directories, pugixml and expat sources and the Wine prefix.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=${KESTRUNE_OUT:-$root/out}
jobs=${KESTRUNE_JOBS:-$(nproc)}
export WINEDEBUG=-all
export WINEPREFIX=${WINEPREFIX:-$out/wineprefix}
export WINEDLLOVERRIDES="mscoree,mshtml="
# What the demo builds: the library, the simulators, the tool and the example.
demo_targets=(kestrune kestrune-scalesim kestrune-printersim kestrune-sim kestrune-cli kestrune-demo)

# Unpacks a Debian source package once into out/deps; prints its tree and
# nothing else (apt-get's own output goes to standard error).
debian_source() {  # package file-in-tree [version]
  local package=$1 file=$2 version=${3:-}
  local dir=$out/deps
  if ! ls -d "$dir/$package"-*/"$file" >/dev/null 2>&1; then
    mkdir -p "$dir"
    (cd "$dir" && { apt-get source -qq "$package$version" >/dev/null 2>&1 || apt-get source "$package$version"; } >&2)
  fi
  local source
  source=$(ls -d "$dir/$package"-*/"$file" 2>/dev/null | head -n1)
  [ -n "$source" ] || { echo "no $package sources in $dir" >&2; return 1; }
  echo "${source%/"$file"}"
}

# pugixml, which reads the configuration's values, for the Windows build.
pugixml_source() {
  debian_source pugixml src/pugixml.cpp
}

# expat, the configuration's well-formedness gate, for the Windows build: the
# newest sources, or the release's when the archive no longer serves those of
# its security update.
expat_source() {
  debian_source expat expat/lib/xmlparse.c 2>/dev/null ||
    debian_source expat expat/lib/xmlparse.c "/$(. /etc/os-release && echo "$VERSION_CODENAME")"
}

# Creates the Wine prefix once (no Mono, no Gecko): a 32-bit one for the
# 32-bit tree, whether or not 64-bit Wine is installed too.
wine_prefix() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    WINEARCH=win32 wineboot --init >/dev/null 2>&1 || true
    wineserver -w || true
  fi
}

# The x64 tree's prefix, beside the 32-bit one: 64-bit, where 32-bit programs
# run as well (WoW64), so that a 32-bit and a 64-bit checkout share a terminal.
wine64_prefix_dir=${KESTRUNE_WINEPREFIX64:-$out/wineprefix64}
wine64_prefix() {
  if [ ! -f "$wine64_prefix_dir/system.reg" ]; then
    mkdir -p "$wine64_prefix_dir"
    WINEPREFIX=$wine64_prefix_dir WINEARCH=win64 wineboot --init >/dev/null 2>&1 || true
    WINEPREFIX=$wine64_prefix_dir wineserver -w || true
  fi
}

# KESTRUNE_TEST_INSTANCE_PREFIX, when set, goes to the tests of every tree
# configured here: their shared records and simulators are then their own on a
# machine where others run the tests too.
instance_prefix=(${KESTRUNE_TEST_INSTANCE_PREFIX:+"-DKESTRUNE_TEST_INSTANCE_PREFIX=$KESTRUNE_TEST_INSTANCE_PREFIX"})

configure_linux() {  # dir [extra cmake args]
  local dir=$1; shift
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${instance_prefix[@]}" "$@" >/dev/null
}

configure_windows() {  # dir [extra cmake args]
  configure_windows_for i686 "$@"
}

# The x64 DLL; its tests run under Wine in the 64-bit prefix (WINEPREFIX=$wine64_prefix_dir).
configure_windows64() {  # dir [extra cmake args]
  configure_windows_for x86_64 "$@"
}

configure_windows_for() {  # i686|x86_64 dir [extra cmake args]
  local machine=$1 dir=$2; shift 2
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-$machine.cmake" \
    -DKESTRUNE_PUGIXML_SRC="$(pugixml_source)" -DKESTRUNE_EXPAT_SRC="$(expat_source)" \
    "${instance_prefix[@]}" "$@" >/dev/null
}
