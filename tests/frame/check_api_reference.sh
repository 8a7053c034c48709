#!/bin/sh
# Every exported operation is documented twice: a comment right above its
# declaration in the public header, and a row in the table of docs/api.md. A
# stub's comment and row give its fixed results (from the export table). The
# header keeps to /* */ comments, since C89 callers include it, and declares no
# operation that the module definition does not export.
#   check_api_reference.sh HEADER API_DOC MODULE_DEFINITION EXPORT_TABLE
#   check_api_reference.sh --self-test HEADER API_DOC MODULE_DEFINITION EXPORT_TABLE
# --self-test also checks that a missing comment, a missing row and a wrong
# stub result are found.
set -eu

check() {  # header api_doc definition table
  awk -v header="$1" -v doc="$2" -v definition="$3" -v table="$4" '
    function fail(message) { print message; failures++ }
    FNR == 1 { file++ }

    # The plain names of the module definition: its _stdcall twins left out.
    file == 1 && /^  *[A-Za-z_]+ @[0-9]+$/ {
      name = $1
      if (name !~ /_stdcall$/) { names[++count] = name; exported[name] = 1 }
      next
    }

    # The export table: each operation with its fixed results, or kReal.
    file == 2 && /^KESTRUNE_EXPORT\(/ {
      line = $0
      sub(/^KESTRUNE_EXPORT\(/, "", line)
      sub(/\).*/, "", line)
      split(line, field, /, */)
      plain[field[1]] = field[5]
      twin[field[1]] = field[6]
      next
    }

    # The header: the comment block right above each declaration.
    file == 3 {
      if ($0 ~ /\/\//) fail(header ":" FNR ": a // comment, which C89 callers cannot compile; use /* */")
      if ($0 ~ /^\/\*/) { block = ""; open = 1 }
      if (open) {
        block = block $0 "\n"
        if ($0 ~ /\*\/ *$/) { open = 0; closed = FNR }
        next
      }
      if ($0 ~ /^KESTRUNE_OP\(/) {
        declared = $0
        sub(/^KESTRUNE_OP\([a-z]+, */, "", declared)
        sub(/,.*/, "", declared)
        if (!(declared in exported)) fail(header " declares " declared ", which " definition " does not export")
        comment[declared] = closed == FNR - 1 ? block : ""
        isDeclared[declared] = 1
      }
      block = ""
      next
    }

    # The table of docs/api.md: the first row of each operation.
    file == 4 && /^\| \[?`[A-Za-z_]+`/ {
      row = $0
      sub(/^\| \[?`/, "", row)
      rowName = row
      sub(/`.*/, "", rowName)
      if (!(rowName in rows)) rows[rowName] = $0
    }

    END {
      if (count != 46) fail(definition " names " count " operations, not 46")
      for (i = 1; i <= count; i++) {
        name = names[i]
        if (!(name in plain)) { fail(table " has no line for " name); continue }
        if (!(name in isDeclared)) { fail(header " does not declare " name); continue }
        text = comment[name]
        real = plain[name] == "kReal"
        own = real ? name : "Stub:"
        if (text == "") fail(header ": no comment right above the declaration of " name)
        else if (index(text, own) == 0)
          fail(header ": the comment above " name " is not its own (it does not say \"" own "\")")
        if (!(name in rows)) { fail(doc ": no row for " name " in the table of operations"); continue }
        if (real) continue
        for (k = 1; k <= 2; k++) {
          value = k == 1 ? plain[name] : twin[name]
          if (k == 2 && value == plain[name]) break
          word = value == "kNoResult" ? "returns nothing" : value
          if (index(text, word) == 0) fail(header ": the comment of " name " does not give its result (" word ")")
          word = value == "kNoResult" ? "nothing" : value
          if (index(rows[name], word) == 0) fail(doc ": the row of " name " does not give its result (" word ")")
        }
      }
      exit (failures > 0)
    }' "$3" "$4" "$1" "$2"
}

if [ "${1:-}" != --self-test ]; then
  check "$@"
  echo "api reference: 46 operations, each with its header comment and its row in $2"
  exit 0
fi

shift
check "$@"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Each of these must be found, and reported by the operation's name.
awk '/^\/\* send_zero:/ { skip = 1 } skip && /\*\/$/ { skip = 0; next } !skip' "$1" >"$work/header.h"
grep -v '^| \[\?`CutPaper`' "$2" >"$work/api.md"
sed 's/^\(KESTRUNE_EXPORT(SetDataRows, [0-9]*, [0-9]*, [0-9]*, \)240, 240/\1241, 241/' "$4" >"$work/table.inc"
expect_found() {  # what name header doc table
  if out=$(check "$3" "$4" "$5" "$6"); then
    echo "$1 was not found"
    exit 1
  fi
  case $out in
    *"$2"*) ;;
    *)
      echo "$1 was reported without its operation ($2): $out"
      exit 1
      ;;
  esac
}
expect_found "a missing header comment" send_zero "$work/header.h" "$2" "$3" "$4"
expect_found "a missing table row" CutPaper "$1" "$work/api.md" "$3" "$4"
expect_found "a stub result that differs from the documented one" SetDataRows "$1" "$2" "$3" "$work/table.inc"
echo "api reference: 46 operations documented; a missing comment, row or stub result is found"
