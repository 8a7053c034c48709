#!/bin/sh
# The import library lies beside the DLL as kestrune.lib and lets a caller link
# every export: the plain names undecorated, the _stdcall twins by their
# decorated names (NAME_stdcall@<argument bytes>), all from kestrune.dll.
# Usage: check_import_library.sh DLL IMPORT_LIBRARY EXPORT_TABLE NM
set -eu
dll=$1
implib=$2
table=$3
nm=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ "$(dirname "$implib")" != "$(dirname "$dll")" ] || [ "$(basename "$implib")" != kestrune.lib ]; then
  echo "the import library is $implib, not kestrune.lib beside $dll"
  exit 1
fi
sed -n 's/^KESTRUNE_EXPORT(\([A-Za-z_]*\), *[0-9]*, *[0-9]*, *\([0-9]*\),.*/\1 \2/p' "$table" |
  while read -r name arguments; do
    echo "__imp__$name"
    echo "__imp__${name}_stdcall@$((arguments * 4))"
  done | LC_ALL=C sort >"$work/expected"
"$nm" "$implib" | awk 'NF >= 2 && $(NF-1) == "I" && $NF ~ /^__imp_/ { print $NF }' | LC_ALL=C sort -u >"$work/actual"
if ! diff -u "$work/expected" "$work/actual"; then
  echo "import symbols of $implib differ from the export table (- expected, + found)"
  exit 1
fi
echo "$implib imports all $(wc -l <"$work/expected") names"
