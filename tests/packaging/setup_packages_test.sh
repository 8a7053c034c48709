#!/usr/bin/env bash
# Checks that scripts/setup.sh installs what a build uses: the compilers, every
# header and library that TARGETs were compiled and linked with and, when no
# target is named, every library, header and package that CMake found in
# BUILD's cache and everything built, must belong to a package that
# `setup.sh SET` installs or that those packages pull in. A file of no package
# fails too, unless it lies in the source tree or the build output. (Programs
# that the configure step finds only for tests, such as valgrind, are not
# judged: the demo's configuration builds without them.)
#   setup_packages_test.sh demo|packages|full BUILD [TARGET...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
set_name=$1 build=$(cd "$2" && pwd)
shift 2
out=${KESTRUNE_OUT:-$root/out}

list_args=(list)
[ "$set_name" = full ] || list_args+=("$set_name")
mapfile -t wanted < <("$root/scripts/setup.sh" "${list_args[@]}")
[ "${#wanted[@]}" -gt 0 ] || { echo "setup.sh ${list_args[*]} named no package" >&2; exit 1; }
[[ " ${wanted[*]} " == *" wine32 "* ]] && wanted=("${wanted[@]/#wine32/wine32:i386}")

# Everything those packages pull in: the unindented lines of a recursive
# apt-cache depends are the packages themselves.
declare -A closure=()
while read -r pkg; do
  closure[${pkg%%:*}]=1
done < <(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
  --no-replaces --no-enhances "${wanted[@]}" | grep -v '^ ' | tr -d '<>')

outside_tree() {  # path: is it the system's rather than ours?
  case $1 in "$root"/* | "$build"/* | "$out"/*) return 1 ;; esac
}

compiler() {  # C|CXX: the compiler as CMake found it, by a toolchain file too
  sed -n "s/^set(CMAKE_$1_COMPILER \"\(.*\)\")/\1/p" "$build"/CMakeFiles/*/CMake"$1"Compiler.cmake | head -n1
}
paths=("$(compiler CXX)" "$(compiler C)")
# What the configure step found, but for programs and the install places.
if [ $# -eq 0 ]; then
  while IFS= read -r value; do
    case $value in /bin/* | /sbin/* | /usr/bin/* | /usr/sbin/*) continue ;; esac
    [[ $value == /* && -e $value ]] && outside_tree "$value" && paths+=("$value")
  done < <(grep -v '^CMAKE_INSTALL_' "$build/CMakeCache.txt" | sed -n 's/^[A-Za-z0-9_.+-]*:\(FILEPATH\|PATH\)=//p')
fi

# What the targets were compiled and linked with.
mapfile -t objects < <(cd "$build" && if [ $# -gt 0 ]; then ninja -t inputs "$@"; else ninja -t targets all | sed 's/: .*//'; fi |
  grep -E '\.(o|obj)$' || true)
if [ "${#objects[@]}" -gt 0 ]; then
  while read -r header; do
    outside_tree "$header" && paths+=("$header")
  done < <(cd "$build" && ninja -t deps "${objects[@]}" | sed -n 's/^    //p' | sort -u)
fi
cxx=$(compiler CXX)
while read -r word; do
  case $word in
    -l*)
      found=$("$cxx" -print-file-name="lib${word#-l}.so")
      [[ $found == /* ]] || found=$("$cxx" -print-file-name="lib${word#-l}.a")
      ;;
    /*.so | /*.so.* | /*.a) found=$word ;;
    *) continue ;;
  esac
  [[ $found == /* && -e $found ]] && outside_tree "$found" && paths+=("$found")
done < <(cd "$build" && ninja -t commands "$@" | tr ' ' '\n' | sort -u)

# A path's owners, as dpkg lists the path with and without /usr; a link that
# no package ships (the compilers' alternatives) is judged by its target.
declare -A owners=()
spellings() {
  echo "$1"
  case $1 in /usr/lib/* | /usr/bin/* | /usr/sbin/*) echo "${1#/usr}" ;; esac
}
mapfile -t unique < <(printf '%s\n' "${paths[@]}" | sort -u)
mapfile -t queries < <(for p in "${unique[@]}"; do spellings "$p"; spellings "$(realpath -m "$p")"; done | sort -u)
while IFS= read -r line; do
  owners[${line#*: }]=${line%%: *}
done < <(dpkg -S "${queries[@]}" 2>/dev/null | grep -v '^diversion ')
owners_of() {  # path: its packages, a line each
  local s found=""
  for s in $(spellings "$1"); do found+="${owners[$s]:-}, "; done
  if [ "$found" = ", , " ] || [ "$found" = ", " ]; then
    found=""
    for s in $(spellings "$(realpath -m "$1")"); do found+="${owners[$s]:-}, "; done
  fi
  echo "$found" | tr ',' '\n' | sed 's/^ *//; s/:.*//' | grep -v '^$' | sort -u
}

failures=0
for p in "${unique[@]}"; do
  mapfile -t found < <(owners_of "$p")
  ok=""
  for pkg in "${found[@]}"; do [ -n "${closure[$pkg]:-}" ] && ok=1; done
  if [ "${#found[@]}" -eq 0 ]; then
    echo "FAIL: $p belongs to no package" >&2
    failures=$((failures + 1))
  elif [ -z "$ok" ]; then
    echo "FAIL: $p comes from ${found[*]}, which setup.sh $set_name does not install" >&2
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ] || { echo "$failures files of $build need packages setup.sh $set_name does not install" >&2; exit 1; }
echo "setup.sh $set_name installs the packages of all ${#unique[@]} files $build uses"
