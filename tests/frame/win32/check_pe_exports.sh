#!/bin/sh
# The DLL's PE export table holds exactly the 92 names of the export table, each
# with its ordinal, and no ordinal without a name; its imports are system DLLs
# only (the C and C++ runtimes are linked in statically).
# Usage: check_pe_exports.sh DLL EXPORT_TABLE OBJDUMP
set -eu
dll=$1
table=$2
objdump=$3
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

"$objdump" -p "$dll" >"$work/dump"
sh "$here/../expected_exports.sh" "$table" >"$work/expected"

# Named exports. Older objdump prints each name with its index into the
# address table (ordinal = index + base); newer ones add "+base[ordinal]".
awk '
  /^Export Address Table -- Ordinal Base/ { base = $NF }
  /^\[Ordinal\/Name Pointer\] Table/ { names = 1; next }
  names && /^[ \t]*$/ { names = 0 }
  names && /^[ \t]*\[/ {
    line = $0
    if (match(line, /\+base\[ *[0-9]+\]/)) {
      ordinal = substr(line, RSTART + 6, RLENGTH - 7) + 0
    } else {
      sub(/^[ \t]*\[ */, "", line)
      ordinal = substr(line, 1, index(line, "]") - 1) + base
    }
    print $NF " " ordinal
  }
' "$work/dump" | LC_ALL=C sort >"$work/named"
if ! diff -u "$work/expected" "$work/named"; then
  echo "named exports of $dll differ from the export table (- expected, + found)"
  status=1
fi

# Every slot of the address table is one of the named functions.
slots=$(grep -cE '^[[:space:]]*\[ *[0-9]+\] \+base\[ *[0-9]+\] +[0-9a-fA-F]+ +Export RVA' "$work/dump" || true)
if [ "$slots" -ne 92 ]; then
  echo "the export address table has $slots function entries, not 92"
  grep -E '\+base\[' "$work/dump" | grep -v 'Export RVA' || true
  status=1
fi

# Imported DLLs: Windows system libraries only.
sed -n 's/^[[:space:]]*DLL Name: //p' "$work/dump" >"$work/imports"
while read -r name; do
  case $(echo "$name" | tr 'A-Z' 'a-z') in
    kernel32.dll | msvcrt.dll | setupapi.dll | advapi32.dll | user32.dll | gdi32.dll | \
      gdiplus.dll | ole32.dll | oleaut32.dll | cfgmgr32.dll | shlwapi.dll | shell32.dll) ;;
    *)
      echo "imports $name, which is not a system DLL"
      status=1
      ;;
  esac
done <"$work/imports"
grep -qix 'KERNEL32.dll' "$work/imports" || {
  echo "does not import KERNEL32.dll: no import table read"
  status=1
}

[ "$status" -eq 0 ] && echo "$dll exports the 92 names with their ordinals; imports: $(tr '\n' ' ' <"$work/imports")"
exit "$status"
