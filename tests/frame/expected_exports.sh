#!/bin/sh
# Prints "NAME ORDINAL" for each of the 92 exports in the export table, sorted
# by name: each operation's plain name and its _stdcall twin.
# Usage: expected_exports.sh EXPORT_TABLE
set -eu
sed -n 's/^KESTRUNE_EXPORT(\([A-Za-z_]*\), *\([0-9]*\), *\([0-9]*\),.*/\1 \2\
\1_stdcall \3/p' "$1" | LC_ALL=C sort
