#!/usr/bin/env bash
# The printer's character tables agree byte for byte wherever text is encoded
# for the printer: the C++ tables of the tool and the receipt pictures (with
# the tool's own UTF-8 reading), Python's codecs in the kestrune module, and
# the C# example's tables (PC437 and PC858, the tables these have); and every
# table of the tool and the pictures against Python's own codecs.
#   code_page_agreement_test.sh <code_page_dump> <python> <examples dir> [<mcs> <mono>]
set -uo pipefail
dump=$1 python=$2 examples=$3 mcs=${4:-} mono=${5:-}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
# compare LABEL FILE: FILE holds the same tables as the C++ one.
compare() {
  if cmp -s "$work/cpp.txt" "$2"; then
    echo "$1: the same as the C++ tables ($(wc -c <"$2") bytes)"
  else
    fail "$1 differs from the C++ tables: $(cmp "$work/cpp.txt" "$2" 2>&1 | head -n1)"
  fi
}

"$dump" >"$work/all.txt" || fail "code_page_dump"
[ "$(grep -c ' encode ' "$work/all.txt")" = 6 ] || fail "the C++ dump has no six tables"
PYTHONDONTWRITEBYTECODE=1 "$python" "$here/code_page_codecs.py" >"$work/codecs.txt" ||
  fail "code_page_codecs.py"
if cmp -s "$work/all.txt" "$work/codecs.txt"; then
  echo "Python's codecs (cp437, cp850, cp852, cp858, cp866, cp1252): the same as the C++ tables"
else
  fail "Python's codecs differ from the C++ tables: $(cmp "$work/all.txt" "$work/codecs.txt" 2>&1 | head -n1)"
fi
"$dump" PC437 PC858 >"$work/cpp.txt" || fail "code_page_dump PC437 PC858"
PYTHONDONTWRITEBYTECODE=1 PYTHONPATH=$examples/python "$python" "$here/code_page_dump.py" \
  >"$work/python.txt" || fail "code_page_dump.py"
compare "Python (cp437, cp858)" "$work/python.txt"
if [ -n "$mcs" ]; then
  "$mcs" -nologo -out:"$work/dump.exe" "$here/CodePageDump.cs" "$examples/csharp/Kestrune.cs" ||
    fail "mcs"
  "$mono" "$work/dump.exe" >"$work/csharp.txt" || fail "the C# dump"
  compare "C# (Kestrune.CodePages)" "$work/csharp.txt"
fi
if [ "$failures" -gt 0 ]; then
  echo "$failures failed" >&2
  exit 1
fi
echo "all passed"
