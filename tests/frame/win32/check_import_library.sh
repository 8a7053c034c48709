#!/bin/sh
# The import library lies beside the DLL as kestrune.lib and lets a caller link
# every export, all from kestrune.dll. For 32-bit callers the plain names are
# decorated as C names (_NAME) and the _stdcall twins by their argument bytes
# (_NAME_stdcall@<bytes>); x64 decorates no name.
# Usage: check_import_library.sh DLL IMPORT_LIBRARY EXPORT_TABLE NM OBJDUMP i386|x86_64
set -eu
dll=$1
implib=$2
table=$3
nm=$4
objdump=$5
machine=$6
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ "$(dirname "$implib")" != "$(dirname "$dll")" ] || [ "$(basename "$implib")" != kestrune.lib ]; then
  echo "the import library is $implib, not kestrune.lib beside $dll"
  exit 1
fi
sed -n 's/^KESTRUNE_EXPORT(\([A-Za-z_]*\), *[0-9]*, *[0-9]*, *\([0-9]*\),.*/\1 \2/p' "$table" |
  while read -r name arguments; do
    case $machine in
      i386)
        echo "__imp__$name"
        echo "__imp__${name}_stdcall@$((arguments * 4))"
        ;;
      x86_64)
        echo "__imp_$name"
        echo "__imp_${name}_stdcall"
        ;;
      *) echo "no machine $machine" >&2; exit 2 ;;
    esac
  done | LC_ALL=C sort >"$work/expected"
"$nm" "$implib" | awk 'NF >= 2 && $(NF-1) == "I" && $NF ~ /^__imp_/ { print $NF }' | LC_ALL=C sort -u >"$work/actual"
if ! diff -u "$work/expected" "$work/actual"; then
  echo "import symbols of $implib differ from the export table (- expected, + found)"
  exit 1
fi
# The members are for the DLL's machine (objects and short import members,
# which objdump reads as images): a linker of the other one skips them.
case $machine in
  i386) format=i386 ;;
  x86_64) format=x86-64 ;;
esac
if "$objdump" -f "$implib" | grep 'file format' | grep -Eqv "file format pei?-$format\$"; then
  echo "$implib holds members that are not $format:"
  "$objdump" -f "$implib" | grep 'file format' | sort | uniq -c
  exit 1
fi
echo "$implib imports all $(wc -l <"$work/expected") names, for $format"
