#!/bin/sh
# The shared object's dynamic symbol table defines exactly the functions of
# the export table and nothing else (no runtime or internal symbol leaks).
# Usage: check_elf_exports.sh LIBRARY EXPORT_TABLE
set -eu
library=$1
table=$2
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

sh "$here/../expected_exports.sh" "$table" | awk '{ print "T " $1 }' >"$work/expected"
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
echo "$library defines exactly the $count expected functions"
