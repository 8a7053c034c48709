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

# Creates the Wine prefix once (no Mono, no Gecko).
wine_prefix() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot --init >/dev/null 2>&1 || true
    wineserver -w || true
  fi
}

configure_linux() {  # dir [extra cmake args]
  local dir=$1; shift
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
}

configure_windows() {  # dir [extra cmake args]
  local dir=$1; shift
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
    -DKESTRUNE_PUGIXML_SRC="$(pugixml_source)" -DKESTRUNE_EXPAT_SRC="$(expat_source)" "$@" >/dev/null
}
