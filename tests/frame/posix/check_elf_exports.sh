#!/bin/sh
# The shared object's dynamic symbol table defines exactly the functions of
# the export table and nothing else (no runtime or internal symbol leaks).
# The version script it was linked with and the module definition of the
# Windows DLL name the same functions, the latter with the same ordinals.
# Usage: check_elf_exports.sh LIBRARY EXPORT_TABLE VERSION_SCRIPT MODULE_DEFINITION
set -eu
library=$1
table=$2
version_script=$3
definition=$4
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

sh "$here/../expected_exports.sh" "$table" >"$work/table"
awk '{ print "T " $1 }' "$work/table" >"$work/expected"
nm -D --defined-only "$library" | awk 'NF >= 2 { print $(NF-1) " " $NF }' | LC_ALL=C sort -k2 >"$work/actual"

count=$(wc -l <"$work/expected")
if [ "$count" -ne 92 ]; then
  echo "export table lists $count names, not 92"
  exit 1
fi
if ! diff -u "$work/expected" "$work/actual"; then
  echo "dynamic symbols of $library differ from the export table (- expected, + found)"
  exit 1
fi
sed -n 's/^ *\([A-Za-z_]*\);$/T \1/p' "$version_script" | LC_ALL=C sort -k2 >"$work/script"
if ! diff -u "$work/expected" "$work/script"; then
  echo "version script $version_script differs from the export table (- expected, + found)"
  exit 1
fi
sed -n 's/^  \([A-Za-z_]*\)\(@[0-9]*\)\{0,1\} @\([0-9]*\)$/\1 \3/p' "$definition" | LC_ALL=C sort >"$work/definition"
if ! diff -u "$work/table" "$work/definition"; then
  echo "module definition $definition differs from the export table (- expected, + found)"
  exit 1
fi
echo "$library defines exactly the $count expected functions"
