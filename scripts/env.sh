# Sourced by the scripts: build directories, pugixml sources and the Wine prefix.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=${KESTRUNE_OUT:-$root/out}
jobs=${KESTRUNE_JOBS:-$(nproc)}
export WINEDEBUG=-all
export WINEPREFIX=${WINEPREFIX:-$out/wineprefix}
export WINEDLLOVERRIDES="mscoree,mshtml="
# What the demo builds: the library, the simulators, the tool and the example.
demo_targets=(kestrune kestrune-scalesim kestrune-printersim kestrune-sim kestrune-cli kestrune-demo)

# Unpacks Debian's pugixml source package once; prints the source tree and
# nothing else (apt-get's own output goes to standard error).
pugixml_source() {
  local dir=$out/deps
  if ! ls -d "$dir"/pugixml-*/src/pugixml.cpp >/dev/null 2>&1; then
    mkdir -p "$dir"
    (cd "$dir" && { apt-get source -qq pugixml >/dev/null 2>&1 || apt-get source pugixml; } >&2)
  fi
  local source
  source=$(ls -d "$dir"/pugixml-*/src/pugixml.cpp 2>/dev/null | head -n1)
  [ -n "$source" ] || { echo "no pugixml sources in $dir" >&2; return 1; }
  dirname "$(dirname "$source")"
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
    -DKESTRUNE_PUGIXML_SRC="$(pugixml_source)" "$@" >/dev/null
}
